// Writes the benchmark model as a binary STL, so other slicers can be timed on
// exactly the triangles the slicing benchmark uses.
//   lumacast-bench-model OUT.stl [rings]
#include "BenchModels.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.stl [rings]\n", argv[0]);
        return 2;
    }
    const int rings = argc > 2 ? std::atoi(argv[2]) : 158;
    if (rings < 3 || rings > 4000) {
        std::fprintf(stderr, "rings must be 3..4000\n");
        return 2;
    }
    const benchmodels::Mesh mesh = benchmodels::noisySphere(rings);
    if (!benchmodels::writeBinaryStl(mesh, QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu triangles, %zu vertices\n", mesh.faces.size(), mesh.vertices.size());
    return 0;
}
