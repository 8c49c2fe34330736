#pragma once

// Centre lines of a narrow region (one outline with its holes), printed as
// single-line thin walls. The centre lines come from the Voronoi diagram of the
// region's boundary segments.

#include <polyclipping/clipper.hpp>

#include <boost/polygon/point_data.hpp>
#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>

#include <functional>
#include <set>
#include <vector>

class PolygonMedialAxis
{
public:
    using Point2D = boost::polygon::point_data<long long>;
    using Segment2D = boost::polygon::segment_data<long long>;
    using Diagram = boost::polygon::voronoi_diagram<double>;
    using Edge = Diagram::edge_type;
    using Cell = Diagram::cell_type;

    PolygonMedialAxis() = default;
    PolygonMedialAxis(const PolygonMedialAxis &) = delete;
    PolygonMedialAxis &operator=(const PolygonMedialAxis &) = delete;

    // minLength: shorter chains are dropped, and a polyline whose ends are
    // closer than this counts as closed. joinWidth: free ends are stretched by
    // this, and crossings within half of it from an end join polylines.
    void SetWidth(double minLength, double joinWidth);

    // Appends the loop's segments as a closed ring.
    void AddLines(const ClipperLib::Path &loop);

    // Builds the diagram and appends the chained centre lines to lines.
    void RunVoronoi(ClipperLib::Paths &lines);

    // Clips, joins and stretches lines inside polygons (outline, then holes).
    void PostProcess(ClipperLib::Paths &lines, const ClipperLib::Paths &polygons) const;

    const std::vector<Segment2D> &inputSegments() const { return segments; }
    const Diagram &voronoiDiagram() const { return diagram; }

    // The input segment a cell was built from.
    Segment2D retrieve_segment(const Cell &cell) const;

private:
    void process_edge_neighbors(const Edge &e, ClipperLib::Path *line);
    bool is_valid_edge(const Edge &) const { return true; }
    void dropUnusableSegments();

    std::vector<Segment2D> segments;
    std::set<const Edge *, std::less<const Edge *>> edges;
    std::vector<Point2D> pointSites;
    Diagram diagram;
    double minLength = 0.0;
    double joinWidth = 0.0;
};
