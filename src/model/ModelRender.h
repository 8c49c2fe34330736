#pragma once
// One model placed in the scene: its raw mesh in the model's own frame, the
// transform that puts it on the build plate, the cached world corners, the
// boxes, selection, clip planes, the cut (scissor) plane and its supports.
//
// World position of a raw vertex v: modelMatrix * (v + innerPosition) + position.
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BoundingBox.h"
#include "ModelMesh.h"
#include "PillarSupportManager.h"
#include "SupportGrid.h"
#include "standard/Matrix3.h"
#include "standard/Matrix4.h"
#include "standard/Vector2D.h"
#include "standard/Vector3D.h"
#include "standard/Vector4D.h"

class GLVBO;
class PillarBracing;
class PillarSupportelement;

class ModelRender
{
public:
    ModelRender();
    ~ModelRender();
    ModelRender(const ModelRender &) = delete;
    ModelRender &operator=(const ModelRender &) = delete;

    void releaseVertices();

    // ---- transform pipeline and boxes ----
    void updateGLMatAndBoundingBox(bool rebuildBox);
    void transformVertices();
    void makeBoundingBoxTransformed(BoundingBox *out) const;
    void makeBoundingBoxOriginal(BoundingBox *out) const;
    void makeModelCenter();
    Vector3D<float> getModelCenter();
    double getBoundingSphereRadius(Vector3D<float> c) const;
    float getTransformedMinZ() const;
    Vector3D<float> getModelSize() const;
    void transformTempVertices(Vector3D<float> *out, const Matrix4<double> &m) const;
    void getTransformedMesh(ModelMesh *out) const;
    // World position of one raw vertex by the rule above.
    Vector3D<float> toWorld(const Vector3D<float> &raw) const;

    // ---- plain accessors ----
    Vector3D<float> getModelPosition() const { return position; }
    Vector3D<float> getModelRotation() const { return rotation; }
    Vector3D<float> getModelScale() const { return scale; }
    Vector3D<float> getModelInnerPosition() const { return innerPosition; }
    Vector3D<float> getModelGlobalRotation() const { return globalRotation; }
    void setModelInnerPosition(const Vector3D<float> &p) { innerPosition = p; }
    Matrix4<double> getModelMatrix() const { return modelMatrix; }
    Matrix4<double> *getModelMatrixPtr() { return &modelMatrix; }
    double *getOpenglStyleModelMatrixPtr();
    Matrix3<double> getModelRotationMatrix() const { return rotationMatrix; }
    BoundingBox *getBoundingBox() { return &boundingBox; }
    const BoundingBox *getBoundingBox() const { return &boundingBox; }
    BoundingBox *getOrignBoundingBox() { return &orignBoundingBox; }
    const BoundingBox *getOrignBoundingBox() const { return &orignBoundingBox; }
    int getModelFaceCount() const { return faceCount; }
    int getModelVertexNum() const { return vertexCount; }
    ModelMesh *getRawMesh() { return mesh; }
    const ModelMesh *getRawMesh() const { return mesh; }
    bool isSelected() const { return selected; }
    void setSelected(bool s) { selected = s; }
    void setSelected(bool s, int order)
    {
        selected = s;
        selectionOrder = s ? order : -1;
    }
    int getSelectionOrder() const { return selectionOrder; }
    void setFilename(std::string name) { filename = std::move(name); }
    std::string getFilename() const { return filename; }
    int getExtruder() const { return extruder; }
    void setExtruder(int e) { extruder = e; }
    void setVBONull()
    {
        meshVBO = nullptr;
        overhangVBO = nullptr;
    }
    bool isTransformUpdate() const { return transformUpdate; }
    bool isMeshUpdate() const { return meshUpdate; }
    // Marks the GL buffers stale and refreshes the counts from the mesh; with
    // rebuildCorners also the world corners.
    void setMeshUpdate(bool rebuildCorners);
    // Marks only the overhang points stale: they depend on the placement,
    // while the mesh buffer holds the model's own frame and stays.
    void setOverhangUpdate() { overhangUpdate = true; }
    bool isOverhangUpdate() const { return overhangUpdate; }
    // The CPU side of the two buffers a draw builds: corners and flat normals
    // of every face (returns the face count), and the overhang points with
    // the current placement.
    int meshBufferData(std::vector<Vector3D<float>> &corners, std::vector<Vector3D<float>> &normals) const;
    void overhangPointData(std::vector<Vector3D<float>> &points) const;

