#pragma once
// Where the plate snapshot looks: the framing of all models of the scene, as
// the workspace renders them into the slicer's plate images.
#include "standard/Vector3D.h"

#include <vector>

class ModelRender;

struct PlateSnapshotFraming
{
    bool valid = false;           // false for an empty scene: nothing to frame
    Vector3D<float> centre;       // centre of the union of the models' boxes
    float top = 0.0f;             // highest z of that union
    double radius = 0.0;          // farthest model corner from the centre
    float distance = 0.0f;        // camera distance: min(3 radius, 900) mm
    Vector3D<float> meanPosition; // mean of the models' positions in x and y, z 0
};

PlateSnapshotFraming framePlateSnapshot(const std::vector<ModelRender *> &models);
