/*
 * Checks the binary print file by writing it with ICodeEncoder and reading it back with a small
 * independent reader. The reader tests the header, unscrambles the body with a key made from the
 * file's size, and splits it into marker and command records that the tests compare one by one. A
 * run writes the statistics records with zero values first, then its content, and postProcess puts
 * the real values in. Further tests cover record sizes, the key itself and what happens to an
 * existing target.
 */
#include "slice/BinaryPrintFileFormat.h"
#include "slice/ICodeEncoder.h"

#include "PrintFileTestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace icode_encoder_test {

namespace {

// One record as the reader sees it.
struct Record
{
    // Marker records fill markerCode and markerValue; command records fill command, code and
    // either params or text. The other fields keep their defaults, so a marker without a value
    // compares as 0.
    bool marker = false;
    int markerCode = 0;
    double markerValue = 0; // layer number or float value
    char command = 0;
    int code = 0;
    std::vector<std::pair<char, double>> params;
    std::string text; // M117
    // Length in the file, including the leading bytes and the NUL after a text.
    size_t bytes = 0;
};

bool isBinaryPrintFile(const QByteArray &file)
{
    using namespace BinaryPrintFile;
    // The size is tested first so that memcmp never reads past the end. A header with no body does
    // not count as a print file.
    return static_cast<size_t>(file.size()) > HeaderSize && std::memcmp(file.constData(), Magic, MagicSize) == 0 &&
           std::memcmp(file.constData() + MagicSize, PRINTGUID, SignatureSize) == 0;
}

// A small reader: unscrambles the body with the key of the file's size and
// splits it into records; stops at the first malformed or short record.
// The records of a binary print file, the first `limit` of them at most.
std::vector<Record> readRecords(const QByteArray &file, bool *complete = nullptr,
                                std::size_t limit = std::numeric_limits<std::size_t>::max())
{
    using namespace BinaryPrintFile;
    std::vector<Record> records;
    // Set to false before any work, so each early return below reports an incomplete read without
    // further code.
    if (complete)
        *complete = false;
    if (!isBinaryPrintFile(file))
        return records;
    // mid makes a copy, so unscrambling in place leaves the caller's file unchanged.
    QByteArray body = file.mid(HeaderSize);
    // The key comes from the size of the whole file, header included, not from that of the body.
    // The same routine that scrambles also restores the bytes.
    scramble(body.data(), static_cast<size_t>(body.size()), makeKey(static_cast<std::uint64_t>(file.size())), 0);
    const auto *b = reinterpret_cast<const unsigned char *>(body.constData());
    const size_t n = static_cast<size_t>(body.size());
    size_t p = 0;
    // Low byte first: the bytes A1 0F give 0x0FA1 = 4001.
    auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
    auto f32 = [&](size_t at) {
        // The top byte is widened before the shift, because as an int a value of 128 or more would
        // be shifted into the sign bit.
        std::uint32_t bits = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
        float f;
        std::memcpy(&f, &bits, 4);
        return static_cast<double>(f);
    };
    while (p < n && records.size() < limit) {
        Record r;
        const size_t start = p;
        // The first byte tells the two kinds of record apart: the marker value, or else a word
        // count.
        if (b[p] == MarkerRecord) {
            if (p + 2 > n)
                return records;
            r.marker = true;
            r.markerCode = b[p + 1];
            p += 2;
            // These three markers carry a four-byte value and take 6 bytes; the others end after
            // their code, at 2 bytes.
            if (r.markerCode == LayerStart || r.markerCode == LineWidth || r.markerCode == LayerHeight) {
                if (p + 4 > n)
                    return records;
                if (r.markerCode == LayerStart) {
                    std::int32_t v;
                    std::uint32_t bits = b[p] | (b[p + 1] << 8) | (b[p + 2] << 16) | (std::uint32_t(b[p + 3]) << 24);
                    std::memcpy(&v, &bits, 4);
                    r.markerValue = v;
                } else {
                    r.markerValue = f32(p);
                }
                p += 4;
            }
        } else {
            // The count includes the command word itself, so a count of 4 means three parameters.
            // Count, letter and two-byte code make up the first 4 bytes.
            const int count = b[p];
            if (count > MaxWordCount || p + 4 > n)
                return records;
            // Letters are stored as their distance from 64, so G is 7, M is 13 and T is 20.
            r.command = static_cast<char>(b[p + 1] + 64);
            if (r.command != 'G' && r.command != 'M' && r.command != 'T')
                return records;
            r.code = u16(p + 2);
            p += 4;
            if (r.command == 'M' && r.code == 117) {
                // The text of M117 has no length field; it runs up to a NUL. A body that ends
                // before the NUL is a short record.
                while (p < n && b[p] != 0)
                    r.text += static_cast<char>(b[p++]);
                if (p >= n)
                    return records;
                ++p;
            } else {
                for (int i = 1; i < count; ++i) {
                    if (p + 1 > n)
                        return records;
                    const char letter = static_cast<char>(b[p] + 64);
                    // T is a two-byte integer and every other parameter a four-byte float, so with
                    // its letter a parameter takes 3 or 5 bytes.
                    const size_t size = letter == 'T' ? 2 : 4;
                    if (p + 1 + size > n)
                        return records;
                    r.params.emplace_back(letter, letter == 'T' ? u16(p + 1) : f32(p + 1));
                    p += 1 + size;
                }
            }
        }
        r.bytes = p - start;
        records.push_back(r);
    }
    if (complete)
        *complete = p >= n;
    return records;
}

// Writes the five statistics records that postProcess later fills in; without them it returns
// false. They take 9 + 4 * 12 = 57 bytes, the figure used in the file size check further down.
void writeStatistics(ICodeEncoder &enc)
{
    enc.encodeArgCodeToBuffer("M4001 F0.0");
    for (int t = 1; t <= 2; ++t)
        enc.encodeArgCodeToBuffer("M4002 T%d F0.0", t);
    for (int t = 1; t <= 2; ++t)
        enc.encodeArgCodeToBuffer("M4003 T%d F0.0", t);
}

} // namespace

