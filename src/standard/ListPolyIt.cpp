/*
 * Walks a linked list of points as a closed ring and converts polygons to such lists and back.
 * Stepping never rests on end(), so p() can be read after any step, provided the list is not
 * empty.
 */
#include "ListPolyIt.h"

namespace geom {

ListPolyIt &ListPolyIt::operator++()
{
    ++it;
    if (it == poly->end())
        it = poly->begin();
    return *this;
}

ListPolyIt &ListPolyIt::operator--()
{
    // begin() has no predecessor, so the step goes through end() to reach the last point.
    if (it == poly->begin())
        it = poly->end();
    --it;
    return *this;
}

ListPolyIt ListPolyIt::next() const
{
    ListPolyIt result(*this);
    ++result;
    return result;
}

ListPolyIt ListPolyIt::prev() const
{
    ListPolyIt result(*this);
    --result;
    return result;
}

void ListPolyIt::convertPolygonToList(ConstPolygonRef polygon, ListPolygon &result)
{
    for (const Point &p : polygon)
        result.push_back(p);
}

void ListPolyIt::convertListPolygonToPolygon(const ListPolygon &list, PolygonRef polygon)
{
    for (const Point &p : list)
        polygon.add(p);
}

void ListPolyIt::convertPolygonsToLists(const Polygons &polygons, ListPolygons &result)
{
    for (const ClipperLib::Path &path : polygons.paths) {
        // The list is created in place first and then filled, which avoids copying it.
        result.emplace_back();
        convertPolygonToList(ConstPolygonRef(path), result.back());
    }
}

void ListPolyIt::convertListPolygonsToPolygons(const ListPolygons &lists, Polygons &polygons)
{
    if (polygons.paths.size() < lists.size())
        polygons.paths.resize(lists.size());
    for (size_t i = 0; i < lists.size(); ++i) {
        // Cleared because the conversion only appends; paths beyond lists.size() keep their
        // points.
        polygons.paths[i].clear();
        convertListPolygonToPolygon(lists[i], PolygonRef(polygons.paths[i]));
    }
}

ListPolyIt ListPolyIt::insertPointNonDuplicate(const ListPolyIt before, const ListPolyIt after, const Point point)
{
    if (point == before.p())
        return before;
    if (point == after.p())
        return after;
    ListPolygon &list = after.getPoly();
    // Inserting in front of after also works across the wrap: if after is the first point, the new
    // one becomes the list's head. Existing list iterators stay valid.
    return ListPolyIt(list, list.insert(after.getIt(), point));
}

} // namespace geom
