#pragma once
// Cuts one placed model's mesh by a plane into two closed meshes in world
// coordinates: the first part on the side the plane's normal points to, the
// second on the other side, each closed by a flat cap in the plane. The
// source mesh is only read; the outputs never alias it.
#include "model/IntersectLine.h"
#include "model/ModelMesh.h"
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"
#include "standard/Vector4D.h"

#include <map>
#include <utility>
#include <vector>

// Which parts a cut builds: 0 both, 1 only the first, 2 only the second.
enum CutterKeepMode
{
    KeepBoth = 0,
    KeepFirst = 1,
    KeepSecond = 2
};

// Outcome of a cut. Only CutMade fills outputs; every other status leaves
// the output pointers and the meshes they point to as they were.
enum class CutStatus
{
    CutMade,
    WholeInFirst,  // nothing on the second side: no cut
    WholeInSecond, // nothing on the first side: no cut
    NoFaces,       // the mesh has no face off the plane
    InvalidPlane,  // zero or non-finite normal, non-finite offset
    InvalidInput,  // non-finite or unreasonably large coordinates, bad corners
    Stopped        // the stop flag ended the face loop (earlier routines only)
};

class ModelCutter
{
public:
    ModelCutter() = default;
    ~ModelCutter();
    ModelCutter(const ModelCutter &) = delete;
    ModelCutter &operator=(const ModelCutter &) = delete;

    void SetCutPlane(const Vector4D<double> &plane) { cutPlane = plane; }
    void SetModelInfo(const Matrix4<double> &modelMatrix, const Vector3D<float> &innerPosition,
                      const Vector3D<float> &position);
    // Makes the face loop stop once the slicing run's keep-running flag clears.
    void EnableStopFlag() { stopFlag = true; }

    // corners: the four world corners of the cut rectangle in order around
    // it, lying in the plane; they come back rotated into the cut's frame.
    // A built part goes into *first / *second (a new mesh with src's weld
    // threshold when the pointer is null).
    CutStatus NewCutter(const ModelMesh *src, ModelMesh **first, ModelMesh **second,
                        std::vector<Vector3D<float>> &corners, CutterKeepMode mode);
    // Keeps the first part only.
    CutStatus NewClip(const ModelMesh *src, ModelMesh **first, std::vector<Vector3D<float>> &corners);

    // ---- earlier cut without caps: pointer soups in world coordinates ----
    // first gets the negative side, second the positive side.
    CutStatus Cut(const ModelMesh *mesh, ModelMesh **first, ModelMesh **second);
    // Keeps the positive side, open along the cut.
    CutStatus Clip(const ModelMesh *mesh, ModelMesh **out);

    Vector3D<float> *GetIntersectPt(const Vector3D<float> &p, const Vector3D<float> &q, int i, int j);
    Vector3D<float> *CheckCutEdge(Vector3D<float> *p1, Vector3D<float> *p2, int i1, int i2,
                                  std::vector<Vector3D<float> *> &negative, std::vector<Vector3D<float> *> &positive);
    static void AddTriangleToMesh(std::vector<Vector3D<float> *> polygon, std::vector<Vector3D<float> *> &list);
    // False when the stop rule ended the face loop early. The face corners
    // made are listed in allocated for the caller to free; crossing points
    // belong to the intersection cache.
    bool SplitBuffers(const ModelMesh *mesh, std::vector<Vector3D<float> *> &negative,
                      std::vector<Vector3D<float> *> &positive, std::vector<Vector3D<float> *> &cutEdges,
                      std::vector<Vector3D<float> *> &allocated);
    static void MakeNewMesh(ModelMesh *out, const std::vector<Vector3D<float> *> &corners,
                            const std::vector<Vector3D<float> *> &cutEdges);

private:
    bool keepRunning() const;
    void releasePoints(std::vector<Vector3D<float> *> &allocated);
    Vector3D<float> toWorld(const Vector3D<float> &v) const;

    std::map<std::pair<int, int>, Vector3D<float> *> intersectionCache;
    Vector4D<double> cutPlane;
    Matrix4<double> modelMatrix;
    Vector3D<float> innerPosition;
    Vector3D<float> position;
    bool stopFlag = false;
};

// Side of a point: 0 within 1e-6 of the plane, otherwise 1 or -1.
int PointOnPlane(const Vector3D<float> &p, const Vector4D<double> &plane);
