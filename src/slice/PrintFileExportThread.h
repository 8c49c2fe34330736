#pragma once
// Save: copies the sliced print file to the user's target with CR LF line ends.
#include <QString>
#include <QThread>

class PrintFileExportThread : public QThread
{
    Q_OBJECT
public:
    // Operation state shown once the copy has ended.
    static constexpr int SavedState = 25;

    explicit PrintFileExportThread(QObject *parent = nullptr);

    void SetTargetName(QString name);
    QString targetName() const { return m_targetName; }

    // Copies every line of source to target, each ended by CR LF (a CR before
    // an LF is part of the line end), byte for byte. The target is written
    // beside itself and renamed into place, so a failed copy leaves an existing
    // target as it was. Refuses a target that is the source itself. On failure
    // error gets the reason.
    static bool CopyWithCrLf(const QString &source, const QString &target, QString *error = nullptr);

signals:
    void saveResult(QString targetName, bool result);

protected:
    // Copies the scene's print file to the target, then sets the saved state,
    // clears the busy flag and reports.
    void run() override;

private:
    QString m_targetName;
};
