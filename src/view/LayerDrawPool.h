#pragma once
// Draws the layers below the current one in pieces on worker threads, and
// keeps the pieces' pictures for the next frames. llvmpipe does the vertex
// work and triangle setup of a draw on the thread that calls it, so a frame
// of a hundred million vertices keeps one thread busy for seconds while the
// rasterizer threads wait. Each worker has its own context sharing the
// view's buffer objects, and its own framebuffer.
//
// The layers are cut into fixed chunks. A chunk wholly below the frame's
// last layer is drawn offscreen once (by a worker or by the calling thread,
// whichever is free) and kept as a picture: its colour and depth where it
// covers the frame. Frames with the same view and state lay the kept
// pictures in by depth and draw only the chunk the last layer falls in, so
// a layer change up or down costs a chunk, not the print. Threads and
// contexts live as long as the pool.
#include <QThread>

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
    // Draws layers [first, end) with whatever context is current.
    using DrawRange = std::function<void(int first, int end)>;

    // GUI thread, outside a paint. Makes up to `workers` contexts sharing
    // `share`'s objects, each on a thread of its own; workerCount() tells how
    // many could be made (none: the caller draws on one context).
    LayerDrawPool(QOpenGLContext *share, int workers);
    // With the share context current (the calling thread's framebuffer).
    ~LayerDrawPool();
    LayerDrawPool(const LayerDrawPool &) = delete;
    LayerDrawPool &operator=(const LayerDrawPool &) = delete;

    int workerCount() const { return static_cast<int>(workers.size()); }

    // Draws layers [0, end) into the current framebuffer with the current
    // state, as one context drawing them in order would (the nearer wins,
    // equal depths the later layer; the depth is written too, for what is
    // drawn afterwards). `chunks` are the fixed bounds (0, ..., layer count,
    // rising); `content` is whatever else decides the pixels (colours...):
    // pictures kept under another state or content are drawn again. A chunk
    // nobody could draw offscreen is drawn into the frame here; with a state
    // that cannot be copied everything is. Returns how many chunks the
    // workers drew. Blocks until the frame is complete.
    int draw(const std::vector<int> &chunks, int end, const std::string &content, const DrawRange &drawRange);

    // Drops the kept pictures: the layers' buffers changed.
    void forgetPictures();

    // Tests: contexts or offscreen framebuffers cannot be made.
    static void refuseContexts(bool refuse);
    static void refuseFramebuffers(bool refuse);

    struct Target;
    struct Picture;
    struct Round;

private:
    class Worker;
    // Takes chunks on this thread until at most `leave` are left (0: none).
    void drawChunksHere(Round &round, int leave);
    void layIn(const int viewport[4], std::size_t chunkCount);

    QOpenGLContext *share = nullptr;
    std::vector<std::unique_ptr<QOffscreenSurface>> surfaces;
    std::vector<std::unique_ptr<Worker>> workers;
    std::unique_ptr<Target> ownTarget;   // this thread's offscreen framebuffer
    std::vector<std::uint32_t> ownStrip; // rows read back from it

    std::string pictureKey;
    std::vector<int> pictureChunks;
    std::vector<Picture> pictures; // one per chunk
    std::vector<std::uint32_t> frameColour, frameDepth;
    std::vector<float> points;
    std::vector<std::uint32_t> pointColours;
};

// Keeps, pixel by pixel, the nearer of two pieces: where `depth` is greater
// than `otherDepth`, both depth and colour take the other's values. Equal
// depths keep the other (drawn later, as the depth test LEQUAL does).
void keepNearer(std::uint32_t *depth, std::uint32_t *colour, const std::uint32_t *otherDepth,
                const std::uint32_t *otherColour, std::size_t pixels);
