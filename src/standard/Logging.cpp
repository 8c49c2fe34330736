/*
 * Creates one shared logger on demand and appends tagged, time-stamped lines to its file. The
 * static mutex guards creation and destruction of the instance, while writeMutex keeps lines from
 * different threads apart. If the folder or file cannot be opened, file stays null and
 * WriteMessage returns false.
 */
#include "standard/Logging.h"

#include "standard/Utility.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTime>

#include <cstdlib>

std::atomic<Logging *> Logging::instance{nullptr};
QMutex Logging::mutex;

namespace {

const char *levelTag(Logging::LogLevel level)
{
    switch (level) {
    case Logging::Info:
        return "[INFO] ";
    case Logging::Warn:
        return "[WARN] ";
    case Logging::Error:
        return "[ERROR] ";
    }
    return "";
}

} // namespace

Logging::Logging()
{
    path = Utility::GetApplicationPath() + QStringLiteral("/") + QStringLiteral("log/");
    if (!QDir(path).exists() && !QDir().mkpath(path))
        return;
    path += QStringLiteral("app.log");
    file = new QFile(path);
    if (file->open(QIODevice::Append | QIODevice::Text)) {
        stream.setDevice(file);
        stream.setCodec("UTF-8");
    } else {
        delete file;
        file = nullptr;
    }
}

Logging::~Logging()
{
    if (file != nullptr) {
        stream.flush();
        // The stream member outlives this body, so it must let go of the file before the file is
        // deleted.
        stream.setDevice(nullptr);
        file->close();
        delete file;
        file = nullptr;
    }
}

Logging *Logging::GetInstance()
{
    Logging *current = instance.load(std::memory_order_acquire);
    if (current != nullptr)
        return current;
    QMutexLocker lock(&mutex);
    // Another thread may have created the logger while this one waited for the lock, so the
    // pointer is read again. The release store pairs with the acquire load above, so a thread that
    // sees the pointer also sees the finished object.
    current = instance.load(std::memory_order_relaxed);
    if (current == nullptr) {
        current = new Logging;
        instance.store(current, std::memory_order_release);
        // A function-local static registers OnExit only once, even when a logger is created again
        // after OnExit.
        static const bool registered = (std::atexit(&Logging::OnExit) == 0);
        Q_UNUSED(registered);
    }
    return current;
}

void Logging::OnExit()
{
    QMutexLocker lock(&mutex);
    // Pointers obtained earlier from GetInstance dangle after this.
    delete instance.exchange(nullptr, std::memory_order_acq_rel);
}

bool Logging::WriteMessage(LogLevel level, const QString &message)
{
    if (file == nullptr)
        return false;
    const QString prefix = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                           QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" | ");
    const QString line = prefix + QLatin1String(levelTag(level)) + message + QLatin1Char('\n');
    QMutexLocker lock(&writeMutex);
    if (file != nullptr) {
        stream << line;
        stream.flush();
    }
    return true;
}

void Logging::InitializeMutex() {}

void ILOG(const char *, ...) {}

void WLOG(const char *, ...) {}

void ELOG(const char *, ...) {}
