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
    // The same without touching the line ends: every byte as it is.
    static bool CopyAsIs(const QString &source, const QString &target, QString *error = nullptr);

    // The next run copies byte for byte (a print file that was opened, not
    // sliced, already is what it is).
    void SetCopyAsIs(bool asIs) { m_copyAsIs = asIs; }
    // Why the last run's copy failed; read once its result has arrived.
    QString lastError() const { return m_error; }

signals:
    void saveResult(QString targetName, bool result);

protected:
    // Copies the scene's print file to the target, then sets the saved state,
    // clears the busy flag and reports.
    void run() override;

private:
    static bool copy(const QString &source, const QString &target, bool crLf, QString *error);

    QString m_targetName;
    bool m_copyAsIs = false;
    QString m_error;
};
