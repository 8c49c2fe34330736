/*
 * Checks the scaling of pixel sizes in style sheets, from memory and from a file, and the
 * recolouring of a pixel buffer into a PNG. Scaling depends on the global isNeedChangeDPI, so each
 * scaling test first sets it through a guard object.
 */
#include "standard/DisplayScale.h"
#include "standard/Utility.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace utility_style_sheet_test {

namespace {

// Sets the global for one scope and puts the old value back in the destructor, so even a test left
// early by a failed ASSERT does not change the next one.
class ScalingSwitch
{
public:
    explicit ScalingSwitch(bool on) : saved(isNeedChangeDPI) { isNeedChangeDPI = on; }
    ~ScalingSwitch() { isNeedChangeDPI = saved; }

private:
    bool saved;
};

TEST(StyleSheetScaling, ScalesPixelSizesWhenSwitchedOn)
{
    ScalingSwitch on(true);
    struct Case
    {
        const char *sheet;
        const char *scaled;
    };
    // A number scales only when it stands directly before px, and the result has one decimal: 2.5
    // x 1.5 = 3.75 becomes 3.8. "12 px" and "1-2px" stay as they are.
    const Case cases[] = {
        {"font-size: 12px;", "font-size: 18.0px;"},
        {"margin: -2px 1px;", "margin: -3.0px 1.5px;"},
        {"width: 12 px;", "width: 12 px;"},
        {"px; a: 2px", "px; a: 3.0px"},
        {"a: 1-2px; b: -px; c: .px; d: 4px", "a: 1-2px; b: -px; c: .px; d: 6.0px"},
        {"w: 2.5px", "w: 3.8px"},
        {"w:10pxpx", "w:15.0pxpx"},
    };
    for (const Case &c : cases) {
        QByteArray sheet(c.sheet);
        Utility::ChangeQSSDPI(sheet, 1.5);
        EXPECT_EQ(sheet, QByteArray(c.scaled)) << c.sheet;
    }
}

TEST(StyleSheetScaling, NothingWhileSwitchedOff)
{
    ScalingSwitch off(false);
    QByteArray sheet("font-size: 12px;");
    Utility::ChangeQSSDPI(sheet, 1.5);
    EXPECT_EQ(sheet, QByteArray("font-size: 12px;"));
}

TEST(StyleSheetScaling, LoadsTheSheetFromAFile)
{
    ScalingSwitch on(true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("tree.qss"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QTreeView { padding: 4px; }");
    file.close();

    QByteArray out("stale");
    Utility::ChangeQSSDPI(out, file.fileName(), 2.0);
    EXPECT_EQ(out, QByteArray("QTreeView { padding: 8.0px; }"));
    // A file that cannot be read empties the output, so the sheet loaded just before does not
    // linger.
    Utility::ChangeQSSDPI(out, dir.filePath("missing.qss"), 2.0);
    EXPECT_TRUE(out.isEmpty());
}

TEST(ShadowImage, OpaquePixelsBecomeBlackWithTheGivenAlpha)
{
    // Two RGBA pixels, one opaque and one fully transparent. The opaque one takes alpha 77, the
    // other keeps 0.
    const unsigned char pixels[] = {10, 20, 30, 255, 1, 2, 3, 0};
    QByteArray png;
    Utility::AdjustColorFromRGBBuffer(png, pixels, 2, 1, 9, 9, 9, 77, 9);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    image = image.convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0, 77));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 0, 0));

    // With a width of 0 the PNG left by the first call must be cleared.
    Utility::AdjustColorFromRGBBuffer(png, pixels, 0, 1, 0, 0, 0, 77, 0);
    EXPECT_TRUE(png.isEmpty());
}

} // namespace

} // namespace utility_style_sheet_test