    // ---- drawing (GUI thread, GL context current) ----
    void render(const Vector3D<int> &colour, bool outOfRange, bool, bool, bool showOverhangPoints, bool showOutline,
                bool showErrors, int highlightFace);
    void directRender(const Vector3D<int> &colour);
    static void renderSupport(PillarSupportManager &supports, const Vector3D<int> &colour, bool wireframe,
                              int highlightA, int highlightB);
    void renderSupport(const Vector3D<int> &colour, bool wireframe, int highlightA, int highlightB);
    void enableClipPlane() const;
    void disableClipPlane() const;
    void releaseGLObj();
    // The two buffers (mesh, overhang points; null entries included) for the
    // release list; the model keeps its pointers until setVBONull.
    std::vector<GLVBO *> getVBOs() const;

    // ---- loading ----
    // Asks the user (text, informative text, QMessageBox buttons) and
    // returns the pressed button.
    using LoadQuestion = std::function<int(const QString &text, const QString &informativeText, int buttons)>;
    // The mesh welds with weldThreshold (the scene's weld-on-load setting). A
    // stop flag set during the read ends it, false.
    bool loadSTLFile(QString path, float weldThreshold = 0.0f, const std::atomic<bool> *stop = nullptr);
    // Loads and prepares one model; buildVolume is (width, depth, height).
    // Questions and errors go through question (none when it is empty). A
    // stop flag set at any point ends the load, asks nothing more and
    // returns false.
    bool loadModel(QString path, const Vector3D<float> &buildVolume, bool ask, const LoadQuestion &question,
                   float weldThreshold = 0.0f, const std::atomic<bool> *stop = nullptr);

    PillarSupportManager &getPillarManager() { return pillarManager; }
    const PillarSupportManager &getPillarManager() const { return pillarManager; }
    std::vector<Vector3D<float>> &getTransformVertices() { return transformedVertices; }
    const std::vector<Vector3D<float>> &getTransformVertices() const { return transformedVertices; }

    // ---- transform edits ----
    void translationModel(float dx, float dy, float dz);
    void rotateXModel(float degrees);
    void rotateYModel(float degrees);
    void rotateZModel(float degrees);
    void rotateXModel(float degrees, Vector3D<float> centre);
    void rotateYModel(float degrees, Vector3D<float> centre);
    void rotateZModel(float degrees, Vector3D<float> centre);
    void rotateLocalXModel(float degrees);
    void rotateLocalYModel(float degrees);
    void rotateLocalZModel(float degrees);
    void rotateModel(const Matrix3<double> &m);
    void mirrorXModel();
    void mirrorYModel();
    void mirrorZModel();
    void scaleModel(float dx, float dy, float dz);
    void scaleModel(float dx, float dy, float dz, Vector3D<float> centre);
    void scaleModelRatio(float rx, float ry, float rz);
    void scaleModelRatio(float rx, float ry, float rz, Vector3D<float> centre);
    void resetPosition();
    void resetRotation();
    void resetScale();
    void resetModel();
    void resetRotation1();
    void setModelRotationFromEuler(float x, float y, float z);
    void setModelRotationFromEulerDelta(float dx, float dy, float dz);
    void setModelFromPosRotScale(const Vector3D<float> &p, const Vector3D<float> &r, const Vector3D<float> &s);
    void setModelFromPosRotScale(const Vector3D<float> &p, const Vector3D<float> &r, const Vector3D<float> &s,
                                 const Matrix4<double> &m);
    bool layFlat();
    ModelRender *clone(bool full, ModelMesh *mesh) const;

