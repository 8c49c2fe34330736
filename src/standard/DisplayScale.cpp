/*
 * Defines the shared display factors and flag with their start values.
 */
#include "standard/DisplayScale.h"

double DPIX = 1.0;
double DPIY = 1.0;
double MacDPIX = 1.0;
double MacDPIY = 1.0;
double ViewDPI = 0.6;
bool isNeedChangeDPI = false;
