#pragma once
// The per-run slicing records: segments, layers, islands and the work records
// of combing and support grids.
#include "slice/CombInfo.h"
#include "slice/FaceSegmentIndex.h"
#include "slice/LayerInfo.h"
#include "slice/PolyPart.h"
#include "slice/PolygonSeg.h"
#include "slice/SupportInfo.h"
