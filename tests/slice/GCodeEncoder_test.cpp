/*
 * Checks how the text print file is produced: lines and moves go into a GCodeEncoder, most tests
 * finish the file, and its bytes are compared with the expected text. The order of calls matters:
 * setFilename opens the writer, the encode calls add lines, postProcess appends the statistics,
 * and finishFile puts the result at the target path. Other tests leave that sequence early and
 * check that the target is untouched. Each test that writes works in its own temporary folder.
 */
#include "GermanLocale.h"
#include "PrintFileTestFiles.h"
#include "slice/GCodeEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace gcode_encoder_test {

TEST(GCodeEncoder, LineFilter)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // Pairs of input and filtered output. Comments are dropped unless they are of a kept kind, and
    // the colon matters: ";LAYER:3" passes but ";LAYER_CHANGE" does not. M4101 and M4102 become
    // WIDTH and HEIGHT comments with three decimals, or nothing without a D value. CR, LF and CR
    // LF all end a line, and blank lines vanish.
    const Case cases[] = {
        {"M4101 D0.05", ";WIDTH:0.050\n"},
        {"M4102 D0.1", ";HEIGHT:0.100\n"},
        {"M4102 X1", ""},
        {"M4101", ""},
        {"G1 X5 ;move", "G1 X5\n"},
        {"  \tM728 P500\t ", "M728 P500\n"},
        {";LAYER:3", ";LAYER:3\n"},
        {";TYPE:WALL-OUTER", ";TYPE:WALL-OUTER\n"},
        {";WIDTH:0.2", ";WIDTH:0.2\n"},
        {";HEIGHT:0.1", ";HEIGHT:0.1\n"},
        {";LAYER_CHANGE", ""},
        {";Laser Turn Off", ""},
        {";ModelSnapshot begin", ""},
        {";total_layers:12", "M1001\n"},
        {";Layer count: 4", "M1001\n"},
        {";End GCode", "M1002\n"},
        {"M724 V1.50\nM714 T4.0\nG28\n", "M724 V1.50\nM714 T4.0\nG28\n"},
        {"G0\r\n\r\n;drop\rG28 Z0", "G0\nG28 Z0\n"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GCodeEncoder::filterLines(c.in), c.out) << "input: " << c.in;
}

TEST(GCodeEncoder, MoveLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("moves.lcp");
    char widestText[256];
    // Goes through float first, because the encoder takes floats: the digits of the nearest float
    // differ from those of the double -3e38.
    const double huge = static_cast<double>(-3e38f);
    std::snprintf(widestText, sizeof widestText, "G65535 F-2147483520 X%.3f Y%.3f Z%.3f", huge, huge, huge);
    const QByteArray widest(widestText);
    {
        GCodeEncoder enc;
        ASSERT_TRUE(enc.setFilename(path.toStdString()));
        // The flags choose what is written: the first two for X and Y, the third for Z, the last
        // for F. X and Y are shifted by -60 and Z is not, so position 0 prints as X-60.000.
        enc.g01Encode(0, 0.0f, 0.0f, 0.0f, 9000.0f, true, true, false, true);
        // The feed rate is cut, not rounded: 1200.9 is written as F1200.
        enc.g01Encode(1, 70.5f, 61.25f, 0.15f, 1200.9f, true, true, true, true);
        enc.g01Encode(0, 0, 0, 10.15f, 300.0f, false, false, true, true);
        // 59.9996 - 60 is about -0.0004, which rounds to zero but keeps its sign, hence "Y-0.000"
        // in the expected text.
        enc.g01Encode(1, 60.0f, 59.9996f, 0, 0, true, true, false, false);
        // The longest line there is: every number at its widest.
        enc.g01Encode(65535, -3e38f, -3e38f, -3e38f, -2147483520.0f, true, true, true, true);
        // The direct call bypasses the line filter and the next one does not, so the comment
        // appears once in the file.
        enc.encodeArgCodeDirectToBuffer(";LAYER_CHANGE");
        enc.encodeArgCodeToBuffer(";LAYER_CHANGE");
        enc.encodeArgCodeToBuffer("M706 S%d", 4095);
        enc.encodeArgCodeToBuffer("M4101 D%.3f", 0.05);
        EXPECT_TRUE(enc.finishFile());
    }
    EXPECT_EQ(readAll(path), QByteArray("G0 F9000 X-60.000 Y-60.000\n"
                                        "G1 F1200 X10.500 Y1.250 Z0.150\n"
                                        "G0 F300 Z10.150\n"
                                        "G1 X0.000 Y-0.000\n" +
                                        widest +
                                        "\n;LAYER_CHANGE\n"
                                        "M706 S4095\n"
                                        ";WIDTH:0.050\n"));
}

TEST(GCodeEncoder, NumbersUseAPointWhateverTheLocale)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("locale.lcp");
    {
        // Held for the whole block, so that writing numbers and reading the 0.25 back from text
        // both happen under a locale with a decimal comma.
        const GermanLocale german;
        GCodeEncoder enc;
        ASSERT_TRUE(enc.setFilename(path.toStdString()));
        enc.g01Encode(1, 61.5f, 62.25f, 0, 0, true, true, false, false);
        enc.encodeArgCodeToBuffer("M724 V%.2f\n", 1.5);
        enc.encodeArgCodeToBuffer("M4101 D0.25");
        EXPECT_TRUE(enc.finishFile());
    }
    EXPECT_EQ(readAll(path), QByteArray("G1 X1.500 Y2.250\nM724 V1.50\n;WIDTH:0.250\n"));
}

