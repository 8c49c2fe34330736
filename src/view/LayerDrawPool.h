#pragma once
// Draws the layers below the current one in pieces on worker threads, and
// keeps the pieces' pictures for the next frames. llvmpipe does the vertex
// work and triangle setup of a draw on the thread that calls it, so a frame
// of a hundred million vertices keeps one thread busy for seconds while the
// rasterizer threads wait. Each worker has its own context sharing the
// view's buffer objects, and its own framebuffer.
//
// The layers are cut into fixed chunks. A chunk wholly below the frame's
// last layer is drawn offscreen once by a worker and kept as a picture: its
// colour and depth where it covers the frame. Frames with the same view and
// state lay the kept pictures in by depth and draw only the chunk the last
// layer falls in, so a layer change up or down costs a chunk, not the print.
// The workers' round goes on across frames, and between them: a frame shows
// what is ready, so a print that takes them a minute never keeps the
// calling (GUI) thread for long. They take turns at the renderer with the
// window (see RendererTurns), looking at whether it wants it, and at whether
// their round was given up, between batches of their draws. Threads and
// contexts live as long as the pool.
//
// When the view changes, every picture is drawn again. Until the frame has
// them all, what the frames showed of the chunks missing stands in for
// them, each of its pixels a point at its place in the print, drawn from the
// new view (see StandInPicture). While the view keeps moving, a round for an
// earlier view goes on, and its pictures stand in as they come; such a
// round draws only a share of the chunks, those whose stand-ins are oldest,
// so that the stand-in keeps up with the view.
#include "preview/LayerBox.h"
#include "view/ChunkPictures.h"
#include "view/CompositeBlit.h"
#include "view/FixedFunctionState.h"
#include "view/FrameComposite.h"
#include "view/PictureSet.h"
#include "view/StandInPicture.h"

#include <QElapsedTimer>
#include <QThread>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;

class LayerDrawPool
{
public:
    // Asked between batches of a drawing's draws whether to go on; it may
    // wait meanwhile (the window has the renderer). False: the drawing is
    // given up.
    using BetweenBatches = std::function<bool()>;
    // Draws layers [first, end) with whatever context is current and
    // returns `end`, or the layer it ended in when `between` (given on a
    // worker, nullptr elsewhere) gave it up.
    using DrawRange = std::function<int(int first, int end, const BetweenBatches *between)>;
    // Where layers [first, end) lie (an empty box: anywhere), so that only
    // the part of the frame they can cover is read back.
    using BoxOf = std::function<LayerBox(int first, int end)>;

    // GUI thread, outside a paint. Makes up to `workers` contexts sharing
    // `share`'s objects, each on a thread of its own; workerCount() tells how
    // many could be made (none: the caller draws on one context). Each
    // thread makes its context current in its first turn at the renderer.
    LayerDrawPool(QOpenGLContext *share, int workers);
    // Gives up the round going on (each worker ends its chunk at its next
    // batch) and ends the threads.
    ~LayerDrawPool();
    LayerDrawPool(const LayerDrawPool &) = delete;
    LayerDrawPool &operator=(const LayerDrawPool &) = delete;

    int workerCount() const { return static_cast<int>(workers.size()); }

    struct Frame
    {
        // False: chunks below the frame's last layer are still being drawn
        // and are missing from it, as is the chunk that layer falls in; a
        // later frame of the same view shows them.
        bool complete = true;
        int drawnElsewhere = 0;    // chunks the workers drew that this frame took in
        int ready = 0, wanted = 0; // of the chunks wholly below the last layer, those kept
        // The frame showed what earlier frames showed of chunks missing, from
        // another view (see StandInPicture), and how many points of it.
        bool standIn = false;
        long long standInPoints = 0;
    };

    // What a frame asks of the pool.
    struct Request
    {
        // The fixed bounds of the chunks: 0, ..., layer count, rising.
        std::vector<int> chunks;
        // Layers [0, end) are drawn.
        int end = 0;
        // Whatever besides the state decides the pixels (colours...).
        std::string content;
        DrawRange drawRange;
        // One per chunk (or none): what else its picture depends on.
        std::vector<std::string> chunkKeys;
        BoxOf boxOf;
        // A drag, the wheel or a transition moves the view.
        bool moving = false;
        // While the view moves: whether this thread may draw the part of the
        // chunk `end` falls in itself, when neither a picture of it nor the
        // stand-in shows it. False when that would hold the frame too long:
        // the part then shows once the workers' picture of it comes.
        bool partHereWhileMoving = true;
        // The pictures of chunks with a key of their own, and the part, are
        // drawn with as many samples as the frame has, not one: near the
        // last layer the lines of one layer meet at equal depths, and the
        // frame's samples decide which shows there otherwise than one sample
        // a pixel does. The other chunks' pictures have one sample.
        bool sampled = false;
        // The samples a pixel the view's frames at rest have, where the
        // framebuffer bound has others (a frame of the moving view may be
        // drawn with one): the pictures are drawn, and kept, for those.
        // Negative: the framebuffer bound's.
        int frameSamples = -1;
    };

