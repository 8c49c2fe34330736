/*
 * Reads PNG images, adjusts their pixels where asked and uploads them as an OpenGL texture, which
 * render draws as an alpha-blended quad. The overloads taking a path all end in the one taking a
 * QImage, the single place where the texture is created. Loading, drawing and deleting work on the
 * current context. Location and render size are plain numbers shared by drawing and hit tests, and
 * loading an image does not set them.
 */
#include "view/Texture2D.h"

#include "standard/TraceCategory.h"

#include <GL/gl.h>
#include <QDebug>
#include <QImage>
#include <QPoint>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_CLAMP
#define GL_CLAMP 0x2900
#endif

// Deletes through OpenGL, so the context must still be current when the object dies, unless
// deleteGLObj has run before.
Texture2D::~Texture2D() { deleteGLObj(); }

bool Texture2D::loadResource(const QString &path)
{
    QImage image(path, "PNG");
    // A failed read leaves a null image, which has zero bytes.
    if (image.sizeInBytes() == 0)
        return false;
    return loadResource(image);
}

bool Texture2D::loadResource(const QImage &source)
{
    // The upload reads 32-bit B, G, R, A pixels; a palette or RGB image would
    // otherwise be read past its own bytes.
    const QImage image =
        source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    imageWidth = image.width();
    imageHeight = image.height();
    glEnable(GL_TEXTURE_2D);
    GLuint id = 0;
    glGenTextures(1, &id);
    texture = id;
    qCDebug(lcTrace) << "_______________";
    qCDebug(lcTrace) << id;
    if (id != 0) {
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     image.constBits());
        qCDebug(lcTrace) << image.width();
        qCDebug(lcTrace) << image.height();
        // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave
        // the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisable(GL_TEXTURE_2D);
    return id != 0;
}

bool Texture2D::loadResource(const QString &path, const QColor &colour)
{
    QImage image(path, "PNG");
    if (image.sizeInBytes() == 0)
        return false;
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb fill = colour.rgba();
    for (int row = 0; row < argb.height(); ++row) {
        QRgb *line = reinterpret_cast<QRgb *>(argb.scanLine(row));
        // Alpha ends up all or nothing: 0x00102030 becomes the fill colour, while 0x01102030
        // becomes 0xff102030, so soft edges turn hard.
        for (int col = 0; col < argb.width(); ++col)
            line[col] = qAlpha(line[col]) == 0 ? fill : (line[col] | 0xff000000u);
    }
    return loadResource(argb);
}

bool Texture2D::loadResource(const QString &path, double sx, double sy)
{
    QImage image(path, "PNG");
    if (image.sizeInBytes() == 0)
        return false;
    return loadResource(image.scaled(int(image.width() * sx), int(image.height() * sy), Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation));
}

void Texture2D::setLocation(float px, float py)
{
    x = px;
    y = py;
}

void Texture2D::setRenderSize(int w, int h)
{
    renderWidth = w;
    renderHeight = h;
}

void Texture2D::render(float w, float h, float alpha)
{
    if (w <= 0.0f)
        w = float(renderWidth);
    if (h <= 0.0f)
        h = float(renderHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without a texture the quad is plain white.
    if (texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBegin(GL_QUADS);
    // The first image row is the top one and lies at t = 0, so t = 0 belongs to the upper edge, y
    // + h. Pairing it with y would draw the image upside down.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y + h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + w, y + h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + w, y);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y);
    glEnd();
    if (texture != 0)
        glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

bool Texture2D::hitTest(int px, int py) const { return hitTest(double(px), double(py)); }

bool Texture2D::hitTest(double px, double py) const
{
    return x <= px && px <= double(x) + renderWidth && y <= py && py <= double(y) + renderHeight;
}

bool Texture2D::hitTest(const QPoint &p) const { return hitTest(p.x(), p.y()); }

bool Texture2D::hitTest(const QPointF &p) const { return hitTest(p.x(), p.y()); }

void Texture2D::deleteGLObj()
{
    // Zeroing the name makes a second call do nothing and lets render fall back to the white quad.
    if (texture != 0) {
        glDeleteTextures(1, &texture);
        texture = 0;
    }
}

int GetNextPow2(int n)
{
    int p = 1;
    while (p < n) {
        // First true at p = 2^30, where another doubling would overflow int. For n = 5, p runs 1,
        // 2, 4, 8 and 8 is returned.
        if (p > (1 << 29))
            return 0; // no int power of two reaches n
        p <<= 1;
    }
    return p;
}
