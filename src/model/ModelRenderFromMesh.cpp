// A model made from an existing mesh, and the split of a model into the
// pieces of its mesh that share no edge.
#include "ModelRender.h"

#include <algorithm>
#include <cmath>

// Builds models from mesh data already in memory and cuts a mesh into connected pieces. Loading
// copies the mesh or a subset of its faces, writes the source's placement into the vertices, and
// starts a fresh placement around the result. For a split, findPieces floods from face to face
// across shared edges with partAddFaceWalk; one splitModel turns the face lists into bare meshes,
// the other runs them through loadModelFromMesh so that each piece stays where it was.
void ModelRender::loadModelFromMesh(const ModelRender *source, const ModelMesh &from, const std::vector<int> *faces)
{
    filename.clear();
    selected = false;
    selectionOrder = -1;

    // The old mesh goes before the copy is made, so from must not be this model's own mesh.
    delete mesh;
    mesh = faces ? from.ClonePartMesh(*faces) : from.Clone();
    faceCount = mesh->GetFaceNum();
    vertexCount = mesh->GetVertexNum();

    if (source) {
        extruder = source->extruder;
        // The placement is now part of the vertices, so position, scale and matrices are reset
        // below; otherwise it would be applied twice.
        mesh->Transform(source->modelMatrix, source->position, source->innerPosition);
        globalRotation = source->globalRotation;
    } else {
        extruder = 0;
        globalRotation = Vector3D<float>();
    }
    position = Vector3D<float>();
    rotation = Vector3D<float>();
    scale = Vector3D<float>(1.0f, 1.0f, 1.0f);
    innerPosition = Vector3D<float>();
    modelMatrix.SetIdentity();
    rotationMatrix.SetIdentity();

    for (int i = 0; i < 3; ++i) {
        clipPlaneEnabled[i] = false;
        clipPlaneReversed[i] = false;
        clipPlaneEquation[i] = Vector4D<double>();
    }
    clipPlanePos = Vector3D<double>();
    delete[] extensionTail;
    extensionTail = nullptr;
    extensionTailLen = 0;

    mesh->GetMeshVerticesSequence(transformedVertices);

    if (source) {
        BoundingBox box;
        for (const Vector3D<float> &v : transformedVertices)
            box.include(v);
        // Splits the location in two: innerPosition centres the vertices and position carries them
        // back. Vertices from x = 10 to 30 give c.x = 20, a box from -10 to 10 and position 20. An
        // empty mesh uses zero, as its box was never extended.
        const Vector3D<float> c = transformedVertices.empty() ? Vector3D<float>() : box.middle();
        innerPosition = -c;
        if (!transformedVertices.empty()) {
            box.minX -= c.x;
            box.maxX -= c.x;
            box.minY -= c.y;
            box.maxY -= c.y;
            box.minZ -= c.z;
            box.maxZ -= c.z;
            box.buildCornersFromExtents();
        }
        orignBoundingBox = box;
        modelCenter = orignBoundingBox.middle();
        position = c;
        updateGLMatAndBoundingBox(true);
    } else {
        makeBoundingBoxOriginal(&orignBoundingBox);
        modelCenter = orignBoundingBox.middle();
        updateGLMatAndBoundingBox(false);
        boundingBox = orignBoundingBox;
        if (std::fabs(modelCenter.x) > 1e-6f || std::fabs(modelCenter.y) > 1e-6f || std::fabs(modelCenter.z) > 1e-6f) {
            makeModelCenter();
            // Moves by the opposite of innerPosition, so that the two shifts cancel and centring
            // does not displace the mesh.
            translationModel(-innerPosition.x, -innerPosition.y, -innerPosition.z);
        }
    }

    pillarManager.clear();
    setClipPlane(boundingBox.maxX + 10.0f, boundingBox.maxY + 10.0f, boundingBox.maxZ + 10.0f);
    resetScissorWithModel();
}