TEST(ICodeEncoder, WrittenFileReadsBackRecordByRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("part.lcp");
    ICodeEncoder enc;
    ASSERT_TRUE(enc.setFilename(path.toStdString()));
    writeStatistics(enc);
    enc.encodeArgCodeToBuffer(";Layer count: 2");
    enc.encodeArgCodeToBuffer(";LAYER:%d", 7);
    enc.encodeArgCodeToBuffer(";TYPE:WALL-OUTER");
    enc.encodeArgCodeToBuffer(";TYPE:DOWN-FILL");
    enc.encodeArgCodeToBuffer(";TYPE:travel");
    enc.encodeArgCodeToBuffer(";WIDTH:%.3f", 0.05);
    // One call may hold several lines: this one gives a height marker and nothing for the comment.
    enc.encodeArgCodeToBuffer(";HEIGHT:0.1\n;a comment that is dropped");
    enc.g01Encode(0, 12.5f, 7.25f, 0, 9000, true, true, false, true);
    // Taken up two calls later: with true as first argument, the X, Y and Z in the text are
    // replaced by these positions, so x5 y6 z7 is stored as 1.5, 2.5, 3.5.
    enc.currentX = 1.5f;
    enc.currentY = 2.5f;
    enc.currentZ = 3.5f;
    enc.encodeCodeToBuffer(false, "G1 X5 Y6 Z7 E0.5");
    enc.encodeCodeToBuffer(true, "g1 x5 y6 z7 ;then Y8");
    enc.encodeCodeToBuffer(false, "T1");
    enc.encodeCodeToBuffer(false, ("M117 " + std::string(300, 'm') + " ignored").c_str());
    // A line without a command letter gives no record, which is why the total below is 19.
    enc.encodeCodeToBuffer(false, "X1 Y2");
    // Unlike in the text form, M4101 stays a command here, and its D value is not stored.
    enc.encodeCodeToBuffer(false, "M4101 D0.3;x");
    enc.encodeArgCodeToBuffer(";End GCode");
    double used[2] = {1.5, 2.5};
    double cost[2] = {0.25, 0.75};
    // In this encoder postProcess also finishes the file, as no call to finishFile follows before
    // it is read.
    ASSERT_TRUE(enc.postProcess(3600.0f, used, cost, 0));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"part.lcp"});

    bool complete = false;
    const std::vector<Record> r = readRecords(readAll(path), &complete);
    ASSERT_TRUE(complete);
    ASSERT_EQ(r.size(), 19u);

    // The order in the file: total time, used amounts of both materials, then both costs.
    const double stats[5] = {3600, 1.5, 2.5, 0.25, 0.75};
    const int codes[5] = {4001, 4002, 4002, 4003, 4003};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].command, 'M');
        EXPECT_EQ(r[i].code, codes[i]);
        ASSERT_FALSE(r[i].params.empty());
        EXPECT_EQ(r[i].params.back().first, 'F');
        EXPECT_DOUBLE_EQ(r[i].params.back().second, stats[i]) << i;
    }
    EXPECT_EQ(r[2].params.front(), std::make_pair('T', 2.0));

    // The markers in the order written, starting with the layer count line. Width and height are
    // compared as floats, because 0.05 stored in four bytes is not the double 0.05.
    const struct
    {
        int code;
        double value;
    } markers[] = {{253, 0}, {1, 7}, {8, 0}, {16, 0}, {0, 0}, {3, 0.05f}, {5, 0.1f}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(r[5 + i].marker) << i;
        EXPECT_EQ(r[5 + i].markerCode, markers[i].code) << i;
        EXPECT_DOUBLE_EQ(r[5 + i].markerValue, markers[i].value) << i;
    }

    // F, X and Y: count 4, 19 bytes, unshifted plate coordinates.
    EXPECT_EQ(r[12].command, 'G');
    EXPECT_EQ(r[12].code, 0);
    EXPECT_EQ(r[12].bytes, 19u);
    EXPECT_EQ(r[12].params, (std::vector<std::pair<char, double>>{{'F', 9000}, {'X', 12.5}, {'Y', 7.25}}));
    EXPECT_EQ(r[13].params, (std::vector<std::pair<char, double>>{{'X', 5}, {'Y', 6}, {'Z', 7}, {'E', 0.5}}));
    EXPECT_EQ(r[14].params, (std::vector<std::pair<char, double>>{{'X', 1.5}, {'Y', 2.5}, {'Z', 3.5}}));
    EXPECT_EQ(r[15].command, 'T');
    EXPECT_EQ(r[15].code, 1);
    EXPECT_EQ(r[16].code, 117);
    // The text is cut at 255 characters, so the rest of the 300 and the word after them are lost.
    EXPECT_EQ(r[16].text, std::string(255, 'm'));
    EXPECT_EQ(r[17].code, 4101);
    EXPECT_TRUE(r[17].params.empty());
    EXPECT_EQ(r[18].markerCode, 254);
}

