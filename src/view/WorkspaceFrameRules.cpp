/*
 * Decides what a workspace frame shows of a running operation and in which colour a model is
 * drawn. The functions keep no state: the caller passes the operation state and the last progress,
 * stores what AdvanceProgress returns and passes it in again on the next frame. Progress may run
 * up to 2, and ShownProgress folds it back into one bar length.
 */
#include "view/WorkspaceFrameRules.h"

#include "settings/Config.h"
#include "settings/PrinterChoice.h"

#include <QtGlobal>
#include <algorithm>

float AdvanceProgress(int state, float p)
{
    switch (state) {
    case kStatePrepareSlicing:
        // Creeps up by 0.001 a frame and waits at 0.04; a larger value drops back to 0.04.
        return std::min(p + 0.001f, 0.04f);
    case kStateSlicing:
        // Frames do not move the progress while slicing; the value passed in stands.
        return p;
    case kStatePostprocessing:
        // Anything below 0.99 jumps to 0.992, then grows by 0.002 a frame up to 2, so the bar
        // fills a second time.
        return p < 0.99f ? 0.992f : std::min(p + 0.002f, 2.0f);
    case kStateSliceSaved:
        return 1.0f;
    default: {
        // Unmeasured work cycles: 0.995 goes to 1.005 and wraps to 0.005.
        float next = p + 0.01f;
        if (next > 1.0f)
            next -= 1.0f;
        return next;
    }
    }
}

// Exactly 1 stays 1 and 2 also gives 1, so both show a full bar; 1.25 shows as 0.25.
float ShownProgress(float p) { return p > 1.0f ? p - 1.0f : p; }

const char *StatusSourceText(int state, float progress)
{
    // Indexed by the state code, so the order must follow the codes, and states without a text
    // need their null entry to keep later ones in place. The macro only marks the strings for
    // translation; the caller has to translate them.
    static const char *const texts[kStateLast + 1] = {
        nullptr,
        QT_TRANSLATE_NOOP("GLMainWidget", "Prepare Slicing..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Slicing Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Postprocessing..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Print File Save Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Stopping Slicing..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Loading Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Load Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Exporting Model..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Model Export Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Model Export Failed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Saving Project..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Project Save Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Project Save Failed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Copying Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Models Copy Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Splitting Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Split Completed"),
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        QT_TRANSLATE_NOOP("GLMainWidget", "Centering Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Center Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Saving Print File..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Print File Save Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Print File Save Failed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Cutting Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Model Cut Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Repairing Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Model Repair Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Merging Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Models Merge Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Generating Supports..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Generate Supports Failed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Generate Supports Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Mirroring Models..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Models Mirror Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Graphics Modeling..."),
        QT_TRANSLATE_NOOP("GLMainWidget", "Graphics Modeling Completed"),
        QT_TRANSLATE_NOOP("GLMainWidget", "Graphics Modeling Failed"),
    };
    if (state < kStateNone || state > kStateLast)
        return nullptr;
    // Progress past 1 changes the text while the state is still slicing; at exactly 1 the table's
    // text stays.
    if (state == kStateSlicing && progress > 1.0f)
        return QT_TRANSLATE_NOOP("GLMainWidget", "Slice Completed, Saving Print File...");
    return texts[state];
}

Vector3D<int> ModelColour(const Config &config, int extruder)
{
    // The index selects an extruder of the current printer, and that extruder's material gives the
    // colour. Without a current printer the result is white as well.
    const PrinterInfo *printer = currentPrinter(config);
    if (!printer)
        return Vector3D<int>(255, 255, 255);
    const auto &extruders = printer->extruders;
    if (extruder < 0 || extruder >= int(extruders.size()))
        return Vector3D<int>(255, 255, 255);
    return config.getMaterialColor(extruders[extruder].material);
}
