#include "slice/ModelSlicer.h"

#include "model/ModelRender.h"
#include "settings/Config.h"
#include "settings/PrinterInfo.h"
#include "slice/CNumberFormat.h"
#include "slice/GCodeEncoder.h"
#include "slice/Gcode.h"
#include "slice/GcodeLogic.h"
#include "slice/LayerFormatQueue.h"
#include "slice/LayerMoves.h"
#include "slice/LayerOutput.h"
#include "slice/LayerPipeline.h"
#include "slice/LayerSkins.h"
#include "slice/LayerWalls.h"
#include "slice/ModelSliceThread.h"
#include "slice/ParallelLayers.h"
#include "slice/SModel.h"
#include "slice/SliceGeneratorNew.h"
#include "slice/SliceJobHooks.h"
#include "slice/SliceModelStages.h"
#include "slice/SliceProgressEvent.h"
#include "slice/TimeCalc.h"
#include "standard/HeapTrim.h"
#include "standard/TraceCategory.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <memory>
#include <omp.h>
#include <stdexcept>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("ModelSlicer", text); }

// The file name of a model's path: the text after the last slash or
// backslash, the whole path when there is none or it ends with one.
QString displayName(const std::string &path)
{
    const QString full = QString::fromStdString(path);
    const int slash = std::max(full.lastIndexOf('/'), full.lastIndexOf('\\'));
    if (slash < 0 || slash == full.size() - 1)
        return full;
    return full.mid(slash + 1);
}

void tell(ModelSliceThread *thread, const QString &text, const QString &informativeText)
{
    qCDebug(lcTrace) << text << informativeText;
    if (thread)
        thread->callMessageBox(text, informativeText, QMessageBox::Ok);
}

} // namespace

void ModelSlicer::CleanVertices2()
{
    std::vector<Vector3D<float>>().swap(weldVertices);
    weldVertexCount = 0;
}

