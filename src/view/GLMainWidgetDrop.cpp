// Files dropped on the workspace.
#include "view/GLMainWidget.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

void GLMainWidget::dragEnterEvent(QDragEnterEvent *event) { event->ignore(); }

void GLMainWidget::dragMoveEvent(QDragMoveEvent *event) { event->ignore(); }

void GLMainWidget::dragLeaveEvent(QDragLeaveEvent *event) { event->accept(); }

void GLMainWidget::dropEvent(QDropEvent *event) { event->ignore(); }
