#pragma once
// Rules of the workspace frame that need no window: the progress advance
// per frame, the status text of each operation state and a model's colour.
#include "scene/SceneCodes.h"
#include "standard/Vector3D.h"

class Config;

// The states from preparing to stopping a slice: the models stay drawn.
inline bool IsSlicingState(int state) { return state >= kStatePrepareSlicing && state <= kStateStoppingSlicing; }
// The progress after one busy frame of the state.
float AdvanceProgress(int state, float progress);
// What the bar shows: the progress, less 1 once it exceeds 1.
float ShownProgress(float progress);
// The untranslated status text (context "GLMainWidget"); null for none.
const char *StatusSourceText(int state, float progress);
// The material colour of the current printer's extruder; white (the
// unknown-material colour) for an index outside its extruder list.
Vector3D<int> ModelColour(const Config &config, int extruder);
