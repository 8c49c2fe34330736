// Textured quads: the hit test's edges, the default render size, a missing
// image drawn white, and palette and RGB images drawn in their own colours.
#include "GLTestContext.h"

#include "view/Texture2D.h"

#include <QImage>
#include <QTemporaryDir>
#include <QVector>

namespace texture2_d_gl_test {

using gltest::GLContextTest;
using gltest::near;

namespace {
class Texture2DTest : public GLContextTest
{
protected:
    // Draws the texture at (50, 50) with the given size on black.
    void drawAt(Texture2D &texture, float w, float h)
    {
        windowPixels();
        glClear(GL_COLOR_BUFFER_BIT);
        texture.setLocation(50, 50);
        texture.render(w, h, 1.0f);
        glFinish();
    }
};

// An image whose top half is one colour and bottom half another.
QImage twoBands(QImage::Format format, QColor top, QColor bottom)
{
    QImage argb(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            argb.setPixelColor(x, y, y < 4 ? top : bottom);
    if (format == QImage::Format_Indexed8)
        return argb.convertToFormat(format, QVector<QRgb>{top.rgb(), bottom.rgb()});
    return argb.convertToFormat(format);
}
} // namespace

TEST(Texture2DHitTest, EdgesAndRenderSize)
{
    Texture2D t;
    t.setLocation(10.0f, 20.0f);
    t.setRenderSize(32, 16);
    const struct
    {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true}, {42, 20, true},  {43, 20, false}, {9, 20, false},
        {42, 36, true}, {42, 37, false}, {26, 19, false}, {26, 28, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.hitTest(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_TRUE(t.hitTest(42.0, 36.0));
    EXPECT_FALSE(t.hitTest(42.01, 36.0));
    EXPECT_TRUE(t.hitTest(QPoint(10, 20)));
    EXPECT_FALSE(t.hitTest(QPointF(9.99, 20.0)));
}

TEST_F(Texture2DTest, MissingImageDrawsWhiteAtRenderSize)
{
    Texture2D t;
    EXPECT_FALSE(t.loadResource(QStringLiteral(":/no/such/image.png")));
    EXPECT_EQ(t.textureId(), 0u);
    t.setRenderSize(40, 20);
    drawAt(t, 0, 0); // 0 means the render size
    EXPECT_TRUE(near(pixel(51, 51), Qt::white));
    EXPECT_TRUE(near(pixel(89, 69), Qt::white));
    EXPECT_TRUE(near(pixel(91, 60), Qt::black)); // right of the quad
    EXPECT_TRUE(near(pixel(60, 71), Qt::black)); // above it
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(Texture2DTest, ImagesOfEveryFormatDrawInTheirOwnColours)
{
    const QColor top(200, 30, 40), bottom(20, 180, 60);
    QTemporaryDir dir;
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_Indexed8,
                                  QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        const bool grey = format == QImage::Format_Grayscale8;
        const QColor wantTop = grey ? QColor(qGray(top.rgb()), qGray(top.rgb()), qGray(top.rgb())) : top;
        const QColor wantBottom = grey ? QColor(qGray(bottom.rgb()), qGray(bottom.rgb()), qGray(bottom.rgb())) : bottom;
        // Through a PNG file, as the views load their icons.
        const QString path = dir.filePath(QString("image%1.png").arg(int(format)));
        ASSERT_TRUE(twoBands(format, top, bottom).save(path, "PNG"));
        Texture2D t;
        ASSERT_TRUE(t.loadResource(path)) << format;
        EXPECT_EQ(t.imageWidthPx(), 8);
        EXPECT_EQ(t.imageHeightPx(), 8);
        drawAt(t, 80, 80);
        // The image's top row lies at the top of the y-up quad.
        EXPECT_TRUE(near(pixel(90, 120), wantTop, 4)) << format << " " << pixel(90, 120).name().toStdString();
        EXPECT_TRUE(near(pixel(90, 60), wantBottom, 4)) << format << " " << pixel(90, 60).name().toStdString();
        t.deleteGLObj();
        EXPECT_EQ(t.textureId(), 0u);
        t.deleteGLObj(); // twice is harmless
    }
}

TEST_F(Texture2DTest, ImageHandedInMemoryInAnyFormat)
{
    const QColor top(250, 250, 10), bottom(10, 10, 250);
    Texture2D t;
    ASSERT_TRUE(t.loadResource(twoBands(QImage::Format_Indexed8, top, bottom)));
    drawAt(t, 80, 80);
    EXPECT_TRUE(near(pixel(90, 120), top, 4));
    EXPECT_TRUE(near(pixel(90, 60), bottom, 4));
    t.deleteGLObj();
}

} // namespace texture2_d_gl_test
