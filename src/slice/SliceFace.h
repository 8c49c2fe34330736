#pragma once
// Cuts one triangle of the integer mesh with a horizontal plane.
#include "slice/LayerInfo.h"
#include "standard/Vector3D.h"

// On a crossing appends one segment to layer->segments, records it in
// layer->faceSegments under faceIndex and returns true; otherwise adds nothing.
// A corner on the plane with the other two on one side gives no segment; a face
// lying in the plane gives none either.
bool sliceFace(const int &faceIndex, const Vector3D<int> *p0, const Vector3D<int> *p1, const Vector3D<int> *p2, int z,
               LayerInfo *layer);
