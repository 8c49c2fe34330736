// Real slices read back: the text file the slicing run writes, its saved copy
// (CR LF and the image trailer), and the same scenes written in the binary
// form, all against what the text file says line by line.
#include "../model/SupportFixtures.h"
#include "../slice/SliceRunFixtures.h"
#include "PrintFileFixtures.h"

#include "model/SledBuilder.h"
#include "scene/ModelAutoSupportTask.h"
#include "slice/ICodeEncoder.h"
#include "slice/PrintFileExportThread.h"
#include "slice/PrintFileImageTrailer.h"

#include <QTemporaryDir>
#include <cmath>

namespace print_file_round_trip_test {

using namespace printfile;

namespace {

// What the text file says of each move line, in order.
struct ExpectedMove
{
    // Plate coordinates as the parser reports them: readFacts() adds 60 to the X and Y words of
    // the file, while Z is taken as written.
    Vector3D<float> position;
    MoveType move;
    PathType type;
    bool skin;   // a down or up skin: untyped in the text form, fill in the binary
    float width; // of the last width comment
};

// The times and volume start at -1, a value meaning that no such line was met. roundTrip() relies
// on this when it asks for a print time of at least 0.
struct TextFacts
{
    std::vector<ExpectedMove> moves;
    int layerComments = 0;
    double printTime = -1;
    double volume = -1;
};

// Walks the lines once and carries the position, type, skin flag and width along, because a move
// line names only what changes. Each G0 or G1 line stores a snapshot of that state, so the result
// has one entry per move line, in file order, and can be compared with the parser's points by
// index.
TextFacts readFacts(const QStringList &lines)
{
    TextFacts facts;
    PathType type = PathNone;
    bool skin = false;
    float width = 0.0f;
    Vector3D<float> at;
    for (const QString &line : lines) {
        if (line.startsWith(";LAYER:")) {
            // A new layer forgets the type and the skin flag but keeps the width. A move before
            // the next ;TYPE: line is therefore expected as PathNone with the last width still in
            // force.
            ++facts.layerComments;
            type = PathNone;
            skin = false;
        } else if (line.startsWith(";TYPE:")) {
            const QString word = line.mid(6);
            // Words outside these three, the skins among them, fall through to PathNone. The skin
            // flag remembers the difference, since the binary form gives those moves a type of
            // their own.
            type = word == "WALL-OUTER"   ? PathWallOuter
                   : word == "WALL-INNER" ? PathWallInner
                   : word == "FILL"       ? PathFill
                                          : PathNone;
            skin = word == "DOWN-FILL" || word == "UPSKIN-FILL";
        } else if (line.startsWith(";WIDTH:")) {
            // The number starts after the seven characters of ";WIDTH:"; the M714 and M724
            // branches below cut six in the same way.
            width = line.mid(7).toFloat();
        } else if (line.startsWith("M714 T")) {
            facts.printTime = line.mid(6).toDouble();
        } else if (line.startsWith("M724 V")) {
            facts.volume = line.mid(6).toDouble();
        } else if (line == "G0" || line == "G1" || line.startsWith("G0 ") || line.startsWith("G1 ")) {
            // The value is used only where word() finds the letter, so an axis missing from the
            // line keeps its last coordinate. After "G1 X5 Y5", a line "G1 X7" gives x 67 and
            // still y 65.
            double v;
            if (slicerun::word(line, 'X', v))
                at.x = static_cast<float>(v + 60);
            if (slicerun::word(line, 'Y', v))
                at.y = static_cast<float>(v + 60);
            if (slicerun::word(line, 'Z', v))
                at.z = static_cast<float>(v);
            // A bare "G0" or "G1" is also recorded, at the unchanged position, so that the indices
            // stay in step with the parser. The prefix test is enough here because the branch has
            // already ruled out longer codes such as G10.
            facts.moves.push_back({at, line.startsWith("G1") ? MoveExtrude : MoveTravel, type, skin, width});
        } else if (line.startsWith("G28")) {
            // Homing sets plain zero, without the shift of 60, and adds no move. A Z move straight
            // after G28 is therefore expected at x 0, y 0.
            at = Vector3D<float>(0, 0, 0);
        }
    }
    return facts;
}

class PrintFileRoundTrip : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    slicerun::RunSettings settings;
    // The generator is handed this object's address, so it is a member and not a local of slice().
    // Declared before the generator, it is also destroyed after it.
    Config config;
    SliceGeneratorNew generator;
    slicerun::FakeWindow window;

    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Slices the models into name, in the text form or the binary one.
    void slice(std::vector<ModelRender *> models, const QString &name, bool binary)
    {
        // The config is rebuilt from the settings on each call, so a test has to change the
        // settings before it calls roundTrip().
        config = slicerun::runConfig(settings);
        generator.AttachGeneralConfig(&config);
        // Set on both paths, because the generator is shared by the two slices of a test and would
        // otherwise keep the previous factory. An empty factory gives the text form.
        generator.writerFactory =
            binary ? PrintFileWriterFactory([] { return new ICodeEncoder; }) : PrintFileWriterFactory();
        // A failed ASSERT only leaves this helper, not the test. That is why roundTrip() wraps its
        // calls in ASSERT_NO_FATAL_FAILURE and does not go on to read a file that was not written.
        ASSERT_TRUE(slicerun::runOnWorker(generator, models, dir.filePath(name), window))
            << window.messages.join("|").toStdString();
    }

