#pragma once
// What a moving view of a large print shows until the drawing threads have
// drawn it again: the last whole picture of the print, each covered pixel a
// point at its place in the print (found from its depth), drawn from the new
// camera. Cheap enough for every frame of a drag: a point per pixel the
// print covered, whatever the print holds. Where the camera looks at parts
// the old picture did not see, there are gaps; the colours keep the old
// picture's light. GUI thread, the view's context current to draw.
#include "view/ChunkPictures.h"

#include <functional>
#include <string>
#include <vector>

struct FixedFunctionState;

class StandInPicture
{
public:
    // Takes the points of a whole frame, in normalized device coordinates of
    // `state`'s view, grouped by chunk; `key` is what the picture shows
    // besides the view.
    void take(PicturePoints points, const FixedFunctionState &state, std::string key);
    void clear();
    bool standsFor(const std::string &key) const { return !colours.empty() && key == shows; }

    // Draws the points with the current matrices and viewport, depth-tested,
    // leaving out the chunks `leaveOut` names. Returns the points drawn.
    long long draw(const std::function<bool(int chunk)> &leaveOut) const;

    // The point size that closes the gaps between the points from a view
    // whose pixels are `magnification` times the old view's (at the print),
    // or from the old view itself.
    static float pointSize(double magnification, bool oldView);

private:
    std::string shows;
    std::vector<float> places; // in the layers' own coordinates
    std::vector<std::uint32_t> colours;
    std::vector<std::size_t> starts;
    float centre[3] = {};     // of the points
    double oldPixelScale = 0; // pixels per unit at the centre in the old view
    // The old view: drawn from it again, each point goes back to its pixel.
    float oldProjection[16] = {}, oldModelview[16] = {};
    int oldViewport[4] = {};
};

// Pixels per unit of the layers' coordinates, at point p, in the view given
// by GL-ordered (column-major) projection and model-view matrices and the
// viewport height.
double pixelScaleAt(const float projection[16], const float modelview[16], int viewportHeight, const float p[3]);
