#include "slice/PrintFileImageTrailer.h"

#include <QFile>

bool PrintFileImageTrailer::sizeField(qint64 size, QByteArray &field)
{
    if (size < 0)
        return false;
    const QByteArray digits = QByteArray::number(size);
    if (digits.size() > SizeFieldBytes)
        return false;
    field = digits;
    field.append(QByteArray(SizeFieldBytes - digits.size(), '\0'));
    return true;
}

bool PrintFileImageTrailer::build(const QByteArray &grayImage, const QByteArray &redImage, QByteArray &trailer)
{
    QByteArray graySize;
    QByteArray redSize;
    if (!sizeField(grayImage.size(), graySize) || !sizeField(redImage.size(), redSize))
        return false;
    trailer.clear();
    trailer.reserve(grayImage.size() + redImage.size() + 40);
    trailer.append("M715\n");
    trailer.append(';').append(grayImage).append('\n');
    trailer.append("M716 L").append(graySize);
    trailer.append(';').append(redImage).append('\n');
    trailer.append("M717 L").append(redSize);
    return true;
}

namespace {

bool readWhole(const QString &path, QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    if (file.error() == QFileDevice::NoError && bytes.size() == file.size())
        return true;
    if (error)
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
}

} // namespace

PrintFileImageTrailer::Result PrintFileImageTrailer::read(const QString &grayImagePath, const QString &redImagePath,
                                                          QByteArray &trailer, QString *error)
{
    QByteArray gray;
    QByteArray red;
    if (!readWhole(grayImagePath, gray, error) || !readWhole(redImagePath, red, error))
        return Result::ImageUnreadable;
    if (!build(gray, red, trailer)) {
        if (error)
            *error = QStringLiteral("a plate image is too large for its size field (%1 or %2)")
                         .arg(grayImagePath, redImagePath);
        return Result::ImageTooLarge;
    }
    return Result::Built;
}
