/*
 * Tells the two print-file forms apart by their leading bytes and passes the load to the matching
 * parser overload. A binary file is read on through the device already open, a text file by its
 * path.
 */
#include "preview/PrintFileForm.h"

#include "slice/BinaryPrintFileFormat.h"

#include <QFile>
#include <cstring>

using namespace BinaryPrintFile;

PrintFileForm printFileForm(QIODevice &device, qint64 size)
{
    if (size <= static_cast<qint64>(HeaderSize))
        return PrintFileForm::Text;
    char header[HeaderSize];
    // The read moves the device on, which the binary load relies on; a short read counts as text.
    if (device.read(header, static_cast<qint64>(HeaderSize)) != static_cast<qint64>(HeaderSize))
        return PrintFileForm::Text;
    if (std::memcmp(header, Magic, MagicSize) != 0 || std::memcmp(header + MagicSize, PRINTGUID, SignatureSize) != 0)
        return PrintFileForm::Text;
    return PrintFileForm::Binary;
}

PrintFileForm printFileForm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PrintFileForm::Text;
    return printFileForm(file, file.size());
}

PrintFileLoadEnd loadPrintFile(GcodeParser &parser, const QString &path, const std::atomic<bool> &stop)
{
    return loadPrintFile(parser, path, stop, PrintFileReadSplit());
}

PrintFileLoadEnd loadPrintFile(GcodeParser &parser, const QString &path, const std::atomic<bool> &stop,
                               const PrintFileReadSplit &split)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const qint64 size = file.size();
        // The form test leaves the file positioned after the header.
        if (printFileForm(file, size) == PrintFileForm::Binary)
            return parser.load(&file, size, stop, split);
    }
    // A file that could not be opened also comes here, so the outcome is whatever the load by path
    // returns.
    file.close();
    return parser.load(path, stop, split);
}
