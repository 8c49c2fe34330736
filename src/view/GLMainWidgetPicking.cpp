// Picking, selection clicks and hand-placed pillars of the workspace.
#include "view/GLMainWidget.h"

void GLMainWidget::RaiseClickRequest() {}

void GLMainWidget::ResolveClickRequests()
{
    selectionRequest = false;
    addPillarRequest = false;
    removePillarRequest = false;
    selectPillarRequest = false;
}

void GLMainWidget::RenderPillarPreview() {}

int GLMainWidget::Selection(bool &hit, Vector3D<float> &, Vector3D<float> &, float &trunk, int &model, float &,
                            int &pillarModel, int &pillar, int, int)
{
    hit = false;
    trunk = 0.0f;
    model = -1;
    pillarModel = -1;
    pillar = -1;
    return -1;
}
