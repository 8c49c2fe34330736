/*
 * Writes a mesh and its pillars as STL, as text or binary. forEachFacet walks both sources and
 * hands each triangle to the writer that SaveFile chose, so the two formats carry the same facets
 * in the same order. The results of the single writes are not looked at; commit at the end decides
 * whether the export succeeded.
 */
#include "model/MeshFileWriter.h"
#include "model/ModelMesh.h"
#include "model/STLFile.h"

#include <cstring>

namespace {

struct Facet
{
    Vector3D<float> normal;
    Vector3D<float> corners[3];
};

Facet makeFacet(const Vector3D<float> &a, const Vector3D<float> &b, const Vector3D<float> &c)
{
    Facet facet;
    facet.corners[0] = a;
    facet.corners[1] = b;
    facet.corners[2] = c;
    // The normal follows the corner order by the right-hand rule: (0,0,0), (1,0,0), (0,1,0) gives
    // +z. Swapping two corners turns the facet over.
    facet.normal = (b - a).Cross(c - a).Normalize();
    return facet;
}

void writeAsciiFacet(MeshFileWriter &out, const Facet &facet)
{
    out.append("  facet normal ");
    out.appendTriple(facet.normal, 6);
    out.append("    outer loop\n");
    for (const Vector3D<float> &corner : facet.corners) {
        out.append("      vertex ");
        out.appendTriple(corner, 6);
    }
    out.append("    endloop\n");
    out.append("  endfacet\n");
}

// Twelve floats and two attribute bytes make the 50-byte record that the binary reader counts
// with.
void writeBinaryFacet(MeshFileWriter &out, const Facet &facet)
{
    const auto put = [&](const Vector3D<float> &v) {
        out.appendFloatLE(v.x);
        out.appendFloatLE(v.y);
        out.appendFloatLE(v.z);
    };
    put(facet.normal);
    for (const Vector3D<float> &corner : facet.corners)
        put(corner);
    const char attribute[2] = {0, 0};
    out.append(attribute, 2);
}

// Calls visit for every facet: the mesh's faces, then the pillars' triangles
// taken to world coordinates by the model's matrix.
template <typename Visit>
void forEachFacet(const ModelMesh &mesh, std::size_t faceCount, const StlPillarFacets &pillars, Visit visit)
{
    const std::vector<TriangleFace> &faces = *mesh.GetFacesVecPtr();
    const std::vector<Vector3D<float>> &vertices = *mesh.GetVerticesVecPtr();
    for (std::size_t f = 0; f < faceCount; ++f) {
        const TriangleFace &t = faces[f];
        visit(makeFacet(vertices[static_cast<std::size_t>(t.index[0])], vertices[static_cast<std::size_t>(t.index[1])],
                        vertices[static_cast<std::size_t>(t.index[2])]));
    }
    // A mesh without faces is written without pillars as well. The total in SaveFile applies the
    // same rule, and the two must change together.
    if (faceCount == 0)
        return;
    const auto toWorld = [&](const Vector3D<float> &v) {
        // The shifts come before the matrix, since pillar vertices are stored relative to the
        // model's centre and inner position.
        Vector3D<float> p = v + pillars.modelCenter + pillars.innerPosition;
        p.Multiple4(pillars.modelMatrix.m);
        return p;
    };
    for (const std::vector<Vector3D<float>> *pillar : pillars.pillarVertices) {
        if (!pillar)
            continue;
        // Corners after the last whole triangle are ignored: 8 corners give 2 facets, the same
        // number as the 8 / 3 in pillarFacetCount.
        const std::size_t whole = pillar->size() - pillar->size() % 3;
        for (std::size_t k = 0; k < whole; k += 3)
            visit(makeFacet(toWorld((*pillar)[k]), toWorld((*pillar)[k + 1]), toWorld((*pillar)[k + 2])));
    }
}

// Has to agree with what forEachFacet visits, null entries included, because the count goes into
// the file before the facets do.
std::size_t pillarFacetCount(const StlPillarFacets &pillars)
{
    std::size_t count = 0;
    for (const std::vector<Vector3D<float>> *pillar : pillars.pillarVertices) {
        if (pillar)
            count += pillar->size() / 3;
    }
    return count;
}

} // namespace

bool STLFile::SaveFile(QString path, const ModelMesh &mesh, const StlPillarFacets &pillars, bool binary)
{
    std::size_t faceCount = 0;
    if (!exportableFaceCount(mesh, faceCount))
        return false;
    MeshFileWriter out(path);
    if (!out.open())
        return false;
    if (binary) {
        const std::size_t total = faceCount + (faceCount > 0 ? pillarFacetCount(pillars) : 0);
        if (total > 0xffffffffu)
            return false; // the count field holds 32 bits
        char header[80];
        std::memset(header, 0, sizeof(header));
        const char title[] = "Binary STL exported by Lumacast";
        // Copied without its terminator, the rest of the 80 bytes staying zero. The title must not
        // begin with "solid", or LoadFile would try the file as text first.
        std::memcpy(header, title, sizeof(title) - 1);
        out.append(header, sizeof(header));
        out.appendUInt32LE(static_cast<unsigned int>(total));
        forEachFacet(mesh, faceCount, pillars, [&](const Facet &facet) { writeBinaryFacet(out, facet); });
    } else {
        out.append("solid model\n");
        forEachFacet(mesh, faceCount, pillars, [&](const Facet &facet) { writeAsciiFacet(out, facet); });
        out.append("endsolid model\n");
    }
    return out.commit();
}
