#include "view/ChunkPictures.h"

#include <algorithm>

void keepNearer(std::uint32_t *depth, std::uint32_t *colour, std::int32_t *owner, const std::uint32_t *otherDepth,
                const std::uint32_t *otherColour, std::int32_t otherOwner, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t d = otherDepth[i];
        if (d == kFarthestDepth || d > depth[i] || (d == depth[i] && otherOwner < owner[i]))
            continue;
        depth[i] = d;
        colour[i] = otherColour[i];
        owner[i] = otherOwner;
    }
}

void MergedPictures::reset(int width, int height)
{
    w = std::max(width, 0);
    h = std::max(height, 0);
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    depth.assign(pixels, kFarthestDepth);
    colour.assign(pixels, 0);
    owner.assign(pixels, -1);
    x0 = w;
    y0 = h;
    x1 = y1 = 0;
    places.clear();
    colours.clear();
    pointsStale = false;
}

void MergedPictures::add(int chunk, const ChunkPicture &p)
{
    if (p.width <= 0 || p.height <= 0 || p.x < 0 || p.y < 0 || p.x + p.width > w || p.y + p.height > h)
        return;
    for (int y = 0; y < p.height; ++y) {
        const std::size_t at =
            static_cast<std::size_t>(p.y + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(p.x);
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
        keepNearer(depth.data() + at, colour.data() + at, owner.data() + at, p.depth.data() + from,
                   p.colour.data() + from, chunk, static_cast<std::size_t>(p.width));
    }
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x + p.width);
    y1 = std::max(y1, p.y + p.height);
    pointsStale = true;
}

const std::vector<float> &MergedPictures::points()
{
    makePoints();
    return places;
}

const std::vector<std::uint32_t> &MergedPictures::pointColours()
{
    makePoints();
    return colours;
}

void MergedPictures::makePoints()
{
    if (!pointsStale)
        return;
    pointsStale = false;
    places.clear();
    colours.clear();
    for (int y = y0; y < y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t d = depth[row + static_cast<std::size_t>(x)];
            if (d == kFarthestDepth)
                continue;
            // The depth range is 0..1, so window depth d is 2d - 1.
            places.push_back(2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 1.0f);
            places.push_back(2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 1.0f);
            places.push_back(static_cast<float>(2.0 * (static_cast<double>(d) / kFarthestDepth) - 1.0));
            colours.push_back(colour[row + static_cast<std::size_t>(x)]);
        }
    }
}
