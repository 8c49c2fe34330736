#pragma once
// Carries a copy of a progress record from the slicing thread to the main
// window through the Qt event queue.
#include "slice/OperationStates.h"
#include "slice/SliceProgressInfo.h"

#include <QEvent>

class SliceProgressEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(3050);
    // Subtypes the main window knows: progress report, postprocessing, saved.
    enum Subtype
    {
        Progress = 1,
        Postprocessing = 2,
        Saved = 3
    };

    SliceProgressEvent();
    ~SliceProgressEvent() override;

    void SetProgressInfo(int subtype, const SliceProgressInfo &info);

    int subtype = 0;
    SliceProgressInfo info;
};

// What the main window shows of a slice: the operation state, whether the
// last report started a stage, the overall progress and the stage's end.
struct SliceProgressDisplay
{
    int operationState = kStateNone;
    bool stageFlag = false;
    float sliceProgress = 0.0f;
    float stageProgress = 0.0f;
};

// Applies one event as the main window does: a progress report sets the
// slicing state (unless slicing is stopping) and, once the record was
// updated, the progress values shifted by 0.04; postprocessing and saved set
// their states.
void ApplySliceProgressEvent(const SliceProgressEvent &event, SliceProgressDisplay &display);
