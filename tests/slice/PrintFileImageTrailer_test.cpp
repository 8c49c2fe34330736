#include "PrintFileTestFiles.h"
#include "slice/PrintFileExportThread.h"
#include "slice/PrintFileImageTrailer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PrintFileImageTrailer, SizeFieldIsDigitsPaddedWithNul)
{
    struct Case
    {
        qint64 size;
        bool ok;
        QByteArray field;
    };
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
    const QByteArray gray("BMgray\n;bytes", 13);
    const QByteArray red(123456, 'r');
    ASSERT_TRUE(writeFile(dir.filePath("gray_screen.bmp"), gray));
    ASSERT_TRUE(writeFile(dir.filePath("red_screen.bmp"), red));
    ASSERT_TRUE(writeFile(dir.filePath("print.lcp"), "G28 Z0\nG28\n"));
    QByteArray trailer;
    ASSERT_EQ(PrintFileImageTrailer::read(dir.filePath("gray_screen.bmp"), dir.filePath("red_screen.bmp"), trailer),
              PrintFileImageTrailer::Result::Built);
    ASSERT_TRUE(PrintFileExportThread::CopyWithCrLf(dir.filePath("print.lcp"), dir.filePath("saved.lcp"), trailer));

    const QByteArray expected = QByteArray("G28 Z0\r\nG28\r\nM715\n;") + gray + "\nM716 L" +
                                QByteArray("13\0\0\0\0\0\0", 8) + ";" + red + "\nM717 L" + QByteArray("123456\0\0", 8);
    EXPECT_EQ(readAll(dir.filePath("saved.lcp")), expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST(PrintFileImageTrailer, AnImageThatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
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
    large.resize(100000000);
    EXPECT_FALSE(PrintFileImageTrailer::build(small, large, trailer));
    EXPECT_EQ(trailer, QByteArray("untouched"));
    EXPECT_TRUE(PrintFileImageTrailer::build(small, small, trailer));
    EXPECT_EQ(trailer, QByteArray("M715\n;x\nM716 L1\0\0\0\0\0\0\0;x\nM717 L1\0\0\0\0\0\0\0", 39));
}
