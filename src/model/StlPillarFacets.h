#pragma once

#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

#include <vector>

// The support pillars of an exported model, as the STL writer needs them: the
// model's matrix, centre and inner position, and each pillar's triangle list
// (three corners per triangle, in the model's own frame).
struct StlPillarFacets
{
    Matrix4<double> modelMatrix;
    Vector3D<float> modelCenter;
    Vector3D<float> innerPosition;
    std::vector<const std::vector<Vector3D<float>> *> pillarVertices;
};
