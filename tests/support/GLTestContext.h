/*
 * Gives each drawing test a fresh context and a cleared framebuffer, then lets it read back pixels
 * and GL state to compare with what it expects. The static helpers act on whichever context is
 * current, so they work only between SetUp and TearDown.
 */
#pragma once
// An offscreen OpenGL context with a framebuffer of 200 x 200 pixels for the
// drawing tests, and pixel reads in OpenGL window coordinates (origin bottom
// left).
#include <GL/gl.h>
#include <QColor>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <gtest/gtest.h>
#include <memory>

namespace gltest {

class GLContextTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;

    // A failed ASSERT here makes GoogleTest skip the test body, but TearDown still runs, possibly
    // with no framebuffer made.
    void SetUp() override
    {
        // No version or profile asked: Mesa gives the compatibility context.
        QSurfaceFormat format;
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        // The matrix calls in windowPixels exist only in the compatibility profile.
        ASSERT_EQ(context.format().profile(), QSurfaceFormat::CompatibilityProfile);
        QOpenGLFramebufferObjectFormat fboFormat;
        // A framebuffer object has no depth or stencil buffer unless asked; the surface format
        // does not supply one.
        fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, fboFormat);
        ASSERT_TRUE(fbo->bind());
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override
    {
        // Must come before doneCurrent: the framebuffer's GL objects are freed through their
        // context.
        fbo.reset();
        context.doneCurrent();
    }

    // A 2-D projection of window pixels, y up.
    static void windowPixels()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel, so the centre of pixel (10, 20) lies at (10.5, 20.5).
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static QColor pixel(int x, int y)
    {
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    static int intState(GLenum name)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }

    static float floatState(GLenum name)
    {
        GLfloat v = 0;
        glGetFloatv(name, &v);
        return v;
    }

    // Members are destroyed in reverse order, so the context goes before the surface it was made
    // current on.
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

// Compares red, green and blue separately and ignores alpha: with the default tolerance 100
// matches 103 but not 104.
inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace gltest
