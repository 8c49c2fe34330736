// The model buffer and the extension buffer: a binary snapshot of one model
// (name, transform, clip planes, extruder, triangles, face indices,
// supports, global rotation and any further bytes), and its reader.
#include "ModelRender.h"

#include "ByteBufferReader.h"
#include "ByteBufferWriter.h"
#include "standard/Quaternion.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

namespace {
// Made up of 4 bytes name length, 1 after the name, 36 for three float vectors, 24 for the clip
// position, 6 flags, 1 extruder, 1 unused and 128 for sixteen doubles. A new field changes this
// sum, the 205 in calcModelBufSize, the writer and the parser together.
constexpr int modelHeaderSize = 201; // bytes after the leading int32, name excluded
// 12 unused bytes followed by three corners of 12 bytes each.
constexpr int faceRecordSize = 48;
constexpr double radiansToDegrees = 57.29577951308232;

// The file name without its folders; the whole name when it has none or
// ends in a separator.
std::string baseName(const std::string &name)
{
    const size_t cut = name.find_last_of("/\\");
    if (cut == std::string::npos || cut + 1 == name.size())
        return name;
    return name.substr(cut + 1);
}

void writeVector(ByteBufferWriter &w, const Vector3D<float> &v)
{
    w.writeFloat(v.x);
    w.writeFloat(v.y);
    w.writeFloat(v.z);
}

void readVector(ByteBufferReader &r, Vector3D<float> &v)
{
    r.readFloat(v.x);
    r.readFloat(v.y);
    r.readFloat(v.z);
}

// Everything the buffers hold, read and checked before the model changes.
struct ParsedBuffers
{
    std::string name;
    Vector3D<float> position, innerPosition, scale;
    Vector3D<double> clipPlanePos;
    bool clipEnabled[3] = {false, false, false};
    bool clipReversed[3] = {false, false, false};
    int extruder = 0;
    Matrix4<double> matrix;
    std::vector<Vector3D<float>> soup;
    bool hasFaceIndices = false;
    std::vector<TriangleFace> faces;
    // supports and tail point into the caller's buffer and own nothing, so they are valid only
    // while that buffer lives.
    const char *supports = nullptr;
    int supportLen = 0;
    bool hasGlobalRotation = false;
    Vector3D<float> globalRotation;
    bool replaceTail = false;
    const char *tail = nullptr;
    int tailLen = 0;
};

// Returns false so that a parser can log and fail in one statement.
bool reject(const char *why)
{
    qCWarning(lcTrace) << "Model buffer rejected:" << why;
    return false;
}

bool parseModel(const char *model, int modelLen, ParsedBuffers &out)
{
    ByteBufferReader r(model, modelLen);
    int32_t n = 0;
    if (!r.readInt32(n))
        return reject("no name length");
    // Compared by subtraction after modelLen is known to be at least 201, so a huge n can't
    // overflow a sum.
    if (n < 0 || modelLen < modelHeaderSize || n > modelLen - modelHeaderSize)
        return reject("name length does not fit");
    const char *nameBytes = r.current();
    // The name ends at the first zero byte, if one comes before n. The skip below still uses n,
    // since the later fields are placed by the stored length.
    const size_t nameLen = n > 0 ? strnlen(nameBytes, static_cast<size_t>(n)) : 0;
    out.name.assign(nameBytes, nameLen);
    r.skip(n + 1);
    readVector(r, out.position);
    readVector(r, out.innerPosition);
    readVector(r, out.scale);
    r.readDouble(out.clipPlanePos.x);
    r.readDouble(out.clipPlanePos.y);
    r.readDouble(out.clipPlanePos.z);
    for (bool &flag : out.clipEnabled) {
        int8_t b = 0;
        r.readInt8(b);
        flag = b > 0;
    }
    for (bool &flag : out.clipReversed) {
        int8_t b = 0;
        r.readInt8(b);
        flag = b > 0;
    }
    int8_t extruder = 0;
    r.readInt8(extruder);
    out.extruder = extruder;
    r.skip(1);
    for (double &e : out.matrix.m)
        r.readDouble(e);
    // The face count isn't stored but follows from the length: with n = 8 and modelLen = 305, (305
    // - 8 - 201) / 48 = 2. Bytes short of a whole record are ignored.
    const int faceCount = (modelLen - n - modelHeaderSize) / faceRecordSize;
    out.soup.resize(static_cast<size_t>(3 * faceCount));
    for (int f = 0; f < faceCount; ++f) {
        // getModelBuf leaves these 12 bytes zero, and they aren't used on loading.
        r.skip(12);
        for (int k = 0; k < 3; ++k)
            readVector(r, out.soup[static_cast<size_t>(3 * f + k)]);
    }
    // The single reads above go unchecked; this one test decides for all of them.
    return r.ok() ? true : reject("model buffer shorter than its records");
}

// Reads the blocks in the order getExtensionBuf writes them: face indices, supports, global
// rotation, then whatever is left as the tail. The buffer may end after the face block or the
// supports, and the missing parts then keep their defaults.
bool parseExtension(const char *ext, int extLen, ParsedBuffers &out)
{
    ByteBufferReader r(ext, extLen);
    int32_t faceBytes = 0;
    if (!r.readInt32(faceBytes))
        return reject("extension buffer too short");
    if (faceBytes < 0 || faceBytes > r.remaining())
        return reject("face block does not fit");
    if (faceBytes > 0) {
        if (faceBytes % 12 != 0)
            return reject("face block is not whole faces");
        const int faceCount = faceBytes / 12;
        // Each indexed face takes its corner positions from the triangle record of the same
        // number, so more faces than records would read past the end of soup.
        if (static_cast<size_t>(faceCount) * 3 > out.soup.size())
            return reject("more face indices than triangle records");
        out.hasFaceIndices = true;
        out.faces.resize(static_cast<size_t>(faceCount));
        for (TriangleFace &face : out.faces)
            for (int k = 0; k < 3; ++k) {
                int32_t index = 0;
                r.readInt32(index);
                // No upper limit is needed, because the loader uses these indices only as keys for
                // renumbering.
                if (index < 0)
                    return reject("negative vertex index");
                face.index[k] = index;
            }
    }
    if (r.remaining() >= 4) {
        int32_t supportLen = 0;
        r.readInt32(supportLen);
        if (supportLen < 0 || supportLen > r.remaining())
            return reject("support block does not fit");
        out.supports = r.current();
        out.supportLen = supportLen;
        r.skip(supportLen);
    }
    int remaining = r.remaining();
    if (remaining >= 4) {
        int32_t rotationBytes = 0;
        r.readInt32(rotationBytes);
        if (rotationBytes < 0 || rotationBytes > remaining - 4)
            return reject("rotation block does not fit");
        if (rotationBytes >= 12) {
            readVector(r, out.globalRotation);
            out.hasGlobalRotation = true;
        }
        remaining -= rotationBytes + 4;
    }
    // Set even when no bytes remain, so that loading an extension without a tail also clears the
    // tail the model had before.
    out.replaceTail = true;
    if (remaining > 0) {
        out.tail = r.current();
        out.tailLen = remaining;
    }
    return r.ok() ? true : reject("extension buffer shorter than its blocks");
}
} // namespace

