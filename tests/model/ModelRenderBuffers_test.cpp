// The model and extension byte buffers: exact layout, round trips and
// rejection of inconsistent buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ModelTestMeshes.h"
#include "OwnedBuffer.h"

namespace model_render_buffers_test {

using namespace modeltest;

namespace {
// Little-endian byte string built field by field.
struct Bytes
{
    std::string s;
    // Appends the value's bytes as they lie in memory, so the string is little-endian only on a
    // little-endian machine. The field's width is sizeof(T), which is why the named wrappers fix
    // the type. Returning *this lets a layout be written as one chain.
    template <typename T>
    Bytes &put(T v)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        s.append(raw, sizeof(T));
        return *this;
    }
    Bytes &i32(int32_t v) { return put(v); }
    Bytes &f32(float v) { return put(v); }
    Bytes &f64(double v) { return put(v); }
    Bytes &u8(uint8_t v) { return put(v); }
    Bytes &vec(const V &v) { return f32(v.x).f32(v.y).f32(v.z); }
    Bytes &text(const std::string &t)
    {
        s += t;
        return *this;
    }
    Bytes &zeros(int n)
    {
        s.append(static_cast<size_t>(n), '\0');
        return *this;
    }
};

// Two triangles forming the unit square at z = 0.
std::vector<V> squareSoup() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }

// The model fills in a buffer pointer and a length through the callback, and the bytes come back
// as a string that tests can compare, cut and patch.
std::string modelBuffer(const ModelRender &m)
{
    return takeBuffer([&](char **buf, int &len) { m.getModelBuf(buf, len); });
}

std::string extensionBuffer(const ModelRender &m)
{
    return takeBuffer([&](char **buf, int &len) { m.getExtensionBuf(buf, len); });
}

// Overwrites bytes in place without a bounds check: offset + sizeof(T) must lie within the string.
template <typename T>
void poke(std::string &s, size_t offset, T v)
{
    std::memcpy(&s[offset], &v, sizeof(T));
}

// The square with a name, an extruder, clip-plane flags and a scale.
std::unique_ptr<ModelRender> namedScaledModel()
{
    auto m = modelFromSoup(squareSoup());
    m->setFilename("/data/parts/gear.stl");
    m->setExtruder(3);
    m->toggleClipPlaneEnable(1, true);
    m->toggleClipPlaneReverse(2, true);
    // The arguments are added to the present scale, so x goes from 1 to 2 and the stored scale is
    // (2, 1, 1).
    m->scaleModel(1, 0, 0);
    return m;
}

// A model with something in every field the buffers carry.
std::unique_ptr<ModelRender> richModel()
{
    auto m = namedScaledModel();
    m->rotateXModel(10);
    m->translationModel(20, 0, 0);
    PillarSupportManager::PillarSupportItem item;
    item.base = V(20.5f, 0.5f, -6);
    // This position does not match the base. It is written to the buffer as it stands, but loading
    // works it out again from the base, which the round trip relies on.
    item.position = V(1, 2, 3);
    item.modelInnerPosition = m->getModelInnerPosition();
    item.modelPosition = m->getModelPosition();
    item.modelMatrix = m->getModelMatrix();
    item.width = 2;
    item.depth = 3;
    item.height = 5;
    m->getPillarManager().items.push_back(item);
    m->getPillarManager().spacing = 2.5f;
    return m;
}

// Whole buffers of a rich model with a 4-byte tail appended to the extension.
void richBuffers(std::string &model, std::string &ext)
{
    auto m = richModel();
    model = modelBuffer(*m);
    ext = extensionBuffer(*m) + "TAIL";
    // The leading count covers everything after itself, so it has to grow with the tail: 248 bytes
    // in all give a count of 244. With the old count the tail would lie outside the counted part.
    poke<int32_t>(ext, 0, static_cast<int32_t>(ext.size() - 4));
}
} // namespace

