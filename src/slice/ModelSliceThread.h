#pragma once
// The slicing worker. The run tells the user things and asks questions through
// the GUI thread: it emits a message signal, and the main window's slot shows
// the box and stores the pressed button in the property "messageRet" of this
// object.
#include <QMessageBox>
#include <QString>
#include <QThread>
#include <cstdint>

class ModelSliceThread : public QThread
{
    Q_OBJECT
public:
    // Name of the dynamic property that carries the user's answer.
    static constexpr const char *MessageRetProperty = "messageRet";

    explicit ModelSliceThread(QObject *parent = nullptr);

    // Shows a message; returns at once, the run goes on while it is shown.
    void callMessageBox(QString text, QString informativeText, QMessageBox::StandardButtons buttons);
    // Asks a question and returns the pressed button once the user answered
    // (also left in "messageRet"). The answer is reset to -1 first, so a
    // question nobody answered never reads a stale answer. Must be called
    // from this worker's thread while the receiver runs on another one.
    int callMessageBoxBlock(QString text, QString informativeText, QMessageBox::StandardButtons buttons,
                            QMessageBox::StandardButton defaultButton);

    // The last stored answer, -1 when there is none.
    int messageRet() const;

    // How long the job waits for the workspace's plate snapshot after a
    // successful slice before it goes on without the images.
    void setSnapshotWaitLimit(int milliseconds) { m_snapshotWaitLimit = milliseconds; }
    int snapshotWaitLimit() const { return m_snapshotWaitLimit; }
    // Where the plate images go; empty = the working directory. Set while
    // no job runs.
    void setImageFolder(const QString &folder) { m_imageFolder = folder; }
    const QString &imageFolder() const { return m_imageFolder; }

protected:
    // The job: slices the scene's models into its print file, then writes
    // the plate images and reports the result. The busy flag is cleared
    // last, once nothing of the job needs the GUI thread any more.
    void run() override;

signals:
    void sliceResult(bool result, int64_t printtime, double filamentused);
    void triggerMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);
    void triggerMessageBoxBlock(QString msg, QString info, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton);

private:
    void writePlateImages();

    int m_snapshotWaitLimit = 10000;
    QString m_imageFolder;
};
