// Pillar list of one model: copies, the support buffer and the conversions
// between the world and the model's own frame.
#include "PillarSupportManager.h"

#include "ByteBufferReader.h"
#include "ByteBufferWriter.h"
#include "FiniteChecks.h"

#include <cmath>

namespace {
// Same value as in the file loader, so a pillar restored from a buffer gets the same box as one
// restored from a file.
constexpr float restoredBoxGrow = -0.03f;

void readVector(ByteBufferReader &r, Vector3D<float> &v)
{
    r.readFloat(v.x);
    r.readFloat(v.y);
    r.readFloat(v.z);
}

void writeVector(ByteBufferWriter &w, const Vector3D<float> &v)
{
    w.writeFloat(v.x);
    w.writeFloat(v.y);
    w.writeFloat(v.z);
}
} // namespace

// Swapping with an empty temporary also releases the memory, which items.clear() would keep
// reserved.
void PillarSupportManager::clear() { std::vector<PillarSupportItem>().swap(items); }

void PillarSupportManager::clone(PillarSupportManager *target) const
{
    if (!target || target == this)
        return;
    target->spacing = spacing;
    target->items = items;
}

// Copies get the record fields only: their meshes are empty and the template fields, such as
// radius and linkedIds, hold defaults. That is enough for makeList to rebuild the boxes.
void PillarSupportManager::cloneBasic(PillarSupportManager *target) const
{
    if (!target || target == this)
        return;
    std::vector<PillarSupportItem> copies(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        copyPillarRecordFields(items[i], copies[i]);
    target->spacing = spacing;
    target->items.swap(copies);
}

// The field order must match writeRecord exactly: 12 floats, 16 doubles and 3 floats give 48 + 128
// + 12 = 188 bytes. Read results are not checked here, so callers make sure that a whole record is
// available.
void PillarSupportManager::readRecord(const char *record, PillarSupportItem &item)
{
    ByteBufferReader r(record, recordSize);
    readVector(r, item.position);
    readVector(r, item.base);
    readVector(r, item.modelInnerPosition);
    readVector(r, item.modelPosition);
    for (double &e : item.modelMatrix.m)
        r.readDouble(e);
    r.readFloat(item.width);
    r.readFloat(item.depth);
    r.readFloat(item.height);
}

void PillarSupportManager::writeRecord(char *record, const PillarSupportItem &item)
{
    ByteBufferWriter w(record, recordSize);
    writeVector(w, item.position);
    writeVector(w, item.base);
    writeVector(w, item.modelInnerPosition);
    writeVector(w, item.modelPosition);
    for (double e : item.modelMatrix.m)
        w.writeDouble(e);
    w.writeFloat(item.width);
    w.writeFloat(item.depth);
    w.writeFloat(item.height);
}

int PillarSupportManager::calcSupportBufSize() const { return 8 + recordSize * static_cast<int>(items.size()); }

// *buf must be null or come from new[], because it is freed first. The caller owns the new array
// and releases it with delete[].
void PillarSupportManager::getSupportBuf(char **buf, int &len) const
{
    delete[] * buf;
    len = calcSupportBufSize();
    *buf = new char[static_cast<size_t>(len)]();
    ByteBufferWriter w(*buf, len);
    // The leading count leaves out its own four bytes. One pillar makes 196 bytes and a count of
    // 192, from which cloneFromBuffer gets (192 - 4) / 188 = 1 record.
    w.writeInt32(len - 4);
    w.writeFloat(spacing);
    for (const PillarSupportItem &item : items) {
        writeRecord(*buf + w.position(), item);
        w.skip(recordSize);
    }
}

// The old pillars are dropped even when p is null or len is too short. With 4 to 7 bytes only the
// spacing is taken.
void PillarSupportManager::cloneFromBuffer(const char *p, int len)
{
    clear();
    if (!p || len < 4)
        return;
    ByteBufferReader r(p, len);
    r.readFloat(spacing);
    if (len < 8)
        return;
    // Division drops an incomplete last record: len 400 gives 396 / 188 = 2, and the remaining 20
    // bytes are ignored.
    const int n = (len - 4) / recordSize;
    items.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PillarSupportItem &item = items[static_cast<size_t>(i)];
        readRecord(p + 4 + recordSize * i, item);
        item.makeVertices(item.base, restoredBoxGrow);
        item.makeNormals();
    }
}

void PillarSupportManager::makeList()
{
    for (PillarSupportItem &item : items) {
        item.makeVertices(item.base, restoredBoxGrow);
        // The transform converts item.position along with the vertices, so the stored value is set
        // aside and put back. Otherwise each call would alter the pillar's position.
        const Vector3D<float> kept = item.position;
        item.position = item.base;
        transformSupportsToModel(item, false, true, item.modelInnerPosition, item.modelPosition, item.modelMatrix,
                                 restoredBoxGrow);
        item.position = kept;
    }
}

bool PillarSupportManager::transformSupportsToModel(PillarSupportItem &item, bool build, bool normals,
                                                    const Vector3D<float> &c, const Vector3D<float> &p,
                                                    const Matrix4<double> &m, float grow)
{
    Matrix4<double> inverse;
    // Tested before anything is changed, so a failure leaves position and mesh as they were.
    if (!finiteInverse(m, inverse))
        return false;
    // Must come before the conversion, while position is still in world coordinates.
    if (build)
        item.makeVertices(item.position, grow);
    // The order undoes toWorld step by step. With a unit matrix, p.x = 10 and c.x = 2, world x 15
    // becomes 15 - 10 - 2 = 3, and toWorld returns 3 + 2 + 10 = 15.
    auto toLocal = [&](Vector3D<float> &v) {
        v -= p;
        v.Multiple4(inverse.m);
        v -= c;
    };
    toLocal(item.position);
    for (Vector3D<float> &v : item.vertices)
        toLocal(v);
    // Rebuilt from the converted vertices, since the matrix may turn or stretch the faces.
    if (normals)
        item.makeNormals();
    return true;
}

// Needs no inverse, so it cannot fail. Only position and the vertices are converted; base and the
// trunk and contact points keep their values.
void PillarSupportManager::transformSupportsToAbsolute(PillarSupportItem &item, bool build, bool normals,
                                                       const Vector3D<float> &c, const Vector3D<float> &p,
                                                       const Matrix4<double> &m, float grow)
{
    if (build)
        item.makeVertices(item.position, grow);
    auto toWorld = [&](Vector3D<float> &v) {
        v += c;
        v.Multiple4(m.m);
        v += p;
    };
    toWorld(item.position);
    for (Vector3D<float> &v : item.vertices)
        toWorld(v);
    if (normals)
        item.makeNormals();
}

// A field added to the record has to be added here, in readRecord and in writeRecord, and
// recordSize must grow with it.
void copyPillarRecordFields(const PillarSupportManager::PillarSupportItem &from,
                            PillarSupportManager::PillarSupportItem &to)
{
    to.position = from.position;
    to.base = from.base;
    to.modelInnerPosition = from.modelInnerPosition;
    to.modelPosition = from.modelPosition;
    to.modelMatrix = from.modelMatrix;
    to.width = from.width;
    to.depth = from.depth;
    to.height = from.height;
}