TEST(ModelRenderBuffers, ModelBufferLayoutIsExact)
{
    auto m = namedScaledModel();
    // 205 fixed bytes, 8 for the name and 48 for each of the two triangles make 309. The count at
    // the front leaves out its own 4 bytes, hence 305.
    ASSERT_EQ(m->calcModelBufSize(), 309);

    Bytes b;
    b.i32(305).i32(8).text("gear.stl").u8(0);
    // The buffers are compared byte by byte, so the sign of zero matters: -0.0f equals 0.0f as a
    // number but differs from it in the sign bit.
    b.vec(V(0.5f, 0.5f, 0)).vec(V(-0.5f, -0.5f, -0.0f)).vec(V(2, 1, 1)); // inner = -centre
    // Each plane lies 10 beyond the square's largest coordinates 1, 1 and 0. The x value is 11 and
    // not 11.5, so it comes from the box before scaling.
    b.f64(11).f64(11).f64(10);
    // Three enable flags with plane 1 on, three reverse flags with plane 2 on, then the extruder
    // number 3 and a last byte of 0.
    b.u8(0).u8(1).u8(0).u8(0).u8(0).u8(1).u8(3).u8(0);
    const double linear[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (double e : linear)
        b.f64(e);
    // Each triangle takes 48 bytes: 12 zero bytes and three corners. The corners are the unscaled
    // ones of the soup, since the scale is carried by the matrix alone.
    b.zeros(12).vec(V(0, 0, 0)).vec(V(1, 0, 0)).vec(V(0, 1, 0));
    b.zeros(12).vec(V(1, 0, 0)).vec(V(1, 1, 0)).vec(V(0, 1, 0));
    EXPECT_EQ(modelBuffer(*m), b.s);
}

TEST(ModelRenderBuffers, ModelBufferKeepsOnlyTheFileName)
{
    struct Case
    {
        const char *filename;
        const char *written;
    };
    // Either kind of slash separates folders, and the last one of either kind decides where the
    // name begins. For "parts/" nothing would follow the slash, so the text is kept whole.
    const Case cases[] = {
        {"/data/parts/gear.stl", "gear.stl"}, {"parts\\gear.stl", "gear.stl"}, {"a\\b/gear.stl", "gear.stl"},
        {"a/b\\gear.stl", "gear.stl"},        {"gear.stl", "gear.stl"},        {"parts/", "parts/"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filename);
        ModelRender m;
        m.setFilename(c.filename);
        const std::string buf = modelBuffer(m);
        int32_t n = 0;
        // The name length follows the 4-byte total count, and the name itself starts at offset 8.
        std::memcpy(&n, buf.data() + 4, 4);
        ASSERT_EQ(n, static_cast<int32_t>(std::strlen(c.written)));
        EXPECT_EQ(buf.substr(8, static_cast<size_t>(n)), c.written);
        // A model without triangles still writes the 205 fixed bytes: two counts (8), one byte
        // after the name, three vectors (36), three doubles (24), eight flag bytes and the matrix
        // (128).
        EXPECT_EQ(buf.size(), static_cast<size_t>(n) + 205);
    }
}

TEST(ModelRenderBuffers, ExtensionBufferLayoutIsExact)
{
    auto m = modelFromSoup(squareSoup());
    m->rotateXModel(10);
    ASSERT_EQ(m->calcExtensionBufSize(), 56);
    Bytes b;
    // 24 bytes are two faces of three 4-byte indices. The total is 4 + 24 for the faces, 4 + 4 for
    // the supports and 4 + 12 for the rotation, which is 52.
    b.i32(52).i32(24);
    // The six soup corners share four vertices: corners 1 and 3 are both vertex 1, corners 2 and 5
    // are both vertex 2, and corner 4 is the new vertex 3.
    for (int index : {0, 1, 2, 1, 3, 2})
        b.i32(index);
    // With no pillars the support block holds just the spacing, so its length is 4. The rotation
    // block holds the angles in degrees.
    b.i32(4).f32(4.0f).i32(12).vec(V(10, 0, 0));
    EXPECT_EQ(extensionBuffer(*m), b.s);
}

TEST(ModelRenderBuffers, RoundTripKeepsTheModel)
{
    // richBuffers builds its own model from the same steps, so this second one serves as the
    // reference for what was written.
    auto m = richModel();
    std::string model, ext;
    richBuffers(model, ext);

    ModelRender back;
    ASSERT_TRUE(back.loadModelFromBuffers(model.data(), static_cast<int>(model.size()), ext.data(),
                                          static_cast<int>(ext.size())));
    EXPECT_EQ(back.getFilename(), "gear.stl");
    EXPECT_EQ(back.getModelPosition(), m->getModelPosition());
    EXPECT_EQ(back.getModelInnerPosition(), m->getModelInnerPosition());
    EXPECT_EQ(back.getModelScale(), m->getModelScale());
    EXPECT_EQ(back.getModelMatrix(), m->getModelMatrix());
    // The model buffer has fields for position, scale and matrix but none for these angles, so
    // they are compared with a tolerance while the stored values must match exactly.
    expectNear(back.getModelRotation(), m->getModelRotation());
    EXPECT_EQ(back.getModelGlobalRotation(), V(10, 0, 0));
    EXPECT_EQ(back.getExtruder(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.getClipPlaneEnableState(i), m->getClipPlaneEnableState(i));
        EXPECT_EQ(back.getClipPlaneReverseState(i), m->getClipPlaneReverseState(i));
        EXPECT_EQ(back.getModelClipPlaneEquation(i), m->getModelClipPlaneEquation(i));
    }
    EXPECT_FALSE(back.isSelected());
    EXPECT_EQ(back.getModelFaceCount(), 2);
    EXPECT_EQ(back.getModelVertexNum(), 4);

    // Byte-exact: the model buffer comes back unchanged, and the extension
    // buffer up to the pillar position (rebuilt from its base) and after it.
    EXPECT_EQ(modelBuffer(back), model);
    const std::string again = extensionBuffer(back);
    ASSERT_EQ(again.size(), ext.size());
    // The pillar record starts at offset 40 and its first 12 bytes are the position, so bytes 40
    // to 51 are the ones left out of the comparison.
    EXPECT_EQ(again.substr(0, 40), ext.substr(0, 40));
    EXPECT_EQ(again.substr(52), ext.substr(52));
    EXPECT_EQ(again.substr(again.size() - 4), "TAIL");

    // The pillar is a box around its base, stored in its own model frame.
    const auto &items = back.getPillarManager().items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(back.getPillarManager().spacing, 2.5f);
    const auto &item = items[0];
    EXPECT_EQ(item.base, V(20.5f, 0.5f, -6));
    EXPECT_EQ(item.width, 2.0f);
    EXPECT_EQ(item.depth, 3.0f);
    // Six sides of two triangles with three corners each.
    ASSERT_EQ(item.vertices.size(), 36u);
    EXPECT_EQ(item.normals.size(), 36u);
    BoundingBox world;
    for (const V &v : item.vertices)
        world.include(back.toWorld(v));
    // The box is drawn in by 0.015 on each side: half the width 2 less 0.015 is 0.985, and half
    // the depth 3 less 0.015 is 1.485. Its height is not reduced, so z runs from -6 to -6 + 5 =
    // -1.
    EXPECT_NEAR(world.minX, 20.5f - 0.985f, 1e-4);
    EXPECT_NEAR(world.maxY, 0.5f + 1.485f, 1e-4);
    EXPECT_NEAR(world.minZ, -6.0f, 1e-4);
    EXPECT_NEAR(world.maxZ, -1.0f, 1e-4);
    expectNear(back.toWorld(item.position), item.base);
}

TEST(ModelRenderBuffers, ModelBufferAloneRebuildsTheTriangles)
{
    auto m = richModel();
    const std::string model = modelBuffer(*m);
    ModelRender back;
    // The raw loader takes the bytes after the leading count, hence the + 4 and - 4. A null
    // extension of length 0 is accepted.
    ASSERT_TRUE(back.loadModelFromRawBuf(model.data() + 4, static_cast<int>(model.size() - 4), nullptr, 0));
    EXPECT_EQ(back.getModelFaceCount(), 2);
    EXPECT_EQ(back.getModelVertexNum(), 4);
    // The rotation angles and the pillars travel only in the extension, so they come back empty
    // here. The turn itself is not lost: it is in the matrix, which is why the two boxes below
    // agree.
    EXPECT_EQ(back.getModelGlobalRotation(), V());
    EXPECT_TRUE(back.getPillarManager().items.empty());
    // The vertices are transformed before the box is taken, in the same order for both models.
    back.transformVertices();
    BoundingBox a, b;
    back.makeBoundingBoxTransformed(&a);
    m->transformVertices();
    m->makeBoundingBoxTransformed(&b);
    EXPECT_EQ(a.minX, b.minX);
    EXPECT_EQ(a.maxY, b.maxY);
    EXPECT_EQ(a.maxZ, b.maxZ);
    EXPECT_FALSE(back.loadModelFromRawBuf(nullptr, 10, nullptr, 0));
}

TEST(ModelRenderBuffers, InconsistentBuffersAreRejectedAndChangeNothing)
{
    std::string goodModel, goodExt;
    richBuffers(goodModel, goodExt);
    // Extension offsets: 4 face bytes, 8 indices, 32 support count, 36 spacing,
    // 40 record, 228 rotation count, 232 rotation, 244 tail.
    ASSERT_EQ(goodExt.size(), 248u);
    struct Case
    {
        const char *name;
        bool inModel;
        size_t offset;
        int32_t value;
    };
    // Each case damages one field. A name of 110 fits into the 305 counted bytes, but with the
    // other 201 header bytes it needs 311. A count of 245 is one more than the 244 bytes present.
    // A face block of -12 is a multiple of 12, so its sign must refuse it, and 36 bytes mean three
    // faces against two triangle records.
    const Case cases[] = {
        {"model count past the end", true, 0, 1000},
        {"model count negative", true, 0, -4},
        {"negative name length", true, 4, -1},
        {"name longer than the buffer", true, 4, 100000},
        {"name leaves no room for the header", true, 4, 110},
        {"extension count past the end", false, 0, 245},
        {"negative face block", false, 4, -12},
        {"face block not whole faces", false, 4, 13},
        {"face block past the end", false, 4, 100000},
        {"more faces than records", false, 4, 36},
        {"negative vertex index", false, 8, -1},
        {"negative support block", false, 32, -4},
        {"support block past the end", false, 32, 100000},
        {"negative rotation block", false, 228, -1},
        {"rotation block past the end", false, 228, 1000},
    };
    // One target serves all the cases and is compared with its first state each time, so a change
    // left behind by any refused load shows up.
    auto target = modelFromSoup(cubeSoup(V(1, 2, 3), 4));
    target->setFilename("keep.stl");
    const std::string keptModel = modelBuffer(*target);
    const std::string keptExt = extensionBuffer(*target);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so damage does not add up.
        std::string model = goodModel, ext = goodExt;
        poke<int32_t>(c.inModel ? model : ext, c.offset, c.value);
        // Exact-size heap copies so that any read past the end is caught.
        std::unique_ptr<char[]> mb(new char[model.size()]), eb(new char[ext.size()]);
        std::memcpy(mb.get(), model.data(), model.size());
        std::memcpy(eb.get(), ext.data(), ext.size());
        EXPECT_FALSE(target->loadModelFromBuffers(mb.get(), static_cast<int>(model.size()), eb.get(),
                                                  static_cast<int>(ext.size())));
        EXPECT_EQ(modelBuffer(*target), keptModel);
        EXPECT_EQ(extensionBuffer(*target), keptExt);
    }
}

