#pragma once
// A position in a polygon held as a linked list of points; stepping wraps around.
#include "GeomTypes.h"
#include "polygon.h"
#include <list>
#include <vector>

namespace geom {

using ListPolygon = std::list<Point>;
using ListPolygons = std::vector<ListPolygon>;

class ListPolyIt
{
public:
    ListPolyIt(ListPolygon &polygon, ListPolygon::iterator position) : poly(&polygon), it(position) {}

    const Point &p() const { return *it; }
    ListPolygon::iterator getIt() const { return it; }
    ListPolygon &getPoly() const { return *poly; }
    bool operator==(const ListPolyIt &other) const { return poly == other.poly && it == other.it; }
    bool operator!=(const ListPolyIt &other) const { return !(*this == other); }

    ListPolyIt &operator++();
    ListPolyIt &operator--();
    ListPolyIt next() const;
    ListPolyIt prev() const;
    // Removes this point from the list; the iterator must not be used afterwards.
    void remove() const { poly->erase(it); }

    static void convertPolygonToList(ConstPolygonRef polygon, ListPolygon &result);
    static void convertListPolygonToPolygon(const ListPolygon &list, PolygonRef polygon);
    static void convertPolygonsToLists(const Polygons &polygons, ListPolygons &result);
    static void convertListPolygonsToPolygons(const ListPolygons &lists, Polygons &polygons);
    // Inserts point between before and after unless it repeats either of them.
    static ListPolyIt insertPointNonDuplicate(const ListPolyIt before, const ListPolyIt after, const Point point);

private:
    ListPolygon *poly;
    ListPolygon::iterator it;
};

} // namespace geom
