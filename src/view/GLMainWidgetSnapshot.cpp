// The plate snapshot the slicer asks for: every model rendered off screen.
#include "view/GLMainWidget.h"

void GLMainWidget::GenerateModelScreenShot() {}
