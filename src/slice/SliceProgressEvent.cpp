/*
 * Packs a progress record into a Qt event and translates a received event into display values. The
 * subtype chooses which display fields change; an unknown one, including the initial 0, changes
 * nothing.
 */
#include "slice/SliceProgressEvent.h"

SliceProgressEvent::SliceProgressEvent() : QEvent(EventType) {}

SliceProgressEvent::~SliceProgressEvent() = default;

void SliceProgressEvent::SetProgressInfo(int subtype_, const SliceProgressInfo &info_)
{
    subtype = subtype_;
    info = info_;
}

void ApplySliceProgressEvent(const SliceProgressEvent &event, SliceProgressDisplay &display)
{
    switch (event.subtype) {
    case SliceProgressEvent::Progress:
        // A late progress report must not turn a stopping run back into a slicing one.
        if (display.operationState != kStateStoppingSlicing)
            display.operationState = kStateSlicing;
        if (!event.info.notUpdated) {
            display.stageFlag = event.info.stageProgressValid;
            display.sliceProgress = static_cast<float>(event.info.fraction + 0.04);
            // Without a valid stage the previous stage value stays. For stage 1 the result is 0.24
            // + 0.16 + 0.04 = 0.44.
            if (event.info.stageProgressValid)
                display.stageProgress =
                    static_cast<float>(SliceProgressInfo::GetStateProgress(event.info.stage) + 0.04);
        }
        break;
    case SliceProgressEvent::Postprocessing:
        display.operationState = kStatePostprocessing;
        break;
    case SliceProgressEvent::Saved:
        display.operationState = kStateSliceSaved;
        break;
    default:
        break;
    }
}