// "a/b.stl" with k = 2 becomes "a/b_part2.stl"; "dir.v1/model" with k = 0 becomes
// "dir.v1/model_part0".
std::string ModelRender::partFilename(const std::string &name, int k)
{
    const std::string part = "_part" + std::to_string(k);
    const size_t separator = name.find_last_of("/\\");
    const size_t dot = name.find_last_of('.');
    // A dot inside a folder name is not an extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return name + part;
    return name.substr(0, dot) + part + name.substr(dot);
}

void ModelRender::partAddFaceWalk(std::vector<int> &piece, const int &face, const TriangleFace *faceVertices,
                                  const EdgeHash &edges, std::map<int, bool> &visited, std::vector<int> &stack)
{
    piece.push_back(face);
    for (int k = 0; k < 3; ++k) {
        const unsigned long long a = static_cast<unsigned int>(faceVertices->index[k]);
        const unsigned long long b = static_cast<unsigned int>(faceVertices->index[(k + 1) % 3]);
        // The smaller index goes into the upper half, so both directions of an edge give one key:
        // 7 to 3 and 3 to 7 are (3 << 32) | 7. The edge map has to use the same layout.
        const unsigned long long key = a < b ? ((a << 32) | b) : ((b << 32) | a);
        const auto edge = edges.edgeHashSet.find(key);
        if (edge == edges.edgeHashSet.end())
            continue;
        for (int neighbour : edge->second.faces) {
            bool &seen = visited[neighbour];
            if (!seen) {
                // Marked when stacked, not when taken off, so a face shared over several edges is
                // stacked once.
                seen = true;
                stack.push_back(neighbour);
            }
        }
    }
}

namespace {
// Face lists of the connected pieces; empty when the mesh is one piece.
std::vector<std::vector<int>> findPieces(const ModelMesh *mesh)
{
    std::vector<std::vector<int>> pieces;
    if (!mesh)
        return pieces;
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    const int faceNum = std::min<int>(mesh->GetFaceNum(), static_cast<int>(faces.size()));
    if (faceNum <= 0)
        return pieces;
    // A mesh read without topology has no edge map: make one for the walk.
    EdgeHash local;
    const EdgeHash *edges = mesh->GetEdgeMapPtr();
    if (edges->edgeHashSet.empty()) {
        ModelMesh::BuildEdgeMap(local, faces);
        edges = &local;
    }
    std::map<int, bool> visited;
    std::vector<int> stack;
    for (int i = 0; i < faceNum; ++i) {
        if (visited[i])
            continue;
        std::vector<int> piece;
        stack.assign(1, i);
        visited[i] = true;
        while (!stack.empty()) {
            const int f = stack.back();
            stack.pop_back();
            // Drops indices from the edge map that have no entry in the face list, before they are
            // used to read it.
            if (f < 0 || f >= faceNum)
                continue;
            ModelRender::partAddFaceWalk(piece, f, &faces[f], *edges, visited, stack);
        }
        // The first walk reached every face, so there is nothing to split. Faces that touch at a
        // corner alone do not connect.
        if (static_cast<int>(piece.size()) == faceNum)
            return {};
        pieces.push_back(std::move(piece));
    }
    return pieces;
}
} // namespace

// Appends to both lists in step, so entry k of one belongs to entry k of the other. The caller
// owns the new meshes.
void ModelRender::splitModel(const ModelMesh *from, std::vector<ModelMesh *> &pieces,
                             std::vector<std::vector<int>> &pieceFaces)
{
    for (std::vector<int> &piece : findPieces(from)) {
        pieces.push_back(from->ClonePartMesh(piece));
        pieceFaces.push_back(std::move(piece));
    }
}

void ModelRender::splitModel(std::vector<ModelRender *> &pieces) const
{
    const std::vector<std::vector<int>> found = findPieces(mesh);
    for (size_t k = 0; k < found.size(); ++k) {
        ModelRender *piece = new ModelRender();
        // Passing this model as the source gives the piece its extruder and its place in the
        // scene.
        piece->loadModelFromMesh(this, *mesh, &found[k]);
        piece->setFilename(partFilename(filename, static_cast<int>(k)));
        pieces.push_back(piece);
    }
}
