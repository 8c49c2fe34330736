#include "preview/GcodeParser.h"

GcodeParser::GcodeParser() = default;

GcodeParser::~GcodeParser()
{
    for (GcodeLayer *layer : layers) {
        layer->freeAll(true);
        delete layer;
    }
    layers.clear();
    extruderColors.clear();
}

void GcodeParser::clear()
{
    for (GcodeLayer *layer : layers)
        delete layer;
    layers.clear();
}
