#pragma once
// One model's support pillars: the grid spacing and the pillar list, stored
// in the model's own frame so that they follow every later model edit.
#include <QString>
#include <vector>

#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

class PillarBracing;
class PillarSupportelement;

class PillarSupportManager
{
public:
    // One pillar (or the model's sled). The first eight fields after the
    // geometry-free defaults form the 188-byte support record.
    struct PillarSupportItem
    {
        Vector3D<float> position;
        Vector3D<float> base;
        Vector3D<float> modelInnerPosition;
        Vector3D<float> modelPosition;
        Matrix4<double> modelMatrix;
        float width = 0.0f;
        float depth = 0.0f;
        Vector3D<float> contactPoint;
        Vector3D<float> kneePoint;
        Vector3D<float> builtContactPoint;
        Vector3D<float> builtKneePoint;
        Vector3D<float> footPoint;
        bool footSet = false;
        float radius = 0.0f;
        float height = 0.0f;
        Vector3D<float> trunkCenter;
        float trunkLength = 0.0f;
        std::vector<Vector3D<float>> vertices;
        std::vector<Vector3D<float>> normals;
        bool hasTrunk = false;
        bool reachesPlate = false;
        int networkId = 0;
        bool isSled = false;
        std::vector<int> linkedIds;
        int braceVertexBegin = 65536;
        int braceVertexEnd = 65536;

        // Box pillar around base: width + grow by depth + grow, height tall.
        void makeVertices(const Vector3D<float> &base, float grow);
        void makeNormals();
        void translate(const Vector3D<float> &d, bool moveVertices, bool rebuildNormals);

        // Pillars built from the templates (tip and body), in the coordinates
        // the item's points are given in. Each refuses (false, no mesh) when a
        // template is missing or empty or the radius is not positive. With a
        // bracing job the new trunk is braced to its nearest neighbour.
        // Tree pillar placed by hand: a strut from contactPoint down to
        // kneePoint, a trunk of `height` below the knee and, on a model, a foot.
        bool makeVertices(const PillarSupportelement *tip, const PillarSupportelement *body,
                          PillarBracing *bracing = nullptr);
        // Automatic pillar standing on `foot`, `height` tall: a tip, a trunk
        // and, on a model, a foot piece. The float, int and double are unused.
        bool makeVertices(const PillarSupportelement *tip, const PillarSupportelement *body,
                          const Vector3D<float> &foot, float, int, double, PillarBracing *bracing = nullptr);
        void Network_structure_generation(Vector3D<float> center, float length, const PillarSupportelement *body,
                                          PillarBracing *bracing);
        void Network_structure_generation_auto(Vector3D<float> center, float length, const PillarSupportelement *body,
                                               PillarBracing *bracing);
    };

    static constexpr int recordSize = 188;

    float spacing = 4.0f;
    std::vector<PillarSupportItem> items;

    void clear();
    void clone(PillarSupportManager *target) const;
    void cloneBasic(PillarSupportManager *target) const;

    int calcSupportBufSize() const;
    void getSupportBuf(char **buf, int &len) const;
    // p points at the spacing field; len is the number of bytes available
    // there (the buffer's leading count).
    void cloneFromBuffer(const char *p, int len);

    bool saveFile(const QString &path, bool text) const;
    // Binary form only. A file whose count does not fit its size is refused
    // and the current pillars are kept.
    bool loadFile(const QString &path);

    void makeVertices() {}
    void makeList();

    // World to model-local (l = M^-1 (w - p) - c) and back (w = M (l + c) + p).
    // A matrix that cannot be inverted leaves the item as it is and gives false.
    static bool transformSupportsToModel(PillarSupportItem &item, bool build, bool normals, const Vector3D<float> &c,
                                         const Vector3D<float> &p, const Matrix4<double> &m, float grow);
    static void transformSupportsToAbsolute(PillarSupportItem &item, bool build, bool normals, const Vector3D<float> &c,
                                            const Vector3D<float> &p, const Matrix4<double> &m, float grow);

    // Builds a template pillar in world coordinates (when build is true) and
    // moves it into the model's frame (c, p, m). False, leaving the item as
    // it was, when m cannot be inverted; false with an empty mesh when the
    // builder refuses.
    // Tree pillar (grow is not used):
    static bool transformSupportsToModel(PillarSupportItem &item, const PillarSupportelement *tip,
                                         const PillarSupportelement *body, bool build, bool normals,
                                         const Vector3D<float> &c, const Vector3D<float> &p, const Matrix4<double> &m,
                                         float grow, PillarBracing *bracing = nullptr);
    // Automatic pillar standing on the item's position:
    static bool transformSupportsToModel(const PillarSupportelement *tip, const PillarSupportelement *body,
                                         PillarSupportItem &item, bool build, bool normals, const Vector3D<float> &c,
                                         const Vector3D<float> &p, const Matrix4<double> &m, float f, int i, double d,
                                         PillarBracing *bracing = nullptr);

private:
    static void readRecord(const char *record, PillarSupportItem &item);
    static void writeRecord(char *record, const PillarSupportItem &item);
};

// Copies the fields a light copy keeps of a pillar (placement, size and model
// transform), leaving its geometry alone. Undo records and light copies of a
// pillar set both use it.
void copyPillarRecordFields(const PillarSupportManager::PillarSupportItem &from,
                            PillarSupportManager::PillarSupportItem &to);