// The lines a run writes around its layers reach the file as they are, and
// the statistics lines end it. (The values a real run puts in these lines are
// checked against hand-worked numbers by the slicing-run tests.)
TEST(GCodeEncoder, RunLinesPassTheFilterAndStatisticsEndTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.lcp");
    GCodeEncoder enc;
    ASSERT_TRUE(enc.setFilename(path.toStdString()));
    // Of these nine lines the three comments are filtered out and the six commands remain.
    for (const char *line : {";ModelSnapshot begin", ";Laser Turn Off", "M718 L12", "M719 S3000", "M701 S0",
                             ";Set Laser Power", "M706 S4095", "M712 N100", "G28 Z0"})
        enc.encodeArgCodeToBuffer("%s", line);
    enc.encodeCodeToBuffer(true, "M724 V2.25\n");
    enc.encodeArgCodeToBuffer("M714 T%.1f\n", 4800.0);
    enc.encodeCodeToBuffer(true, "G28\n");
    // 1.25 lies exactly between 1.2 and 1.3 and is printed with one decimal as 1.2, since printf
    // rounds exact ties to the even digit.
    double used[2] = {1.25, 0};
    double cost[2] = {0.5, 2};
    // Here postProcess only appends the lines; finishFile is still needed to complete the file.
    EXPECT_TRUE(enc.postProcess(0, used, cost, 0));
    ASSERT_TRUE(enc.finishFile());
    EXPECT_EQ(readAll(path), QByteArray("M718 L12\nM719 S3000\nM701 S0\nM706 S4095\nM712 N100\nG28 Z0\n"
                                        "M724 V2.25\nM714 T4800.0\nG28\n"
                                        ";Material#1 Used: 1.2\n;Material#2 Used: 0.0\n"
                                        ";Material#1 Cost: 0.50\n;Material#2 Cost: 2.00\n"));
    EXPECT_EQ(enc.get_used_d(), 0.0);
}

TEST(GCodeEncoder, ClosedWriterWritesNothing)
{
    QTemporaryDir dir;
    GCodeEncoder enc;
    // No setFilename has been called, so these lines have nowhere to go and must simply be
    // ignored.
    enc.encodeArgCodeToBuffer("G28");
    enc.g01Encode(0, 1, 2, 3, 4, true, true, true, true);
    EXPECT_FALSE(enc.isOpen());
    EXPECT_FALSE(enc.postProcess(0, nullptr, nullptr, 0));
    EXPECT_FALSE(enc.finishFile());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Only a finished file replaces the target: a cleared writer (a failed or
// stopped run) and one deleted before it was finished leave an existing file
// byte for byte and create none where there was none.
TEST(GCodeEncoder, UnfinishedOrClearedFileNeverReplacesTheTarget)
{
    // The NUL in the middle catches any copy that treats the old content as a C string; sizeof - 1
    // leaves out only the terminator.
    const char earlier[] = "previous run\n\0with a NUL";
    const QByteArray previous(earlier, sizeof earlier - 1);
    for (const bool clear : {true, false}) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(clear ? "cleared" : "deleted") + (existing ? ", existing" : ", new"));
            QTemporaryDir dir;
            const QString path = dir.filePath("old.lcp");
            if (existing) {
                ASSERT_TRUE(writeFile(path, previous));
            }
            {
                // The inner scope makes the writer go away before the final checks, which in the
                // "deleted" cases is the event being tested.
                GCodeEncoder enc;
                ASSERT_TRUE(enc.setFilename(path.toStdString()));
                enc.encodeArgCodeToBuffer("G28 Z0");
                for (int i = 0; i < 50000; ++i) // beyond the writer's gathering block
                    enc.g01Encode(1, static_cast<float>(i), 1.0f, 0.1f, 600.0f, true, true, true, true);
                // While writing is still going on, the target already has to show its old state.
                // "<unreadable>" is the text readAll gives here when there is no such file.
                EXPECT_EQ(readAll(path), existing ? previous : QByteArray("<unreadable>"));
                if (clear) {
                    enc.clearFile();
                    EXPECT_FALSE(enc.isOpen());
                    // Once cleared, the writer can't be finished by mistake: finishFile fails and
                    // puts nothing in place.
                    EXPECT_FALSE(enc.finishFile());
                }
            }
            EXPECT_EQ(readAll(path), existing ? previous : QByteArray("<unreadable>"));
            // Hidden files are listed too, so a leftover temporary file with a leading dot would
            // be noticed.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      existing ? QStringList{"old.lcp"} : QStringList{});
        }
    }
}

TEST(GCodeEncoder, UnwritablePathIsRefused)
{
    QTemporaryDir dir;
    GCodeEncoder enc;
    EXPECT_FALSE(enc.setFilename(dir.filePath("missing/folder/x.lcp").toStdString()));
    EXPECT_FALSE(enc.isOpen());
    // Clearing a writer that never opened must do no harm, since a caller may clean up after a
    // failed setFilename as after any other failure.
    enc.clearFile();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing/folder/x.lcp")));
}

} // namespace gcode_encoder_test
