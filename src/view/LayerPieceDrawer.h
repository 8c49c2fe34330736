#pragma once
// The layers below the current one of a large print, and a heavy current
// layer, drawn in pieces on several threads (see LayerDrawPool), in either
// render mode: whether a frame is drawn that way, the threads for it, and
// the fixed chunks of layers the pool keeps pictures of.
// The threads' drawing goes on across frames: until it is done, each frame
// shows the pieces that are ready and the view paints again. GUI thread;
// draw and release with the view's context current.
#include <QElapsedTimer>

#include <memory>
#include <vector>

class GcodeParser;
class LayerDrawPool;
class QOpenGLContext;

class LayerPieceDrawer
{
public:
    LayerPieceDrawer();
    ~LayerPieceDrawer();
    LayerPieceDrawer(const LayerPieceDrawer &) = delete;
    LayerPieceDrawer &operator=(const LayerPieceDrawer &) = delete;

    // Threads a view makes for a large print on this machine.
    static int defaultWorkers();

    // A frame with at least this many tube vertices (extruder colours) or
    // line vertices (structure) below the current layer is drawn in pieces,
    // on up to this many extra threads with a context of their own each.
    // The workers are read when the threads are made.
    void setThreshold(long long vertices) { threshold = lineThreshold = vertices; }
    void setWorkers(int count) { workers = count; }

    // Outside a paint, once the print's layers are built: makes the threads,
    // sharing `share`'s objects, when the print is large enough and the
    // system has room for their contexts and the pictures of frames up to
    // the given size and samples (see pieceMemory), the samples of the
    // view's frames at rest, which its pictures are drawn for whatever the
    // framebuffer of a frame has. True when some were made now (the next
    // frame is then drawn with them).
    bool makeWorkers(QOpenGLContext *share, const GcodeParser &parser, int frameWidth, int frameHeight, int samples);
    // The threads and their contexts end (the share context current); a
    // drawing going on is given up.
    void release();
    // New buffers: the chunks and their kept pictures are made again.
    void buffersChanged();
    // The threads stop drawing for the view (what the layers' drawing reads
    // is about to change); the pieces done are kept.
    void stopDrawing();

    // Draws the layers below `current` in pieces, as far as they are drawn,
    // and the current layer with them when `currentInPieces`: in the
    // extruder-colour mode their tubes (the view draws the moves), in the
    // structure mode what drawLayers(current - 1) and a finished
    // drawLayerAnimation(current) draw of them, moves included. While the
    // view is `moving`, the last whole picture stands in (see LayerDrawPool),
    // and the part of the current chunk below `current` that no picture shows
    // yet is drawn here only if that costs less than kCurrentLayerMs.
    // False when the frame is not one for pieces; nothing is then drawn.
    bool draw(const GcodeParser &parser, int current, bool currentInPieces, bool showRetraction, bool moving);
    // Whether a frame's current layer, shown whole, goes into the pieces
    // with the layers below it: one whose drawing would cost the window more
    // than kCurrentLayerMs. What a layer costs is its weight (tube vertices,
    // or in the structure mode what its lines cost, see lineDrawingCost,
    // with the view's current matrices) times what a unit of weight cost the
    // window when it drew a heavy current layer itself lately; at first, a
    // layer of this many tube vertices, or line vertices, costs that much.
    // On the window's thread such a layer would keep it for hundreds of
    // milliseconds in every frame that shows it.
    static constexpr double kCurrentLayerMs = 40;
    void setCurrentLayerThreshold(long long vertices);
    bool currentLayerInPieces(const GcodeParser &parser, int current, int step) const;
    // Whether the window times its own drawing of the current layer (one
    // shown whole that costs it a few milliseconds or more), and what it
    // took: what a unit of weight costs follows.
    bool timesCurrentLayer(const GcodeParser &parser, int current, int step) const;
    void windowDrewCurrentLayer(const GcodeParser &parser, int current, double ms);
    // Whether the last frame showed the last whole picture from another
    // view in place of pieces missing.
    bool standingIn() const { return standIn; }
    // Around each frame of the view. A frame that did not draw in pieces
    // gives up the drawing going on for them (the pieces done are kept).
    void beginFrame();
    void endFrame();
    // The last frame drew in pieces and some were missing: the view paints
    // again until they are all in.
    bool drawing() const { return incomplete; }
    // Outside a paint, between frames: lets the pool begin what the last frame
    // left for after it. While drawing(): whether a frame is due to show the
    // pieces that came in since the last one (now and then), or every piece
    // (at once); they are then made ready for it here.
    bool wantsFrame();
    // Of the pieces that frame wanted, the share ready, 0..1.
    double drawnShare() const { return share; }

    // Chunks other threads have drawn since the drawer was made.
    long long piecesDrawnElsewhere() const { return drawnElsewhere; }
    // Threads with a context of their own drawing chunks (0: none made).
    int workersMade() const;

private:
    double currentLayerWeight(const GcodeParser &parser, int current) const;
    double layerMs(const GcodeParser &parser, int layer) const;
    double currentLayerMs(const GcodeParser &parser, int current, int step) const;
    double partMs(const GcodeParser &parser, int end) const;

    long long threshold = 4000000;
    // Wide centre and travel lines cost the renderer several times what a
    // tube's vertex does.
    long long lineThreshold = 1000000;
    // Milliseconds a unit of a current layer's weight costs the window, in
    // the extruder-colour mode and the structure mode. On llvmpipe a layer
    // of three million tube vertices with four samples took its thread some
    // 100-160 ms a frame, one of three hundred thousand line vertices 50-100.
    double msPerWeight[2] = {kCurrentLayerMs / 1000000, kCurrentLayerMs / 300000};
    int workers = defaultWorkers();
    int frameSamples = -1; // of the view's frames at rest (see makeWorkers)
    std::unique_ptr<LayerDrawPool> pool;
    std::vector<int> chunks;              // fixed bounds the pool keeps pictures of
    int chunksMode = -1;                  // the render mode they are cut for
    bool inPieces = false;                // the frame going on drew in pieces
    bool wasIncomplete = false;           // the frame before this one
    QElapsedTimer frameClock, sinceFrame; // from the last frame's start, end
    QElapsedTimer drawingSince;           // the first frame with pieces missing
    qint64 frameMs = 0;                   // how long the last frame took
    qint64 drawnByLastFrame = 0;          // from drawingSince to its end
    bool incomplete = false;
    bool standIn = false;
    double share = 1.0;
    long long drawnElsewhere = 0;
};
