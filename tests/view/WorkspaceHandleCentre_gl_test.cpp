// The move handle stands at the centre of the models the frame
// finds selected, whatever the scene's selection counter says: the counter is
// set by the window's slots and lags behind a selection that changed in the
// same turn (a click resolved in the frame, a load's hand-over).
#include "WorkspaceFixtures.h"

namespace workspace_handle_centre_gl_test {

using namespace viewtest;

namespace {
class HandleCentreTest : public WorkspaceTest
{
protected:
    // The widget pixel 25 px out along the screen direction of world Z from
    // the projection of centre: the middle of the handle's Z arrow.
    QPoint onZArrow(const V &centre) const
    {
        const QPoint a = view->project(centre), b = view->project(centre + V(0, 0, 10));
        const double dx = b.x() - a.x(), dy = b.y() - a.y(), length = std::hypot(dx, dy);
        return a + QPoint(int(std::lround(25 * dx / length)), int(std::lround(25 * dy / length)));
    }
};
} // namespace

TEST_F(HandleCentreTest, StaleSelectionCountLeavesTheHandleAtTheSelectedModel)
{
    addBox(s, V(-10, -10, 0), V(10, 10, 20));
    ModelRender *moved = addBox(s, V(-10, -10, 0), V(10, 10, 20));
    // Off the origin, so that a centre divided by a wrong count lands elsewhere.
    moved->translationModel(-35.0f, 25.0f, 0.0f);
    s->ReCalcBoundingBox(moved);
    s->setSelected(1, true, 1);
    const V centre = moved->getModelPosition();
    ASSERT_GT(std::hypot(centre.x, centre.y), 30.0f);

    const struct
    {
        int editMode;
        int staleCount;
    } cases[] = {{ViewModeMove, 0}, {ViewModeMove, 2}, {ViewModeMove, 3}};
    for (const auto &c : cases) {
        s->editMode = c.editMode;
        s->selectionCount = c.staleCount;
        const QImage image = frame();
        const QColor arrow(image.pixel(onZArrow(centre)));
        EXPECT_EQ(dominant(arrow), 2) << "mode " << c.editMode << ", count " << c.staleCount << ": "
                                      << arrow.name().toStdString();
        // Where a centre divided by the stale count would put it.
        if (c.staleCount > 1) {
            EXPECT_NE(dominant(QColor(image.pixel(onZArrow(centre / float(c.staleCount))))), 2);
        }
    }
}

} // namespace workspace_handle_centre_gl_test
