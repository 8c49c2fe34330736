#pragma once
// Carries a copy of a progress record from the slicing thread to the main
// window through the Qt event queue.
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
    int operationState = 0;
    bool stageFlag = false;
    float sliceProgress = 0.0f;
    float stageProgress = 0.0f;
};

// Applies one event as the main window does: a progress report sets state 2
// (unless it is 5, stopping) and, once the record was updated, the progress
// values shifted by 0.04; subtypes 2 and 3 set states 3 and 4.
void ApplySliceProgressEvent(const SliceProgressEvent &event, SliceProgressDisplay &display);
