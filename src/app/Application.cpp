/*
 * Turns a platform file-open request into a CustomFileOpenEvent posted to the registered receiver;
 * an event it does not consume goes on to QApplication.
 */
#include "app/Application.h"

#include "app/CustomFileOpenEvent.h"
#include "standard/ProcessPaths.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <QFileOpenEvent>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::routeFileOpen(const QString &path, QObject *receiver)
{
    if (path.isEmpty())
        return false;
    // The event queue owns the posted event and deletes it after delivery.
    if (receiver)
        QCoreApplication::postEvent(receiver, new CustomFileOpenEvent(path));
    return true;
}

bool Application::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        if (routeFileOpen(static_cast<QFileOpenEvent *>(event)->file(), fileOpenReceiver))
            return true;
        return QApplication::event(event);
    }
    // Only logged here; the base class does the quitting.
    if (event->type() == QEvent::Quit)
        qCDebug(lcTrace) << globalTempPath << "application quit";
    return QApplication::event(event);
}
