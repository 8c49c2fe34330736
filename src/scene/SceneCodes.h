#pragma once
// The codes that the window, the workspace and the workers exchange through
// the scene's fields: edit modes, support sub-modes, operation states,
// handle slots and handle codes. They stay plain ints because the scene
// stores them and signals carry them as ints. The operation states start in
// the slicing worker and live there.
#include "slice/OperationStates.h"

// Edit mode of the workspace, kept in ModelManager::editMode.
typedef int ModelViewMode;
constexpr ModelViewMode ViewModeNone = 0;
constexpr ModelViewMode ViewModePan = 1; // set by no command
constexpr ModelViewMode ViewModeMove = 2;
constexpr ModelViewMode ViewModeRotate = 3;
// While a ring of the rotate tool is dragged; back to ViewModeRotate after.
constexpr ModelViewMode ViewModeRotateX = 4;
constexpr ModelViewMode ViewModeRotateY = 5;
constexpr ModelViewMode ViewModeRotateZ = 6;
constexpr ModelViewMode ViewModeScale = 7;
constexpr ModelViewMode ViewModeClip = 8; // set by no command
constexpr ModelViewMode ViewModeScissor = 9;
constexpr ModelViewMode ViewModeSupport = 10;
constexpr ModelViewMode ViewModeInert = 11; // set by no command; acts as none

// Manual-support sub-mode, read in ViewModeSupport.
typedef int ModelSupportMode;
constexpr ModelSupportMode SupportModeNone = 0;
constexpr ModelSupportMode SupportModeAddPillar = 1;
constexpr ModelSupportMode SupportModeRemovePillar = 2;
constexpr ModelSupportMode SupportModeSelectPillar = 3; // set by no command

// Slots of ModelManager::viewHandleStates and viewDragFlags.
constexpr int MoveSlot = 0;
constexpr int ScaleSlot = 1;
constexpr int CutSlot = 2;

// Handle codes of viewHandleStates: the part of its slot's handle that the
// left button took, kHandleNone in every slot while it took none.
constexpr int kHandleNone = 0;
// Move slot: the plate plane or the height arrow. The frame sets the first
// plane code; the second drags the plane the same way.
constexpr int kMoveHandlePlane = 1;
constexpr int kMoveHandlePlaneAlias = 2;
constexpr int kMoveHandleHeight = 3;
// Scale slot: the X, Y and Z arrows.
constexpr int kScaleHandleX = 4;
constexpr int kScaleHandleY = 5;
constexpr int kScaleHandleZ = 6;
// Cut slot: the X, Y and Z arrows, then the X, Y and Z rings.
constexpr int kCutHandleArrowX = 1;
constexpr int kCutHandleArrowY = 2;
constexpr int kCutHandleArrowZ = 3;
constexpr int kCutHandleRingX = 4;
constexpr int kCutHandleRingY = 5;
constexpr int kCutHandleRingZ = 6;
