#define GL_GLEXT_PROTOTYPES 1
#include "view/StandInPicture.h"

#include "standard/Matrix4.h"
#include "view/FixedFunctionState.h"
#include "view/PointsDrawing.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <functional>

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

// The clip-space w of p.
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

void StandInPicture::Group::take(const PicturePoints &points, std::size_t group, const FixedFunctionState &view)
{
    const Matrix4<double> toLayers = (fromGL(view.projection) * fromGL(view.modelview)).Inversed();
    const std::size_t first = points.starts[group], count = points.starts[group + 1] - first;
    held = true;
    places.clear();
    colours.clear();
    places.reserve(3 * count);
    colours.reserve(count);
    solid = 0;
    double sum[3] = {};
    for (std::size_t i = first; i < first + count; ++i) {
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
            places.push_back(static_cast<float>(p[r]));
            sum[r] += p[r];
        }
        colours.push_back(points.colours[i]);
        if (i - first < points.solid[group])
            ++solid;
    }
    if (colours.empty())
        return;
    for (int r = 0; r < 3; ++r)
        centre[r] = static_cast<float>(sum[r] / static_cast<double>(colours.size()));
    oldPixelScale = pixelScaleAt(view.projection, view.modelview, view.viewport[3], centre);
    std::copy(view.projection, view.projection + 16, oldProjection);
    std::copy(view.modelview, view.modelview + 16, oldModelview);
    std::copy(view.viewport, view.viewport + 4, oldViewport);
}

long long StandInPicture::Group::draw(const float projection[16], const float modelview[16], const int viewport[4],
                                      const PointsDrawing &drawing) const
{
    if (colours.empty())
        return 0;
    const bool oldView = std::equal(projection, projection + 16, oldProjection) &&
                         std::equal(modelview, modelview + 16, oldModelview) &&
                         std::equal(viewport, viewport + 4, oldViewport);
    const double now = pixelScaleAt(projection, modelview, viewport[3], centre);
    const double magnification = oldPixelScale > 0 ? now / oldPixelScale : 1.0;
    drawing.draw(places.data(), colours.data(), pointSize(magnification, oldView, true), 0, solid);
    drawing.draw(places.data(), colours.data(), pointSize(magnification, oldView, false), solid,
                 colours.size() - solid);
    return static_cast<long long>(colours.size());
}

void StandInPicture::take(const std::string &content, const FixedFunctionState &view, const PicturePoints &points,
                          std::size_t whole, const std::function<bool(std::size_t)> &taken,
                          const PicturePoints *newPart, const std::string &partKey)
{
    if (content != shows)
        clear();
    shows = content;
    chunks.resize(whole);
    for (std::size_t c = 0; c < whole && c < points.groups(); ++c)
        if (taken(c))
            chunks[c].take(points, c, view);
    if (newPart && newPart->groups() == 1) {
        part.take(*newPart, 0, view);
        heldPartKey = partKey;
    } else if (heldPartKey != partKey) {
        part = Group();
        heldPartKey.clear();
    }
}

void StandInPicture::clear()
{
    shows.clear();
    chunks.clear();
    part = Group();
    heldPartKey.clear();
}

float StandInPicture::pointSize(double magnification, bool oldView, bool solid)
{
    // From the old view each point covers its own pixel again. Elsewhere a
    // solid point of two pixels covers its pixel whatever its place in it,
    // and the gaps a turn of the view opens between neighbours; a nearer
    // view spreads the points further apart. A point at an edge covers the
    // pixels its own pixel spreads over, so that gaps the picture showed stay.
    if (oldView)
        return 1.0f;
    if (!(magnification > 0) || !std::isfinite(magnification))
        return solid ? 2.0f : 1.0f;
    const double size =
        solid ? std::max(2.0, std::ceil(1.5 * magnification)) : std::max(1.0, std::round(magnification));
    return static_cast<float>(std::min(8.0, size));
}

long long StandInPicture::draw(std::size_t whole, const std::function<bool(std::size_t)> &leaveOut, bool withPart) const
{
    float projection[16], modelview[16];
    int viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const PointsDrawing drawing(GL_LESS);
    long long drawn = 0;
    for (std::size_t c = 0; c < whole && c < chunks.size(); ++c)
        if (!(leaveOut && leaveOut(c)))
            drawn += chunks[c].draw(projection, modelview, viewport, drawing);
    if (withPart)
        drawn += part.draw(projection, modelview, viewport, drawing);
    return drawn;
}
