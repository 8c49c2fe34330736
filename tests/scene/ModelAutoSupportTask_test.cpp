// The automatic-support worker on the scene: refusals, the busy flag and the
// hand-over of its result on the GUI thread.
#include "../model/SupportFixtures.h"
#include "SceneFixtures.h"

#include "model/SledBuilder.h"
#include "scene/ModelAutoSupportTask.h"
#include "scene/SceneSled.h"

#include <QSignalSpy>

namespace model_auto_support_task_test {

using namespace scenetest;

TEST(ModelAutoSupportTask, RunsOnItsThreadAndHandsOverOnTheGuiThread)
{
    ModelManager *s = emptyScene();
    // The scene's list holds plain pointers, so the fixture's owning pointer lets go of the model
    // here. Otherwise it would delete the model at the end of this statement.
    ModelRender *t = supporttest::model(supporttest::tShapeSoup()).release();
    s->models.push_back(t);
    ModelAutoSupportTask task;
    task.pillarSize = 2.0f;
    QSignalSpy spy(&task, &ModelAutoSupportTask::supportResult);

    QString why;
    ASSERT_TRUE(task.startGeneration(s, &why)) << why.toStdString();
    EXPECT_TRUE(s->busy);
    // A second support job is refused while this one holds the scene.
    ModelAutoSupportTask other;
    EXPECT_FALSE(other.startGeneration(s, &why));
    EXPECT_FALSE(why.isEmpty());

    // Waiting runs the event loop of this thread, which lets the worker's queued signal arrive. A
    // plain join on the thread would not deliver it.
    ASSERT_TRUE(spy.wait(60000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(t->getPillarManager().items.empty()); // nothing changes before the hand-over
    // The job holds the scene until this call, which puts the pillars into the model and clears
    // the busy flag. Leaving it out would keep later commands refused.
    EXPECT_TRUE(task.finishGeneration(s));
    EXPECT_EQ(t->getPillarManager().items.size(), 24u);
    EXPECT_FALSE(s->busy);
    EXPECT_EQ(s->operationState, kStateSupportsGenerated);
    emptyScene();
}

// Each step removes the reason for the refusal before it, so the next check is reached: empty
// platform, nothing selected, pillar size 0, then a busy scene. No refusal may leave the busy flag
// or operationState changed.
TEST(ModelAutoSupportTask, RefusesWithoutTouchingTheScene)
{
    ModelManager *s = emptyScene();
    ModelAutoSupportTask task;
    QString why;
    EXPECT_FALSE(task.startGeneration(s, &why));
    EXPECT_EQ(why, QString("The platform is empty, please add model!"));
    EXPECT_FALSE(s->busy);

    s->models.push_back(supporttest::model(supporttest::tShapeSoup(), false).release());
    EXPECT_FALSE(task.startGeneration(s, &why));
    EXPECT_EQ(why, QString("Please select at least one model!"));

    s->models[0]->setSelected(true, 1);
    task.pillarSize = 0.0f;
    EXPECT_FALSE(task.startGeneration(s, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(s->busy);

    // The size is valid again and a model is selected, so the busy flag alone explains the refusal
    // that follows.
    task.pillarSize = 4.0f;
    s->busy = true; // another job runs
    EXPECT_FALSE(task.startGeneration(s, &why));
    EXPECT_FALSE(task.isRunning());
    s->busy = false;
    EXPECT_EQ(s->operationState, kStateNone);
    emptyScene();
}

TEST(ModelAutoSupportTask, SupportsThenSledsOverTheScene)
{
    ModelManager *s = emptyScene();
    ModelRender *t = supporttest::model(supporttest::tShapeSoup()).release();
    ModelRender *bare = supporttest::model(modeltest::cubeSoup(V(40, 0, 5), 4), false).release();
    s->models = {t, bare};
    QVector<QPointF> circle;
    SledBuilder::UntilPoint(circle);

    ModelAutoSupportTask task;
    task.pillarSize = 2.0f;
    QSignalSpy spy(&task, &ModelAutoSupportTask::supportResult);
    QString why;
    ASSERT_TRUE(task.startGeneration(s, &why));
    // The sled command waits for the job like every other edit.
    EXPECT_FALSE(onCreateSled(*s, circle, &why));
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(spy.wait(60000));
    // This must come before the sled command is tried again. The signal alone neither adds the
    // pillars nor releases the scene.
    ASSERT_TRUE(task.finishGeneration(s));

    // Nonzero angles are set first so that their reset by the sled command can be seen at the end.
    s->dragAngles[0] = s->dragAngles[1] = s->dragAngles[2] = 30.0f;
    ASSERT_TRUE(onCreateSled(*s, circle, &why));
    // The sled joins the same list as the pillars, 24 + 1 = 25, and sits last with isSled set. The
    // unselected cube has no supports and gets no sled.
    ASSERT_EQ(t->getPillarManager().items.size(), 25u);
    EXPECT_TRUE(t->getPillarManager().items.back().isSled);
    EXPECT_FALSE(t->getPillarManager().items.back().vertices.empty());
    EXPECT_TRUE(bare->getPillarManager().items.empty());
    for (float a : s->dragAngles)
        EXPECT_EQ(a, 0.0f);
    emptyScene();
}

} // namespace model_auto_support_task_test
