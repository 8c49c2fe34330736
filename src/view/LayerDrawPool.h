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
// The workers' round goes on across frames: a frame lets them draw for a
// short while and shows what is ready, so a print that takes them a minute
// never keeps the calling (GUI) thread for long. They draw only while the
// calling thread waits for them: llvmpipe shares its rasterizer between the
// contexts, and drawing on one thread while another composes and swaps its
// window crashes it. Threads and contexts live as long as the pool.
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct FixedFunctionState;
class QOffscreenSurface;
class QOpenGLContext;

class LayerDrawPool
{
public:
    // Draws layers [first, end) with whatever context is current and
    // returns the layer to go on from (`end`: all drawn). On a worker `stop`
    // is given: once it is set, the worker is to pause and the draw may end
    // at the next layer (nullptr: draw every layer).
    using DrawRange = std::function<int(int first, int end, const std::atomic<bool> *stop)>;

    // GUI thread, outside a paint. Makes up to `workers` contexts sharing
    // `share`'s objects, each on a thread of its own; workerCount() tells how
    // many could be made (none: the caller draws on one context).
    LayerDrawPool(QOpenGLContext *share, int workers);
    // Gives up the round going on (each worker ends its chunk at the next
    // layer) and ends the threads.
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
    };

    // Draws layers [0, end) into the current framebuffer with the current
    // state, as one context drawing them in order would (the nearer wins,
    // equal depths the later layer; the depth is written too, for what is
    // drawn afterwards). `chunks` are the fixed bounds (0, ..., layer count,
    // rising); `content` is whatever else decides the pixels (colours...):
    // pictures kept under another state or content are drawn again, and a
    // round for them is given up. The chunks not kept go to the workers; the
    // call lets them draw for a short while at most, then pauses them and
    // lays in what is kept.
    // A chunk nobody could draw offscreen is drawn into the frame here; with
    // a state that cannot be copied everything is.
    Frame draw(const std::vector<int> &chunks, int end, const std::string &content, const DrawRange &drawRange);

    // Gives up the round going on (the pictures drawn so far are kept).
    void stopDrawing();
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
    void beginRound(const FixedFunctionState &state, const DrawRange &drawRange, std::size_t whole,
                    const std::vector<char> &here);
    int takeIn(std::vector<char> &here);
    bool awaitRound(std::chrono::steady_clock::time_point deadline);
    void holdWorkers();
    void layIn(const int viewport[4], std::size_t chunkCount);

    QOpenGLContext *share = nullptr;
    std::vector<std::unique_ptr<QOffscreenSurface>> surfaces;
    std::vector<std::unique_ptr<Worker>> workers;

    // The round going on, or over and not yet taken in (this thread's).
    std::unique_ptr<Round> round;
    // Between this thread and the workers.
    std::mutex mutex;
    std::condition_variable wake;     // a round to enter, or the pool ends
    std::condition_variable progress; // a chunk is settled, or a worker left its round
    Round *open = nullptr;            // the round workers may enter
    unsigned rounds = 0;              // rounds begun
    bool quitting = false;
    std::atomic<bool> hold{true}; // outside a frame's wait: workers pause (set under the lock)
    int drawing = 0;              // workers that may be sending GL commands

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
