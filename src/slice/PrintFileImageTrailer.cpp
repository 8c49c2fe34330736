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
                                                            const QString &redImagePath, QString *error)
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
    auto failed = [&out, error] {
        if (error)
            *error = out.error();
        return Result::WriteFailed;
    };
    if (!out.open(target))
        return failed();
    constexpr qint64 chunk = 1 << 20;
    qint64 copied = 0;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(chunk);
        if (bytes.isEmpty()) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2").arg(target, source.errorString());
            return Result::WriteFailed;
        }
        if (!out.write(bytes))
            return failed();
        copied += bytes.size();
    }
    if (copied != source.size()) {
        if (error)
            *error = QStringLiteral("cannot read %1 completely").arg(target);
        return Result::WriteFailed;
    }
    if (!out.write(trailer) || !out.commit())
        return failed();
    return Result::Appended;
}
