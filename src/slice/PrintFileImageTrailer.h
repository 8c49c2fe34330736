#pragma once
// The two plate images at the end of a saved print file:
//   "M715" LF
//   ";" grey image bytes LF  "M716 L" size field
//   ";" red image bytes LF   "M717 L" size field
// A size field is the size in decimal ASCII digits padded with NUL bytes to
// 8 bytes; nothing follows the last one.
#include <QByteArray>
#include <QString>

#include <functional>

class PrintFileImageTrailer
{
public:
    enum class Result
    {
        Built,
        ImageUnreadable, // an image file could not be opened or read
        ImageTooLarge,   // an image size needs more than 8 digits
    };

    static constexpr int SizeFieldBytes = 8;

    // The 8-byte size field; false when the size is negative or needs more than
    // 8 digits (such a size cannot be stored without lying about it).
    static bool sizeField(qint64 size, QByteArray &field);
    // The trailer for the two images; false when one is too large.
    static bool build(const QByteArray &grayImage, const QByteArray &redImage, QByteArray &trailer);
    // Where the trailer that ends a file of `size` bytes starts (its "M715"
    // line, at the file's start or after a line end), found from the end
    // through the size fields; -1 when the file does not end in one. readAt
    // reads `bytes` at `offset` and returns how many it read.
    static qint64 startIn(qint64 size, const std::function<qint64(qint64 offset, char *data, qint64 bytes)> &readAt);
    // The trailer of the two image files, read whole. On failure trailer is
    // left as it was and error (if given) receives the reason.
    static Result read(const QString &grayImagePath, const QString &redImagePath, QByteArray &trailer,
                       QString *error = nullptr);
};
