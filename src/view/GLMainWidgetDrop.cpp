// Files dropped on the workspace: the first file decides. A model file hands
// the whole drop to the window's loader (directly: the drop data lives only
// while the event is handled); a print file goes to the window's preview.
#include "view/GLMainWidget.h"

#include "scene/ModelJobRules.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

void GLMainWidget::dragEnterEvent(QDragEnterEvent *event)
{
    qDebug() << "1dragEnterEvent";
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GLMainWidget::dragMoveEvent(QDragMoveEvent *event)
{
    qDebug() << "1dragMoveEvent";
    event->acceptProposedAction();
}

void GLMainWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    qDebug() << "1dragLeaveEvent";
    event->accept();
}

void GLMainWidget::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data)
        return;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return;
    const QString path = urls.front().toLocalFile();
    qDebug() << path;
    switch (ClassifyOpenedFile(path)) {
    case OpenedFileKind::Model:
        qDebug() << data;
        emit triggerDropFiles(data);
        break;
    case OpenedFileKind::PrintFile:
        emit triggerDropPrintFile(path);
        break;
    case OpenedFileKind::Ignored:
        break;
    }
}
