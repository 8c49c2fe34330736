#pragma once

#include <vector>

class ModelMesh;

// Mesh checks that report faults without changing the mesh.
class MeshRepair
{
public:
    // Counts the triangles oriented against the majority (by area) of their
    // connected group; their indices are appended to out (emptied first).
    static int CalcErrorFaceOrientation(const ModelMesh &mesh, std::vector<int> *out);
};