    PrintFileLoadEnd load(GcodeParser &parser, const QString &name)
    {
        // The flag stays false for the whole read, so the returned value tells how the file itself
        // ended the load.
        std::atomic<bool> stop{false};
        return loadPrintFile(parser, dir.filePath(name), stop);
    }

    // Both forms of one scene, read back and held against the text lines.
    void roundTrip(const std::vector<ModelRender *> &models, const char *name)
    {
        // The scene is sliced twice with the same settings. The text lines are the reference for
        // the text load, and the text load is then the reference for the saved copy and the binary
        // file.
        const QString text = QString(name) + ".lcp";
        const QString binary = QString(name) + "-binary.lcp";
        ASSERT_NO_FATAL_FAILURE(slice(models, text, false));
        ASSERT_NO_FATAL_FAILURE(slice(models, binary, true));
        const TextFacts facts = readFacts(slicerun::readLines(dir.filePath(text)));
        // The loops below compare move by move and would pass on an empty file, so a real amount
        // of moves is required first.
        ASSERT_GT(facts.moves.size(), 100u);
        ASSERT_GE(facts.printTime, 0.0);

        GcodeParser fromText;
        ASSERT_EQ(printFileForm(dir.filePath(text)), PrintFileForm::Text);
        ASSERT_EQ(load(fromText, text), PrintFileLoadEnd::Read);
        expectUnbrokenChain(fromText);
        // The parser holds one layer more than there are layer comments: layer 0 takes what comes
        // before the first comment, and the printed layers count from 1. Three comments give four
        // layers.
        EXPECT_EQ(fromText.readLayers.size(), static_cast<std::size_t>(facts.layerComments + 1));
        const std::vector<MovePoint> textPoints = movePoints(fromText);
        ASSERT_EQ(textPoints.size(), facts.moves.size());
        std::size_t points = 0;
        for (std::size_t l = 0; l < fromText.readLayers.size(); ++l)
            points += fromText.readLayers[l].points.size();
        // A path also stores the point it starts from, so a path of three moves has four points.
        // Taking one point off per path leaves the number of moves.
        EXPECT_EQ(points - pathCount(fromText), facts.moves.size());
        // Both comparison loops stop after five failures, so one shifted index does not flood the
        // log with thousands of messages.
        int mismatches = 0;
        for (std::size_t i = 0; i < textPoints.size() && mismatches < 5; ++i) {
            const ExpectedMove &e = facts.moves[i];
            const MovePoint &p = textPoints[i];
            // The expected x and y went through the addition of 60 before they were narrowed to
            // float, hence the small tolerance. Z has no such step and has to match exactly.
            const bool same = std::fabs(p.point->position.x - e.position.x) < 1e-3f &&
                              std::fabs(p.point->position.y - e.position.y) < 1e-3f &&
                              p.point->position.z == e.position.z && p.path->moveType == e.move &&
                              p.path->pathType == e.type
                              // A width comment also sets the path it meets: the travel
                              // that leads to the new type's first line.
                              && (e.move == MoveTravel || p.path->width == e.width);
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << "text move " << i << ": type " << p.path->pathType << " vs " << e.type << ", width "
                              << p.path->width << " vs " << e.width << ", move " << p.path->moveType << " vs "
                              << e.move;
            }
        }
        // The parser keeps whole units of time: a value of 812.7 in the file is expected as 812.
        EXPECT_EQ(fromText.printTime, static_cast<int>(facts.printTime));
        EXPECT_NEAR(fromText.materialVolume, facts.volume, 1e-6 * facts.volume);

