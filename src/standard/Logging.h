#pragma once
// Process-wide file logger: appends time-stamped lines to log/app.log inside
// the program folder. Each line is flushed at once so a crash loses nothing.
#include <QMutex>
#include <QString>
#include <QTextStream>

#include <atomic>

class QFile;

class Logging
{
public:
    // Any int is a valid level; values outside these three write no tag.
    enum LogLevel : int
    {
        Info = 0,
        Warn = 1,
        Error = 2
    };

    static Logging *GetInstance();
    // Destroys the singleton (closing the file); a later GetInstance makes a new one.
    static void OnExit();

    bool WriteMessage(LogLevel level, const QString &message);
    void InitializeMutex();

    Logging(const Logging &) = delete;
    Logging &operator=(const Logging &) = delete;

private:
    Logging();
    ~Logging();

    QFile *file = nullptr;
    QTextStream stream;
    QString path;
    QMutex writeMutex;

    static std::atomic<Logging *> instance;
    static QMutex mutex;
};

// Logging hooks; they deliberately write nothing.
void ILOG(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void WLOG(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void ELOG(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
