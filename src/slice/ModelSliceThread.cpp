/*
 * Carries a run's messages and questions to the GUI thread as signals and reads the answer back
 * from a dynamic property on this object.
 */
#include "slice/ModelSliceThread.h"

#include <QMetaType>
#include <QVariant>

ModelSliceThread::ModelSliceThread(QObject *parent) : QThread(parent)
{
    // Queued connections copy these arguments across threads.
    qRegisterMetaType<int64_t>("int64_t");
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    qRegisterMetaType<QMessageBox::StandardButton>("QMessageBox::StandardButton");
    setProperty(MessageRetProperty, -1);
}

void ModelSliceThread::callMessageBox(QString text, QString informativeText, QMessageBox::StandardButtons buttons)
{
    emit triggerMessageBox(text, informativeText, buttons);
}

int ModelSliceThread::callMessageBoxBlock(QString text, QString informativeText, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    setProperty(MessageRetProperty, -1);
    // The answer is read right after the emit, so the receiver needs a blocking connection; a
    // plain queued one would still give -1 here.
    emit triggerMessageBoxBlock(text, informativeText, buttons, defaultButton);
    return messageRet();
}

int ModelSliceThread::messageRet() const
{
    bool ok = false;
    const int value = property(MessageRetProperty).toInt(&ok);
    // A missing or non-numeric property gives -1, not the 0 toInt returns on failure.
    return ok ? value : -1;
}
