/*
 * Checks the trailer that carries two plate images behind the commands of a saved print file: how
 * it is built, written and found again. Each image is followed by its size in an eight-byte field,
 * which lets a reader step backwards from the end of the file over both images. The tests make a
 * trailer with read or build, hand it to CopyWithCrLf, or join it to commands and pass the whole
 * to startIn, which returns the trailer's offset or -1. A failed read or build must leave the
 * caller's trailer bytes as they were.
 */
#include "PrintFileTestFiles.h"
#include "slice/PrintFileExportThread.h"
#include "slice/PrintFileImageTrailer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace print_file_image_trailer_test {

TEST(PrintFileImageTrailer, SizeFieldIsDigitsPaddedWithNul)
{
    struct Case
    {
        qint64 size;
        bool ok;
        QByteArray field;
    };
    // The lengths are given because a QByteArray made from a bare literal stops at the first NUL.
    // 193654 has six digits and so gets two NULs, 99999999 fills all eight bytes with no
    // terminator, and 100000000 needs a ninth digit and is refused.
    const Case cases[] = {
        {0, true, QByteArray("0\0\0\0\0\0\0\0", 8)},
        {193654, true, QByteArray("193654\0\0", 8)},
        {99999999, true, QByteArray("99999999")},
        {100000000, false, QByteArray()},
        {-1, false, QByteArray()},
    };
    for (const Case &c : cases) {
        QByteArray field;
        EXPECT_EQ(PrintFileImageTrailer::sizeField(c.size, field), c.ok) << c.size;
        if (c.ok) {
            EXPECT_EQ(field, c.field) << c.size;
        }
    }
}

TEST(PrintFileImageTrailer, SavedCopyEndsWithBothImages)
{
    QTemporaryDir dir;
    // The 13 bytes hold a newline and a semicolon on purpose: an image must come through the copy
    // byte for byte, even where it looks like text.
    const QByteArray gray("BMgray\n;bytes", 13);
    const QByteArray red(123456, 'r');
    ASSERT_TRUE(writeFile(dir.filePath("gray_screen.bmp"), gray));
    ASSERT_TRUE(writeFile(dir.filePath("red_screen.bmp"), red));
    ASSERT_TRUE(writeFile(dir.filePath("print.lcp"), "G28 Z0\nG28\n"));
    QByteArray trailer;
    ASSERT_EQ(PrintFileImageTrailer::read(dir.filePath("gray_screen.bmp"), dir.filePath("red_screen.bmp"), trailer),
              PrintFileImageTrailer::Result::Built);
    ASSERT_TRUE(PrintFileExportThread::CopyWithCrLf(dir.filePath("print.lcp"), dir.filePath("saved.lcp"), trailer));

    // Only the command lines get CRLF. The newlines of the trailer, like the one inside the gray
    // image, stay a single LF, because converting them would make the recorded sizes wrong.
    const QByteArray expected = QByteArray("G28 Z0\r\nG28\r\nM715\n;") + gray + "\nM716 L" +
                                QByteArray("13\0\0\0\0\0\0", 8) + ";" + red + "\nM717 L" + QByteArray("123456\0\0", 8);
    EXPECT_EQ(readAll(dir.filePath("saved.lcp")), expected);
    // Two images, the source and the saved copy make four, so a working file left behind by the
    // copy would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(PrintFileImageTrailer, AnImageThatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
    // Only the gray image exists, so the failure comes from the red one, and the error has to name
    // that path.
    ASSERT_TRUE(writeFile(dir.filePath("gray_screen.bmp"), "g"));
    QByteArray trailer("untouched");
    QString error;
    EXPECT_EQ(
        PrintFileImageTrailer::read(dir.filePath("gray_screen.bmp"), dir.filePath("red_screen.bmp"), trailer, &error),
        PrintFileImageTrailer::Result::ImageUnreadable);
    EXPECT_EQ(trailer, QByteArray("untouched"));
    EXPECT_TRUE(error.contains(dir.filePath("red_screen.bmp"))) << error.toStdString();
}

