/*
 * Writes path sets to disk as text or as an SVG picture. Both DumpPolygonsToSVG overloads only
 * pair their paths with a colour and a closed flag; writeSvg then passes over the sets twice,
 * first for the common bounds and then to draw, so all sets share one scale. Each dump is built
 * completely in memory and handed to AtomicFileWriter in one call, whose result is returned.
 */
#include "slice/PolygonDebugDump.h"

#include "standard/AtomicFileWriter.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double kSpanPixels = 1500.0;
constexpr double kMarginPixels = 50.0;

// Borrows the caller's paths, which must stay alive until writeSvg returns.
struct PathSet
{
    const ClipperLib::Paths *paths;
    bool closed;
    const char *colour;
};

// Numbers as SVG reads them: QByteArray::number writes a decimal point
// whatever the user's locale.
QByteArray number(double v) { return QByteArray::number(v, 'f', 2); }

bool writeSvg(const std::vector<PathSet> &sets, const QString &fileName)
{
    // The bounds start inside out, so the first point replaces all four, and minX > maxX
    // afterwards means that there was no point at all.
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const PathSet &set : sets) {
        for (const ClipperLib::Path &path : *set.paths) {
            for (const ClipperLib::IntPoint &p : path) {
                minX = std::min(minX, static_cast<double>(p.X));
                maxX = std::max(maxX, static_cast<double>(p.X));
                minY = std::min(minY, static_cast<double>(p.Y));
                maxY = std::max(maxY, static_cast<double>(p.Y));
            }
        }
    }
    const bool empty = minX > maxX;
    const double extent = empty ? 0.0 : std::max(maxX - minX, maxY - minY);
    // An extent of 3000 x 1000 gives a scale of 0.5 and a picture of 1600 x 600 with the margins.
    // A single point has no extent and keeps scale 1, which avoids dividing by zero.
    const double scale = extent > 0.0 ? kSpanPixels / extent : 1.0;
    const double width = (empty ? 0.0 : (maxX - minX) * scale) + 2 * kMarginPixels;
    const double height = (empty ? 0.0 : (maxY - minY) * scale) + 2 * kMarginPixels;

    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                     number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " +
                     number(height) + "\">\n";
    for (const PathSet &set : sets) {
        for (const ClipperLib::Path &path : *set.paths) {
            if (path.empty())
                continue;
            // An SVG polygon draws the line back to its first point by itself, so the path need
            // not repeat that point.
            svg += set.closed ? "<polygon" : "<polyline";
            svg += " fill=\"none\" stroke=\"";
            svg += set.colour;
            svg += "\" stroke-width=\"1\" points=\"";
            for (std::size_t i = 0; i < path.size(); ++i) {
                // Mirrored vertically: the picture's y grows downwards.
                const double x = kMarginPixels + (static_cast<double>(path[i].X) - minX) * scale;
                const double y = kMarginPixels + (maxY - static_cast<double>(path[i].Y)) * scale;
                if (i > 0)
                    svg += ' ';
                svg += number(x) + ',' + number(y);
            }
            svg += "\"/>\n";
        }
    }
    svg += "</svg>\n";
    return AtomicFileWriter::writeWhole(fileName, svg);
}

} // namespace

bool printPoly(const ClipperLib::Path &line, int n)
{
    // Large enough for the longest entry: two 64-bit numbers of up to 20 characters, five of
    // punctuation and the terminator make 46.
    char text[64];
    std::snprintf(text, sizeof text, "line size:%d\n", static_cast<int>(line.size()));
    QByteArray bytes(text);
    for (const ClipperLib::IntPoint &p : line) {
        std::snprintf(text, sizeof text, "(%lld, %lld),", static_cast<long long>(p.X), static_cast<long long>(p.Y));
        bytes += text;
    }
    return AtomicFileWriter::writeWhole(QString::asprintf("polyline-%d.dat", n), bytes);
}

bool DumpPolygonsToSVG(const ClipperLib::Paths &polygons, const QString &fileName)
{
    return writeSvg({{&polygons, true, "#1f5fbf"}}, fileName);
}

bool DumpPolygonsToSVG(const ClipperLib::Paths &polygons, const ClipperLib::Paths &lines, const QString &fileName)
{
    return writeSvg({{&polygons, true, "#1f5fbf"}, {&lines, false, "#d03020"}}, fileName);
}
