#pragma once
// A print file as the preview holds it: the figures the file carries, the
// layers with their paths, and the parameters the loader hands in.
#include "preview/GcodeLayer.h"
#include "preview/ReadLayers.h"
#include "standard/Vector3D.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ModelVBOLoadThread;
class RenderStore;
struct StepSums;

// How the preview colours the printed paths (GcodeParser::renderMode): lines
// in the colour of their kind of path, or tubes in their extruder's colour.
constexpr int kRenderStructure = 0;
constexpr int kRenderExtruderColours = 1;

// Gives a layer's GL buffers back and empties both buffer lists (GUI thread,
// the layer view's context current).
void releaseVBOList(GcodeLayer *layer);

class ExtruderInfo;
class QFile;

// How a load ended. Only Read and Stopped leave a parser that shows the file
// as it is (or as far as the user let it be read); Unreadable and CutShort
// leave the layers read so far, and the caller must not show them as the
// file; OutOfMemory leaves none.
enum class PrintFileLoadEnd
{
    Read,        // the whole file (up to a saved copy's image trailer)
    Stopped,     // the stop flag was raised
    Unreadable,  // the file did not open, or its body is not print records
    CutShort,    // a read failed or the file ended inside a record
    OutOfMemory, // the layers would take more memory than there is
};

// How a load may share a large file out among threads. A file of fewer than
// two pieces' bytes, or one read with one thread, is read on the calling
// thread. The result is the same either way.
struct PrintFileReadSplit
{
    int threads = 0; // 0: one per core, at most 8
    long long pieceBytes = 4 << 20;
    // Where given: how many pieces the file was cut into, and how many of
    // them had to be read again because they did not start where the piece
    // before ended.
    struct Pieces
    {
        int cut = 0;
        int readAgain = 0;
    } *pieces = nullptr;
};

class GcodeParser
{
public:
    struct TextReadState;

    GcodeParser();
    ~GcodeParser();
    GcodeParser(const GcodeParser &) = delete;
    GcodeParser &operator=(const GcodeParser &) = delete;

    // Deletes every layer, read or built, and unmaps the render store. Makes
    // no OpenGL call: resetVBO() must have released the uploaded buffers on
    // the GUI thread first, as the store's buffers sit on that memory
    // (asserted in debug builds).
    void clear();

    // Render arrays, built on the loader thread after a read: the read layers
    // with extrusion become layers of their own (in `layers`, after any there
    // already), the layers without are dropped, and the rest are built.
    // False after a memory failure (reported through the loader, data
    // cleared); true when built or stopped.
    bool prepareLayersVBO(float firstParameter, float nozzle, ModelVBOLoadThread *loader);
    // Tells the loader's dialog "Memory not enough!" and clears the data.
    void reportOutOfMemory(ModelVBOLoadThread *loader);
    // Uploads the arrays into GL buffers for about 50 ms per call (GUI thread,
    // context current); true once every layer is uploaded. abort is set when
    // the driver refused an upload for want of memory.
    bool generateLayersVBO(bool &abort);
    // Releases every layer's GL buffers (GUI thread, context current).
    void resetVBO();

    // A block of the render store with the one GL buffer made over it (0:
    // none); the layers' buffers are ranges of these.
    struct StoreBuffer
    {
        const char *begin = nullptr;
        std::size_t bytes = 0;
        unsigned int id = 0;
    };

