// Drawing one placed model with fixed-function OpenGL, and the life of its two
// GL buffers. GUI thread only, with the workspace's context current.
#include "model/ModelRender.h"

#include "model/GLVBO.h"

#include <GL/gl.h>

namespace {
// Draws a model's triangles, its pillars and the marks on them, building GL buffers late. A
// changed mesh raises meshUpdate; the next render then calls rebuildBuffers, which with VBO
// support raises overhangUpdate in turn, and the overhang buffer is filled once its points are to
// be shown on a selected model. The model owns both buffers, and releaseGLObj leaves null
// pointers, which make the next render build again. directRender and renderSupport do without
// these buffers and send their arrays on each call.
const GLfloat innerColor[4] = {128.0f / 255.0f, 128.0f / 255.0f, 64.0f / 255.0f, 1.0f};
const GLfloat errorColor[4] = {195.0f / 255.0f, 0.0f, 0.0f, 1.0f};
const GLfloat outRangeColor[4] = {195.0f / 255.0f, 0.0f, 0.0f, 1.0f};
const GLfloat highlightColor[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const GLfloat overhangColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const GLfloat outlineColor[4] = {55.0f / 255.0f, 97.0f / 255.0f, 252.0f / 255.0f, 0.1f};
const GLfloat highlightPillarColor[4] = {0.0f, 242.0f / 255.0f, 1.0f, 1.0f};
const GLfloat wireColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void setMaterial(GLenum faces, const GLfloat *colour)
{
    glColorMaterial(faces, GL_AMBIENT_AND_DIFFUSE);
    glColor4fv(colour);
}

void materialFromRgb(const Vector3D<int> &colour, GLfloat out[4])
{
    out[0] = static_cast<GLfloat>(colour.x) / 255.0f;
    out[1] = static_cast<GLfloat>(colour.y) / 255.0f;
    out[2] = static_cast<GLfloat>(colour.z) / 255.0f;
    out[3] = 1.0f;
}

// Filled both sides, smooth, colour-tracked materials with normalised normals.
void surfaceState()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
}

// The surface state with one opaque colour on both sides; material gets that colour.
void opaqueSurface(const Vector3D<int> &colour, GLfloat material[4])
{
    surfaceState();
    materialFromRgb(colour, material);
    setMaterial(GL_FRONT_AND_BACK, material);
    glDisable(GL_BLEND);
}

// An empty list gives null, since front() may not be called on it. The pointer holds until the
// list is changed or destroyed.
const float *floats(const std::vector<Vector3D<float>> &v) { return v.empty() ? nullptr : &v.front().x; }

void drawPillar(const PillarSupportManager::PillarSupportItem &item)
{
    const int n = static_cast<int>(item.vertices.size());
    // Normals are passed on when there is one per vertex; a shorter list would be read past its
    // end.
    const float *normals = item.normals.size() == item.vertices.size() ? floats(item.normals) : nullptr;
    GLVBO::directRender(GL_TRIANGLES, floats(item.vertices), normals, n, 0, -1);
}

// Takes the pointer by reference so that the member itself becomes null and a second call does
// nothing.
void freeBuffer(GLVBO *&buffer)
{
    if (!buffer)
        return;
    buffer->release();
    delete buffer;
    buffer = nullptr;
}
} // namespace

