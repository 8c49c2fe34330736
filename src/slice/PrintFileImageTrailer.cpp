/*
 * Builds the plate image block that ends a saved print file, and finds it again. read() loads both
 * image files and hands them to build(), which puts each size after its image, so startIn() has to
 * walk backwards from the end of the file. The offsets in startIn() mirror the byte layout in
 * build(); change them together.
 */
#include "slice/PrintFileImageTrailer.h"

#include <QFile>
#include <cstring>

bool PrintFileImageTrailer::sizeField(qint64 size, QByteArray &field)
{
    if (size < 0)
        return false;
    const QByteArray digits = QByteArray::number(size);
    if (digits.size() > SizeFieldBytes)
        return false;
    // 1234 becomes "1234" and four NUL bytes; 99999999 fills the field with no padding.
    field = digits;
    field.append(QByteArray(SizeFieldBytes - digits.size(), '\0'));
    return true;
}

bool PrintFileImageTrailer::build(const QByteArray &grayImage, const QByteArray &redImage, QByteArray &trailer)
{
    QByteArray graySize;
    QByteArray redSize;
    // Both sizes are checked before trailer is touched, so a failure leaves it unchanged.
    if (!sizeField(grayImage.size(), graySize) || !sizeField(redImage.size(), redSize))
        return false;
    trailer.clear();
    // The fixed text and size fields take 37 bytes, so 40 covers them without a reallocation.
    trailer.reserve(grayImage.size() + redImage.size() + 40);
    trailer.append("M715\n");
    trailer.append(';').append(grayImage).append('\n');
    trailer.append("M716 L").append(graySize);
    trailer.append(';').append(redImage).append('\n');
    trailer.append("M717 L").append(redSize);
    return true;
}

namespace {

// The number of a size field: digits, then NUL bytes to its end.
qint64 sizeFieldValue(const char *field)
{
    qint64 value = 0;
    int digits = 0;
    while (digits < PrintFileImageTrailer::SizeFieldBytes && field[digits] >= '0' && field[digits] <= '9')
        value = value * 10 + (field[digits++] - '0');
    // Anything but NUL after the digits makes the field invalid, as does a field without digits.
    for (int i = digits; i < PrintFileImageTrailer::SizeFieldBytes; ++i)
        if (field[i] != '\0')
            return -1;
    return digits > 0 ? value : -1;
}

} // namespace

qint64 PrintFileImageTrailer::startIn(qint64 size,
                                      const std::function<qint64(qint64 offset, char *data, qint64 bytes)> &readAt)
{
    // From the end: per image, ";" image LF "M71x L" size field.
    auto readsAs = [&](qint64 at, const char *text, qint64 bytes) {
        QByteArray got(static_cast<int>(bytes), '\0');
        return at >= 0 && readAt(at, got.data(), bytes) == bytes && std::memcmp(got.constData(), text, bytes) == 0;
    };
    // end is where the part still to be checked stops. For a 42-byte file holding just a trailer
    // with images of 3 and 2 bytes, the first pass reads the field at 34 and moves end to 24, the
    // second reads the one at 16 and moves it to 5, so start is 0.
    qint64 end = size;
    for (const char *code : {"\nM717 L", "\nM716 L"}) {
        char field[SizeFieldBytes];
        const qint64 fieldAt = end - SizeFieldBytes;
        if (fieldAt < 0 || readAt(fieldAt, field, SizeFieldBytes) != SizeFieldBytes)
            return -1;
        const qint64 image = sizeFieldValue(field);
        const qint64 codeAt = fieldAt - 7;
        // The size is compared with the room left before it is used as an offset. Image bytes are
        // skipped, not searched, so an image containing "M716 L" does no harm.
        if (image < 0 || !readsAs(codeAt, code, 7) || image > codeAt - 1 || !readsAs(codeAt - image - 1, ";", 1))
            return -1;
        end = codeAt - image - 1;
    }
    const qint64 start = end - 5;
    if (!readsAs(start, "M715\n", 5))
        return -1;
    // The preset LF lets a trailer at offset 0 pass the line-end test without a read.
    char before = '\n';
    if (start > 0 && readAt(start - 1, &before, 1) != 1)
        return -1;
    return before == '\n' || before == '\r' ? start : -1;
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
    // The size comparison also turns a short read without a device error into a failure.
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
