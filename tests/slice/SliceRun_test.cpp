// Placed models sliced end to end into print files through the front end,
// on a worker thread with the GUI thread answering, as the program does.
#include "slice/ModelSlicer.h"

#include "FileSizeLimit.h"
#include "SliceRunFixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace slice_run_test {

using namespace slicerun;

namespace {

// Seconds the printer needs for the moves of a print file, worked out again
// from its lines: straight moves at their feed, Z moves as trapezoids at
// 100 mm/s^2, one second per dwell and per laser block.
double printTimeOfMoves(const QStringList &lines, double layerHeight, double firstLayer)
{
    double x = -60.0, y = -60.0, z = 0.0, feed = 0.0, layerZ = 0.0, seconds = 0.0;
    for (const QString &line : lines) {
        if (line.startsWith(";LAYER:")) {
            layerZ = firstLayer + line.mid(7).toInt() * layerHeight;
            continue;
        }
        if (line == ";LAYER_CHANGE") {
            z = layerZ; // the travel before it already counts at the new height
            continue;
        }
        if (line.startsWith("G4 "))
            seconds += 1.0;
        if (!line.startsWith("G0 ") && !line.startsWith("G1 "))
            continue;
        double v = 0.0;
        if (word(line, 'F', v))
            feed = v;
        const double speed = feed / 60.0;
        double nx = x, ny = y, nz = z;
        const bool hasX = word(line, 'X', nx);
        word(line, 'Y', ny);
        const bool hasZ = word(line, 'Z', nz);
        if (hasX) {
            seconds += std::hypot(nx - x, ny - y) / speed;
            x = nx;
            y = ny;
        } else if (hasZ) {
            const double c = std::fabs(nz - z);
            double d = speed * speed / 200.0;
            double e = c - 2 * d;
            double peak2 = speed * speed;
            if (e < 0) {
                d = c / 2;
                e = 0;
                peak2 = 100.0 * c;
            }
            seconds += std::sqrt(peak2) / 100.0 + e / speed + std::sqrt(200.0 * (c - d - e) + speed * speed) / 100.0;
            z = nz;
        }
    }
    int blocks = 0;
    for (const QString &line : lines)
        blocks += line.startsWith("M706 ") ? 1 : 0;
    return seconds + (blocks - 1); // every block but the header's power line
}

struct LayerView
{
    int index = -1;
    QStringList lines;
};

std::vector<LayerView> splitLayers(const QStringList &lines)
{
    std::vector<LayerView> layers;
    for (const QString &line : lines) {
        if (line.startsWith(";LAYER:")) {
            layers.push_back(LayerView{line.mid(7).toInt(), {}});
            continue;
        }
        if (line.startsWith("M724"))
            break;
        if (!layers.empty())
            layers.back().lines << line;
    }
    return layers;
}

// A wall of no thickness: one quad standing in the plane y = 0, 10 mm wide.
TestMesh standingQuad(float height)
{
    TestMesh m;
    m.add(0, 0, 0);
    m.add(10, 0, 0);
    m.add(10, 0, height);
    m.add(0, 0, height);
    m.face(0, 1, 2);
    m.face(0, 2, 3);
    return m;
}

// The material figure of a print file: the value of its "M724 V" line.
bool materialFigure(const QStringList &lines, double &millilitres)
{
    for (const QString &line : lines)
        if (line.startsWith("M724 V")) {
            bool ok = false;
            millilitres = line.mid(6).toDouble(&ok);
            return ok;
        }
    return false;
}

class SliceRun : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Config config = runConfig();
    SliceGeneratorNew generator;
    FakeWindow window;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        generator.AttachGeneralConfig(&config);
    }
    QString path(const char *name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(SliceRun, CubeAndTwoModelsOfDifferentHeightsMakeCompletePrintFiles)
{
    auto cube = boxOnPlate(0, 0, 20, 10, "/models/cube.stl");
    auto small = boxOnPlate(30, 0, 10, 4, "/models/small.stl");
    const struct Case
    {
        const char *file;
        std::vector<ModelRender *> models;
        double meshMillilitres;
    } cases[] = {
        {"cube.lcp", {cube.get()}, 4.0},
        {"two.lcp", {cube.get(), small.get()}, 4.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        window.progress.clear();
        ASSERT_TRUE(runOnWorker(generator, c.models, path(c.file), window));
        EXPECT_TRUE(window.messages.isEmpty()) << window.messages.join("|").toStdString();
        EXPECT_TRUE(window.questions.isEmpty());
        const QStringList lines = readLines(path(c.file));
        ASSERT_GT(lines.size(), 20);

        // Header: 100 layers of 0.1 mm up to the cube's 10 mm, at 50 mm/s,
        // 80 % laser power, 0.1 mm first layer.
        const QStringList header = {"M718 L100", "M719 S3000", "M701 S0", "M706 S3276", "M712 N100", "G28 Z0"};
        EXPECT_EQ(lines.mid(0, 6), header);
        const std::vector<LayerView> layers = splitLayers(lines);
        ASSERT_EQ(layers.size(), 100u);
        EXPECT_EQ(lines.filter(QRegularExpression("^;LAYER:")).size(), 100);

        for (std::size_t k = 0; k < layers.size(); ++k) {
            SCOPED_TRACE(k);
            const LayerView &layer = layers[k];
            EXPECT_EQ(layer.index, static_cast<int>(k));
            // A fill block at 50 % power, then a wall block at 80 %.
            const QStringList fillHead = {"M728 P500", "G0", "M706 S2676", "M728 P500"};
            const QStringList wallHead = {"M728 P500", "G0", "M706 S3527", "M728 P500"};
            ASSERT_EQ(layer.lines.mid(0, 4), fillHead);
            const int wallStart = layer.lines.indexOf("M706 S3527") - 2;
            ASSERT_GT(wallStart, 3);
            EXPECT_EQ(layer.lines.mid(wallStart, 4), wallHead);
            EXPECT_EQ(layer.lines.filter("M706").size(), 2);
            for (int i = 4; i < wallStart; ++i)
                EXPECT_FALSE(layer.lines[i].startsWith(";TYPE:WALL")) << layer.lines[i].toStdString();
            for (int i = wallStart + 4; i < layer.lines.size(); ++i)
                EXPECT_FALSE(layer.lines[i].contains("FILL")) << layer.lines[i].toStdString();
            EXPECT_TRUE(layer.lines.mid(wallStart).contains(";TYPE:WALL-OUTER"));
            EXPECT_TRUE(layer.lines.mid(wallStart).contains(";TYPE:WALL-INNER"));

            // The layer's height: reached once, after a 10 mm lift and a dwell
            // on every layer above the first.
            const double z = (100 + 100.0 * k) / 1000.0;
            const int change = layer.lines.indexOf(";LAYER_CHANGE");
            ASSERT_GE(change, 0);
            QStringList expected;
            if (k > 0)
                expected << QString::asprintf("G0 F300 Z%.3f", z + 10.0) << "G4 P1000";
            expected << QString::asprintf("G0 F300 Z%.3f", z);
            EXPECT_EQ(layer.lines.mid(change + 1, expected.size()), expected);
            EXPECT_EQ(layer.lines.filter(QRegularExpression(" Z")).size(), expected.size() - (k > 0 ? 1 : 0));
        }

        // Speeds: the first layer at the first-layer speed (capped by each
        // kind's own), the following ones at the kinds' speeds.
        const struct
        {
            int layer;
            const char *type;
            int feed;
        } speeds[] = {
            {0, ";TYPE:WALL-OUTER", 1200}, {0, ";TYPE:WALL-INNER", 1200},   {0, ";TYPE:DOWN-FILL", 1200},
            {1, ";TYPE:WALL-OUTER", 2400}, {1, ";TYPE:WALL-INNER", 2700},   {1, ";TYPE:FILL", 3000},
            {50, ";TYPE:FILL", 3000},      {99, ";TYPE:UPSKIN-FILL", 3000},
        };
        for (const auto &s : speeds) {
            SCOPED_TRACE(s.type);
            const QStringList &l = layers[static_cast<std::size_t>(s.layer)].lines;
            ASSERT_TRUE(l.contains(s.type)) << s.layer;
            double feed = 0.0;
            int printed = 0;
            bool inType = false;
            for (const QString &line : l) {
                double v = 0.0;
                if (word(line, 'F', v))
                    feed = v;
                if (line.startsWith(";TYPE:"))
                    inType = line == s.type;
                if (inType && line.startsWith("G1 ")) {
                    EXPECT_EQ(feed, s.feed) << s.layer << " " << line.toStdString();
                    ++printed;
                }
            }
            EXPECT_GT(printed, 0) << s.layer;
        }

        // End lines: volume and time.
        const int end = lines.indexOf(QRegularExpression("M724 V.*"));
        ASSERT_GT(end, 0);
        ASSERT_EQ(lines.size(), end + 3);
        EXPECT_EQ(lines.last(), "G28");
        const double volume = lines[end].mid(6).toDouble();
        EXPECT_NEAR(volume, c.meshMillilitres, 0.01 * c.meshMillilitres);
        EXPECT_NEAR(generator.modelVolume, c.meshMillilitres, 0.01 * c.meshMillilitres);
        ASSERT_TRUE(lines[end + 1].startsWith("M714 T"));
        const double written = lines[end + 1].mid(6).toDouble();
        const double recomputed = printTimeOfMoves(lines, 0.1, 0.1);
        EXPECT_NEAR(written, recomputed * 4 / 3, 0.05 + 1e-6 * recomputed);
        EXPECT_NEAR(generator.printSeconds, recomputed, 1.0);
        EXPECT_TRUE(generator.success);

        // Progress: the stage starts, then one report per layer ending at 1.96.
        ASSERT_EQ(window.progress.size(), 5u + 100u);
        const double starts[] = {0.0, 0.40, 0.68, 0.96, 0.96};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(window.progress[static_cast<std::size_t>(i)].fraction, starts[i], 1e-9) << i;
        EXPECT_NEAR(window.progress.back().fraction, 1.96, 1e-9);
        EXPECT_FALSE(window.progress.back().stageProgressValid);
    }
    if (qEnvironmentVariableIsSet("LUMACAST_KEEP_PRINT"))
        QFile::copy(path("two.lcp"), qEnvironmentVariable("LUMACAST_KEEP_PRINT"));
    // The same scene gives the same bytes.
    ASSERT_TRUE(runOnWorker(generator, {cube.get(), small.get()}, path("again.lcp"), window));
    EXPECT_EQ(readBytes(path("again.lcp")), readBytes(path("two.lcp")));
    EXPECT_FALSE(ModelSlicer::sliceFlag);
}

TEST_F(SliceRun, RefusalsTellTheUserAndLeaveTheFileAlone)
{
    auto cube = boxOnPlate(0, 0, 10, 5, "/m/cube.stl");
    auto huge = boxOnPlate(0, 0, 10, 5, "/m/huge.stl");
    huge->setModelFromPosRotScale(Vector3D<float>(0, 0, 10000), Vector3D<float>(0, 0, 0),
                                  Vector3D<float>(2000, 2000, 2000));
    auto flat = boxOnPlate(0, 0, 10, 0.04f, "/m/flat.stl");
    // Tall enough for hundreds of layers, none of which closes an outline.
    auto wall = placed(standingQuad(20), Vector3D<float>(0, 0, 10), "/m/wall.stl");
    PrismOptions open;
    open.missingSides = {1};
    auto trough = placed(prism(square(0, 0, 10), 0, 10, open), Vector3D<float>(30, 0, 5), "/m/trough.stl");
    Config noExtruder = runConfig();
    noExtruder.printers[0].extruders.clear();

    const struct Case
    {
        const char *name;
        std::vector<ModelRender *> models;
        Config *config;
        QString target;
        QString message;
    } cases[] = {
        {"size",
         {cube.get(), huge.get()},
         &config,
         path("old.lcp"),
         "Model's size exceeds the maximum build volume, please resize models."},
        {"height",
         {flat.get()},
         &config,
         path("old.lcp"),
         "Model's height is smaller than 'First Layer Height', please check slice settings."},
        {"nothing to print",
         {wall.get(), trough.get()},
         &config,
         path("old.lcp"),
         "No layer of the models has anything to print, please check that the models are closed and not thinner "
         "than a line."},
        {"file", {cube.get()}, &config, path("missing/folder/x.lcp"), "Cannot write print file: Access is denied."},
        {"settings", {cube.get()}, &noExtruder, path("old.lcp"), "The printer \"laser\" has no extruder."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile old(path("old.lcp"));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("earlier print\n");
        }
        window.messages.clear();
        generator.modelVolume = 7.5f;
        generator.printSeconds = 99;
        generator.AttachGeneralConfig(c.config);
        EXPECT_FALSE(runOnWorker(generator, c.models, c.target, window));
        ASSERT_EQ(window.messages.size(), 1);
        EXPECT_EQ(window.messages[0], c.message);
        EXPECT_EQ(generator.printSeconds, 0);
        EXPECT_FLOAT_EQ(generator.modelVolume, 7.5f);
        EXPECT_FALSE(generator.success);
        EXPECT_EQ(readBytes(path("old.lcp")), QByteArray("earlier print\n"));
        EXPECT_FALSE(ModelSlicer::sliceFlag);
        EXPECT_EQ(generator.slicer, nullptr);
    }

    // No models: nothing is touched at all.
    generator.AttachGeneralConfig(&config);
    generator.success = true;
    generator.printSeconds = 5;
    std::vector<ModelRender *> none;
    EXPECT_FALSE(generator.RunSlicer(none, path("none.lcp").toStdString(), nullptr));
    EXPECT_TRUE(generator.success);
    EXPECT_EQ(generator.printSeconds, 5);
    EXPECT_FALSE(QFile::exists(path("none.lcp")));
}

TEST_F(SliceRun, OffPlateQuestionAnsweredBothWays)
{
    auto grounded = boxOnPlate(-30, 0, 10, 5, "/m/grounded.stl");
    auto floating = boxOnPlate(0, 0, 10, 5, "C:\\models\\float.stl", 3.0f);
    auto alsoFloating = boxOnPlate(30, 0, 10, 5, "/m/also.stl", 2.0f);
    const QString one = "\"float.stl\" is not on platform and has no support, do you want to add support settings "
                        "and slice again?";
    const QString two = "\"float.stl\" and other 1 models are not on platform and have no support, do you want to "
                        "add support settings and slice again?";
    const struct Case
    {
        const char *name;
        std::vector<ModelRender *> models;
        int answer;
        QString question;
        bool sliced;
    } cases[] = {
        {"yes", {grounded.get(), floating.get()}, QMessageBox::Yes, one, false},
        {"no", {grounded.get(), floating.get()}, QMessageBox::No, one, true},
        {"default", {grounded.get(), floating.get(), alsoFloating.get()}, -1, two, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window.questions.clear();
        window.messages.clear();
        window.answer = c.answer;
        const QString target = path(c.name);
        EXPECT_EQ(runOnWorker(generator, c.models, target, window), c.sliced);
        ASSERT_EQ(window.questions.size(), 1);
        EXPECT_EQ(window.questions[0], c.question);
        EXPECT_TRUE(window.messages.isEmpty());
        EXPECT_EQ(QFile::exists(target), c.sliced);
        if (c.sliced) {
            EXPECT_EQ(readLines(target).last(), "G28");
        }
    }
    // Models on the plate are not asked about.
    window.questions.clear();
    EXPECT_TRUE(runOnWorker(generator, {grounded.get()}, path("plain"), window));
    EXPECT_TRUE(window.questions.isEmpty());
}

TEST_F(SliceRun, RaisedFirstLayerIsAnnouncedAndLiftedLikeTheOthers)
{
    // A first layer of 0.05 mm under 0.1 mm layers is raised to 0.08 mm; the
    // lift threshold stays the setting itself, so the first layer is lifted.
    RunSettings settings;
    settings.firstLayerHeight = 0.05f;
    Config raised = runConfig(settings);
    generator.AttachGeneralConfig(&raised);
    auto cube = boxOnPlate(0, 0, 10, 1, "/m/thin.stl");
    ASSERT_TRUE(runOnWorker(generator, {cube.get()}, path("thin.lcp"), window));
    const QStringList lines = readLines(path("thin.lcp"));
    ASSERT_GT(lines.size(), 6);
    EXPECT_EQ(lines[0], "M718 L10");
    EXPECT_EQ(lines[4], "M712 N80");
    const int change = lines.indexOf(";LAYER_CHANGE");
    ASSERT_GT(change, 0);
    EXPECT_EQ(lines.mid(change + 1, 3), (QStringList{"G0 F300 Z10.080", "G4 P1000", "G0 F300 Z0.080"}));
    EXPECT_TRUE(lines.contains("G0 F300 Z0.980"));
}

// The header lines carry the run's settings: layer count, print speed in
// mm/min, laser power scaled to 0..4095 (truncated) and the first layer in
// micrometres. Values worked out by hand for a 2 mm cube.
TEST_F(SliceRun, HeaderCarriesTheSettingsOfTheRun)
{
    RunSettings settings;
    settings.layerHeight = 0.2f;
    settings.firstLayerHeight = 0.3f;
    settings.speedInfill = 40.0f;
    settings.laserPower = 33.0f;
    Config other = runConfig(settings);
    generator.AttachGeneralConfig(&other);
    auto cube = boxOnPlate(0, 0, 10, 2, "/m/low.stl");
    ASSERT_TRUE(runOnWorker(generator, {cube.get()}, path("low.lcp"), window));
    // Cut planes from 0.3 - 0.2 / 2 = 0.2 mm every 0.2 mm up to the top at
    // 2.0 mm: (2.0 - 0.2) / 0.2 + 1 = 10 layers. 40 mm/s = 2400 mm/min;
    // 33 % of 4095 = 1351.35 -> 1351.
    const QStringList header = {"M718 L10", "M719 S2400", "M701 S0", "M706 S1351", "M712 N300", "G28 Z0"};
    EXPECT_EQ(readLines(path("low.lcp")).mid(0, 6), header);
}

// A run that fails while writing (the disk refuses more bytes) or that is
// stopped after its print file was started leaves the print file that was
// there byte for byte, and no unfinished copy beside it.
TEST_F(SliceRun, FailedOrStoppedRunLeavesTheOldPrintFileByteForByte)
{
    auto cube = boxOnPlate(0, 0, 20, 10, "/m/cube.stl");
    const char earlier[] = "M718 L3\n;earlier print\n\0\xff binary tail";
    const QByteArray previous(earlier, sizeof earlier - 1);
    const struct Case
    {
        const char *name;
        bool writeFails;
        QStringList messages;
    } cases[] = {
        {"write fails", true, {"Cannot write print file: Access is denied."}},
        {"stopped", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString target = folder.filePath("print.lcp");
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(previous), previous.size());
        }
        window.messages.clear();
        FileSizeLimit sizeLimit;
        generator.stageObserver = [&](const char *stage) {
            if (std::string(stage) != "walls, skins, fills and output")
                return;
            // The print file has been started by now.
            if (c.writeFails)
                sizeLimit.limit(4096);
            else
                ModelSlicer::sliceFlag = false;
        };
        const bool sliced = runOnWorker(generator, {cube.get()}, target, window);
        sizeLimit.lift();
        generator.stageObserver = nullptr;
        EXPECT_FALSE(sliced);
        EXPECT_EQ(window.messages, c.messages);
        EXPECT_FALSE(generator.success);
        EXPECT_EQ(readBytes(target), previous);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"print.lcp"});
    }
}