TEST(PrintFileImageTrailer, BuildRefusesAnImageTooLargeForItsSizeField)
{
    // Building the trailer checks sizes before any byte is written; an image
    // of 100,000,000 bytes would need nine digits.
    const QByteArray small("x");
    QByteArray trailer("untouched");
    QByteArray large;
    // Only the size matters here, so the bytes are never filled in.
    large.resize(100000000);
    EXPECT_FALSE(PrintFileImageTrailer::build(small, large, trailer));
    EXPECT_EQ(trailer, QByteArray("untouched"));
    EXPECT_TRUE(PrintFileImageTrailer::build(small, small, trailer));
    // The length is 6 for the opening, 1 for the image, 7 + 8 for the first size line, 1 for the
    // semicolon, 1 for the second image and 7 + 8 for the last size line: 39.
    EXPECT_EQ(trailer, QByteArray("M715\n;x\nM716 L1\0\0\0\0\0\0\0;x\nM717 L1\0\0\0\0\0\0\0", 39));
}

// A reader finds where the commands end from the end of the file, through
// the size fields, whatever the images hold.
TEST(PrintFileImageTrailer, ItsStartIsFoundFromTheEnd)
{
    // Takes the literal as an array so that sizeof sees its full length, embedded NULs included;
    // the one subtracted is the literal's own terminator.
    auto bytes = [](const auto &text) { return QByteArray(text, sizeof(text) - 1); };
    QByteArray plain;
    ASSERT_TRUE(PrintFileImageTrailer::build("BMgray", "BMred", plain));
    QByteArray lookalikes;
    // The first image opens like a trailer and ends with a complete size line, and the second is
    // itself a closing size line. A search for these markers from the front could stop inside an
    // image.
    ASSERT_TRUE(PrintFileImageTrailer::build(bytes("M715\n;LAYER:3\nG1 X5\nM716 L6\0\0\0\0\0\0\0;"),
                                             bytes("\nM717 L1\0\0\0\0\0\0\0"), lookalikes));
    QByteArray wrongSize = plain;
    // The last eight bytes are the size field of the second image. "BMred" has 5 bytes, so a 6
    // there sends the reader one byte too far back, where the expected separator is missing.
    wrongSize[wrongSize.size() - 8] = '6';
    const QByteArray commands = "G28 Z0\r\n;LAYER:0\r\nG1 X1\r\n";
    struct Case
    {
        const char *name;
        QByteArray file;
        qint64 start;
    };
    // The trailer has to begin at a line start, and offset 0 counts as one. It must also reach
    // exactly to the last byte, so one byte missing or one added gives -1.
    const Case cases[] = {
        {"a saved copy", commands + plain, commands.size()},
        {"images that hold commands and trailer lines", commands + lookalikes, commands.size()},
        {"only the trailer", plain, 0},
        {"no trailer", commands, -1},
        {"a trailer not at a line start", "G28" + plain, -1},
        {"a size field that is no number", commands + plain.left(plain.size() - 8) + bytes("12a\0\0\0\0\0"), -1},
        {"a size that does not fit the image", commands + wrongSize, -1},
        {"the last byte cut off", commands + plain.left(plain.size() - 1), -1},
        {"bytes after the trailer", commands + plain + "\n", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray &file = c.file;
        // Behaves like a file read: it returns the number of bytes really copied, fewer near the
        // end and 0 past it. Asking for 8 bytes at offset 16 of a 20-byte file gives 4.
        auto readAt = [&file](qint64 offset, char *data, qint64 bytes) {
            const qint64 got = std::max<qint64>(0, std::min<qint64>(bytes, file.size() - offset));
            std::memcpy(data, file.constData() + offset, static_cast<std::size_t>(got));
            return got;
        };
        EXPECT_EQ(PrintFileImageTrailer::startIn(file.size(), readAt), c.start);
    }
}

} // namespace print_file_image_trailer_test
