// Cropping the plate snapshot to the drawn area.
#include "settings/PrintDataFile.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace snapshot_crop_test {

namespace {
// Four bytes per pixel, rows stored one after another without padding. The buffer starts as zeros,
// so each pixel has alpha 0 until draw sets it.
struct Image
{
    int width;
    int height;
    std::vector<char> bytes;

    Image(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, 0) {}
    // The row is widened to size_t before multiplying. In a 600 wide image, pixel (10, 20) starts
    // at byte (20 * 600 + 10) * 4 = 48040.
    char *pixel(int column, int row) { return &bytes[(static_cast<size_t>(row) * width + column) * 4]; }
    void draw(int column, int row, char r, char g, char b, char a)
    {
        char *p = pixel(column, row);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

struct Crop
{
    std::unique_ptr<char[]> bytes;
    // The sizes start at -1, so a test that reads 0 knows the call really wrote it.
    int width = -1;
    int height = -1;
};

Crop crop(const Image &image)
{
    Crop result;
    // The returned array is owned by the caller; the unique_ptr releases it with delete[].
    result.bytes.reset(PrintDataFile::getExactSnapshotBuffer(image.bytes.data(), image.width, image.height,
                                                             result.width, result.height));
    return result;
}
} // namespace

TEST(SnapshotCrop, BlankImagesGiveNothing)
{
    Image blank(600, 600);
    blank.draw(3, 4, 9, 9, 9, 0); // colour without alpha counts as empty
    const Crop c = crop(blank);
    EXPECT_EQ(c.bytes, nullptr);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.height, 0);

    const char one[4] = {1, 1, 1, 1};
    for (const auto &size : {std::pair<int, int>{0, 1}, {1, 0}, {-5, 10}, {10, -5}}) {
        // Set to 7 on each pass, so the zeros below prove that refused sizes reset both outputs.
        int w = 7, h = 7;
        EXPECT_EQ(PrintDataFile::getExactSnapshotBuffer(one, size.first, size.second, w, h), nullptr);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
}

TEST(SnapshotCrop, SinglePixel)
{
    Image image(600, 600);
    image.draw(10, 20, 0, 0, 0, 1); // black with alpha 1 is drawn
    image.draw(11, 20, 50, 60, 70, 0);
    const Crop c = crop(image);
    ASSERT_NE(c.bytes, nullptr);
    EXPECT_EQ(c.width, 1);
    EXPECT_EQ(c.height, 1);
    EXPECT_EQ(std::vector<char>(c.bytes.get(), c.bytes.get() + 4), (std::vector<char>{0, 0, 0, 1}));
}

TEST(SnapshotCrop, TwoPixelsSpanTheirRectangle)
{
    Image image(600, 600);
    image.draw(5, 100, 1, 2, 3, 4);
    image.draw(400, 7, 5, 6, 7, 8);
    const Crop c = crop(image);
    ASSERT_NE(c.bytes, nullptr);
    // Both ends count: columns 5 to 400 make 396 and rows 7 to 100 make 94.
    ASSERT_EQ(c.width, 396);
    ASSERT_EQ(c.height, 94);
    // The first row is row 7 of the input from column 5 on.
    for (int column = 0; column < c.width; ++column) {
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(c.bytes[static_cast<size_t>(column) * 4 + k], image.pixel(5 + column, 7)[k]);
    }
    // Row 93 of the crop is input row 100 and its column 0 is input column 5, where the first
    // pixel was drawn.
    const char *last = &c.bytes[(static_cast<size_t>(93) * 396) * 4];
    EXPECT_EQ(std::vector<char>(last, last + 4), (std::vector<char>{1, 2, 3, 4}));
    // Column 395 of the crop is input column 400.
    const char *topRight = &c.bytes[395 * 4];
    EXPECT_EQ(std::vector<char>(topRight, topRight + 4), (std::vector<char>{5, 6, 7, 8}));
}

} // namespace snapshot_crop_test