TEST(ICodeEncoder, ExactRecordSizes)
{
    ICodeEncoder enc;
    struct Case
    {
        const char *text;
        size_t bytes;
    };
    // The sizes follow from 4 bytes for a command, 3 for a T parameter and 5 for any other. "G1
    // F600 X1 Y2" takes 4 + 3 * 5 = 19, "M4002 T1 F0.0" takes 4 + 3 + 5 = 12, and "M117 hi" takes
    // 4 + 2 + 1 = 7. Dropped lines take 0.
    const Case cases[] = {
        {"G1 F600 X1 Y2", 19},
        {"G28", 4},
        {"M4002 T1 F0.0", 12},
        {";LAYER:3", 6},
        {";TYPE:FILL", 2},
        {";WIDTH:0.1", 6},
        {";comment", 0},
        {"M117", 5},
        {"M117 hi", 7},
        {"Q5", 0},
        {"", 0},
        {"G1 X1\nG1 Y2", 18},
    };
    for (const Case &c : cases)
        EXPECT_EQ(enc.getCodeBufferLength(false, c.text), c.bytes) << c.text;
    EXPECT_EQ(enc.getCodeBufferLength(false, ("M117 " + std::string(1000, 'x')).c_str()), 4u + 255u + 1u);
    EXPECT_EQ(enc.getArgCodeBufferLength("G1 X%d Y%d", 1, 2), 14u);

    std::string many = "G1";
    // More parameters than a record can hold: of the 150 only the first 99 are counted, as the
    // command word takes one place.
    for (int i = 0; i < 150; ++i)
        many += " X1";
    EXPECT_EQ(enc.getCodeBufferLength(false, many.c_str()), 1u + 3u + 99u * 5u);
}