bool ModelSlicer::Slice(const std::vector<ModelRender *> &models, std::string outPath, ModelSliceThread *thread)
{
    // 1. Set-up.
    sizeExceeded = false;
    heightTooSmall = false;
    sliceFlag = true;
    const SliceJobHooks &hooks = sliceJobHooks();
    // The per-layer stages run on the settings' slice thread count (set here:
    // the count belongs to the thread that starts the parallel loops).
    const Config *threadSettings =
        frontEnd && frontEnd->generalConfig() ? frontEnd->generalConfig() : hooks.sceneSettings();
    if (threadSettings)
        omp_set_num_threads(std::max(1, threadSettings->slice_thread_count));
    delete encoder;
    encoder = writerFactory ? writerFactory() : nullptr;
    if (!encoder)
        encoder = new GCodeEncoder;
    // The text form's layers are formatted apart on the slice threads;
    // another form is written layer by layer straight through it.
    auto *textWriter = dynamic_cast<GCodeEncoder *>(encoder);
    delete timeCalculator;
    timeCalculator = new TimeCalc;

    std::vector<std::unique_ptr<SModel>> slicedModels;
    auto stage = [this](const char *name) {
        if (stageObserver)
            stageObserver(name);
    };
    // Every way out: the records and the run's writer and estimator go.
    auto finish = [&](bool ok) {
        if (!ok) {
            sliceFlag = false;
            if (encoder)
                encoder->clearFile();
        }
        slicedModels.clear();
        delete encoder;
        encoder = nullptr;
        delete timeCalculator;
        timeCalculator = nullptr;
        stage("end");
        return ok && sliceFlag;
    };

    SliceProgressInfo info;
    info.stageProgressValid = true;
    auto report = [&](int current, int total, int stageIndex, const char *message, double overrideFraction) {
        info.UpdateNewInfo(current, total, stageIndex, message);
        if (overrideFraction >= 0.0)
            info.fraction = overrideFraction;
        if (!progressReceiver)
            return;
        auto *event = new SliceProgressEvent;
        event->SetProgressInfo(SliceProgressEvent::Progress, info);
        QCoreApplication::postEvent(progressReceiver, event);
    };

    Gcode gcode;

    const int rampLayers = SETTING<int>("initialSpeedupLayers");
    int downSkins = SETTING<int>("downSkinCount");
    int upSkins = SETTING<int>("upSkinCount");
    const int layerThickness = SETTING<int>("layerThickness");
    const int sparseSpacing = SETTING<int>("sparseInfillLineDistance");
    const int width = SETTING<int>("extrusionWidth");
    SliceLayerPlan plan;
    QString planError;
    if (!makeSliceLayerPlan(layerThickness, SETTING<int>("initialLayerThickness"), plan, &planError)) {
        tell(thread, planError, QString());
        return finish(false);
    }
    long long vertexCount = 0;
    for (const ModelRender *model : models)
        if (model)
            vertexCount += model->getModelVertexNum();
    // A fresh snapshot of this plate for the images after the run.
    hooks.askForSnapshot();
    report(0, static_cast<int>(std::min<long long>(6 * vertexCount, 2147483647LL)), 0, "optimized...", -1.0);
    progressFraction = 0.0;

    // 2. Model preparation.
    stage("prepare");
    SliceGeometry geometry;
    geometry.plateWidth = printer ? printer->machine_width : 0.0f;
    geometry.plateDepth = printer ? printer->machine_depth : 0.0f;
    geometry.layers = plan;
    SliceVolume totalVolume;
    const double prepareStep = SliceProgressInfo::GetTimeFactor(0) / std::max(1.0, vertexCount / 3000.0 + 1.0);
    const PrepareResult prepared = prepareSliceModels(models, geometry, slicedModels, totalVolume, sliceFlag, [&] {
        progressFraction = std::min(progressFraction + prepareStep, SliceProgressInfo::GetStateProgress(0));
    });
    sizeExceeded = prepared == PrepareResult::SizeExceeded;
    heightTooSmall = prepared == PrepareResult::HeightTooSmall;

    // 3. Refusal.
    if (sizeExceeded || heightTooSmall) {
        slicedModels.clear();
        tell(thread,
             sizeExceeded ? tr("Model's size exceeds the maximum build volume, please resize models.")
                          : tr("Model's height is smaller than 'First Layer Height', please check slice settings."),
             QString());
        return finish(false);
    }
    if (!sliceFlag || slicedModels.size() != models.size())
        return finish(false);

    // 4. Models that float above the plate.
    int floating = 0;
    QString firstFloating;
    for (std::size_t i = 0; i < slicedModels.size(); ++i) {
        if (slicedModels[i]->boundsMin.z > 0) {
            if (floating == 0)
                firstFloating = displayName(models[i]->getFilename());
            ++floating;
        }
    }
    if (floating > 0) {
        const QString question =
            floating == 1
                ? tr("\"%1\" is not on platform and has no support, do you want to add support settings and slice "
                     "again?")
                      .arg(firstFloating)
                : tr("\"%1\" and other %2 models are not on platform and have no support, do you want to add "
                     "support settings and slice again?")
                      .arg(firstFloating)
                      .arg(floating - 1);
        qCDebug(lcTrace) << question;
        if (thread) {
            thread->callMessageBoxBlock(question, QString(), QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (thread->messageRet() == QMessageBox::Yes)
                return finish(false);
        }
    }

    // 5. Layer contours and islands; every model ends with Lc layers.
    stage("layers");
    const std::vector<SModel *> sliced = sliceModelPointers(slicedModels);
    const int layerCount = makeSliceLayers(sliced, plan, SETTING<int>("fixHorrible"), sliceFlag);
    if (layerCount < 0 || !sliceFlag)
        return finish(false);
    const int reportTotal = std::max(1, layerCount);
    // The highest layer with parts: only the wall marking test reads it, and
    // the run does not mark, so the parts before their walls serve.
    bool anyContent = false;
    for (SModel *model : sliced) {
        model->topLayer = -1;
        for (int k = static_cast<int>(model->layers.size()) - 1; k >= 0; --k) {
            const LayerInfo &layer = model->layers[static_cast<std::size_t>(k)];
            if (!layer.parts.empty() || !layer.extraPaths.empty()) {
                model->topLayer = k;
                break;
            }
        }
        anyContent = anyContent || model->topLayer >= 0;
    }
    // Surfaces that close in no layer, or features thinner than a line, leave
    // every layer empty: there is nothing to expose.
    if (!anyContent) {
        tell(thread,
             tr("No layer of the models has anything to print, please check that the models are closed and not "
                "thinner than a line."),
             QString());
        return finish(false);
    }
    // The mesh copies, segments and contours are gone now. The per-layer
    // threads below allocate from heap arenas of their own and would not reuse
    // these pages, so they go back to the system first.
    TrimHeap();

    // 6. Walls: made on the slice threads as the skins need them (step 10),
    // once the print file could be started.
    info.stageProgressValid = true;
    report(0, reportTotal, 2, "inset...", -1.0);
    progressFraction = SliceProgressInfo::GetStateProgress(1);
    if (width == sparseSpacing) {
        // Solid infill: every layer is skin.
        downSkins = std::max(downSkins, 2 * layerCount);
        upSkins = std::max(upSkins, 2 * layerCount);
    }
    // The travel boundary costs an offset of every outline; only combing reads it.
    const WallSettings wallSettings{width, SETTING<int>("insetCount"), SETTING<int>("enableOuterThinWall") != 0,
                                    SETTING<int>("enableCombing") > 0};
    // 7. Skins: made together with the infill lines (step 10) while the
    // layers are written.
    report(0, reportTotal, 3, "skin...", -1.0);
    progressFraction = SliceProgressInfo::GetStateProgress(3);
    report(0, reportTotal, 3, "skin...", progressFraction);

    // 8. The print file.
    if (!encoder->setFilename(outPath)) {
        sliceFlag = false;
        tell(thread, tr("Cannot write print file: Access is denied."),
             tr("Make sure the disk is not write-protected and that the file is not currently in use."));
        return finish(false);
    }

    // 9. Export set-up.
    report(0, reportTotal, 4, "export...", -1.0);
    progressFraction = SliceProgressInfo::GetStateProgress(3);
    gcode.zSpeed = SETTING<int>("moveZSpeed");
    gcode.firstLayerHeight = static_cast<float>(SETTING<int>("initialLayerThickness") / 1000.0);

    // 10. Skins and infill lines of each layer, on the slice threads, lowest
    // layers first, while this thread orders the finished layers in order
    // (step 12). A layer's skins read the walls of its own layer and of the
    // layers downSkins below and upSkins above, its infill lines its own
    // areas and the outlines of the layer below (parts without walls gone),
    // so it waits until those layers' walls are done; ordering and writing
    // a layer touches only that layer, so the file is the same whatever the
    // timing.
    // Walls and areas run no further ahead of the writing than the layers in
    // flight need, so that they do not pile up in memory: two layers per
    // thread keep every thread busy while the layer waited for is made.
    stage("walls, skins, fills and output");
    const int sliceThreads = omp_get_max_threads();
    const int64_t lead = 2LL * sliceThreads + 2;
    LayerPipeline layerWalls(
        layerCount, sliceFlag, sliceThreads,
        [&](int64_t k) {
            for (SModel *model : sliced)
                MakeLayerWalls(model->layers[static_cast<std::size_t>(k)], wallSettings);
        },
        lead);

    const int infillOverlap = SETTING<int>("infillOverlap");
    const int sparsePattern = SETTING<int>("infillPattern");
    const int skinPattern = SETTING<int>("solidInfillPattern");
    const SkinSettings skinSettings{width, downSkins, upSkins, sparseSpacing, infillOverlap};
    LayerPipeline layerAreas(
        layerCount, sliceFlag, sliceThreads,
        [&](int64_t k) {
            for (const int64_t j : {k - downSkins, k - 1, k, k + upSkins}) {
                if (j < 0 || j >= layerCount || layerWalls.waitFor(j))
                    continue;
                if (!sliceFlag)
                    return;
                throw std::runtime_error("the walls of a layer failed");
            }
            for (SModel *model : sliced)
                MakeLayerSkins(model->layers, static_cast<int>(k), skinSettings);
            for (SModel *model : sliced)
                parallelPrepareModelLayer(static_cast<int>(k), model, sparseSpacing, width, infillOverlap,
                                          sparsePattern, skinPattern, width);
        },
        lead);

    // 11. Header.
    progressFraction = SliceProgressInfo::GetStateProgress(3) + 0.2;
    const int laserPower = SETTING<int>("laserPower");
    encoder->encodeArgCodeToBuffer(";ModelSnapshot begin");
    encoder->encodeArgCodeToBuffer(";Laser Turn Off");
    encoder->encodeArgCodeToBuffer("M718 L%d", layerCount);
    encoder->encodeArgCodeToBuffer("M719 S%d", SETTING<int>("printSpeed") * 60);
    encoder->encodeArgCodeToBuffer("M701 S0");
    encoder->encodeArgCodeToBuffer(";Set Laser Power");
    encoder->encodeArgCodeToBuffer("M706 S%d", static_cast<int>(laserPower * 40.95));
    encoder->encodeArgCodeToBuffer("M712 N%d", plan.firstLayerThickness);
    encoder->encodeArgCodeToBuffer("G28 Z0");

    // 12. Layers. This thread orders each layer's walls (the order starts
    // where the previous layer left the head, which is where its walls end)
    // and hands the layer on; the fill sets are ordered from the layer's
    // start on the slice threads, the lines and time steps of each layer are
    // made there into a buffer of its own, and one writer thread writes the
    // buffers in layer order and adds the time steps in that order, so file
    // and estimate are the same at any thread count. Only a bounded number of
    // layers is in flight.
    const int initialSpeed = SETTING<int>("initialLayerSpeed");
    const int moveSpeed = SETTING<int>("moveSpeed");
    const bool combing = SETTING<int>("enableCombing") > 0;
    const int wallCount = SETTING<int>("insetCount");
    const int infillPattern = SETTING<int>("infillPattern");
    info.stageProgressValid = false;
    auto writeLayer = [&](LayerMoves &layer) {
        if (textWriter)
            textWriter->writeText(layer.text);
        for (const double seconds : layer.seconds)
            gcode.totalTime += seconds;
        SliceProgressInfo computed = info;
        computed.UpdateNewInfo(layer.index + 1, reportTotal, 4, "export...");
        report(layer.index + 1, reportTotal, 4, "export...", 0.8 * computed.fraction + 0.4);
    };
    const int formatThreads = sliceThreads;
    LayerFormatQueue formatted(textWriter && formatThreads > 1 ? formatThreads : 0,
                               static_cast<std::size_t>(2 * formatThreads + 2), gcode, writeLayer,
                               textWriter ? nullptr : encoder);
    ClipperLib::IntPoint headXY = gcode.positionXY;
    for (int k = 0; k < layerCount && sliceFlag; ++k) {
        if (!layerAreas.waitFor(k))
            break;
        auto layer = std::make_unique<LayerMoves>();
        layer->index = k;
        const int infillSpeed = RampedSpeed(SETTING<int>("infillSpeed"), initialSpeed, k, rampLayers);
        layer->outerWall.speed = RampedSpeed(SETTING<int>("inset0Speed"), initialSpeed, k, rampLayers);
        layer->innerWall.speed = RampedSpeed(SETTING<int>("insetXSpeed"), initialSpeed, k, rampLayers);
        layer->downFill.speed = infillSpeed;
        layer->topFill.speed = infillSpeed;
        for (LineConfig *kind : {&layer->outerWall, &layer->innerWall, &layer->downFill, &layer->topFill})
            kind->lineWidth = width;
        const int layerWidth = SETTING<int>("extrusionWidth");
        for (std::size_t i = 0; i < layer->fills.size(); ++i) {
            layer->fills[i].speed = infillSpeed;
            layer->fills[i].lineWidth = layerWidth * static_cast<int>(i + 1);
        }

        for (GcodeLogic *list : {&layer->wallList, &layer->fillList}) {
            list->travelConfig.name = "travel";
            list->travelConfig.speed = moveSpeed;
            list->lastPosition = headXY;
        }
        layer->layerZ = plan.firstLayerThickness + static_cast<long long>(k) * layerThickness;
        for (SModel *model : sliced)
            OrderModelLayerWalls(layer->wallList, layer->fillSets, k, model, layer->outerWall, layer->innerWall,
                                 layer->fills, layer->downFill, layer->topFill, combing, sparseSpacing, width,
                                 wallCount, downSkins, upSkins, infillPattern, 2, false, false, 0);
        layer->wallList.forceRetract = false;
        if (!sliceFlag)
            break;
        // A layer is read by its own ordering, the skins of the layer
        // downSkins above and the lines of the next layer: all done now for
        // the layer that far below, so it goes. (The fill sets left it with
        // the layer's record.)
        const int keep = std::max(1, downSkins);
        if (k >= keep)
            for (SModel *model : sliced)
                model->layers[static_cast<std::size_t>(k - keep)] = LayerInfo();
        layer->fillLevel = LaserLevel(SETTING<int>("fillPower"));
        layer->wallLevel = LaserLevel(SETTING<int>("laserPower"));
        // The walls are written last, so they end the layer; without walls
        // the fills do, and are ordered here.
        ClipperLib::IntPoint end;
        if (!LastPointOfList(layer->wallList, end))
            OrderLayerFills(layer->fillSets, layer->fillList);
        layer->end = LayerEndPoint(*layer, headXY);
        headXY = layer->end;
        if (!formatted.hand(std::move(layer)))
            break;
    }
    if (!sliceFlag) {
        formatted.cancel();
        layerAreas.finish();
        layerWalls.finish();
        return finish(false);
    }
    const Gcode head = formatted.finish();
    // A failed wall is thrown as it is, not as the skins' waiting for it.
    layerWalls.finish();
    layerAreas.finish();
    if (!sliceFlag)
        return finish(false);
    // The run's own writer and estimator take over from the last layer's head.
    gcode.positionXY = head.positionXY;
    gcode.positionZ = head.positionZ;
    gcode.layerZ = head.layerZ;
    gcode.currentSpeed = head.currentSpeed;
    head.seedTimer(*timeCalculator);

    // 13. End lines.
    gcode.DumpMoveCode(gcode.positionXY, moveSpeed, 0);
    printSeconds = gcode.totalTime;
    volume = totalVolume.millilitres();
    const double t = printSeconds;
    encoder->encodeCodeToBuffer(true, formatCLocale("M724 V%.2f\n", volume).c_str());
    encoder->encodeCodeToBuffer(true, formatCLocale("M714 T%.1f\n", t + t / 3).c_str());
    encoder->encodeCodeToBuffer(true, "G28\n");
    if (!encoder->finishFile()) {
        printSeconds = 0.0;
        tell(thread, tr("Cannot write print file: Access is denied."),
             tr("Make sure the disk is not write-protected and that the file is not currently in use."));
        return finish(false);
    }
    SliceGeneratorNew *target = frontEnd ? frontEnd : hooks.sceneFrontEnd();
    if (target)
        target->modelVolume = static_cast<float>(volume);
    return finish(true);
}
