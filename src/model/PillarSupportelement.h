#pragma once
// A support template mesh (pillar body or tip) instanced by the pillar
// builders. The mesh is centred on the origin when it loads.
#include <QString>
#include <vector>

#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

class ModelMesh;

class PillarSupportelement
{
public:
    PillarSupportelement();
    ~PillarSupportelement();
    PillarSupportelement(const PillarSupportelement &) = delete;
    PillarSupportelement &operator=(const PillarSupportelement &) = delete;

    // Reads an ".stl" template. A wrong extension, an unreadable file or a
    // file without triangles gives false, and the reason is kept in
    // errorText() and written to the debug output.
    bool loadSTLFile(QString path);

    ModelMesh *getMesh() { return mesh; }
    const ModelMesh *getMesh() const { return mesh; }
    // True when a template mesh with triangles is held.
    bool isUsable() const;
    QString errorText() const { return lastError; }

    // The pillar builders need the body (entry 0) and the tip (entry 1).
    // False, with a user-facing message, when either is missing or empty.
    static bool checkTemplates(const std::vector<PillarSupportelement *> &templates, QString *message);

    Vector3D<float> position;
    Matrix4<double> matrix;

private:
    ModelMesh *mesh = nullptr;
    QString lastError;
};