    // Draws layers [0, end) into the current framebuffer with the current
    // state, as one context drawing them in order would (the nearer wins,
    // equal depths the later layer; the depth is written too, for what is
    // drawn afterwards). Pictures kept under another view, state or content
    // are drawn again, and a round for them is given up; one kept for another
    // chunk key of the same view stands in until it is drawn again. The
    // chunks not kept go to the workers, which draw them after the call, and
    // the kept ones are laid in: the call never waits for the workers longer
    // than a batch of their draws. The part of the chunk `end` falls in below
    // `end` is drawn on this thread once every chunk below shows, until the
    // workers have drawn a picture of it (once the frames rest; while the
    // view moves, at once, and meanwhile only when `partHereWhileMoving`).
    // A chunk nobody could draw offscreen is drawn into
    // the frame here; with a state that cannot be copied everything is.
    // Chunks missing show what earlier frames showed of them (see
    // StandInPicture). While the view moves, a round for an earlier view goes
    // on to its end, its pictures standing in as they come, and the next
    // round draws the view of that moment: a share of the chunks, those whose
    // stand-ins are oldest. The pictures are written into
    // the frame at once, the rectangle they cover whole: it is the frame's
    // first drawing after its clear.
    Frame draw(const Request &request);
    // The same with the chunks, `end`, content and drawing alone.
    Frame draw(const std::vector<int> &chunks, int end, const std::string &content, const DrawRange &drawRange);

    // Gives up the round going on (the pictures drawn so far are kept): each
    // worker ends its chunk at its next batch; returns once none is left in
    // the round.
    void stopDrawing();
    // What the workers did since the last frame: `news` when they settled
    // a chunk (or left the round), `allIn` when nothing is left for them
    // to draw (the next frame is then complete).
    struct Progress
    {
        bool news = false, allIn = false;
    };
    Progress progress();
    // Outside a paint, between frames: once they rest, begins what the last
    // frame left to the workers for later (a picture of the part it drew
    // itself), after the round going on. A whole frame at rest is handed to
    // its stand-in here, so that the first frame of the next view only
    // draws it.
    void afterFrame();
    // Outside a paint, before the frame that shows what came in: takes in
    // the pictures finished since the last frame and merges them, so that
    // the frame, which holds the workers while it is drawn, only lays them in.
    void prepareFrame();
    // Drops the kept pictures and the stand-in: the layers' buffers changed.
    void forgetPictures();

    // Tests: the workers' contexts made current so far, in every pool; and
    // those ended (framebuffer deleted, context released) inside a turn.
    static int contextsMadeCurrent();
    static int contextsEndedInATurn();
    // Tests: rounds given up with chunks left to draw, in every pool.
    static int roundsGivenUp();
    // Tests: frames that handed what the last one showed to a stand-in
    // themselves, in every pool.
    static int handOversInFrames();
    // Tests: contexts or offscreen framebuffers cannot be made.
    static void refuseContexts(bool refuse);
    static void refuseFramebuffers(bool refuse);
    // Tests: while held, workers entering a round wait before drawing any of
    // it, as a print that takes them seconds would keep them (a stop still
    // ends the wait).
    static void holdDrawing(bool hold);

    struct Round;

private:
    class Worker;
    struct Shape;
    void keepDrawing(const Request &request, const Shape &shape, const FixedFunctionState &state);
    void compose(Frame &frame, const Request &request, const Shape &shape, const FixedFunctionState &state,
                 bool setShown);
    void beginRound(const FixedFunctionState &state, const DrawRange &drawRange, const BoxOf &boxOf, std::size_t whole,
                    const std::string &shows, int partEnd, const std::string &partKey, int samples,
                    const StandInPicture *oldestFirst);
    int takeIn();
    bool roundDone() const;
    bool roundOutdated(const std::string &partKey) const;
    bool roundDrawsPart() const;
    bool handToStandIn();
    const StandInPicture *standInFor(const std::string &content) const;
    static std::uint32_t clearColour();
    static std::uint32_t clearDepth();

    QOpenGLContext *share = nullptr;
    std::vector<std::unique_ptr<QOffscreenSurface>> surfaces;
    std::vector<std::unique_ptr<Worker>> workers;

    // The round going on, or over and not yet taken in (this thread's). It
    // draws for the view of `pictures`.
    std::unique_ptr<Round> round;
    // Between this thread and the workers.
    std::mutex mutex;
    std::condition_variable wake;       // a round to enter, or the pool ends
    std::condition_variable roundMoved; // a chunk is settled, or a worker left its round
    Round *open = nullptr;              // the round workers may enter
    unsigned rounds = 0;                // rounds begun
    bool quitting = false;
    std::atomic<bool> ending{false}; // the pool ends: a worker's first turn is given up
    unsigned news = 0, newsSeen = 0; // chunks settled and rounds left; as of the last frame

    PictureSet pictures; // of the view the last round was begun for
    int keptSinceFrame = 0;
    bool restedWhole = false; // the last frame was whole, at rest, and not handed to its stand-in yet
    // A round the last frame left for after it.
    struct Deferred
    {
        FixedFunctionState state;
        DrawRange drawRange;
        BoxOf boxOf;
        std::size_t whole;
        std::string shows;
        int partEnd;
        std::string partKey;
        int samples;
        QElapsedTimer since; // the frame
    };
    std::unique_ptr<Deferred> deferred;

    // What the frames showed, for two contents: switching the render mode
    // back and forth finds the other's.
    std::array<StandInPicture, 2> standIns;
    std::size_t newestStandIn = 0;
    // Each frame's pictures put together, and written into it.
    FrameComposite composite;
    CompositeBlit blit;
};