int ModelRender::calcModelBufSize() const
{
    // 205 is the header's 201 plus the leading int32. An 8-letter name and 2 faces give 8 + 96 +
    // 205 = 309 bytes. getModelBuf writes into exactly this size, so both must use the same base
    // name.
    return static_cast<int>(baseName(filename).size()) + faceRecordSize * faceCount + 205;
}

void ModelRender::getModelBuf(char **buf, int &len) const
{
    // *buf must be null or come from new[], as it is freed first. The caller owns the new array
    // and releases it with delete[].
    delete[] * buf;
    len = calcModelBufSize();
    *buf = new char[static_cast<size_t>(len)]();
    ByteBufferWriter w(*buf, len);
    const std::string name = baseName(filename);
    // The stored length leaves out its own four bytes, which is what loadModelFromBuffers compares
    // with the bytes after it.
    w.writeInt32(len - 4);
    w.writeInt32(static_cast<int32_t>(name.size()));
    w.writeBytes(name.data(), static_cast<int>(name.size()));
    // The array was allocated zeroed, so the skipped byte ends the name with a zero.
    w.skip(1);
    writeVector(w, position);
    writeVector(w, innerPosition);
    writeVector(w, scale);
    w.writeDouble(clipPlanePos.x);
    w.writeDouble(clipPlanePos.y);
    w.writeDouble(clipPlanePos.z);
    for (bool flag : clipPlaneEnabled)
        w.writeInt8(flag ? 1 : 0);
    for (bool flag : clipPlaneReversed)
        w.writeInt8(flag ? 1 : 0);
    // One signed byte on reading, so values from -128 to 127 survive the round trip.
    w.writeInt8(static_cast<int8_t>(extruder & 0xff));
    w.skip(1);
    Matrix4<double> linear;
    // Only the 3x3 rotation part is filled in; the position travels in its own fields above. The
    // loader takes modelMatrix from these sixteen values and rotationMatrix from their 3x3 part.
    linear.SetMatrix3(rotationMatrix);
    for (double e : linear.m)
        w.writeDouble(e);
    if (!mesh || mesh->GetFaceNum() <= 0 || faceCount <= 0)
        return;
    const std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    // Should faceCount exceed the mesh's list, the surplus records stay zero, because the buffer
    // size already counts them.
    const int count = std::min<int>(faceCount, static_cast<int>(faces.size()));
    for (int f = 0; f < count; ++f) {
        w.skip(12);
        for (int k = 0; k < 3; ++k)
            writeVector(w, verts[faces[f].index[k]]);
    }
}

