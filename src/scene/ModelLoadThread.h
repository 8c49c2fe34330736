#pragma once
// Loads the files of the scene's load list into placed models on a worker
// thread. Questions and errors go out through triggerMessageBox; a receiver
// that answers stores the pressed button in the property "messageRet" through
// a blocking connection. The finished models are handed to the GUI thread,
// which appends them to the scene, records them for undo, clears the busy
// flag and emits loadResult.
#include <QMessageBox>
#include <QMutex>
#include <QString>
#include <QThread>
#include <vector>

class ModelRender;

class ModelLoadThread : public QThread
{
    Q_OBJECT
public:
    static constexpr const char *MessageRetProperty = "messageRet";

    explicit ModelLoadThread(QObject *parent = nullptr);
    ~ModelLoadThread() override;

    // Asks or tells; returns the stored answer (-1 when nobody answered).
    int callMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

signals:
    void loadResult(int count, int firstIndex);
    void setLoadingBarValue(int val);
    void triggerMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

protected:
    void run() override;

private:
    // GUI thread: the hand-over of the models this run built.
    void takeLoadedModels();

    QMutex pendingLock;
    std::vector<ModelRender *> pending;
};
