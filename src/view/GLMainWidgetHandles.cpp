// The edit handles of the workspace (move, rotate, scale, cut plane) and
// their drags.
#include "view/GLMainWidget.h"

void GLMainWidget::RenderHandles() {}

void GLMainWidget::HandleDrag(float, float) {}

void GLMainWidget::EndHandleDrag() {}

void GLMainWidget::LeaveHandles() {}