namespace {
// Shared by the size calculation and the writer, so the two can't disagree on how many faces the
// block holds.
int extensionFaceCount(const ModelMesh *mesh, int faceCount)
{
    return (mesh && mesh->GetFaceNum() > 0 && faceCount > 0) ? faceCount : 0;
}
} // namespace

int ModelRender::calcExtensionBufSize() const
{
    // 24 is the leading length, the face block length and the rotation length at 4 bytes each,
    // plus 12 for the rotation.
    return pillarManager.calcSupportBufSize() + 12 * extensionFaceCount(mesh, faceCount) + 24 + extensionTailLen;
}

void ModelRender::getExtensionBuf(char **buf, int &len) const
{
    delete[] * buf;
    len = calcExtensionBufSize();
    *buf = new char[static_cast<size_t>(len)]();
    ByteBufferWriter w(*buf, len);
    const int f = extensionFaceCount(mesh, faceCount);
    w.writeInt32(len - 4);
    w.writeInt32(12 * f);
    if (f > 0) {
        const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
        // Faces past the end of the list are written as zeros, so the block keeps the 12 * f bytes
        // just announced.
        for (int i = 0; i < f; ++i)
            for (int k = 0; k < 3; ++k)
                w.writeInt32(i < static_cast<int>(faces.size()) ? faces[i].index[k] : 0);
    }
    char *supports = nullptr;
    int supportLen = 0;
    // The bytes are copied with no length written here, while parseExtension expects an int32
    // length at this spot. The support buffer must therefore begin with its own, and its size must
    // match calcSupportBufSize.
    pillarManager.getSupportBuf(&supports, supportLen);
    w.writeBytes(supports, supportLen);
    delete[] supports;
    w.writeInt32(12);
    writeVector(w, globalRotation);
    // The tail is passed on byte for byte, so data this class doesn't interpret survives loading
    // and saving.
    if (extensionTail && extensionTailLen > 0)
        w.writeBytes(extensionTail, extensionTailLen);
}

// Strips the leading length from each buffer and passes on the rest. A length smaller than the
// bytes present is accepted and the surplus ignored. The extension is optional, but one that is
// given and doesn't fit fails the whole load.
bool ModelRender::loadModelFromBuffers(const char *modelBuf, int modelBufSize, const char *extensionBuf,
                                       int extensionBufSize, float weldThreshold)
{
    ByteBufferReader m(modelBuf, modelBufSize);
    int32_t modelLen = 0;
    if (!m.readInt32(modelLen) || modelLen < 0 || modelLen > m.remaining())
        return reject("model buffer length does not match its size");
    if (!extensionBuf || extensionBufSize <= 0)
        return loadModelFromRawBuf(modelBuf + 4, modelLen, nullptr, 0, weldThreshold);
    ByteBufferReader e(extensionBuf, extensionBufSize);
    int32_t extensionLen = 0;
    if (!e.readInt32(extensionLen) || extensionLen < 0 || extensionLen > e.remaining())
        return reject("extension buffer length does not match its size");
    return loadModelFromRawBuf(modelBuf + 4, modelLen, extensionBuf + 4, extensionLen, weldThreshold);
}

