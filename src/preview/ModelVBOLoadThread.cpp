/*
 * Sets up the loader on the creating thread: registers the types its signals carry, stores the
 * inputs for the run and forwards notices as signals.
 */
#include "preview/ModelVBOLoadThread.h"

#include "preview/RenderMemoryAhead.h"

#include <QVariant>

// Queued signals copy their arguments, which needs the type registered by name.
void registerParserResult() { qRegisterMetaType<ParserResult>("ParserResult"); }

ModelVBOLoadThread::ModelVBOLoadThread(QObject *parent) : QThread(parent)
{
    setProperty(MessageRetProperty, -1);
    registerParserResult();
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
}

// Defined here because unique_ptr needs the complete RenderMemoryAhead to delete it.
ModelVBOLoadThread::~ModelVBOLoadThread() = default;

void ModelVBOLoadThread::SetParams(QString path, float diameter1, float diameter2, float density1, float density2,
                                   float third1, float third2, float bedWidth, float bedDepth, float bedHeight,
                                   float nozzle)
{
    filePath = path;
    // The run reads these by index, so the order must stay.
    const float values[10] = {diameter1, diameter2, density1, density2,  third1,
                              third2,    bedWidth,  bedDepth, bedHeight, nozzle};
    for (int i = 0; i < 10; ++i)
        params[i] = values[i];
}

void ModelVBOLoadThread::callMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons)
{
    emit triggerMessageBox(msg, info, buttons);
}
