/*
 * Checks the step from an RGBA snapshot to the two plate bitmaps, from its parts up to the whole.
 * Fitting and the HSL conversions are tested alone first, then WritePlateImages runs on a
 * synthetic snapshot and its files are loaded again. The last test goes from writing to removal in
 * one temporary folder, so its checks depend on their order.
 */
#include "slice/PlateImages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace plate_images_test {

namespace {

// A 600 x 600 snapshot with one w x h rectangle drawn in the given colour.
std::vector<unsigned char> snapshotWith(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> pixels(600 * 600 * 4, 0);
    for (int y = 100; y < 100 + h; ++y)
        for (int x = 50; x < 50 + w; ++x) {
            // Rows are 600 pixels of four bytes, so the first drawn pixel (50, 100) starts at byte
            // (100 * 600 + 50) * 4 = 240200. Nothing is clipped: w may be at most 550 and h at
            // most 500.
            unsigned char *p = &pixels[static_cast<std::size_t>((y * 600 + x) * 4)];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    return pixels;
}

} // namespace

TEST(PlateImages, CropIsFittedIntoTheImageBox)
{
    const struct
    {
        // The tighter side of 340 x 190 sets the scale: 300 x 100 grows by 340 / 300, giving 113.3
        // and so 113 rows, while 100 x 100 is held by the height at 1.9. Small images are enlarged
        // too.
        int w, h, fittedW, fittedH;
    } cases[] = {
        {300, 100, 340, 113},
        {100, 100, 190, 190},
        {340, 190, 340, 190},
        {34, 19, 340, 190},
    };
    for (const auto &c : cases) {
        QImage image(c.w, c.h, QImage::Format_RGBA8888);
        const QImage fitted = FitPlateImage(image);
        EXPECT_EQ(fitted.size(), QSize(c.fittedW, c.fittedH)) << c.w << "x" << c.h;
    }
}

TEST(PlateImages, GreyKeepsEachPixelsLightness)
{
    float h = 0, s = 0, l = 0;
    RGB2HSL(255, 14, 15, h, s, l);
    int r = 0, g = 0, b = 0;
    float h1 = 0, s1 = 0, l1 = 0;
    RGB2HSL(200, 200, 200, h1, s1, l1);
    // Hue and saturation come from a grey, lightness from the red: (255 + 14) / 2 = 134.5,
    // expected as 134 in each channel.
    HSL2RGB(h1, s1, l, r, g, b);
    EXPECT_EQ(r, 134);
    EXPECT_EQ(g, 134);
    EXPECT_EQ(b, 134);
    // A saturated colour goes through HSL and back unchanged (within rounding).
    RGB2HSL(30, 120, 200, h, s, l);
    HSL2RGB(h, s, l, r, g, b);
    EXPECT_NEAR(r, 30, 1);
    EXPECT_NEAR(g, 120, 1);
    EXPECT_NEAR(b, 200, 1);
}

TEST(PlateImages, BothImagesAreWrittenFromTheDrawnPixels)
{
    QTemporaryDir dir;
    const std::vector<unsigned char> snapshot = snapshotWith(300, 100, 255, 14, 15);
    ASSERT_EQ(WritePlateImages(snapshot.data(), 600, 600, dir.path()), PlateImagesResult::Written);
    const QImage red(dir.filePath("red_screen.bmp"));
    const QImage grey(dir.filePath("gray_screen.bmp"));
    ASSERT_EQ(red.size(), QSize(340, 113));
    ASSERT_EQ(grey.size(), QSize(340, 113));
    // Column 170, row 56 is the middle of the 340 x 113 result, away from edges that scaling could
    // blend. The mask drops alpha; 0x86 is the 134 of the grey test.
    EXPECT_EQ(QColor(red.pixel(170, 56)).rgb() & 0xffffff, 0xff0e0fu);
    EXPECT_EQ(QColor(grey.pixel(170, 56)).rgb() & 0xffffff, 0x868686u);

    // Nothing drawn: nothing written.
    QTemporaryDir empty;
    const std::vector<unsigned char> blank(600 * 600 * 4, 0);
    EXPECT_EQ(WritePlateImages(blank.data(), 600, 600, empty.path()), PlateImagesResult::NothingDrawn);
    EXPECT_FALSE(QFile::exists(empty.filePath("red_screen.bmp")));
    // A folder that cannot take them: reported.
    EXPECT_EQ(WritePlateImages(snapshot.data(), 600, 600, dir.filePath("no/such/folder")),
              PlateImagesResult::WriteFailed);
    // Removing leaves neither behind.
    EXPECT_TRUE(RemovePlateImages(dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath("red_screen.bmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("gray_screen.bmp")));
}

} // namespace plate_images_test
