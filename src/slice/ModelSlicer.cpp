/*
 * Sets up and tears down a run; Slice() nulls what it frees, so nothing is deleted twice.
 */
#include "slice/ModelSlicer.h"

#include "slice/PrintFileEncoder.h"
#include "slice/TimeCalc.h"

ModelSlicer::ModelSlicer() { sliceFlag = false; }

ModelSlicer::~ModelSlicer()
{
    sliceFlag = false;
    delete encoder;
    encoder = nullptr;
    delete timeCalculator;
    timeCalculator = nullptr;
}
