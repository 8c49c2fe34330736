// Support records: the support buffer, the support file and the copies.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "OwnedBuffer.h"
#include "model/AxisRotation.h"
#include "model/PillarSupportManager.h"

namespace pillar_support_manager_test {

using V = Vector3D<float>;
using Item = PillarSupportManager::PillarSupportItem;

namespace {
// The four points take twelve consecutive values from seed, so seed 1 gives 1 to 12, and width,
// depth and height differ from each other. A field written at the wrong place then shows up as a
// wrong number. Fields outside the stored record, such as hasTrunk, keep their defaults.
Item recordItem(float seed)
{
    Item item;
    item.position = V(seed, seed + 1, seed + 2);
    item.base = V(seed + 3, seed + 4, seed + 5);
    item.modelInnerPosition = V(seed + 6, seed + 7, seed + 8);
    item.modelPosition = V(seed + 9, seed + 10, seed + 11);
    item.modelMatrix.SetMatrix3(worldAxisRotation(2, 30));
    item.width = 2;
    item.depth = 3;
    item.height = 7;
    return item;
}

std::string supportBuffer(const PillarSupportManager &m)
{
    return takeBuffer([&](char **buf, int &len) { m.getSupportBuf(buf, len); });
}

// Copies the bytes instead of casting the pointer, because an offset need not be aligned for the
// type. Nothing checks the range, so a test asserts the buffer size before it reads.
int32_t int32At(const std::string &s, size_t offset)
{
    int32_t v = 0;
    std::memcpy(&v, s.data() + offset, 4);
    return v;
}

template <typename T>
T valueAt(const std::string &s, size_t offset)
{
    T v{};
    std::memcpy(&v, s.data() + offset, sizeof(T));
    return v;
}

// Compares just the eight fields held in a stored record; vertices, hasTrunk and the rest are left
// to the caller. Exact equality fits because the numbers are stored as their bits.
void expectSameRecord(const Item &a, const Item &b)
{
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.modelInnerPosition, b.modelInnerPosition);
    EXPECT_EQ(a.modelPosition, b.modelPosition);
    EXPECT_EQ(a.modelMatrix, b.modelMatrix);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.height, b.height);
}
} // namespace

TEST(PillarSupportManager, EmptyManagerWritesEightBytes)
{
    PillarSupportManager m;
    const std::string buf = supportBuffer(m);
    // The buffer holds a 4-byte length and then the spacing. The length counts what follows it, so
    // with no pillars it is 4, and 4.0 is the spacing a new manager starts with.
    ASSERT_EQ(buf.size(), 8u);
    EXPECT_EQ(int32At(buf, 0), 4);
    EXPECT_EQ(valueAt<float>(buf, 4), 4.0f);
}

TEST(PillarSupportManager, RecordLayoutIsExact)
{
    PillarSupportManager m;
    m.spacing = 1.5f;
    m.items.push_back(recordItem(1));
    char *buf = new char[3];
    int len = 0;
    m.getSupportBuf(&buf, len); // frees the old array
    const std::string s(buf, static_cast<size_t>(len));
    delete[] buf;
    // One record takes 12 floats, 16 doubles and 3 floats: 48 + 128 + 12 = 188 bytes. The length
    // field and the spacing add 8, giving 196, while the stored length leaves out its own 4 bytes
    // and reads 192.
    ASSERT_EQ(len, 196);
    EXPECT_EQ(int32At(s, 0), 192);
    EXPECT_EQ(valueAt<float>(s, 4), 1.5f);
    const size_t r = 8;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(valueAt<float>(s, r + 4 * i), 1.0f + i) << i;
    const Matrix4<double> &matrix = m.items[0].modelMatrix;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(valueAt<double>(s, r + 48 + 8 * i), matrix.m[i]) << i;
    EXPECT_EQ(valueAt<float>(s, r + 176), 2.0f);
    EXPECT_EQ(valueAt<float>(s, r + 180), 3.0f);
    EXPECT_EQ(valueAt<float>(s, r + 184), 7.0f);
}