TEST(ModelRenderBuffers, TruncatedBuffersNeverReadPastTheirEnd)
{
    std::string model, ext;
    richBuffers(model, ext);
    const int modelLen = static_cast<int>(model.size()) - 4;
    for (int len = 0; len <= static_cast<int>(ext.size()) - 4; ++len) {
        // The allocation has exactly len bytes, so a read beyond them leaves the block and a
        // memory checker can report it. For length 0, new still gives a non-null pointer, which is
        // a different case from passing no extension. The result of the load is not tested in this
        // loop.
        std::unique_ptr<char[]> part(new char[static_cast<size_t>(len)]);
        std::memcpy(part.get(), ext.data() + 4, static_cast<size_t>(len));
        ModelRender m;
        m.loadModelFromRawBuf(model.data() + 4, modelLen, part.get(), len);
    }
    for (int len = 0; len <= modelLen; ++len) {
        std::unique_ptr<char[]> part(new char[static_cast<size_t>(len)]);
        std::memcpy(part.get(), model.data() + 4, static_cast<size_t>(len));
        ModelRender m;
        const bool ok = m.loadModelFromRawBuf(part.get(), len, nullptr, 0);
        // The 201 fixed bytes after the count and the 8-byte name are enough. A cut anywhere in
        // the triangle records still loads.
        EXPECT_EQ(ok, len >= 201 + 8) << len;
    }
}

} // namespace model_render_buffers_test