    // ---- clip planes (indices 0 x, 1 y, 2 z) ----
    bool isClipPlaneEnabled() const;
    void setClipPlane(double x, double y, double z);
    void setClipPlane();
    void setClipPlaneDelta(double dx, double dy, double dz);
    void toggleClipPlaneEnable(int i, bool on);
    void toggleClipPlaneReverse(int i, bool reverse);
    bool getClipPlaneEnableState(int i) const;
    bool getClipPlaneReverseState(int i) const;
    Vector3D<double> getModelClipPlane() const { return clipPlanePos; }
    Vector4D<double> getModelClipPlaneEquation(int i) const;
    void resetClipPlane();
    void getTransformedClipPlanePoints(int axis, std::vector<Vector3D<float>> &out) const;

    // ---- scissor (cut) plane ----
    void resetScissorWithModel();
    void rotateXScissor(float degrees);
    void rotateYScissor(float degrees);
    void rotateZScissor(float degrees);
    void calcNewScissorPlane();
    void getTransformedScissorPoints(std::vector<Vector3D<float>> &out) const;

    // ---- model from mesh, byte buffers, split ----
    void loadModelFromMesh(const ModelRender *source, const ModelMesh &mesh, const std::vector<int> *faces);
    int calcModelBufSize() const;
    void getModelBuf(char **buf, int &len) const;
    int calcExtensionBufSize() const;
    void getExtensionBuf(char **buf, int &len) const;
    // Each pointer points just after its buffer's leading int32 and each
    // length is the number of bytes really available there. An inconsistent
    // buffer is rejected (false) and the model is left unchanged. The new
    // mesh welds with weldThreshold (the scene's weld-on-load setting).
    bool loadModelFromRawBuf(const char *model, int modelLen, const char *extension, int extensionLen,
                             float weldThreshold = 0.0f);
    // The same from whole buffers as getModelBuf/getExtensionBuf write them:
    // each leading int32 must match the real size.
    bool loadModelFromBuffers(const char *modelBuf, int modelBufSize, const char *extensionBuf, int extensionBufSize,
                              float weldThreshold = 0.0f);
    void splitModel(std::vector<ModelRender *> &pieces) const;
    static void splitModel(const ModelMesh *mesh, std::vector<ModelMesh *> &pieces,
                           std::vector<std::vector<int>> &pieceFaces);
    static void partAddFaceWalk(std::vector<int> &piece, const int &face, const TriangleFace *faceVertices,
                                const EdgeHash &edges, std::map<int, bool> &visited, std::vector<int> &stack);
    // filename with "_part" + k put into its file name (never a folder name).
    static std::string partFilename(const std::string &filename, int k);

    // ---- supports in the model's current frame, and ray tests ----
    void transformSupportsToAbsolute(PillarSupportManager::PillarSupportItem &item, bool build, bool normals,
                                     float grow) const;
    void transformSupportsToAbsolute(PillarSupportManager &supports, bool build, bool normals, float grow) const;
    bool checkCollision(const Vector3D<float> &orig, const Vector3D<float> &dir, int &face, double &dist2,
                        Vector3D<float> &hit, int skipFace) const;
    bool checkCollisionPillars(const Vector3D<float> &orig, const Vector3D<float> &dir, int &triangle, int &pillar,
                               double &dist2, Vector3D<float> &hit) const;
    bool checkCollision(const Vector3D<float> &orig, const Vector3D<float> &dir, const Vector3D<float> &corner0,
                        const Vector3D<float> &corner1, const Vector3D<float> &corner2, double &dist2,
                        Vector3D<float> &hit) const;