bool ModelRender::loadModelFromRawBuf(const char *model, int modelLen, const char *extension, int extensionLen,
                                      float weldThreshold)
{
    if (!model)
        return false;
    ParsedBuffers in;
    if (!parseModel(model, modelLen, in))
        return false;
    if (extension && extensionLen > 0 && !parseExtension(extension, extensionLen, in))
        return false;

    // Nothing below returns false, so a rejected buffer leaves the model as it was.
    filename = in.name;
    position = in.position;
    innerPosition = in.innerPosition;
    scale = in.scale;
    clipPlanePos = in.clipPlanePos;
    for (int i = 0; i < 3; ++i) {
        clipPlaneEnabled[i] = in.clipEnabled[i];
        clipPlaneReversed[i] = in.clipReversed[i];
    }
    extruder = in.extruder;
    setClipPlane();
    modelMatrix = in.matrix;
    rotationMatrix = modelMatrix.GetMatrix3();
    // The matrix is what was stored; the rotation angles are derived from it, in degrees.
    const Vector3D<double> angles = Quaternion<double>::Mat3x3ToEuler(rotationMatrix);
    rotation = Vector3D<float>(static_cast<float>(angles.x * radiansToDegrees),
                               static_cast<float>(angles.y * radiansToDegrees),
                               static_cast<float>(angles.z * radiansToDegrees));

    // Pointers into the old mesh end here, including the face pointers in a bucket made by
    // makeGlobalBucket.
    delete mesh;
    mesh = new ModelMesh(weldThreshold);
    if (!in.hasFaceIndices) {
        mesh->PostProcess(&in.soup, true, false, true, true, nullptr, nullptr);
    } else {
        // Vertices numbered by first appearance, positioned from the records.
        std::map<int, int> renumber;
        std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
        std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
        faces = in.faces;
        for (size_t f = 0; f < faces.size(); ++f)
            for (int k = 0; k < 3; ++k) {
                // emplace leaves an existing key alone and returns its entry, so a known index
                // gets its earlier number. Faces (7,3,9) and (3,7,5) become (0,1,2) and (1,0,3)
                // with four vertices. The position comes from the record where the index first
                // appears.
                auto found = renumber.emplace(faces[f].index[k], static_cast<int>(verts.size()));
                if (found.second)
                    verts.push_back(in.soup[3 * f + static_cast<size_t>(k)]);
                faces[f].index[k] = found.first->second;
            }
        // The lists were filled directly, so the counts are set by hand before PostProcess runs
        // without a soup.
        mesh->SetVertexNum(static_cast<int>(verts.size()));
        mesh->SetFaceNum(static_cast<int>(faces.size()));
        mesh->PostProcess(nullptr, false, false, true, true, nullptr, nullptr);
    }
    if (in.supportLen > 0)
        pillarManager.cloneFromBuffer(in.supports, in.supportLen);
    if (in.hasGlobalRotation)
        globalRotation = in.globalRotation;
    if (in.replaceTail) {
        delete[] extensionTail;
        extensionTail = nullptr;
        extensionTailLen = 0;
        if (in.tailLen > 0) {
            // Copied because in.tail points into the caller's buffer.
            extensionTail = new char[static_cast<size_t>(in.tailLen)];
            std::memcpy(extensionTail, in.tail, static_cast<size_t>(in.tailLen));
            extensionTailLen = in.tailLen;
        }
    }

    // faceCount sizes both buffers when saving, so it is taken from the finished mesh and not from
    // the number of records read.
    faceCount = mesh->GetFaceNum();
    vertexCount = mesh->GetVertexNum();
    mesh->GetMeshVerticesSequence(transformedVertices);
    transformUpdate = true;
    transformVertices();
    makeBoundingBoxOriginal(&orignBoundingBox);
    // The centre is the middle of the original box, so that box has to be made first.
    modelCenter = orignBoundingBox.middle();
    updateGLMatAndBoundingBox(false);
    makeBoundingBoxTransformed(&boundingBox);
    selected = false;
    selectionOrder = -1;

    // Each pillar is rebuilt around its base and then placed with the transform stored in the
    // item. Both calls get the same -0.03.
    for (PillarSupportManager::PillarSupportItem &item : pillarManager.items) {
        item.makeVertices(item.base, -0.03f);
        item.position = item.base;
        PillarSupportManager::transformSupportsToModel(item, false, true, item.modelInnerPosition, item.modelPosition,
                                                       item.modelMatrix, -0.03f);
    }
    resetScissorWithModel();
    return true;
}
