#pragma once
// The file-open request of the platform, passed on by the application object
// to the main window as an event of a type registered once per process.
#include <QEvent>
#include <QString>

class CustomFileOpenEvent : public QEvent
{
public:
    explicit CustomFileOpenEvent(const QString &path);

    // Registered on the first call (thread-safe); the same number afterwards.
    static QEvent::Type regiteredEventType();

    QString filePath() const { return path; }

private:
    QString path;
};