// Applies innerPosition alone; the rest of the placement has to be on the matrix stack already.
// The two unnamed flags have no effect.
void ModelRender::render(const Vector3D<int> &colour, bool outOfRange, bool, bool, bool showOverhangPoints,
                         bool showOutline, bool showErrors, int highlightFace)
{
    // Callers pass a face of this model or -1; anything else draws no mark.
    if (highlightFace >= faceCount)
        highlightFace = -1;

    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glTranslatef(innerPosition.x, innerPosition.y, innerPosition.z);
    surfaceState();

    GLfloat front[4];
    materialFromRgb(colour, front);
    const bool defective = mesh && (mesh->GetNonManifoldEdgeNum() > 0 || mesh->GetErrorOrientationFaceNum() > 0);
    const GLfloat *frontColour = showErrors && defective ? errorColor : front;
    // Tested last, so being out of range wins over a defective mesh, which in turn wins over the
    // model's own colour.
    if (outOfRange)
        frontColour = outRangeColor;
    // Back faces keep innerColor while the current colour drives the front.
    // Set as a material of its own: some drivers apply a colour tracked for
    // a face only when drawing, after the tracking moved on to the front.
    setMaterial(GL_BACK, innerColor);
    setMaterial(GL_FRONT, frontColour);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, innerColor);
    glDisable(GL_BLEND);

    const bool vbo = GLVBO::isVBOSupported();
    // From here on meshVBO is not null, even for a model without a mesh, so the draws below use it
    // unchecked.
    if (!meshVBO || meshVBO->IsNull() || (!vbo && vertexSequence.empty()) || meshUpdate)
        rebuildBuffers();
    // The overhang points depend on the placement; they are found only when
    // they are about to be drawn.
    if (vbo && overhangUpdate && selected && showOverhangPoints)
        rebuildOverhangBuffer();

    // Pixels where the model passes the depth test get the value 1, which the outline pass reads.
    // Clearing first keeps the marks of a model drawn earlier out of it.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_LIGHTING);
    // Sets the filled triangles slightly back, so that overhang points lying on the same surface
    // are not hidden by it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);

    if (highlightFace < 0) {
        meshVBO->render(GL_TRIANGLES, 0, -1);
    } else {
        // Draws around the marked face and then the face itself, so it is not drawn twice at one
        // depth. Face 4 of 12 gives k = 12 and n = 36: 12 vertices from 0, 21 from 15, then 3 from
        // 12.
        const int k = 3 * highlightFace;
        const int n = meshVBO->vertexCount();
        meshVBO->render(GL_TRIANGLES, 0, k);
        meshVBO->render(GL_TRIANGLES, k + 3, n - (k + 3));
        setMaterial(GL_FRONT_AND_BACK, highlightColor);
        meshVBO->render(GL_TRIANGLES, k, 3);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    if (selected) {
        if (showOverhangPoints) {
            glDisable(GL_LIGHTING);
            glPointSize(5.0f);
            glColor4fv(overhangColor);
            if (overhangVBO)
                overhangVBO->render(GL_POINTS, 0, -1);
        } else if (showOutline) {
            // Drawing is now limited to pixels without the mark, so the wide lines show beyond
            // what the model has just covered.
            glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
            glDisable(GL_LIGHTING);
            glLineWidth(5.0f);
            glPolygonMode(GL_FRONT, GL_LINE);
            glColor4fv(outlineColor);
            meshVBO->render(GL_TRIANGLES, 0, -1);
        }
    }

    glEnable(GL_LIGHTING);
    glPopAttrib();
    glPopMatrix();
}

// Replaces both buffers. The overhang buffer is left empty, and without a mesh the other one is
// too.
void ModelRender::rebuildBuffers()
{
    meshUpdate = false;
    releaseGLObj();
    meshVBO = new GLVBO;
    overhangVBO = new GLVBO;
    if (!mesh)
        return;
    if (GLVBO::isVBOSupported()) {
        std::vector<Vector3D<float>> corners, normals;
        const int faces = meshBufferData(corners, normals);
        meshVBO->initWithArray(3 * faces, floats(corners), floats(normals), 0, nullptr);
        overhangUpdate = true;
    } else {
        mesh->GetMeshVerticesSequence(vertexSequence);
        mesh->GetMeshNormalsSequence(normalSequence);
        // Caps the count at the corners present, so that a faceCount larger than the list cannot
        // read past its end.
        const int count = std::min(3 * faceCount, static_cast<int>(vertexSequence.size()));
        const float *normals = normalSequence.size() >= vertexSequence.size() ? floats(normalSequence) : nullptr;
        meshVBO->initWithArray(count, floats(vertexSequence), normals, 0, nullptr);
    }
}

// The search uses modelMatrix, so overhangUpdate has to be raised again after a turn for the
// points to follow.
void ModelRender::rebuildOverhangBuffer()
{
    overhangUpdate = false;
    freeBuffer(overhangVBO);
    overhangVBO = new GLVBO;
    std::vector<Vector3D<float>> overhang;
    overhangPointData(overhang);
    overhangVBO->initWithArray(static_cast<int>(overhang.size()), floats(overhang), nullptr, 0, nullptr);
}