// The material figure is the models' volume, never a negative amount: a mesh
// whose faces point inwards counts as the same mesh pointing outwards, and an
// open flap facing the plate's corner cannot turn the figure negative.
TEST_F(SliceRun, MaterialFigureIsNeverNegative)
{
    const TestMesh inward = insideOut(box(0, 0, 0, 10, 10));
    // A loose quad beside the box facing -x: alone it takes away more than the box adds.
    TestMesh flapped = box(0, 0, 0, 10, 10);
    const int a = flapped.add(-1, 0, 0), b = flapped.add(-1, 0, 10), c = flapped.add(-1, 10, 10),
              d = flapped.add(-1, 10, 0);
    flapped.face(a, b, c);
    flapped.face(a, c, d);
    const struct Case
    {
        const char *what;
        TestMesh mesh;
        double figure; // negative: any figure of at least 0
    } cases[] = {
        {"outward box", box(0, 0, 0, 10, 10), 1.0},
        {"inward box", inward, 1.0},
        {"box with an open flap", flapped, -1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto model = placed(c.mesh, Vector3D<float>(0, 0, 5), "/m/box.stl");
        ASSERT_TRUE(runOnWorker(generator, {model.get()}, path("figure.lcp"), window));
        double figure = -1.0;
        ASSERT_TRUE(materialFigure(readLines(path("figure.lcp")), figure));
        EXPECT_GE(figure, 0.0);
        EXPECT_GE(generator.modelVolume, 0.0f);
        if (c.figure >= 0.0) {
            EXPECT_DOUBLE_EQ(figure, c.figure);
        }
    }
}

// Each model adds its own volume to the figure: beside a box facing outward,
// a mirrored copy and a copy facing inward add as much, rather than cancel it.
TEST_F(SliceRun, MaterialFigureAddsEachModel)
{
    const TestMesh inward = insideOut(box(0, 0, 0, 10, 10));
    const struct Case
    {
        const char *what;
        TestMesh second;
        bool mirrored;
    } cases[] = {
        {"mirrored copy", box(0, 0, 0, 10, 10), true},
        {"inward copy", inward, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto outward = placed(box(0, 0, 0, 10, 10), Vector3D<float>(-20, 0, 5), "/m/a.stl");
        auto other = placed(c.second, Vector3D<float>(20, 0, 5), "/m/b.stl");
        if (c.mirrored)
            other->mirrorXModel();
        ASSERT_TRUE(runOnWorker(generator, {outward.get(), other.get()}, path("pair.lcp"), window));
        double figure = -1.0;
        ASSERT_TRUE(materialFigure(readLines(path("pair.lcp")), figure));
        EXPECT_DOUBLE_EQ(figure, 2.0);
        EXPECT_FLOAT_EQ(generator.modelVolume, 2.0f);
    }
}

} // namespace slice_run_test
