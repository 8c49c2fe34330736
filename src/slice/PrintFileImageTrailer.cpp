#include "slice/PrintFileImageTrailer.h"

#include "standard/AtomicFileWriter.h"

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

bool readWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError && bytes.size() == file.size();
}

} // namespace

PrintFileImageTrailer::Result PrintFileImageTrailer::append(const QString &target, const QString &grayImagePath,
                                                          const QString &redImagePath)
{
    QByteArray gray;
    QByteArray red;
    if (!readWhole(grayImagePath, gray) || !readWhole(redImagePath, red))
        return Result::ImageUnreadable;
    QByteArray trailer;
    if (!build(gray, red, trailer))
        return Result::ImageTooLarge;

    QFile source(target);
    if (!source.open(QIODevice::ReadOnly))
        return Result::TargetUnreadable;
    AtomicFileWriter out;
    if (!out.open(target))
        return Result::WriteFailed;
    constexpr qint64 chunk = 1 << 20;
    qint64 copied = 0;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(chunk);
        if (bytes.isEmpty() || !out.write(bytes))
            return Result::WriteFailed;
        copied += bytes.size();
    }
    if (copied != source.size() || !out.write(trailer))
        return Result::WriteFailed;
    return out.commit() ? Result::Appended : Result::WriteFailed;
}
