// The share of a print file that is moves, which sizes the memory made ready
// for its drawing arrays: none for a file of layer marks alone, one endless
// line or bytes that are no records.
#include "PrintFileFixtures.h"

#include "preview/PrintFileMoveShare.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace print_file_move_share_test {

namespace {
// Writes the bytes to print.lcp in the folder and returns its path. The file is flushed and closed
// when f goes out of scope, so the caller can open it at once; the folder has to outlive the path.
QString write(const QTemporaryDir &dir, const QByteArray &bytes)
{
    QFile f(dir.filePath("print.lcp"));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}
} // namespace

TEST(PrintFileMoveShare, CountsTheBytesOfMoveLinesInTheSample)
{
    // Both lines are the same length, so alternating them makes the share exactly one half.
    const QByteArray move = "G1 X10.000 Y20.000 E1.00\n"; // 25 bytes
    const QByteArray mark = ";LAYER:12345678901234567\n"; // 25 bytes
    struct Case
    {
        const char *name;
        QByteArray bytes;
        qint64 sample;
        // Bytes of move lines over all bytes, line ends included: ";c\nG1 X1" has 5 move bytes of
        // 8, and three of four 6-byte lines give 0.75.
        double expected;
    } cases[] = {
        {"layer marks only", mark.repeated(1000), 4096, 0.0},
        {"moves only", move.repeated(1000), 4096, 1.0},
        {"half of each", (move + mark).repeated(1000), 4096, 0.5},
        {"travel and arcs count", QByteArray("G0 X1\nG2 X1\nG3 X1\nM3 S1\n"), 4096, 0.75},
        {"a last line without a break", QByteArray(";c\nG1 X1"), 4096, 5.0 / 8.0},
        {"CR line ends", QByteArray("G1 X1 Y2\r;LAYER:1\r").repeated(1000), 4096, 0.5},
        {"a sample inside one long line", QByteArray(10000, 'x'), 100, 0.0},
        {"NUL bytes", QByteArray(10000, '\0'), 4096, 0.0},
        {"empty", QByteArray(), 4096, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The tolerance covers a line cut by the sample's edge: 25 bytes of 4096 are about 0.006.
        EXPECT_NEAR(textMoveShare(write(dir, c.bytes), c.sample), c.expected, 0.01);
    }
}

TEST(PrintFileMoveShare, CountsTheBytesOfMoveRecordsInABinarySample)
{
    using printfile::Records;
    Records moves, marks, half;
    for (int i = 0; i < 2000; ++i) {
        moves.g(1, {{'X', float(i % 9)}, {'Y', 1.0f}, {'E', float(i)}}); // 19 bytes
        marks.layer(i).marker(16);                                       // 8 bytes
        // 9 bytes of move, 4 of M117 without words, its single NUL, then an 11-byte message: 25 in
        // all, 9 of them a move.
        half.g(0, {{'X', 1.0f}}).m(117, {}).raw(std::string(1, '\0')).message("abcdef");
    }
    struct Case
    {
        const char *name;
        QByteArray bytes;
        double expected;
    } cases[] = {
        {"moves only", printfile::binaryFile(moves.body()), 1.0},
        {"layer and type marks only", printfile::binaryFile(marks.body()), 0.0},
        {"a move among other codes and a message", printfile::binaryFile(half.body()), 9.0 / 25.0},
        {"NUL bytes after the header", printfile::binaryFile(std::string(100000, '\0')), 0.0},
        {"the header alone", printfile::binaryFile(std::string()), 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Each body built in the loop is longer than 4096 bytes, so the share comes from a part of
        // it, which may end inside a record.
        EXPECT_NEAR(binaryMoveShare(write(dir, c.bytes), 4096), c.expected, 0.01);
    }
}

TEST(PrintFileMoveShare, AFileThatCannotBeReadGetsNone)
{
    QTemporaryDir dir;
    // The folder exists but the file was never written. The result must be exactly 0, with no
    // tolerance.
    EXPECT_EQ(textMoveShare(dir.filePath("gone.lcp")), 0.0);
    EXPECT_EQ(binaryMoveShare(dir.filePath("gone.lcp")), 0.0);
}

} // namespace print_file_move_share_test