int ModelRender::meshBufferData(std::vector<Vector3D<float>> &corners, std::vector<Vector3D<float>> &normals) const
{
    corners.clear();
    normals.clear();
    return mesh ? mesh->GetMeshVerticesAndNormalsSequence(corners, normals) : 0;
}

void ModelRender::overhangPointData(std::vector<Vector3D<float>> &points) const
{
    points.clear();
    if (mesh)
        mesh->GetMeshOverHangSequence(points, modelMatrix);
}

void ModelRender::directRender(const Vector3D<int> &colour)
{
    // glPopAttrib does not restore matrices, so this translation is still in force on return; a
    // caller that needs the old matrix has to save it.
    glTranslatef(innerPosition.x, innerPosition.y, innerPosition.z);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLfloat material[4];
    opaqueSurface(colour, material);
    if (mesh) {
        std::vector<Vector3D<float>> corners, normals;
        mesh->GetMeshVerticesSequence(corners);
        mesh->GetMeshNormalsSequence(normals);
        const int count = std::min(3 * faceCount, static_cast<int>(corners.size()));
        GLVBO::directRender(GL_TRIANGLES, floats(corners), normals.size() >= corners.size() ? floats(normals) : nullptr,
                            count, 0, -1);
    }
    glPopAttrib();
}

// An index that matches no item, such as -1, marks nothing. The pillars are drawn as stored, with
// no translation added here.
void ModelRender::renderSupport(PillarSupportManager &supports, const Vector3D<int> &colour, bool wireframe,
                                int highlightA, int highlightB)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    GLfloat material[4];
    opaqueSurface(colour, material);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);

    for (std::size_t i = 0; i < supports.items.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index == highlightA || index == highlightB) {
            glColor4fv(highlightPillarColor);
            drawPillar(supports.items[i]);
            glColor4fv(material);
        } else {
            drawPillar(supports.items[i]);
        }
    }

    if (wireframe) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLineWidth(1.0f);
        glDisable(GL_LIGHTING);
        glColor4fv(wireColor);
        for (const PillarSupportManager::PillarSupportItem &item : supports.items)
            drawPillar(item);
    }

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopAttrib();
}

void ModelRender::renderSupport(const Vector3D<int> &colour, bool wireframe, int highlightA, int highlightB)
{
    renderSupport(pillarManager, colour, wireframe, highlightA, highlightB);
}

void ModelRender::releaseGLObj()
{
    freeBuffer(meshVBO);
    freeBuffer(overhangVBO);
}

// The buffers still belong to the model, and rebuildBuffers deletes them, so the pointers must not
// be kept. They are null after releaseGLObj.
std::vector<GLVBO *> ModelRender::getVBOs() const { return {meshVBO, overhangVBO}; }

void ModelRender::setMeshUpdate(bool rebuildCorners)
{
    meshUpdate = true;
    faceCount = mesh ? mesh->GetFaceNum() : 0;
    vertexCount = mesh ? mesh->GetVertexNum() : 0;
    if (!rebuildCorners)
        return;
    transformedVertices.resize(static_cast<std::size_t>(3 * faceCount));
    transformUpdate = true;
    transformVertices();
}

void ModelRender::enableClipPlane() const
{
    static const GLenum planes[3] = {GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3};
    for (int i = 0; i < 3; ++i) {
        if (!clipPlaneEnabled[i])
            continue;
        const GLdouble equation[4] = {clipPlaneEquation[i].x, clipPlaneEquation[i].y, clipPlaneEquation[i].z,
                                      clipPlaneEquation[i].w};
        // glClipPlane converts the equation with the modelview matrix current at this call, so
        // that matrix must belong to the space the planes are given in.
        glClipPlane(planes[i], equation);
        glEnable(planes[i]);
    }
}

void ModelRender::disableClipPlane() const
{
    // Switches off all three without asking the flags, so a plane whose flag was cleared since
    // enableClipPlane does not stay on.
    glDisable(GL_CLIP_PLANE1);
    glDisable(GL_CLIP_PLANE2);
    glDisable(GL_CLIP_PLANE3);
}
