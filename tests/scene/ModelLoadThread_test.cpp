// The load worker: questions through the message exchange, skipped files,
// the hand-over of the new models to the scene and its result signal.
#include "../model/ModelFileFixtures.h"
#include "ModelWorkerFixtures.h"

#include "scene/ModelLoadThread.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace model_load_thread_test {

using namespace scenetest;

namespace {
constexpr int Yes = QMessageBox::Yes;
constexpr int No = QMessageBox::No;

// Runs one load of the given files; returns loadResult's arguments.
QList<QVariant> load(ModelLoadThread &worker, const QStringList &files)
{
    ModelManager *s = ModelManager::GetInstance();
    s->loadList.assign(files.begin(), files.end());
    s->operationState = kStateLoading;
    s->busy = true;
    worker.SetLoadSettings(ModelLoadThread::SettingsFrom(s->config));
    return runUntil(worker, &ModelLoadThread::loadResult);
}

V worldSize(const ModelRender *m)
{
    const BoundingBox &b = *m->getBoundingBox();
    return V(b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ);
}

void setVolume(ModelManager *s, float w, float d, float h)
{
    ASSERT_FALSE(s->config.printers.empty());
    s->config.select_item = 0;
    s->config.printers[0].machine_width = w;
    s->config.printers[0].machine_depth = d;
    s->config.printers[0].machine_height = h;
}
} // namespace

TEST(ModelLoadThread, InchAndBuildVolumeQuestions)
{
    struct Case
    {
        const char *name;
        V size;
        bool receiver;
        std::deque<int> answers;
        int questions;
        V expected;
    } cases[] = {
        {"inch yes", V(2, 3, 4), true, {Yes}, 1, V(50.8f, 76.2f, 101.6f)},
        {"inch no", V(2, 3, 4), true, {No}, 1, V(2, 3, 4)},
        {"too wide, auto-scale", V(300, 10, 10), true, {Yes}, 1, V(199, 10 * 199 / 300.0f, 10 * 199 / 300.0f)},
        {"too wide, keep", V(300, 10, 10), true, {No}, 1, V(300, 10, 10)},
        // After the inch conversion the model is too tall: the second
        // question measures the converted size.
        {"inch then fit", V(5, 5, 9), true, {Yes, Yes}, 2, V(127 * 199 / 228.6f, 127 * 199 / 228.6f, 199)},
        // The second question is not answered: the first Yes must not count.
        {"unanswered second", V(5, 5, 9), true, {Yes, -1}, 2, V(127, 127, 228.6f)},
        {"no receiver", V(5, 5, 9), false, {}, 0, V(5, 5, 9)},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModelManager *s = emptyScene();
        setVolume(s, 200, 200, 200);
        const QString file = writeBoxStl(dir.filePath("model.stl"), V(), c.size);
        ModelLoadThread worker;
        std::unique_ptr<Answerer> answerer;
        if (c.receiver)
            answerer = std::make_unique<Answerer>(&worker, c.answers);
        const QList<QVariant> result = load(worker, {file});
        ASSERT_EQ(result.size(), 2);
        EXPECT_EQ(result[0].toInt(), 1);
        EXPECT_EQ(result[1].toInt(), 0);
        ASSERT_EQ(s->models.size(), 1u);
        EXPECT_EQ(answerer ? answerer->asked.size() : 0, c.questions);
        modeltest::expectNear(worldSize(s->models[0]), c.expected, 0.01f);
        EXPECT_NEAR(s->models[0]->getBoundingBox()->minZ, 0.0f, 0.001f);
        EXPECT_EQ(worker.property("messageRet").toInt(), c.questions ? c.answers.back() : -1);
    }
}

TEST(ModelLoadThread, BadFilesAreSkippedAndGoodOnesPlacedBesideTheScene)
{
    QTemporaryDir dir;
    ModelManager *s = emptyScene();
    setVolume(s, 200, 200, 200);
    addBox(s, V(-5, -5, 0), V(5, 5, 10));
    const QString good = writeBoxStl(dir.filePath("good.STL"), V(100, 100, 30), V(112, 112, 42));
    const QString faceless = writeText(dir.filePath("points.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    const QString text = writeText(dir.filePath("notes.txt"), "solid\n");
    const int recordsBefore = static_cast<int>(s->undoRedo.records().size());

    ModelLoadThread worker;
    Answerer answerer(&worker, {});
    // The new model joins the scene on the GUI thread, before the result.
    std::size_t modelsAtResult = 0;
    bool resultOnGuiThread = false;
    QObject::connect(
        &worker, &ModelLoadThread::loadResult, &worker,
        [&](int, int) {
            resultOnGuiThread = QThread::currentThread() == qApp->thread();
            modelsAtResult = s->models.size();
        },
        Qt::DirectConnection);
    const QList<QVariant> result = load(worker, {dir.filePath("missing.stl"), faceless, good, text});
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].toInt(), 1);
    EXPECT_EQ(result[1].toInt(), 1);
    ASSERT_EQ(answerer.asked.size(), 3);
    for (const QString &message : answerer.asked)
        EXPECT_TRUE(message.contains("is invalid, please select another!")) << message.toStdString();
    EXPECT_TRUE(answerer.asked[0].contains("missing.stl"));

    ASSERT_EQ(s->models.size(), 2u);
    EXPECT_TRUE(resultOnGuiThread);
    EXPECT_EQ(modelsAtResult, 2u);
    // Set down on the plate and moved next to the first model, 4 mm away.
    expectBox(*s->models[1]->getBoundingBox(), V(9, -6, 0), V(21, 6, 12));
    EXPECT_EQ(static_cast<int>(s->undoRedo.records().size()), recordsBefore + 1);
    EXPECT_EQ(s->undoRedo.records().back().items.front().model, s->models[1]);
    EXPECT_TRUE(s->sceneModified);
}

