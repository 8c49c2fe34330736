#pragma once
// What a view of a large print shows where the drawing threads have not yet
// drawn its chunks for the view: what the frames showed of them last, each
// covered pixel a point at its place in the print (found from its depth),
// drawn from the new camera. Cheap enough for every frame of a drag: a
// point per pixel the print covered, whatever the print holds. Each chunk
// keeps the points of the last picture taken of it, so chunks drawn for
// different views stand in side by side, and a picture the threads finish
// while the view moves takes the place of the older one at once. Where the
// camera looks at parts the old pictures did not see, there are gaps; the
// colours keep the old pictures' light. GUI thread.
#include "view/ChunkPictures.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FrameComposite;
struct FixedFunctionState;

class StandInPicture
{
public:
    // Whether it holds points of `content`: what the pictures show besides
    // the view, the last layer and the chunks' keys.
    bool standsFor(const std::string &content) const { return !shows.empty() && content == shows; }

    // Takes what a frame of `view` showed in pictures of `content`: of
    // chunks [0, whole), those `taken` names take their points from
    // `points` (normalized device coordinates of the view, a group per
    // chunk), the others keep theirs, and chunks from `whole` on are
    // dropped. The part (layers of chunk `whole` below the last layer,
    // drawn for `partKey`), when given, replaces the one held; one held
    // for another key is dropped. Holding another content, it first drops
    // everything.
    void take(const std::string &content, const FixedFunctionState &view, const PicturePoints &points,
              std::size_t whole, const std::function<bool(std::size_t chunk)> &taken, const PicturePoints *part,
              const std::string &partKey);
    void clear();

    // Whether it holds points of `chunk`, and the part drawn for `partKey`.
    bool has(std::size_t chunk) const { return chunk < chunks.size() && chunks[chunk].held; }
    // How recent the points of `chunk` are: a later take gives a larger
    // number; 0 when it holds none.
    std::uint64_t takenAt(std::size_t chunk) const { return has(chunk) ? chunks[chunk].takenAt : 0; }
    bool hasPart(const std::string &partKey) const { return part.held && partKey == heldPartKey; }

    // Splats into `composite` (a frame of `view`'s viewport) the points of
    // chunks [0, whole) but those `leaveOut` names, and the part when
    // `withPart`, seen from `view`, where they are nearer than what is
    // there. Returns the points splatted.
    long long splat(FrameComposite &composite, const FixedFunctionState &view, std::size_t whole,
                    const std::function<bool(std::size_t chunk)> &leaveOut, bool withPart) const;

    // The point size for a view whose pixels are `magnification` times the
    // old view's (at the print), or for the old view itself. A solid point
    // (inside what the picture covered) of a view much nearer spreads over
    // its neighbours; one at an edge or beside a gap keeps to its own
    // pixel's share, so that a sparse layer stays as sparse as the picture
    // showed it.
    static constexpr double kNearer = 1.25;
    static float pointSize(double magnification, bool oldView, bool solid);

private:
    // Points of one picture in the layers' own coordinates, and the view
    // they were seen from.
    struct Group
    {
        bool held = false; // taken from a picture (which may cover nothing)
        std::uint64_t takenAt = 0;
        std::vector<float> places;
        std::vector<std::uint32_t> colours;
        std::size_t solid = 0;       // the first `solid` points are solid
        std::size_t blocks = 0;      // the first `blocks` of those are blocks
        std::size_t largeBlocks = 0; // the first `largeBlocks` of those of 4 x 4
        float centre[3] = {};
        double oldPixelScale = 0; // pixels per unit at the centre in the old view
        // The old view: drawn from it again, each point goes back to its pixel.
        float oldProjection[16] = {}, oldModelview[16] = {};
        int oldViewport[4] = {};

        void take(const PicturePoints &points, std::size_t group, const FixedFunctionState &view);
        long long splat(FrameComposite &composite, const FixedFunctionState &view) const;
    };

    std::string shows;
    std::uint64_t takes = 0;
    std::vector<Group> chunks; // by chunk
    Group part;
    std::string heldPartKey;
};

// Pixels per unit of the layers' coordinates, at point p, in the view given
// by GL-ordered (column-major) projection and model-view matrices and the
// viewport height.
double pixelScaleAt(const float projection[16], const float modelview[16], int viewportHeight, const float p[3]);
