#pragma once
// The free cut on a worker thread: the first selected model is cut by its
// cut plane into two closed parts. The parts are built here and handed to
// the GUI thread, which swaps them into the scene in place of the model,
// records the exchange for undo and ends the job (cut state, busy cleared,
// move tool).
#include <QMessageBox>
#include <QMutex>
#include <QString>
#include <QThread>
#include <vector>

class ModelRender;

class ModelCuttingThread : public QThread
{
    Q_OBJECT
public:
    static constexpr const char *MessageRetProperty = "messageRet";

    explicit ModelCuttingThread(QObject *parent = nullptr);
    ~ModelCuttingThread() override;

signals:
    // Ends every run, on the GUI thread: whether the scene got the parts.
    void cutResult(bool result);
    // Connect with Qt::BlockingQueuedConnection: the run reads "messageRet"
    // right after emitting. Unanswered questions leave it at -1 and the cut
    // goes on.
    void triggerMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

protected:
    void run() override;

private:
    // GUI thread: puts the parts into the scene and ends the job.
    void finishCut();

    QMutex pendingLock;
    bool handOverPending = false;
    ModelRender *pendingSource = nullptr;
    std::vector<ModelRender *> pendingParts;
};
