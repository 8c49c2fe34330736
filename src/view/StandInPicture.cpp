#include "view/StandInPicture.h"

#include "standard/Matrix4.h"
#include "view/FixedFunctionState.h"
#include "view/FrameComposite.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// The clip-space w of p.
double clipW(const Matrix4<double> &projection, const Matrix4<double> &modelview, const float p[3])
{
    const Matrix4<double> m = projection * modelview;
    return m(3, 0) * p[0] + m(3, 1) * p[1] + m(3, 2) * p[2] + m(3, 3);
}
} // namespace

double pixelScaleAt(const float projection[16], const float modelview[16], int viewportHeight, const float p[3])
{
    const Matrix4<double> P = Matrix4<double>::FromColumnMajor(projection),
                          MV = Matrix4<double>::FromColumnMajor(modelview);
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
    const Matrix4<double> toLayers =
        (Matrix4<double>::FromColumnMajor(view.projection) * Matrix4<double>::FromColumnMajor(view.modelview))
            .Inversed();
    const std::size_t first = points.starts[group], count = points.starts[group + 1] - first;
    held = true;
    places.clear();
    colours.clear();
    places.reserve(3 * count);
    colours.reserve(count);
    solid = blocks = largeBlocks = 0;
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
        if (i - first < points.blocks[group])
            ++blocks;
        if (i - first < points.largeBlocks[group])
            ++largeBlocks;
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

long long StandInPicture::Group::splat(FrameComposite &composite, const FixedFunctionState &view) const
{
    if (colours.empty())
        return 0;
    const bool oldView = std::equal(view.projection, view.projection + 16, oldProjection) &&
                         std::equal(view.modelview, view.modelview + 16, oldModelview) &&
                         std::equal(view.viewport, view.viewport + 4, oldViewport);
    const double now = pixelScaleAt(view.projection, view.modelview, view.viewport[3], centre);
    const double magnification = oldPixelScale > 0 ? now / oldPixelScale : 1.0;
    // A block covers what the points of its pixels would.
    const float solidSize = pointSize(magnification, oldView, true);
    // By kind: blocks of 4 x 4, of 2 x 2, other solid points, the rest.
    const float sizes[4] = {4 * solidSize, 2 * solidSize, solidSize, pointSize(magnification, oldView, false)};
    const Matrix4<double> m =
        Matrix4<double>::FromColumnMajor(view.projection) * Matrix4<double>::FromColumnMajor(view.modelview);
    const double w = view.viewport[2], h = view.viewport[3];
    const double near = view.depthRange[0], far = view.depthRange[1];
    // Each point seen from the view, on every core (the drawing threads
    // wait while the frame is drawn); then splatted in order.
    struct Seen
    {
        double x, y;
        std::uint32_t depth;
        bool inSight;
    };
    std::vector<Seen> seen(colours.size());
    const auto count = static_cast<std::ptrdiff_t>(colours.size());
#pragma omp parallel for schedule(static) if (count > 50000)
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double x = places[3 * k], y = places[3 * k + 1], z = places[3 * k + 2];
        const double cw = m(3, 0) * x + m(3, 1) * y + m(3, 2) * z + m(3, 3);
        Seen &s = seen[k];
        s.inSight = false;
        if (!(cw > 1e-12))
            continue;
        const double nx = (m(0, 0) * x + m(0, 1) * y + m(0, 2) * z + m(0, 3)) / cw;
        const double ny = (m(1, 0) * x + m(1, 1) * y + m(1, 2) * z + m(1, 3)) / cw;
        const double nz = (m(2, 0) * x + m(2, 1) * y + m(2, 2) * z + m(2, 3)) / cw;
        // Outside the near and far planes the renderer would clip the point.
        if (!(nz >= -1.0 && nz <= 1.0) || !(std::abs(nx) < 2.0) || !(std::abs(ny) < 2.0))
            continue;
        const double windowDepth = near + (nz + 1.0) / 2.0 * (far - near);
        s.x = (nx + 1.0) / 2.0 * w;
        s.y = (ny + 1.0) / 2.0 * h;
        s.depth = static_cast<std::uint32_t>(std::llround(std::min(1.0, std::max(0.0, windowDepth)) * 4294967295.0));
        s.inSight = true;
    }
    long long splatted = 0;
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i].inSight) {
            const std::size_t kind = i < largeBlocks ? 0 : i < blocks ? 1 : (i < solid ? 2 : 3);
            composite.splat(seen[i].x, seen[i].y, seen[i].depth, colours[i], sizes[kind], i < solid);
            ++splatted;
        }
    return splatted;
}

void StandInPicture::take(const std::string &content, const FixedFunctionState &view, const PicturePoints &points,
                          std::size_t whole, const std::function<bool(std::size_t)> &taken,
                          const PicturePoints *newPart, const std::string &partKey)
{
    if (content != shows)
        clear();
    shows = content;
    chunks.resize(whole);
    ++takes;
    for (std::size_t c = 0; c < whole && c < points.groups(); ++c)
        if (taken(c)) {
            chunks[c].take(points, c, view);
            chunks[c].takenAt = takes;
        }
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
    // From the old view each point covers its own pixel again, and from a
    // view about as near: the gaps a turn of the view opens between solid
    // neighbours are closed after (see FrameComposite::closeGaps), each pixel
    // keeping its own colour. A nearer view spreads the points further
    // apart: a solid point covers as much as its pixel does and more, so no
    // gap opens between neighbours; a point at an edge or beside a gap
    // covers the pixels its own pixel spreads over, so that gaps the picture
    // showed stay.
    if (oldView || !(magnification > 0) || !std::isfinite(magnification))
        return 1.0f;
    const double size =
        solid && magnification > kNearer ? std::ceil(1.5 * magnification) : std::max(1.0, std::round(magnification));
    return static_cast<float>(std::min(8.0, size));
}

long long StandInPicture::splat(FrameComposite &composite, const FixedFunctionState &view, std::size_t whole,
                                const std::function<bool(std::size_t)> &leaveOut, bool withPart) const
{
    long long splatted = 0;
    for (std::size_t c = 0; c < whole && c < chunks.size(); ++c)
        if (!(leaveOut && leaveOut(c)))
            splatted += chunks[c].splat(composite, view);
    if (withPart)
        splatted += part.splat(composite, view);
    composite.closeGaps();
    return splatted;
}