TEST(ICodeEncoder, BodySpanningSeveralBlocksReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.lcp");
    ICodeEncoder enc;
    ASSERT_TRUE(enc.setFilename(path.toStdString()));
    writeStatistics(enc);
    const int moves = 500000; // 24 bytes each: more than one 10 MiB block
    // X and Y together encode the index i, and both are whole numbers a float holds exactly, so a
    // lost or shifted move is visible in the values read back.
    for (int i = 0; i < moves; ++i)
        enc.g01Encode(1, static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0.5f, 600, true, true, true, true);
    ASSERT_TRUE(enc.postProcess(12.0f, nullptr, nullptr, 0));

    const QByteArray file = readAll(path);
    EXPECT_EQ(static_cast<size_t>(file.size()), BinaryPrintFile::HeaderSize + 57u + 24u * moves);
    bool complete = false;
    const std::vector<Record> r = readRecords(file, &complete);
    ASSERT_TRUE(complete);
    ASSERT_EQ(r.size(), static_cast<size_t>(5 + moves));
    EXPECT_DOUBLE_EQ(r[0].params.back().second, 12.0);
    // The first and last move, and two just past the first 10 MiB: move 436906 starts at body byte
    // 57 + 24 * 436906 = 10485801, and 10 MiB is 10485760.
    for (int i : {0, 436906, 436907, moves - 1}) {
        const Record &m = r[5 + i];
        ASSERT_EQ(m.params.size(), 4u) << i;
        EXPECT_EQ(m.params[1].second, i % 1000) << i;
        EXPECT_EQ(m.params[2].second, i / 1000) << i;
    }

    // One more byte changes the key: the body no longer decodes as written.
    QByteArray longer = file;
    longer.append('\0');
    // Five records are enough to judge by; the limit keeps the reader from working through
    // megabytes of nonsense.
    const std::vector<Record> garbled = readRecords(longer, nullptr, 5);
    // Wrongly decoded bytes may still look like records, so the test only asks that the first is
    // not the expected M4001 with one parameter.
    EXPECT_TRUE(garbled.size() < 5 || garbled[0].code != 4001 || garbled[0].params.size() != 1);
}

TEST(ICodeEncoder, HeaderDecidesTheForm)
{
    using namespace BinaryPrintFile;
    QByteArray header(Magic, MagicSize);
    header.append(reinterpret_cast<const char *>(PRINTGUID), SignatureSize);
    EXPECT_FALSE(isBinaryPrintFile(header)); // exactly 29 bytes
    EXPECT_TRUE(isBinaryPrintFile(header + "x"));
    QByteArray wrongSignature = header + "x";
    // A single flipped bit must be enough for the header to be refused.
    wrongSignature[20] = static_cast<char>(wrongSignature[20] ^ 1);
    EXPECT_FALSE(isBinaryPrintFile(wrongSignature));
    EXPECT_FALSE(isBinaryPrintFile("G28 Z0\nG28\n"));
}

TEST(ICodeEncoder, KeyFollowsTheFileSize)
{
    using namespace BinaryPrintFile;
    // With size 0 nothing is added, so the key shows its base: the two tables interleaved, one on
    // the even places and one on the odd.
    const Key k0 = makeKey(0);
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(k0[2 * j], PRINTGUID[j]);
        EXPECT_EQ(k0[2 * j + 1], XORPREKEY[j]);
    }
    // The eight bytes of this size all differ, which shows where each one goes. The lowest, 8, is
    // added to key bytes 0, 8, 16 and 24, the next, 7, to bytes 1, 9 and so on, wrapping at 256.
    const Key k1 = makeKey(0x0102030405060708ull);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(k1[k], static_cast<std::uint8_t>(k0[k] + (8 - k % 8))) << k;
    // 1000 and 1001 differ only in their lowest byte, so only every eighth key byte changes.
    const Key a = makeKey(1000);
    const Key b = makeKey(1001);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(a[k] != b[k], k % 8 == 0) << k;
}

TEST(ICodeEncoder, UnfinishedOrClearedFileNeverReplacesTheTarget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.lcp");
    {
        // The block closes the file, so the old content is on disk before the encoder gets the
        // same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    {
        ICodeEncoder enc;
        ASSERT_TRUE(enc.setFilename(path.toStdString()));
        enc.encodeArgCodeToBuffer("G28");
    } // deleted before it was finished
    EXPECT_EQ(readAll(path), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.lcp"});

    ICodeEncoder enc;
    ASSERT_TRUE(enc.setFilename(path.toStdString()));
    enc.encodeArgCodeToBuffer("G28");
    enc.clearFile(); // a failed or stopped run
    EXPECT_FALSE(enc.isOpen());
    EXPECT_EQ(readAll(path), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.lcp"});
    // After this refusal the same encoder must still accept a valid path, as the next call shows.
    EXPECT_FALSE(enc.setFilename(dir.filePath("missing/x.lcp").toStdString()));

    // Without the statistics records the file is still finished, but reported.
    ASSERT_TRUE(enc.setFilename(path.toStdString()));
    enc.encodeArgCodeToBuffer("G28");
    // The result is false because there are no records to put the statistics into; the file with
    // its one G28 is still readable afterwards.
    EXPECT_FALSE(enc.postProcess(1.0f, nullptr, nullptr, 0));
    EXPECT_TRUE(enc.finishFile());
    bool complete = false;
    const auto records = readRecords(readAll(path), &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, 28);
}

} // namespace icode_encoder_test
