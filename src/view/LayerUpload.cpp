/*
 * Turns one call into the parser into a Step; after Refused the loading flag stays set, so
 * uploading() remains true.
 */
#include "view/LayerUpload.h"

#include "preview/GcodeParser.h"

LayerUpload::Step LayerUpload::step(GcodeParser &parser)
{
    if (!uploading())
        return Step::Waiting;
    bool refused = false;
    const bool ended = parser.generateLayersVBO(refused);
    if (refused)
        return Step::Refused;
    if (!ended)
        return Step::Going;
    loadingFlag = false;
    return Step::Done;
}
