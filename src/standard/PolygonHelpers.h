#pragma once
// The integer polygon toolkit in one include.
#include "PointHelpers.h"
#include "PolygonBoolean.h"
#include "PolygonCleanup.h"
#include "PolygonLocate.h"
#include "PolygonMeasures.h"
#include "PolygonOffset.h"
#include "PolygonParts.h"
#include "PolygonRange.h"
#include "PolygonSimplify.h"
#include "PolylineClip.h"
#include "SliceRunFlag.h"
