#pragma once
// Records of the grids automatic support generation works on.
#include <vector>

#include "TriangleFace.h"
#include "standard/Vector3D.h"

// One face listed in a cell of the face bucket grid.
struct CandidateFaceInfo
{
    int modelIndex = 0; // in the model list the job runs on
    int faceIndex = 0;  // its world corners are entries 3 * faceIndex .. + 2 of the model's corners
    const TriangleFace *face = nullptr;
};

// One pillar interval of a pillar grid cell, micrometres.
struct PillarPt
{
    int bottom = 0; // foot height; 0 is the build plate
    int length = 0; // from the foot up to the overhang
};

// World triangle corners of every model of a job (three per face, face
// order), computed once by the job so that it never touches what the models
// cache for drawing.
using SupportWorldCorners = std::vector<std::vector<Vector3D<float>>>;

// Where a pillar's foot lands below point: the nearest face straight below
// among cellFaces (skipping one face of one model), or the plate.
void findSupportPillarBottom(const SupportWorldCorners &corners, const std::vector<CandidateFaceInfo> &cellFaces,
                             const Vector3D<float> &point, int skipFace, int skipModel, int &hitModel, int &hitFace,
                             double &distance, Vector3D<float> &hitPoint);
