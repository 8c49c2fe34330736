#define GL_GLEXT_PROTOTYPES 1
#include "view/StandInPicture.h"

#include "standard/Matrix4.h"
#include "view/FixedFunctionState.h"
#include "view/PointsDrawing.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace {
// GL keeps matrices column by column; Matrix4 row by row.
Matrix4<double> fromGL(const float *m)
{
    Matrix4<double> r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(row, col) = m[4 * col + row];
    return r;
}

// The clip-space w of p and the projection's vertical scale.
double clipW(const Matrix4<double> &projection, const Matrix4<double> &modelview, const float p[3])
{
    const Matrix4<double> m = projection * modelview;
    return m(3, 0) * p[0] + m(3, 1) * p[1] + m(3, 2) * p[2] + m(3, 3);
}
} // namespace

double pixelScaleAt(const float projection[16], const float modelview[16], int viewportHeight, const float p[3])
{
    const Matrix4<double> P = fromGL(projection), MV = fromGL(modelview);
    const double w = clipW(P, MV, p);
    if (!(std::abs(w) > 1e-12))
        return 0;
    // A unit along the view's y axis at p covers P(1,1) / w of the normalized
    // height, h / 2 pixels a unit of that; the model-view's own scale counts
    // too.
    const double scale = std::sqrt(MV(0, 1) * MV(0, 1) + MV(1, 1) * MV(1, 1) + MV(2, 1) * MV(2, 1));
    return std::abs(P(1, 1) / w) * scale * viewportHeight / 2.0;
}

void StandInPicture::take(PicturePoints points, const FixedFunctionState &state, std::string key)
{
    clear();
    const Matrix4<double> toLayers = (fromGL(state.projection) * fromGL(state.modelview)).Inversed();
    const std::size_t count = points.colours.size();
    places.resize(3 * count);
    std::size_t kept = 0;
    double sum[3] = {};
    std::vector<std::size_t> keptBefore(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        keptBefore[i] = kept;
        const double x = points.places[3 * i], y = points.places[3 * i + 1], z = points.places[3 * i + 2];
        const double w = toLayers(3, 0) * x + toLayers(3, 1) * y + toLayers(3, 2) * z + toLayers(3, 3);
        if (!(std::abs(w) > 1e-300))
            continue;
        double p[3];
        for (int r = 0; r < 3; ++r)
            p[r] = (toLayers(r, 0) * x + toLayers(r, 1) * y + toLayers(r, 2) * z + toLayers(r, 3)) / w;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (int r = 0; r < 3; ++r) {
            places[3 * kept + static_cast<std::size_t>(r)] = static_cast<float>(p[r]);
            sum[r] += p[r];
        }
        points.colours[kept++] = points.colours[i];
    }
    keptBefore[count] = kept;
    if (kept == 0) {
        clear();
        return;
    }
    places.resize(3 * kept);
    points.colours.resize(kept);
    colours = std::move(points.colours);
    starts.clear();
    for (std::size_t s : points.starts)
        starts.push_back(keptBefore[std::min(s, count)]);
    if (starts.empty())
        starts = {0, kept};
    for (int r = 0; r < 3; ++r)
        centre[r] = static_cast<float>(sum[r] / static_cast<double>(kept));
    oldPixelScale = pixelScaleAt(state.projection, state.modelview, state.viewport[3], centre);
    std::copy(state.projection, state.projection + 16, oldProjection);
    std::copy(state.modelview, state.modelview + 16, oldModelview);
    std::copy(state.viewport, state.viewport + 4, oldViewport);
    shows = std::move(key);
}

void StandInPicture::clear()
{
    shows.clear();
    places.clear();
    colours.clear();
    starts.clear();
    oldPixelScale = 0;
}

float StandInPicture::pointSize(double magnification, bool oldView)
{
    // From the old view each point covers its own pixel again. Elsewhere a
    // point of two pixels covers its pixel whatever its place in it, and the
    // gaps a turn of the view opens between neighbours; a nearer view
    // spreads the points further apart.
    if (oldView)
        return 1.0f;
    if (!(magnification > 0) || !std::isfinite(magnification))
        return 2.0f;
    return static_cast<float>(std::min(8.0, std::max(2.0, std::ceil(1.5 * magnification))));
}

long long StandInPicture::draw(const std::function<bool(int chunk)> &leaveOut) const
{
    if (colours.empty())
        return 0;
    float projection[16], modelview[16];
    int viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double now = pixelScaleAt(projection, modelview, viewport[3], centre);
    const bool oldView = std::equal(projection, projection + 16, oldProjection) &&
                         std::equal(modelview, modelview + 16, oldModelview) &&
                         std::equal(viewport, viewport + 4, oldViewport);
    const float size = pointSize(oldPixelScale > 0 ? now / oldPixelScale : 1.0, oldView);

    const PointsDrawing drawing(places.data(), colours.data(), size, GL_LESS);
    long long drawn = 0;
    // Runs of chunks not left out, one draw each.
    const int groups = static_cast<int>(starts.size()) - 1;
    for (int k = 0; k < groups;) {
        if (leaveOut && leaveOut(k)) {
            ++k;
            continue;
        }
        int last = k;
        while (last + 1 < groups && !(leaveOut && leaveOut(last + 1)))
            ++last;
        const std::size_t first = starts[static_cast<std::size_t>(k)];
        const std::size_t end = starts[static_cast<std::size_t>(last) + 1];
        drawing.draw(first, end - first);
        drawn += static_cast<long long>(end - first);
        k = last + 1;
    }
    return drawn;
}