TEST(ModelLoadThread, ExtensionsInAnyCaseAndEmptyList)
{
    QTemporaryDir dir;
    ModelManager *s = emptyScene();
    ModelLoadThread worker;
    const QList<QVariant> none = load(worker, {});
    ASSERT_EQ(none.size(), 2);
    EXPECT_EQ(none[0].toInt(), 0);
    EXPECT_EQ(none[1].toInt(), -1);

    const QString upper = writeBoxStl(dir.filePath("a.STL"), V(), V(20, 20, 20));
    const QString obj = writeText(dir.filePath("b.Obj"), "v 0 0 0\nv 20 0 0\nv 0 20 0\nv 0 0 20\n"
                                                         "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    const QList<QVariant> both = load(worker, {upper, obj});
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].toInt(), 2);
    EXPECT_EQ(both[1].toInt(), 0);
    ASSERT_EQ(s->models.size(), 2u);
    EXPECT_EQ(s->models[1]->getModelFaceCount(), 4);
    // The two were placed apart from each other.
    const BoundingBox &a = *s->models[0]->getBoundingBox();
    const BoundingBox &b = *s->models[1]->getBoundingBox();
    EXPECT_TRUE(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
}

// The window's close during a large read: the run ends without the model it
// was reading and without the files after it, asks nothing, adds nothing to
// the scene or its history and leaves the scene idle.
TEST(ModelLoadThread, StopDuringTheReadAddsNothing)
{
    QTemporaryDir dir;
    ModelManager *s = emptyScene();
    setVolume(s, 200, 200, 200);
    std::vector<V> corners;
    for (int i = 0; i < 300000; ++i) {
        const float x = float(i % 500) * 0.2f, y = float(i / 500) * 0.2f;
        corners.insert(corners.end(), {V(x, y, 0), V(x + 0.1f, y, 0), V(x, y + 0.1f, 0)});
    }
    const QString large = modelfiles::writeFile(dir, "large.stl", modelfiles::binaryStl(corners, 300000));
    const QString small = writeBoxStl(dir.filePath("small.stl"), V(), V(20, 20, 20));
    const int recordsBefore = static_cast<int>(s->undoRedo.records().size());

    ModelLoadThread worker;
    Answerer answerer(&worker, {});
    QSignalSpy result(&worker, &ModelLoadThread::loadResult);
    worker.StartLoading({large, small});
    EXPECT_TRUE(s->busy);
    worker.RequestStop();
    ASSERT_TRUE(result.wait(20000));
    worker.wait();
    EXPECT_EQ(result.takeFirst().value(0).toInt(), 0);
    EXPECT_TRUE(answerer.asked.empty());
    EXPECT_TRUE(s->models.empty());
    EXPECT_EQ(static_cast<int>(s->undoRedo.records().size()), recordsBefore);
    EXPECT_FALSE(s->busy);

    // The next load reads again.
    worker.StartLoading({small});
    ASSERT_TRUE(result.wait(20000));
    worker.wait();
    EXPECT_EQ(result.takeFirst().value(0).toInt(), 1);
    EXPECT_EQ(s->models.size(), 1u);
}

// The window's close while a question of the load is pending: the close
// answers it, and the run drops the model instead of applying the answer,
// asks nothing more and adds nothing.
TEST(ModelLoadThread, StopDuringAQuestionAddsNothing)
{
    const struct
    {
        const char *name;
        V size;
    } cases[] = {
        {"inch question", V(5, 5, 9)},
        {"build-volume question", V(300, 10, 10)},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModelManager *s = emptyScene();
        setVolume(s, 200, 200, 200);
        const QString file = writeBoxStl(dir.filePath("model.stl"), V(), c.size);
        const int recordsBefore = static_cast<int>(s->undoRedo.records().size());
        ModelLoadThread worker;
        int asked = 0;
        QObject closer;
        QObject::connect(
            &worker, &ModelLoadThread::triggerMessageBox, &closer,
            [&](QString, QString, QMessageBox::StandardButtons) {
                ++asked;
                worker.RequestStop();
                worker.setProperty(ModelLoadThread::MessageRetProperty, Yes);
            },
            Qt::BlockingQueuedConnection);
        QSignalSpy result(&worker, &ModelLoadThread::loadResult);
        worker.StartLoading({file});
        ASSERT_TRUE(result.wait(20000));
        worker.wait();
        EXPECT_EQ(result.takeFirst().value(0).toInt(), 0);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(s->models.empty());
        EXPECT_EQ(static_cast<int>(s->undoRedo.records().size()), recordsBefore);
        EXPECT_FALSE(s->busy);
    }
}

} // namespace model_load_thread_test
