/*
 * Tests the plate in a fixed order and reports the first problem found, so a model out of range
 * hides mixed extruders.
 */
#include "slice/SliceStartCheck.h"

#include "model/BuildVolume.h"
#include "model/ModelRender.h"
#include "settings/PrinterInfo.h"

SliceStartProblem sliceStartProblem(const std::vector<ModelRender *> &models, const PrinterInfo *printer)
{
    if (models.empty())
        return SliceStartProblem::EmptyPlate;
    if (!printer)
        return SliceStartProblem::None;
    for (const ModelRender *model : models)
        if (IsOutsideBuildVolume(*model->getBoundingBox(), printer->machine_width, printer->machine_depth,
                                 printer->machine_height))
            return SliceStartProblem::OutOfRange;
    // Comparing with the first model is enough to prove all equal; front() is valid because an
    // empty list has already returned.
    if (printer->print_sequence == 1)
        for (const ModelRender *model : models)
            if (model->getExtruder() != models.front()->getExtruder())
                return SliceStartProblem::MixedExtruders;
    return SliceStartProblem::None;
}
