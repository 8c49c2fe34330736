// Copies mesh arrays into buffer objects, pins them in place or just remembers their addresses,
// then draws from whichever it has. InitVBO settles the flags that choose between these ways, and
// they are shared by all objects, so it has to run before an object is filled. Each object then
// goes through one of the init calls, its draws and release. Buffers are unbound after use,
// because a bound one would turn later client-array pointers into offsets.
#define GL_GLEXT_PROTOTYPES 1
#include "model/GLVBO.h"

#include "model/GLUtility.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

namespace {
// Buffer objects usable; set by InitVBO from the workspace's context.
bool bVBOSupported = false;
// Buffers over the caller's memory usable, and allowed.
bool pinnedSupported = false;
bool pinnedAllowed = true;

#ifndef GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD
#define GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD 0x9160
#endif

GLuint uploadBuffer(GLenum target, const void *data, long bytes)
{
    GLuint id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(target, id);
    glBufferData(target, bytes, data, GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return id;
}

// A buffer whose storage is the caller's memory: nothing is copied.
GLuint pinBuffer(const void *data, long bytes)
{
    return uploadBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, data, bytes);
}

// An offset into the bound buffer, as the pointer arguments take it.
const void *bufferOffset(std::size_t bytes)
{
    return reinterpret_cast<const void *>(static_cast<std::uintptr_t>(bytes));
}

// Also works for a buffer made on another target, since a buffer name is not tied to one. The id
// is zeroed so that a second call does nothing.
void dropBuffer(GLenum target, GLuint &id)
{
    if (id == 0)
        return;
    glBindBuffer(target, id);
    glBufferData(target, 0, nullptr, GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    glDeleteBuffers(1, &id);
    id = 0;
}
} // namespace

void GLVBO::InitVBO()
{
    bVBOSupported = GLUtility::IsExtensionSupported("GL_ARB_vertex_buffer_object");
    if (bVBOSupported)
        vboTestValid();
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    // A null list must be ruled out here: IsExtensionInList answers true for it, which would
    // switch pinning on untested.
    pinnedSupported = bVBOSupported && pinnedAllowed && extensions &&
                      GLUtility::IsExtensionInList("GL_AMD_pinned_memory", extensions);
}

// Makes and drops a 12-byte buffer; a driver that hands out no id turns buffer objects off again,
// whatever its extension list says.
void GLVBO::vboTestValid()
{
    const float zeros[3] = {0.0f, 0.0f, 0.0f};
    GLuint id = uploadBuffer(GL_ARRAY_BUFFER, zeros, sizeof(zeros));
    if (id == 0) {
        bVBOSupported = false;
        return;
    }
    dropBuffer(GL_ARRAY_BUFFER, id);
}

bool GLVBO::isVBOSupported() { return bVBOSupported; }

bool GLVBO::isPinnedMemorySupported() { return pinnedSupported; }

void GLVBO::allowPinnedMemory(bool allowed)
{
    // Forbidding acts at once, but allowing takes effect only at the next InitVBO, which reads
    // this flag.
    pinnedAllowed = allowed;
    if (!allowed)
        pinnedSupported = false;
}

bool GLVBO::initOverArray(int nVerts, const float *vertices, const float *normals, int nIndicesIn,
                          const unsigned int *indices)
{
    if (!bVBOSupported || !pinnedSupported) {
        initWithArray(nVerts, vertices, normals, nIndicesIn, indices);
        return false;
    }
    nVertices = nVerts;
    nIndices = indices ? nIndicesIn : 0;
    vertexArray = vertices;
    normalArray = normals;
    indexArray = indices;
    const long vertexBytes = static_cast<long>(nVerts) * 3 * static_cast<long>(sizeof(float));
    if (vertices && nVerts > 0)
        vertexBufferId = pinBuffer(vertices, vertexBytes);
    if (normals && nVerts > 0)
        normalBufferId = pinBuffer(normals, vertexBytes);
    if (indices && nIndices > 0)
        indexBufferId = pinBuffer(indices, static_cast<long>(nIndices) * static_cast<long>(sizeof(unsigned int)));
    // One check judges all three pins, so a mesh is either wholly pinned or wholly copied. An
    // error already pending before the call also leads to copying.
    if (glGetError() == GL_NO_ERROR)
        return true;
    // The driver would not take this memory: copy it as usual.
    dropBuffer(GL_ARRAY_BUFFER, vertexBufferId);
    dropBuffer(GL_ARRAY_BUFFER, normalBufferId);
    dropBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferId);
    initWithArray(nVerts, vertices, normals, nIndicesIn, indices);
    return false;
}

void GLVBO::initInSharedBuffers(int nVerts, BufferRange vertices, BufferRange normals, int nIndicesIn,
                                BufferRange indices)
{
    nVertices = nVerts;
    // Without an index buffer the count must be 0, or draw would take the indexed path and read
    // indexArray, which is not set here.
    nIndices = indices.buffer != 0 ? nIndicesIn : 0;
    vertexBufferId = vertices.buffer;
    normalBufferId = normals.buffer;
    indexBufferId = nIndices > 0 ? indices.buffer : 0;
    vertexOffset = vertices.offset;
    normalOffset = normals.offset;
    indexOffset = indices.offset;
    sharedBuffers = true;
}