TEST(PillarSupportManager, BufferRoundTripRebuildsBoxPillars)
{
    PillarSupportManager m;
    m.spacing = 2.5f;
    m.items = {recordItem(1), recordItem(20)};
    m.items[0].hasTrunk = true;
    std::string buf = supportBuffer(m) + "extra"; // bytes after the last record are ignored
    // cloneFromBuffer starts at the spacing, so the leading length is skipped. Of the 385 bytes
    // passed, 4 + 2 * 188 = 380 are used, and the last 5 cannot form a record.
    const int len = static_cast<int>(buf.size()) - 4;

    PillarSupportManager back;
    back.items.push_back(recordItem(99));
    back.cloneFromBuffer(buf.data() + 4, len);
    EXPECT_EQ(back.spacing, 2.5f);
    ASSERT_EQ(back.items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        expectSameRecord(back.items[i], m.items[i]);
        // Vertices are not in the record but rebuilt from it: a box has 12 triangles of 3 corners,
        // hence 36.
        EXPECT_EQ(back.items[i].vertices.size(), 36u);
        EXPECT_EQ(back.items[i].normals.size(), 36u);
    }
    EXPECT_FALSE(back.items[0].hasTrunk);
}

TEST(PillarSupportManager, ShortBuffersGiveNoPillars)
{
    // The explicit length of 7 is needed because the first byte is zero and would end a plain C
    // string at once.
    const std::string spacing("\x00\x00\x20\x40xyz", 7); // 2.5f then three stray bytes
    struct Case
    {
        int len;
        float spacing;
    };
    // Below 4 bytes there is no whole spacing and the default 4.0 stays; from 4 on it is read as
    // 2.5. In each case the old pillar goes.
    const Case cases[] = {{-5, 4.0f}, {0, 4.0f}, {3, 4.0f}, {4, 2.5f}, {7, 2.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.len);
        PillarSupportManager m;
        m.items.push_back(recordItem(1));
        // An array of exactly len bytes lets a memory checker catch a read past the end; a
        // negative length gets an empty array.
        std::unique_ptr<char[]> exact(new char[c.len > 0 ? static_cast<size_t>(c.len) : 0]);
        if (c.len > 0)
            std::memcpy(exact.get(), spacing.data(), static_cast<size_t>(c.len));
        m.cloneFromBuffer(exact.get(), c.len);
        EXPECT_TRUE(m.items.empty());
        EXPECT_EQ(m.spacing, c.spacing);
    }
}

