#pragma once
// Operation states: the code of the job that runs or ran last. The window
// sets one before a job starts and the job or its result slot the next; the
// slicing and print-file workers set theirs through the job hooks. The scene
// keeps the latest (ModelManager::operationState) and the workspace shows its
// status text while busy. Plain ints: the scene keeps them in an atomic int
// and the hooks pass them as ints.
// Codes 18 to 21 name nothing and have no text.

constexpr int kStateNone = 0; // also the slice result
constexpr int kStatePrepareSlicing = 1;
constexpr int kStateSlicing = 2;
constexpr int kStatePostprocessing = 3;
constexpr int kStateSliceSaved = 4;
constexpr int kStateStoppingSlicing = 5;
constexpr int kStateLoading = 6;
constexpr int kStateLoaded = 7;
constexpr int kStateExport = 8;
constexpr int kStateExported = 9;
constexpr int kStateExportFailed = 10;
constexpr int kStateSavingProject = 11;
constexpr int kStateProjectSaved = 12;
constexpr int kStateProjectSaveFailed = 13;
constexpr int kStateCloning = 14;
constexpr int kStateCloned = 15;
constexpr int kStateSplitting = 16;
constexpr int kStateSplit = 17;
constexpr int kStateCentering = 22;
constexpr int kStateCentered = 23;
constexpr int kStateSavingPrintFile = 24;
constexpr int kStatePrintFileSaved = 25;
constexpr int kStatePrintFileSaveFailed = 26;
constexpr int kStateCutting = 27;
constexpr int kStateCut = 28;
constexpr int kStateRepairing = 29;
constexpr int kStateRepaired = 30;
constexpr int kStateMerging = 31;
constexpr int kStateMerged = 32;
constexpr int kStateGeneratingSupports = 33;
constexpr int kStateSupportsFailed = 34;
constexpr int kStateSupportsGenerated = 35;
constexpr int kStateMirroring = 36;
constexpr int kStateMirrored = 37;
constexpr int kStateModelling = 38;
constexpr int kStateModelled = 39;
constexpr int kStateModellingFailed = 40;
constexpr int kStateLast = kStateModellingFailed; // the highest code with a status text
