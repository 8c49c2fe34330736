#pragma once
// Which of the two print-file forms a file is, and the load that reads it.
#include "preview/GcodeParser.h"

#include <QString>
#include <atomic>

class QIODevice;

enum class PrintFileForm
{
    Text,
    Binary,
};

// Binary when the device holds at least 30 bytes that begin with the magic
// text "TARVO - PRINT" and the 16-byte signature; text otherwise, also when
// those bytes cannot be read. Reads from the device's current position.
PrintFileForm printFileForm(QIODevice &device, qint64 size);
// The same for a file; a file that does not open counts as text.
PrintFileForm printFileForm(const QString &path);

// Reads the file into the parser with the reader of its form.
PrintFileLoadEnd loadPrintFile(GcodeParser &parser, const QString &path, const std::atomic<bool> &stop);
PrintFileLoadEnd loadPrintFile(GcodeParser &parser, const QString &path, const std::atomic<bool> &stop,
                               const PrintFileReadSplit &split);