    // Colours of the extruder-colour mode, channels 0..255 scaled to 0..0.8.
    void setExtruderColors(const std::vector<Vector3D<int>> &colors);
    // Draw the uploaded layers up to `current`, and one layer up to a step.
    void drawLayers(int current, bool onlyCurrent, bool hideTravel, bool showRetraction) const;
    void drawLayerAnimation(int layer, int step, bool draw2D, bool hideTravel, bool showRetraction) const;
    // drawLayers of the extruder-colour mode in two parts, so the layers below
    // can be drawn in pieces (on several contexts) before the moves: the
    // opaque tubes of layers [first, end), and the travel and retraction
    // lines drawLayers shows for `current`. Nothing in structure mode. After
    // each batch (see drawBatchVertices), inside a layer too, `between` (when
    // given: a drawing thread's) is asked whether to go on; it may wait
    // meanwhile. Returns `end`, or the layer in which it said no.
    int drawLayerTubes(int first, int end, const std::function<bool()> *between = nullptr) const;
    void drawLayerMoves(int current, bool hideTravel, bool showRetraction) const;
    // A whole current layer of the extruder-colour mode in parts, for one
    // whose other tubes are drawn with drawLayerTubes: its fill tubes, which
    // drawLayerTubes leaves out (drawn after the others, they give way where
    // they meet them at the same depth, as drawn first they would), and the
    // travel and retraction lines drawLayerAnimation draws up to `step`.
    void drawLayerFillTubes(int layer) const;
    void drawLayerStepLines(int layer, int step, bool hideTravel, bool showRetraction) const;
    // drawLayers of the structure mode in pieces: the centre lines of layers
    // [first, end) faded as drawLayers(current) fades them, with the travel
    // and retraction lines it shows for `current`; layer `whole`, when in
    // range, as drawLayerAnimation shows it once its animation is over
    // (unfaded, with its own moves). Batches and `between` as drawLayerTubes;
    // given `between` (a drawing thread, into a framebuffer of its own), the
    // layers nearest the eye go first, showing the same (see
    // NearestLayersFirst).
    int drawLayerLines(int first, int end, int current, int whole, bool showRetraction,
                       const std::function<bool()> *between = nullptr) const;
    // Whether `step` shows every step of `layer` (its animation is over).
    bool stepShowsWholeLayer(int layer, int step) const;
    // Vertices drawLayerTubes sends for one layer.
    long long layerTubeVertices(int layer) const;
    // Vertices of one layer's centre, travel and retraction lines: what
    // drawLayerLines sends for it at most.
    long long layerLineVertices(int layer) const;
    // Where layers [first, end) lie (empty: none of them draws anything).
    LayerBox layersBox(int first, int end) const;
    // The most vertices drawLayerTubes and drawLayerLines send between
    // fences on a drawing thread, so that the renderer never queues a whole
    // print's drawing (see DrawQueueLimit); the thread's batches are made by
    // the renderer's time, and it asks whether to go on after each. On
    // llvmpipe the drawing threads drew the bench print in about a tenth
    // less time with 200,000 than with 50,000 (each fence ends a scene the
    // renderer sets up anew), at the same peak memory. The window's own
    // drawing keeps batches of 50,000 at most.
    long long drawBatchVertices = 200000;

    // The loads read into readLayers, counting what they keep against the
    // memory available when they start, less readMemoryReserve; a file whose
    // layers would take more ends the load with OutOfMemory and nothing kept.
    // Text form: the file's lines in large blocks. Always leaves at least one
    // layer behind, except after OutOfMemory.
    PrintFileLoadEnd load(const QString &path, const std::atomic<bool> &stop);
    PrintFileLoadEnd load(const QString &path, const std::atomic<bool> &stop, const PrintFileReadSplit &split);
    // Binary form: file open and positioned after the 29-byte header; size is
    // the whole file's, header included (it builds the key). Always leaves at
    // least one layer behind, except after OutOfMemory.
    PrintFileLoadEnd load(QFile *file, long long size, const std::atomic<bool> &stop);
    PrintFileLoadEnd load(QFile *file, long long size, const std::atomic<bool> &stop, const PrintFileReadSplit &split);

    // One text line (cut in place to its code part) against the running state.
    void parseLineCommand(std::string &line, TextReadState &state);
    // The number after the first occurrence of letter: strtol (C locale),
    // clamped to int; -1 when the letter is absent.
    static int getCodeInt(const std::string &line, const std::string &letter);
    // As getCodeInt with strtod; a missing letter or a number that is not
    // finite as a float gives found false and -1.
    static float getCodeFloat(const std::string &line, const std::string &letter, bool &found);

