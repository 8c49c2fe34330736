// Files dropped on the workspace: the first file decides. A model file hands
// the whole drop to the window's loader (directly: the drop data lives only
// while the event is handled); a print file goes to the window's preview.
#include "view/GLMainWidget.h"

#include "scene/ModelJobRules.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

void GLMainWidget::dragEnterEvent(QDragEnterEvent *event)
{
    qCDebug(lcTrace) << "1dragEnterEvent";
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void GLMainWidget::dragMoveEvent(QDragMoveEvent *event)
{
    qCDebug(lcTrace) << "1dragMoveEvent";
    event->acceptProposedAction();
}

void GLMainWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    qCDebug(lcTrace) << "1dragLeaveEvent";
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
    qCDebug(lcTrace) << path;
    switch (ClassifyOpenedFile(path)) {
    case OpenedFileKind::Model:
        qCDebug(lcTrace) << data;
        emit triggerDropFiles(data);
        break;
    case OpenedFileKind::PrintFile:
        emit triggerDropPrintFile(path);
        break;
    case OpenedFileKind::Ignored:
        break;
    }
}
