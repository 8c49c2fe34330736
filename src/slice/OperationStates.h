#pragma once
// Operation states: the code of the job that runs or ran last. The window
// sets one before a job starts and the job or its result slot the next; the
// slicing and print-file workers set theirs through the job hooks. The scene
// keeps the latest (ModelManager::operationState) and the workspace shows its
// status text while busy. What holds them stays an int (the scene's atomic,
// the hooks' argument); the enumerators only name the values.
// Codes 18 to 21 name nothing and have no text.

enum OperationState : int
{
    kStateNone = 0, // also the slice result
    kStatePrepareSlicing = 1,
    kStateSlicing = 2,
    kStatePostprocessing = 3,
    kStateSliceSaved = 4,
    kStateStoppingSlicing = 5,
    kStateLoading = 6,
    kStateLoaded = 7,
    kStateExport = 8,
    kStateExported = 9,
    kStateExportFailed = 10,
    kStateSavingProject = 11,
    kStateProjectSaved = 12,
    kStateProjectSaveFailed = 13,
    kStateCloning = 14,
    kStateCloned = 15,
    kStateSplitting = 16,
    kStateSplit = 17,
    kStateCentering = 22,
    kStateCentered = 23,
    kStateSavingPrintFile = 24,
    kStatePrintFileSaved = 25,
    kStatePrintFileSaveFailed = 26,
    kStateCutting = 27,
    kStateCut = 28,
    kStateRepairing = 29,
    kStateRepaired = 30,
    kStateMerging = 31,
    kStateMerged = 32,
    kStateGeneratingSupports = 33,
    kStateSupportsFailed = 34,
    kStateSupportsGenerated = 35,
    kStateMirroring = 36,
    kStateMirrored = 37,
    kStateModelling = 38,
    kStateModelled = 39,
    kStateModellingFailed = 40,
    kStateLast = kStateModellingFailed // the highest code with a status text
};