TEST(PillarSupportManager, BinaryFileRoundTripKeepsWidthAndDepthApart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("supports.bin");
    PillarSupportManager m;
    m.spacing = 3.0f;
    m.items = {recordItem(1), recordItem(5)};
    ASSERT_TRUE(m.saveFile(path, false));
    // Unlike the buffer, the file has no length field: its 8 bytes of header are the spacing and
    // the pillar count, so two pillars give 384 bytes.
    EXPECT_EQ(QFile(path).size(), 8 + 2 * 188);

    PillarSupportManager back;
    ASSERT_TRUE(back.loadFile(path));
    EXPECT_EQ(back.spacing, 3.0f);
    ASSERT_EQ(back.items.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        expectSameRecord(back.items[i], m.items[i]);
    EXPECT_EQ(back.items[1].width, 2.0f);
    EXPECT_EQ(back.items[1].depth, 3.0f);
    EXPECT_EQ(back.items[1].vertices.size(), 36u);
}

TEST(PillarSupportManager, TextFileListsTheRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("supports.txt");
    PillarSupportManager m;
    m.spacing = 2.5f;
    Item item;
    item.position = V(1, 2, 3);
    item.base = V(0.5f, 0, -1);
    item.width = 1;
    item.depth = 2;
    item.height = 12.25f;
    m.items.push_back(item);
    ASSERT_TRUE(m.saveFile(path, true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "2.5\n1\nitem# 0\n(1, 2, 3)(0.5, 0, -1)\n(0, 0, 0)(0, 0, 0)\n"
              "( 1.000 0.000 0.000 0.000; 0.000 1.000 0.000 0.000; 0.000 0.000 1.000 0.000; "
              "0.000 0.000 0.000 1.000\n1 2 12.25\n");
}

TEST(PillarSupportManager, DamagedFilesAreRefusedAndKeepThePillars)
{
    QTemporaryDir dir;
    auto writeFile = [&](const QString &name, const std::string &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return dir.filePath(name);
    };
    auto header = [](float spacing, int32_t count) {
        std::string s(8, '\0');
        std::memcpy(&s[0], &spacing, 4);
        std::memcpy(&s[4], &count, 4);
        return s;
    };
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    // The second case claims two records but has room for one. The huge count times 188 does not
    // fit in 32 bits, so a size check done in int would overflow.
    const Case cases[] = {
        {"shorter than its header", std::string("\x00\x00", 2)},
        {"count larger than the records", header(1.0f, 2) + std::string(188, '\0')},
        {"huge count", header(1.0f, 0x7fffffff)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PillarSupportManager m;
        m.items.push_back(recordItem(1));
        EXPECT_FALSE(m.loadFile(writeFile("bad.bin", c.bytes)));
        // A refused file must leave both the list and the spacing as they were, so loadFile has to
        // judge the size before it changes either.
        EXPECT_EQ(m.items.size(), 1u);
        EXPECT_EQ(m.spacing, 4.0f);
    }

    PillarSupportManager m;
    m.items.push_back(recordItem(1));
    EXPECT_FALSE(m.loadFile(dir.filePath("missing.bin")));
    EXPECT_EQ(m.items.size(), 1u);
    // A count of zero or below reads as an empty list.
    EXPECT_TRUE(m.loadFile(writeFile("none.bin", header(6.0f, -3))));
    EXPECT_TRUE(m.items.empty());
    EXPECT_EQ(m.spacing, 6.0f);
    EXPECT_FALSE(m.saveFile(dir.filePath("no/such/folder/s.bin"), false));
}

TEST(PillarSupportManager, CopiesAreDeepOrBasic)
{
    PillarSupportManager m;
    m.spacing = 1.25f;
    Item item = recordItem(1);
    item.makeVertices(item.base, 0);
    item.makeNormals();
    item.hasTrunk = true;
    item.contactPoint = V(1, 1, 1);
    item.linkedIds = {3, 4};
    m.items.push_back(item);

    PillarSupportManager full;
    m.clone(&full);
    EXPECT_EQ(full.spacing, 1.25f);
    ASSERT_EQ(full.items.size(), 1u);
    EXPECT_EQ(full.items[0].vertices, item.vertices);
    EXPECT_EQ(full.items[0].linkedIds, item.linkedIds);
    EXPECT_TRUE(full.items[0].hasTrunk);

    PillarSupportManager basic;
    // The two old pillars show that cloneBasic replaces the list. It carries over the record
    // fields alone, so vertices, trunk flag, contact point and brace start all come out at their
    // defaults.
    basic.items = {recordItem(7), recordItem(8)};
    m.cloneBasic(&basic);
    EXPECT_EQ(basic.spacing, 1.25f);
    ASSERT_EQ(basic.items.size(), 1u);
    expectSameRecord(basic.items[0], item);
    EXPECT_TRUE(basic.items[0].vertices.empty());
    EXPECT_FALSE(basic.items[0].hasTrunk);
    EXPECT_EQ(basic.items[0].contactPoint, V());
    EXPECT_EQ(basic.items[0].braceVertexBegin, 65536);

    m.clear();
    EXPECT_TRUE(m.items.empty());
    EXPECT_EQ(m.spacing, 1.25f);
}

} // namespace pillar_support_manager_test