    // The X and Y nozzle offsets of at most 16 extruders, in list order.
    void setExtruderOffset(std::vector<ExtruderInfo> *extruders);

    int printTime = 0; // seconds
    // The binary form keeps the time in 16 bits: a time at that ceiling
    // (65,535 s) only says that the print takes at least that long.
    bool printTimeCapped = false;
    double materialUsed[2] = {0.0, 0.0};
    double materialCost[2] = {0.0, 0.0};
    int currency[2] = {0, 0};    // 0 USD, 1 CNY, 2 JPY, 3 KRW
    double materialVolume = 0.0; // ml, from the program's own end line
    int renderMode = kRenderExtruderColours;
    // What the last read keeps, and the layers it read, in file order.
    ReadMemory readMemory;
    ReadLayers readLayers{&readMemory};
    // Bytes of the memory available when a read starts that it must leave
    // to others (the loader's render memory made ready during the read).
    std::size_t readMemoryReserve = 0;
    // Bytes of render memory the loader made ready before the read started:
    // ours already, so not among what the system reports available. Both
    // join the load's limit once the layers are built: the arrays take that
    // memory, made ready or not.
    std::size_t readMemoryAhead = 0;
    // What the built layers count in readMemory beyond the read layers: the
    // paths handed over and not yet built, and the records, render arrays
    // and buffers of the layers. clear() gives both back.
    std::size_t pathBytes = 0;
    std::size_t builtBytes = 0;
    // The layers built for drawing (or made by hand), in file order.
    std::vector<GcodeLayer *> layers;
    static constexpr int kExtruderOffsetCount = 16;
    Vector3D<float> extruderOffsets[kExtruderOffsetCount];
    std::vector<Vector3D<float>> extruderColors;
    float filamentLength = 0.0f;
    float computedTime = 0.0f; // minutes
    bool miracleGrueFile = false;

    // Preview parameters, written by the loader before every read.
    float filamentDiameter[2] = {0.0f, 0.0f};
    float filamentDensity[2] = {0.0f, 0.0f};
    float thirdMaterialValue[2] = {0.0f, 0.0f};
    float bedWidth = 0.0f;
    float bedDepth = 0.0f;
    float bedHeight = 0.0f;
    float nozzleDiameter = 0.0f;

private:
    // The read layers with extrusion into `layers`, the read layers dropped.
    // False after a memory failure (reported, data cleared); true when done
    // or stopped (the read layers then stay).
    bool takeReadLayers(ModelVBOLoadThread *loader);
    // Where the vertex arrays were built when the buffers are made over our
    // memory (the layers then have no arrays of their own); freed by clear().
    std::shared_ptr<RenderStore> renderStore;
    // The upload (GUI thread): the store's blocks under buffers, in address
    // order, and how many layers have all their tube and all their line
    // buffers, so that each slice goes on where the last one stopped.
    std::vector<StoreBuffer> storeBuffers;
    bool storeBuffersMade = false;
    std::size_t uploadedBlocks = 0;
    std::size_t uploadedLines = 0;
    void makeStoreBuffers(bool &abort);
    bool uploadSlice(bool &abort);
    // Figures of the last file back to zero, layers deleted, the read's
    // memory limit set.
    void resetForLoad();
    // Runs a read; a read that ran out of memory keeps nothing.
    PrintFileLoadEnd readWithinMemory(const std::function<PrintFileLoadEnd()> &read);
    // A current layer's tubes, each type's up to its count of quad corners
    // (0 leaves the type out), in its extruder's colour.
    void drawCurrentTubes(const GcodeLayer *layer, const int (&counts)[kPathTypeCount]) const;
    // The travel and retraction lines of a layer's first steps.
    void drawStepLines(const GcodeLayer *layer, const StepSums &sums, bool draw2D, bool travelShown,
                       bool showRetraction) const;
};

// The first number after key in line (trimmed, split at blanks), read as a
// C-locale number; int truncates toward zero (clamped). False, out left, when
// there is none or it is not finite.
template <typename T>
bool ParseValueFromLine(const std::string &line, const std::string &key, T &out);