        // The saved copy: CR LF line ends and the plate images after the last line.
        const QString copy = QString(name) + "-saved.lcp";
        // The image contents are made to look like print commands, with a layer comment and a lone
        // CR among them. If the reader ran on into the trailer, the copy would gain moves or
        // layers, or end up with the print time 1 from the second image.
        ASSERT_TRUE(writeFile(dir.filePath("gray.bmp"), "BM\nG1 X5 Y5\nG0 X9\r;LAYER:7\n"));
        ASSERT_TRUE(writeFile(dir.filePath("red.bmp"), "BM\nM714 T1\nG1 X1\n"));
        QByteArray trailer;
        ASSERT_EQ(PrintFileImageTrailer::read(dir.filePath("gray.bmp"), dir.filePath("red.bmp"), trailer),
                  PrintFileImageTrailer::Result::Built);
        ASSERT_TRUE(PrintFileExportThread::CopyWithCrLf(dir.filePath(text), dir.filePath(copy), trailer));
        GcodeParser fromCopy;
        ASSERT_EQ(load(fromCopy, copy), PrintFileLoadEnd::Read);
        EXPECT_EQ(fromCopy.readLayers.size(), fromText.readLayers.size());
        const std::vector<MovePoint> copyPoints = movePoints(fromCopy);
        ASSERT_EQ(copyPoints.size(), textPoints.size());
        // The copy carries the same digits as the text file, so its last point must be equal
        // without a tolerance. A move picked up from the trailer would show here as well as in the
        // count.
        EXPECT_EQ(copyPoints.back().point->position, textPoints.back().point->position);
        EXPECT_EQ(fromCopy.printTime, fromText.printTime);
        EXPECT_EQ(fromCopy.materialVolume, fromText.materialVolume);

