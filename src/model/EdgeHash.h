#pragma once

#include "model/EdgeInfo.h"

#include <cstdint>
#include <map>

// Edge map of a mesh, keyed (lower vertex << 32) | higher vertex so that
// iteration visits edges by lower vertex, then by higher vertex.
struct EdgeHash
{
    std::map<unsigned long long, EdgeInfo> edgeHashSet;

    static unsigned long long Key(int a, int b)
    {
        const int lo = a < b ? a : b;
        const int hi = a < b ? b : a;
        return (static_cast<unsigned long long>(static_cast<std::uint32_t>(lo)) << 32) | static_cast<std::uint32_t>(hi);
    }
};
