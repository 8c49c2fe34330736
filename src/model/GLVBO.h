#pragma once
// Vertices (and optional normals and indices) of one mesh or path set, kept in
// OpenGL buffer objects when the driver offers them, or drawn straight from
// the caller's arrays (client arrays) when it does not.
//
// Lives beside the scene rather than with the views because every placed
// model owns two of these and the headless core must build without the views.
// All operations that touch OpenGL run on the GUI thread with a context
// current; creating, filling in client-array mode and deleting do not.
#include <cstddef>

typedef unsigned int GLenum;
typedef unsigned int GLuint;

// A range of a buffer that someone else owns: one buffer may hold the
// arrays of many layers.
struct GLBufferRange
{
    GLuint buffer = 0;
    std::size_t offset = 0; // bytes
};

class GLVBO
{
public:
    GLVBO() = default;
    virtual ~GLVBO() = default;
    GLVBO(const GLVBO &) = delete;
    GLVBO &operator=(const GLVBO &) = delete;

    // Decides, with a context current, whether buffer objects are usable.
    static void InitVBO();
    static void vboTestValid();
    static bool isVBOSupported();
    // Buffer objects can also be made over the caller's own memory
    // (GL_AMD_pinned_memory): no copy is made, and the caller's arrays must
    // stay unchanged and alive until the buffer is released. Decided by
    // InitVBO; allowPinnedMemory(false) keeps InitVBO from using it.
    static bool isPinnedMemorySupported();
    static void allowPinnedMemory(bool allowed);

    // With indices, render draws `count` of them from index `first` (-1:
    // all from there on) instead of that range of vertices.
    void initWithArray(int nVerts, const float *vertices, const float *normals, int nIndices,
                       const unsigned int *indices);
    // As initWithArray, over the caller's arrays where pinned memory is
    // supported. True when the buffers use the caller's arrays (which must
    // then be kept), false when they hold copies or when there are no buffer
    // objects (client arrays: the arrays are kept anyway).
    bool initOverArray(int nVerts, const float *vertices, const float *normals, int nIndices = 0,
                       const unsigned int *indices = nullptr);
    using BufferRange = GLBufferRange;
    // Over ranges of such buffers (with buffer objects only); release() then
    // forgets them and leaves the buffers to their owner. Makes no GL call.
    void initInSharedBuffers(int nVerts, BufferRange vertices, BufferRange normals, int nIndices = 0,
                             BufferRange indices = {});
    // A buffer over `bytes` of the caller's memory (pinned memory must be
    // supported), for initInSharedBuffers; 0 and a GL error when the driver
    // refuses it. deleteBuffer deletes one made so and sets the id to 0.
    static GLuint pinnedBuffer(const void *data, std::size_t bytes);
    static void deleteBuffer(GLuint &id);

    void render(GLenum mode, int first, int count);
    void render2D(GLenum mode, int first, int count);
    static void directRender(GLenum mode, const float *vertices, const float *normals, int nVerts, int first,
                             int count);
    void release();
    bool IsNull() const;

    int vertexCount() const { return nVertices; }
    int indexCount() const { return nIndices; }
    GLuint vertexBuffer() const { return vertexBufferId; }
    GLuint normalBuffer() const { return normalBufferId; }
    GLuint indexBuffer() const { return indexBufferId; }

private:
    void draw(GLenum mode, int first, int count, bool twoD);

    int nVertices = 0;
    int nIndices = 0;
    GLuint vertexBufferId = 0;
    GLuint normalBufferId = 0;
    GLuint indexBufferId = 0;
    const float *vertexArray = nullptr;
    const float *normalArray = nullptr;
    const unsigned int *indexArray = nullptr;
    std::size_t vertexOffset = 0; // in the buffers, where they are shared
    std::size_t normalOffset = 0;
    std::size_t indexOffset = 0;
    bool sharedBuffers = false;
};
