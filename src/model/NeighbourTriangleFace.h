#pragma once

// The triangles across the edges (0,1), (1,2) and (2,0) of one triangle; -1 where none.
struct NeighbourTriangleFace
{
    int face[3] = {-1, -1, -1};
};
