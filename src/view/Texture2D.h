#pragma once
// A PNG image turned into an OpenGL texture and drawn as a screen-aligned quad
// in the current 2-D coordinates (y up), with a rectangle hit test. The view
// buttons use it. GUI thread, with the owning view's context current.
#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>

class QImage;
class QPoint;
typedef unsigned int GLuint;

class Texture2D
{
public:
    Texture2D() = default;
    ~Texture2D();
    Texture2D(const Texture2D &) = delete;
    Texture2D &operator=(const Texture2D &) = delete;

    // False (and no texture) for an image that cannot be read.
    bool loadResource(const QString &path);
    // Any pixel format is converted to 32-bit ARGB before the upload.
    bool loadResource(const QImage &image);
    // Transparent pixels take the colour, the others become opaque.
    bool loadResource(const QString &path, const QColor &colour);
    bool loadResource(const QString &path, double sx, double sy);

    void setLocation(float x, float y);
    void setRenderSize(int w, int h);
    QPointF getPos() const { return QPointF(x, y); }
    QSize getSize() const { return QSize(renderWidth, renderHeight); }
    int imageWidthPx() const { return imageWidth; }
    int imageHeightPx() const { return imageHeight; }
    GLuint textureId() const { return texture; }

    // w or h <= 0 draws at the render size; without a texture a white quad.
    void render(float w, float h, float alpha);

    // Edges included; the render size counts.
    bool hitTest(int px, int py) const;
    bool hitTest(double px, double py) const;
    bool hitTest(const QPoint &p) const;
    bool hitTest(const QPointF &p) const;

    void deleteGLObj();

private:
    int imageWidth = 0;
    int imageHeight = 0;
    int renderWidth = 0;
    int renderHeight = 0;
    float x = 0.0f;
    float y = 0.0f;
    GLuint texture = 0;
};

// The smallest power of two >= n, from 1; 0 when no int power of two is
// that large (n above 2^30).
int GetNextPow2(int n);