    // ---- pillars from the templates and automatic generation ----
    // Build a template pillar (automatic, standing on the item's position; or
    // the tree pillar) and move it into this model's current frame.
    bool transformSupportsToModel1(const PillarSupportelement *tip, const PillarSupportelement *body,
                                   PillarSupportManager::PillarSupportItem &item, bool build, bool normals, float f,
                                   int i, double d, PillarBracing *bracing = nullptr) const;
    bool transformSupportsToModel(PillarSupportManager::PillarSupportItem &item, const PillarSupportelement *tip,
                                  const PillarSupportelement *body, bool build, bool normals, float grow,
                                  PillarBracing *bracing = nullptr) const;
    // World corners of every face (three per face) computed from the mesh and
    // the current transform, without touching the cached ones.
    void computeWorldCorners(std::vector<Vector3D<float>> &out) const;
    // Micrometre boxes of every model, of all of them, and the face bucket
    // grid over all of them with cells cellSize mm wide.
    static void makeGlobalBucket(const std::vector<ModelRender *> &models, const SupportWorldCorners &corners,
                                 float cellSize, std::vector<Vector3D<int>> &maxBoxes,
                                 std::vector<Vector3D<int>> &minBoxes, Vector3D<int> &overallMax,
                                 Vector3D<int> &overallMin, std::vector<std::vector<CandidateFaceInfo>> &cells);
    // Pillars under this model's overhangs (this is models[modelIndex]) into
    // out, which is emptied first and gets the spacing; true when any was made.
    bool makePillarSupport(const std::vector<ModelRender *> &models, const SupportWorldCorners &corners, int modelIndex,
                           double angle, bool allowOnModel, float spacing, const Vector3D<int> &maxBox,
                           const Vector3D<int> &minBox, const Vector3D<int> &overallMax,
                           const Vector3D<int> &overallMin, const std::vector<std::vector<CandidateFaceInfo>> &cells,
                           const PillarSupportelement *tip, const PillarSupportelement *body, PillarBracing *bracing,
                           PillarSupportManager &out) const;

    // Set while the support panel's "Ascending model" lift holds this model
    // up; it belongs to the model, so deletes and reorders take it along.
    // Copies start unlifted.
    bool liftedForSupports = false;

    // Scissor plane fields: the view, the cut panel and the cutting job read
    // and write them directly.
    Vector3D<float> scissorPoints[4];
    Vector4D<double> scissorPlane;
    Matrix4<double> scissorRotation;
    Vector3D<double> scissorPos;
    Vector2D<double> scissorScreenAxes[3];

private:
    void deriveAngles();
    void installRotationMatrix();
    void shiftBox(const Vector3D<float> &d);
    void midScaleBox(const Vector3D<float> &r);
    void centreFromBox();
    void rotateWorld(int axis, float degrees, const Vector3D<float> *centre);
    void rotateLocal(int axis, float degrees);
    void mirror(int axis);
    void scaleByRatio(const Vector3D<float> &r, const Vector3D<float> &newScale, const Vector3D<float> *centre);
    void rotateScissor(int axis, float degrees);
    void refreshWorldAndBoxesFromMesh();
    void rebuildBuffers();
    void rebuildOverhangBuffer();
    // A set stop skips the steps not yet begun; the model is then dropped.
    void resetForNewMesh(const std::atomic<bool> *stop = nullptr);

    std::vector<Vector3D<float>> transformedVertices;
    Vector3D<float> position;
    Vector3D<float> rotation;
    Vector3D<float> scale;
    Matrix3<double> rotationMatrix;
    Matrix4<double> modelMatrix;
    Matrix4<double> glModelMatrix;
    Vector3D<float> innerPosition;
    Vector3D<float> globalRotation;
    BoundingBox orignBoundingBox;
    BoundingBox boundingBox;
    int faceCount = 0;
    int vertexCount = 0;
    ModelMesh *mesh = nullptr;
    PillarSupportManager pillarManager;
    std::vector<Vector3D<float>> vertexSequence;
    std::vector<Vector3D<float>> normalSequence;
    Vector3D<float> modelCenter;
    std::string filename;
    bool selected = false;
    bool transformUpdate = false;
    int selectionOrder = -1;
    GLVBO *meshVBO = nullptr;
    GLVBO *overhangVBO = nullptr;
    bool meshUpdate = false;
    bool overhangUpdate = false;
    bool clipPlaneEnabled[3] = {false, false, false};
    bool clipPlaneReversed[3] = {false, false, false};
    Vector3D<double> clipPlanePos;
    Vector4D<double> clipPlaneEquation[3];
    int extruder = 0;
    char *extensionTail = nullptr;
    int extensionTailLen = 0;
};
