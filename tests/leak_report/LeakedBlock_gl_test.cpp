// A window that draws, and then a block lost on purpose: CheckLeakReport.cmake
// runs this program and expects the leak checker to report that block.
#include "WaitFor.h"

#include <GL/gl.h>
#include <QOpenGLWidget>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace leaked_block_gl_test {

// A red triangle on blue, over the whole widget.
class Canvas : public QOpenGLWidget
{
public:
    int frames = 0;

protected:
    void paintGL() override
    {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        glColor3f(1, 0, 0);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(0, 1);
        glEnd();
        ++frames;
    }
};

// Not inlined, and the block passes through a volatile pointer: the compiler
// can neither drop the allocation nor keep a copy of its address.
void *volatile lastBlock = nullptr;
__attribute__((noinline)) void loseBlock(std::size_t bytes)
{
    lastBlock = std::malloc(bytes);
    lastBlock = nullptr;
}

TEST(LeakedBlock, AWindowDrawsAndThenABlockIsLost)
{
    Canvas canvas;
    canvas.resize(64, 64);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    ASSERT_TRUE(waitFor([&] { return canvas.frames > 0; }));
    const QImage picture = canvas.grabFramebuffer();
    EXPECT_EQ(picture.pixelColor(32, 40), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::blue));
    loseBlock(LUMACAST_LEAKED_BYTES);
}

} // namespace leaked_block_gl_test
