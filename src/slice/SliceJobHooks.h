#pragma once
// How the slicing and export workers reach the scene's shared job fields (the
// print-file path, the operation state and the busy flag), which live in the
// scene singleton. The scene installs these once when it is built, before any
// worker starts. Without them (tools, tests) a worker sees an empty print-file
// path and changes no scene state.
#include <QString>
#include <functional>

struct SliceJobHooks
{
    std::function<QString()> printFilePath;
    std::function<void(int state)> setOperationState;
    std::function<void()> clearBusy;

    QString currentPrintFilePath() const { return printFilePath ? printFilePath() : QString(); }
    void operationState(int state) const
    {
        if (setOperationState)
            setOperationState(state);
    }
    void busyOff() const
    {
        if (clearBusy)
            clearBusy();
    }
};

// The process-wide hooks.
SliceJobHooks &sliceJobHooks();
