#pragma once
// Duplicates every selected model a number of times on a worker thread. The
// copies (with their supports) are made and placed in free spots here, then
// handed to the GUI thread, which appends and selects them, records them for
// undo and emits cloneResult.
#include <QMutex>
#include <QThread>
#include <vector>

class ModelRender;

class ModelCloneThread : public QThread
{
    Q_OBJECT
public:
    explicit ModelCloneThread(QObject *parent = nullptr);
    ~ModelCloneThread() override;

    void SetCloneCount(int count) { cloneCount = count; }
    int GetCloneCount() const { return cloneCount; }

signals:
    void cloneResult(bool result);

protected:
    void run() override;

private:
    // GUI thread: the hand-over of the copies this run made.
    void takeCopies();

    int cloneCount = 1;
    QMutex pendingLock;
    bool handOverPending = false;
    std::vector<ModelRender *> pending;
};
