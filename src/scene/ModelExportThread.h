#pragma once
// Writes the first selected model, in world coordinates, to an STL or OBJ file
// on a worker thread, then clears the scene's busy flag and reports.
#include <QMessageBox>
#include <QString>
#include <QThread>

class ModelExportThread : public QThread
{
    Q_OBJECT
public:
    static constexpr const char *MessageRetProperty = "messageRet";

    explicit ModelExportThread(QObject *parent = nullptr);
    ~ModelExportThread() override;

    void SetParameters(QString fileName, bool binary);
    int callMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);
    bool ExportModelFile();

signals:
    void exportResult(QString filename, bool result);
    void triggerMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

protected:
    void run() override;

private:
    QString fileName;
    bool binary = false;
};
