// Buffer bookkeeping that needs no OpenGL context: the extension-name test and
// a buffer in client-array mode (no workspace has found buffer objects).
#include "model/GLUtility.h"
#include "model/GLVBO.h"

#include <gtest/gtest.h>

namespace glvbo_test {

TEST(GLUtilityExtensionList, MatchesWholeNamesOnly)
{
    struct Case
    {
        const char *name;
        const char *list;
        bool expected;
    } cases[] = {
        {"GL_ARB_vertex_buffer_object", "GL_ARB_vertex_buffer_object_rgb32 GL_EXT_x", false},
        {"GL_ARB_vertex_buffer_object", "GL_EXT_x GL_ARB_vertex_buffer_object", true},
        {"GL_ARB_vertex_buffer_object", "GL_ARB_vertex_buffer_object GL_EXT_x", true},
        {"GL_ARB_vertex_buffer_object", "XGL_ARB_vertex_buffer_object GL_ARB_vertex_buffer_object", true},
        {"GL_ARB_vertex_buffer_object", "XGL_ARB_vertex_buffer_object", false},
        {"GL_EXT_x", "", false},
        {"", "GL_EXT_x", false},
        {"GL_EXT_x GL_EXT_y", "GL_EXT_x GL_EXT_y", false},
        {"GL_EXT_x", nullptr, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GLUtility::IsExtensionInList(c.name, c.list), c.expected)
            << c.name << " in " << (c.list ? c.list : "(none)");
}

TEST(GLVBOClientArrays, KeepsTheCallersArraysAndNeedsNoContext)
{
    ASSERT_FALSE(GLVBO::isVBOSupported());
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    GLVBO fresh;
    EXPECT_FALSE(fresh.IsNull());
    EXPECT_EQ(fresh.vertexCount(), 0);

    // Without buffer objects nothing is made over the caller's memory either.
    EXPECT_FALSE(GLVBO::isPinnedMemorySupported());
    GLVBO over;
    EXPECT_FALSE(over.initOverArray(3, vertices, nullptr));
    EXPECT_EQ(over.vertexCount(), 3);
    EXPECT_EQ(over.vertexBuffer(), 0u);

    GLVBO vbo;
    vbo.initWithArray(3, vertices, nullptr, 0, nullptr);
    EXPECT_EQ(vbo.vertexCount(), 3);
    EXPECT_EQ(vbo.vertexBuffer(), 0u);
    EXPECT_FALSE(vbo.IsNull());
    // Releasing without buffer objects touches nothing, as often as asked.
    vbo.release();
    vbo.release();
    EXPECT_EQ(vbo.vertexCount(), 3);
    // Nothing to draw: these return before any OpenGL call.
    vbo.render(0x0004, 0, 0);
    vbo.render(0x0004, 3, 3);
    fresh.render(0x0004, 0, -1);
    GLVBO::directRender(0x0004, vertices, nullptr, 0, 0, -1);
}

} // namespace glvbo_test
