#pragma once
// Save: writes the sliced print file to the user's target with CR LF line
// ends and the plate images after its last line, as one new file.
#include <QByteArray>
#include <QString>
#include <QThread>

class PrintFileExportThread : public QThread
{
    Q_OBJECT
public:
    explicit PrintFileExportThread(QObject *parent = nullptr);

    void SetTargetName(QString name);
    QString targetName() const { return m_targetName; }

    // Copies every line of source to target, each ended by CR LF (a CR before
    // an LF is part of the line end), byte for byte, and then the bytes of
    // trailer. The target is written beside itself and renamed into place
    // once everything is on disk, so a failed copy leaves an existing target
    // as it was and leaves no new file. Refuses a target that is the source
    // itself. On failure error gets the reason.
    static bool CopyWithCrLf(const QString &source, const QString &target, const QByteArray &trailer,
                             QString *error = nullptr);
    static bool CopyWithCrLf(const QString &source, const QString &target, QString *error = nullptr)
    {
        return CopyWithCrLf(source, target, QByteArray(), error);
    }
    // The same without touching the line ends and without a trailer: every
    // byte as it is.
    static bool CopyAsIs(const QString &source, const QString &target, QString *error = nullptr);

    // The next run copies byte for byte (a print file that was opened, not
    // sliced, already is what it is), without plate images.
    void SetCopyAsIs(bool asIs) { m_copyAsIs = asIs; }
    // The plate images a run that is not as-is writes after the last line;
    // empty paths: none.
    void SetPlateImages(QString grayImagePath, QString redImagePath);
    // Why the last run's copy failed; read once its result has arrived.
    QString lastError() const { return m_error; }
    // Why the last run saved the print file without its plate images (they
    // could not be read); empty when it had them or was not asked for them.
    QString imagesLeftOut() const { return m_imagesLeftOut; }

signals:
    void saveResult(QString targetName, bool result);

protected:
    // Writes the scene's print file (and the plate images) to the target,
    // then sets the saved state, clears the busy flag and reports.
    void run() override;

private:
    static bool copy(const QString &source, const QString &target, bool crLf, const QByteArray &trailer,
                     QString *error);
    bool save(const QString &source, const QString &target);

    QString m_targetName;
    bool m_copyAsIs = false;
    QString m_grayImagePath;
    QString m_redImagePath;
    QString m_error;
    QString m_imagesLeftOut;
};
