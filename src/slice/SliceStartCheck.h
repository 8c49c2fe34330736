#pragma once
// Whether the Slice command may start on these models with this printer.
#include <vector>

class ModelRender;
class PrinterInfo;

enum class SliceStartProblem
{
    None,
    EmptyPlate,     // no model
    OutOfRange,     // a model's box leaves the build volume
    MixedExtruders, // one-at-a-time printing with models on different extruders
};

// The build volume is the printer's machine size centred on the origin; a box
// touching a side passes and nothing is tested below the plate. A missing
// printer refuses nothing but the empty plate.
SliceStartProblem sliceStartProblem(const std::vector<ModelRender *> &models, const PrinterInfo *printer);