GLuint GLVBO::pinnedBuffer(const void *data, std::size_t bytes)
{
    if (!bVBOSupported || !pinnedSupported)
        return 0;
    return pinBuffer(data, static_cast<long>(bytes));
}

void GLVBO::deleteBuffer(GLuint &id) { dropBuffer(GL_ARRAY_BUFFER, id); }

// The addresses are kept even after copying, but draw reads them only where there is no buffer.
// Ids from an earlier fill are overwritten, not deleted, so release() comes first.
void GLVBO::initWithArray(int nVerts, const float *vertices, const float *normals, int nIndicesIn,
                          const unsigned int *indices)
{
    nVertices = nVerts;
    nIndices = indices ? nIndicesIn : 0;
    vertexArray = vertices;
    normalArray = normals;
    indexArray = indices;
    if (!bVBOSupported)
        return;
    const long vertexBytes = static_cast<long>(nVerts) * 3 * static_cast<long>(sizeof(float));
    if (vertices && nVerts > 0)
        vertexBufferId = uploadBuffer(GL_ARRAY_BUFFER, vertices, vertexBytes);
    if (normals && nVerts > 0)
        normalBufferId = uploadBuffer(GL_ARRAY_BUFFER, normals, vertexBytes);
    if (indices && nIndicesIn > 0)
        indexBufferId = uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, indices,
                                     static_cast<long>(nIndicesIn) * static_cast<long>(sizeof(unsigned int)));
}

void GLVBO::render(GLenum mode, int first, int count) { draw(mode, first, count, false); }

void GLVBO::render2D(GLenum mode, int first, int count) { draw(mode, first, count, true); }

void GLVBO::draw(GLenum mode, int first, int count, bool twoD)
{
    const bool indexed = nIndices > 0;
    // Only the start is checked against the end of the data; a positive count must fit in what
    // remains after first.
    if (count == 0 || nVertices <= 0 || first >= (indexed ? nIndices : nVertices))
        return;
    // With 30 indices and first 6, a count of -1 becomes 24.
    if (count < 0)
        count = (indexed ? nIndices : nVertices) - first;
    const int components = twoD ? 2 : 3;
    // 2D drawing still finds three floats per vertex, so it steps 12 bytes and skips z; stride 0
    // means tightly packed.
    const int stride = twoD ? 3 * static_cast<int>(sizeof(float)) : 0;
    bool normalsOn = false;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (bVBOSupported) {
        // glVertexPointer takes its buffer from the GL_ARRAY_BUFFER binding at the time of the
        // call, so each bind comes before its pointer, and binding the normals later does not
        // disturb the vertices.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBufferId);
        glVertexPointer(components, GL_FLOAT, stride, bufferOffset(vertexOffset));
        if (normalBufferId != 0 && !twoD) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, normalBufferId);
            glNormalPointer(GL_FLOAT, 0, bufferOffset(normalOffset));
            normalsOn = true;
        }
    } else {
        glVertexPointer(components, GL_FLOAT, stride, vertexArray);
        if (normalArray && !twoD) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, normalArray);
            normalsOn = true;
        }
    }
    if (indexed) {
        // The range spares the driver a pass over the indices to find it.
        const GLuint last = static_cast<GLuint>(nVertices - 1);
        if (bVBOSupported && indexBufferId != 0) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferId);
            // first counts indices but the buffer offset is in bytes: first 6 adds 24 to
            // indexOffset.
            glDrawRangeElements(mode, 0, last, count, GL_UNSIGNED_INT,
                                bufferOffset(indexOffset + static_cast<std::size_t>(first) * sizeof(GLuint)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        } else {
            glDrawRangeElements(mode, 0, last, count, GL_UNSIGNED_INT, indexArray + first);
        }
    } else {
        glDrawArrays(mode, first, count);
    }
    if (bVBOSupported)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (normalsOn)
        glDisableClientState(GL_NORMAL_ARRAY);
}

// Keeps nothing: the arrays are read during the call, which needs GL_ARRAY_BUFFER unbound so that
// the pointers count as addresses.
void GLVBO::directRender(GLenum mode, const float *vertices, const float *normals, int nVerts, int first, int count)
{
    if (nVerts <= 0 || count == 0 || first >= nVerts || !vertices)
        return;
    if (count < 0)
        count = nVerts;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals);
    }
    glDrawArrays(mode, first, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (normals)
        glDisableClientState(GL_NORMAL_ARRAY);
}

void GLVBO::release()
{
    // Shared ids are only forgotten, since deleting them would take the arrays from other objects
    // drawing out of the same buffers.
    if (sharedBuffers) {
        vertexBufferId = normalBufferId = indexBufferId = 0;
        return;
    }
    if (!bVBOSupported)
        return;
    dropBuffer(GL_ARRAY_BUFFER, vertexBufferId);
    dropBuffer(GL_ARRAY_BUFFER, normalBufferId);
    dropBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferId);
}

// Without buffer objects this is false even for an object never filled, so it tells nothing about
// the client arrays.
bool GLVBO::IsNull() const { return bVBOSupported && vertexBufferId == 0; }