        // The binary form of the same scene.
        GcodeParser fromBinary;
        ASSERT_EQ(printFileForm(dir.filePath(binary)), PrintFileForm::Binary);
        ASSERT_EQ(load(fromBinary, binary), PrintFileLoadEnd::Read);
        expectUnbrokenChain(fromBinary);
        EXPECT_EQ(fromBinary.readLayers.size(), fromText.readLayers.size());
        const std::vector<MovePoint> binaryPoints = movePoints(fromBinary);
        ASSERT_EQ(binaryPoints.size(), textPoints.size());
        // The counter is used again, so it has to start from zero; five text failures would
        // otherwise skip the binary loop altogether.
        mismatches = 0;
        for (std::size_t i = 0; i < binaryPoints.size() && mismatches < 5; ++i) {
            const MovePoint &b = binaryPoints[i];
            const MovePoint &t = textPoints[i];
            // The one place where the two forms differ by design: a skin line is untyped in the
            // text and fill in the binary. For other moves the type read from the text applies.
            const PathType expectedType = facts.moves[i].skin ? PathFill : t.path->pathType;
            const Vector3D<float> d = b.point->position - t.point->position;
            const bool same = std::fabs(d.x) <= 5e-4f && std::fabs(d.y) <= 5e-4f && std::fabs(d.z) <= 5e-4f &&
                              b.layer == t.layer && b.path->moveType == t.path->moveType &&
                              b.path->pathType == expectedType && b.path->width == t.path->width;
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << "binary move " << i << ": layer " << b.layer << " vs " << t.layer << ", d " << d.x
                              << " " << d.y << " " << d.z << ", type " << b.path->pathType << " vs " << expectedType;
            }
        }
        // Print heights: the first layer's z, then the layer height.
        for (const MovePoint &b : binaryPoints) {
            // Travel moves and layer 0, which comes before the first printed layer, have no print
            // height to check.
            if (b.path->moveType != MoveExtrude || b.layer < 1)
                continue;
            // Layer 1 rests on the plate, so its height equals its own z; each later layer is
            // expected to be one layer height thick.
            const float expected = b.layer == 1 ? b.point->position.z : settings.layerHeight;
            if (std::fabs(b.path->height - expected) > 1e-4f) {
                ADD_FAILURE() << "height " << b.path->height << " in layer " << b.layer;
                // One wrong height is enough to fail, as the points after it would mostly repeat
                // the same message.
                break;
            }
        }
        EXPECT_EQ(fromBinary.printTime, fromText.printTime);
        // Adding 1 keeps the tolerance above zero even when the volume is zero.
        EXPECT_NEAR(fromBinary.materialVolume, fromText.materialVolume, 1e-6 * (1 + fromText.materialVolume));
    }
};

} // namespace

TEST_F(PrintFileRoundTrip, Cube)
{
    // roundTrip() gets bare pointers, so the owning variable has to live until it returns.
    auto cube = slicerun::boxOnPlate(0, 0, 20, 10, "/models/cube.stl");
    roundTrip({cube.get()}, "cube");
}

TEST_F(PrintFileRoundTrip, TwoModelsOfDifferentHeights)
{
    // With both heights at 0.2, the first layer and the later ones are expected to have the same
    // thickness in the height check.
    settings.layerHeight = 0.2f;
    settings.firstLayerHeight = 0.2f;
    auto cube = slicerun::boxOnPlate(0, 0, 20, 10, "/models/cube.stl");
    auto small = slicerun::boxOnPlate(30, 0, 10, 4, "/models/small.stl");
    roundTrip({cube.get(), small.get()}, "two");
}

TEST_F(PrintFileRoundTrip, SupportedSphere)
{
    using supporttest::V;
    // Centred at z 12 with a radius of 6, the ball begins 6 above the plate, so the file also has
    // to carry the support structure below it.
    auto sphere = supporttest::model(supporttest::sphereSoup(V(0, 0, 12), 6.0f, 24, 32));
    sphere->setFilename("/models/sphere.stl");
    std::vector<ModelRender *> models = {sphere.get()};
    AutoSupportResult r = ModelAutoSupportTask::generate(models, supporttest::templates(), 60.0, 2.0f, false);
    ASSERT_TRUE(r.ok);
    // Generating only yields a result; the models take it over here, after ok has been checked.
    // The sled is built next, on the model that already has its supports, and slicing comes last.
    ModelAutoSupportTask::applyResult(r, models);
    QVector<QPointF> circle;
    SledBuilder::UntilPoint(circle);
    ASSERT_TRUE(SledBuilder::buildSled(*sphere, circle));
    settings.layerHeight = 0.2f;
    settings.firstLayerHeight = 0.2f;
    roundTrip(models, "sphere");
}

} // namespace print_file_round_trip_test
