#pragma once
// One slicing run: from the placed models to the print file. The front end
// (SliceGeneratorNew) creates one per run, binds it and deletes it afterwards.
// The stages live in their own source files.
#include "model/TriangleFace.h"
#include "slice/PrintFileEncoder.h"
#include "slice/ValueObject.h"
#include "standard/SliceRunFlag.h"
#include "standard/Vector3D.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class ModelMesh;
class ModelRender;
class ModelSliceThread;
class PrinterInfo;
class SModel;
class SliceGeneratorNew;
class QObject;

class ModelSlicer : public SliceRunFlag
{
public:
    // Both clear the keep-running flag; the destructor also deletes the
    // run's writer and time estimator when they are still there.
    ModelSlicer();
    ~ModelSlicer();
    ModelSlicer(const ModelSlicer &) = delete;
    ModelSlicer &operator=(const ModelSlicer &) = delete;

    // Reads an engine setting; 0 when there is no map or no such key. Never
    // inserts.
    template <typename T>
    T SETTING(const std::string &key) const;

    // Bound by the front end before the run.
    EngineSettingsMap *settings = nullptr;
    QObject *progressReceiver = nullptr;
    // Results of the run.
    double printSeconds = 0.0;
    double volume = 0.0;
    // Refusal reasons found by the model checks.
    bool sizeExceeded = false;
    bool heightTooSmall = false;
    // Running overall progress fraction.
    double progressFraction = 0.0;
    // The current printer (build width and depth).
    PrinterInfo *printer = nullptr;

    // The run: placed models (in list order) to the print file at outPath.
    // Messages and the one question go through thread (null: the debug
    // output, and the question takes its default answer). True when the
    // print file was written completely.
    bool Slice(const std::vector<ModelRender *> &models, std::string outPath, ModelSliceThread *thread);

    // Makes the run's print-file writer; empty: the text form.
    PrintFileWriterFactory writerFactory;
    // The front end that receives the run's volume; null = the scene's.
    SliceGeneratorNew *frontEnd = nullptr;
    // Told the name of each stage as it begins ("prepare", "layers", then,
    // once the print file is started, "walls, skins, fills and output") and
    // "end"; for timing tools.
    std::function<void(const char *stage)> stageObserver;

    // Frees the spare vertex list below.
    void CleanVertices2();

    // Welds a corner list like SModel::PostProcess_d, into the slicer's own
    // lists below (no vertex-to-faces index). No stage of the run uses it.
    void PostProcess_d(ModelMesh *mesh, const std::vector<Vector3D<float>> *corners,
                       const std::vector<Vector3D<float> *> *cornerPointers = nullptr,
                       std::map<long long, int> *pointerToVertex = nullptr);
    // Turns the skin and sparse-infill areas of one layer of one model into
    // lines and frees the areas. Reads only that layer and the outlines of the
    // layer below, so layers can be prepared independently of each other.
    static void parallelPrepareModelLayer(int layer, SModel *model, int sparseSpacing, int width, int overlap,
                                          int sparsePattern, int skinPattern, int firstLayerWidth);

    std::vector<Vector3D<float>> weldVertices;
    std::vector<TriangleFace> weldFaces;
    int weldVertexCount = 0;
    int weldFaceCount = 0;
};

template <>
inline int ModelSlicer::SETTING<int>(const std::string &key) const
{
    return settings ? EngineSettingInt(*settings, key) : 0;
}
