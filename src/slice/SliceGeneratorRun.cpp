/*
 * Carries out one slicing run: settings first, then a fresh ModelSlicer, then its results copied
 * back into the front end. The slicer exists only while the run lasts.
 */
#include "slice/SliceGeneratorNew.h"

#include "settings/Config.h"
#include "slice/ModelSliceThread.h"
#include "slice/ModelSlicer.h"
#include "standard/SmallBlockScope.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <cmath>

bool SliceGeneratorNew::RunSlicer(std::vector<ModelRender *> &models, std::string path, ModelSliceThread *thread)
{
    if (models.empty())
        return false;
    if (!SetSettings()) {
        qCDebug(lcTrace) << m_refusal.text << m_refusal.informativeText;
        if (thread)
            thread->callMessageBox(m_refusal.text, m_refusal.informativeText, QMessageBox::Ok);
        // Resets the result, so that a refused run does not show the previous run's print time.
        printSeconds = 0;
        success = false;
        return false;
    }
    success = true;
    delete slicer;
    slicer = new ModelSlicer;
    // The slicer gets a pointer to the map itself, so the map must stay alive and in place until
    // Slice returns.
    slicer->settings = &m_settings;
    slicer->progressReceiver = m_window;
    slicer->printer = &m_config->printers[static_cast<std::size_t>(m_config->select_item)];
    slicer->frontEnd = this;
    slicer->stageObserver = stageObserver;
    slicer->writerFactory = writerFactory;

    bool ok = false;
    {
        // Small blocks freed on this thread during the run serve its next ones.
        const SmallBlockScope blocks;
        ok = slicer->Slice(models, path, thread);
    }
    const double seconds = ok ? slicer->printSeconds : 0.0;
    // A NaN, negative or too large time fails the range test and is stored as 0.
    printSeconds = seconds > 0.0 && seconds < 2147483647.0 ? static_cast<int>(seconds) : 0;
    // Only lowers the flag: if success was cleared during the run, it stays false even when ok is
    // true.
    if (!ok)
        success = false;
    delete slicer;
    slicer = nullptr;
    return success;
}
