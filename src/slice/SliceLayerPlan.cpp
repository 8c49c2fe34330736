/*
 * Turns the two thickness settings into the height of the first cut; on refusal the plan stays
 * untouched.
 */
#include "slice/SliceLayerPlan.h"

#include <QCoreApplication>

bool makeSliceLayerPlan(int layerThickness, int firstLayerThickness, SliceLayerPlan &plan, QString *error)
{
    if (layerThickness <= 0 || firstLayerThickness <= 0) {
        if (error)
            *error = QCoreApplication::translate(
                "ModelSlicer",
                "Layer height and first layer height must be greater than zero, please check slice settings.");
        return false;
    }
    plan.layerThickness = layerThickness;
    // With layers of 200 and a first layer of 100, raised is 160, so the first cut lies at 160 -
    // 100 = 60.
    const int raised = static_cast<int>(0.8 * layerThickness);
    plan.firstLayerThickness = raised > firstLayerThickness ? raised : firstLayerThickness;
    plan.firstCutHeight = plan.firstLayerThickness - layerThickness / 2;
    return true;
}
