#pragma once
// Draws one frame's layers in pieces on worker threads. llvmpipe does the
// vertex work and triangle setup of a draw on the thread that calls it, so a
// frame of a hundred million vertices keeps one thread busy for seconds while
// the rasterizer threads wait. Each worker has its own context sharing the
// view's buffer objects, and its own framebuffer; the calling thread draws
// the first piece itself, then lays the workers' pieces into its frame by
// depth. Threads and contexts live as long as the pool.
#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
    ~LayerDrawPool();
    LayerDrawPool(const LayerDrawPool &) = delete;
    LayerDrawPool &operator=(const LayerDrawPool &) = delete;

    int workerCount() const { return static_cast<int>(workers.size()); }

    // Draws the ranges [bounds[i], bounds[i + 1]) into the current
    // framebuffer with the current state: range 0 here, the others on the
    // workers, laid in by depth (the nearer wins, as with one context; the
    // depth is written too, for what is drawn afterwards). A piece a worker
    // could not draw is drawn here afterwards; with a state that cannot be
    // copied everything is. Returns how many pieces the workers drew. Blocks
    // until the frame is complete.
    int draw(const std::vector<int> &bounds, const DrawRange &drawRange);

    // Tests: contexts or worker framebuffers cannot be made.
    static void refuseContexts(bool refuse);
    static void refuseFramebuffers(bool refuse);

private:
    class Worker;
    struct Piece;
    void layIn(const std::vector<Piece *> &pieces, const int viewport[4]);

    std::vector<std::unique_ptr<QOffscreenSurface>> surfaces;
    std::vector<std::unique_ptr<Worker>> workers;
    // Kept: their buffers are reused frame after frame.
    std::vector<std::unique_ptr<Piece>> pieces;
    std::vector<float> points;
    std::vector<std::uint32_t> pointColours;
};

// Keeps, pixel by pixel, the nearer of two pieces: where `depth` is greater
// than `otherDepth`, both depth and colour take the other's values. Equal
// depths keep the other (drawn later, as the depth test LEQUAL does).
void keepNearer(std::uint32_t *depth, std::uint32_t *colour, const std::uint32_t *otherDepth,
                const std::uint32_t *otherColour, std::size_t pixels);
