// The plate snapshot a frame renders on request: a front view of every model
// in one flat colour on a transparent background, at the workspace's scale
// (distance / 700 mm a pixel), about the models' mean position. Checked by
// the bytes of the snapshot buffer, and the frame that took the request by
// its pixels.
#include "WorkspaceFixtures.h"

#include <cstring>

namespace plate_snapshot_gl_test {

using namespace viewtest;

namespace {
constexpr int kSize = ModelManager::kSnapshotWidth;

struct Rgba
{
    int r, g, b, a;
};

class PlateSnapshot : public WorkspaceTest
{
protected:
    // Raises a request as the slicer does and lets one frame serve it.
    int snapshot()
    {
        s->snapshotStatus = ModelManager::SnapshotPending;
        s->snapshotRequest = true;
        lastFrame = frame();
        EXPECT_FALSE(s->snapshotRequest);
        return s->snapshotStatus;
    }
    Rgba pixel(int x, int y) const
    {
        const unsigned char *p = s->snapshotBuffer + (y * kSize + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The columns of row y that hold a model pixel, as [first, last].
    std::pair<int, int> drawnColumns(int y) const
    {
        int first = -1, last = -1;
        for (int x = 0; x < kSize; ++x)
            if (pixel(x, y).a > 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }
    // Removes the models with their GL buffers, as a deletion does.
    void clearModels()
    {
        view->makeCurrent();
        s->CleanGL();
        view->doneCurrent();
        s->CleanNormal();
    }
    double pixelsPerMm() const { return 700.0 / view->camera().distance; }

    QImage lastFrame;
};

TEST_F(PlateSnapshot, ModelsInTheSnapshotColourOnATransparentBackground)
{
    addBox(s, V(-10, -10, 0), V(10, 10, 20));
    ASSERT_EQ(snapshot(), ModelManager::SnapshotReady);
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(kSize - 1, 0), QPoint(0, kSize - 1), QPoint(kSize - 1, kSize - 1)}) {
        const Rgba p = pixel(corner.x(), corner.y());
        EXPECT_EQ(p.r + p.g + p.b + p.a, 0) << corner.x() << "," << corner.y();
    }
    // The front face, lit: the red of the snapshot colour leads by far, and
    // green and blue stay about equal, as in (255, 14, 15).
    const Rgba centre = pixel(kSize / 2, kSize / 2);
    EXPECT_EQ(centre.a, 255);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, centre.r / 3);
    EXPECT_LE(std::abs(centre.g - centre.b), 3);
    // Whatever the model's own colour on screen, the frame still draws it in
    // the workspace's context afterwards.
    EXPECT_EQ(dominant(QColor(lastFrame.pixel(view->project(V(0, 0, 10))))), 1);
}

TEST_F(PlateSnapshot, AFrontViewAtTheWorkspaceScaleAboutTheMeanPosition)
{
    const struct Case
    {
        const char *what;
        std::vector<std::pair<V, V>> boxes;
        double widthMm; // of the drawn span on the picture's middle row
        bool centreDrawn;
    } cases[] = {
        {"long in Y, narrow in X", {{V(-5, -50, 0), V(5, 50, 20)}}, 10.0, true},
        {"wide in X", {{V(-40, -5, 0), V(40, 5, 20)}}, 80.0, true},
        // Shifted together: their mean lies on the centre line.
        {"two apart, off centre", {{V(10, 0, 0), V(20, 10, 20)}, {V(50, 0, 0), V(60, 10, 20)}}, 50.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearModels();
        for (const auto &box : c.boxes)
            addBox(s, box.first, box.second);
        ASSERT_EQ(snapshot(), ModelManager::SnapshotReady);
        const auto [first, last] = drawnColumns(kSize / 2);
        ASSERT_GE(first, 0);
        EXPECT_NEAR(last - first + 1, c.widthMm * pixelsPerMm(), 3.0);
        EXPECT_NEAR((first + last) / 2.0, kSize / 2.0, 2.0);
        EXPECT_EQ(pixel(kSize / 2, kSize / 2).a > 0, c.centreDrawn);
        // Centred at half the height: 20 mm tall about the middle row.
        int top = kSize / 2, bottom = kSize / 2;
        const int column = (first + last) / 2 + (c.centreDrawn ? 0 : -1) * int(20 * pixelsPerMm());
        while (top > 0 && pixel(column, top - 1).a > 0)
            --top;
        while (bottom < kSize - 1 && pixel(column, bottom + 1).a > 0)
            ++bottom;
        EXPECT_NEAR(bottom - top + 1, 20 * pixelsPerMm(), 3.0);
        EXPECT_NEAR((top + bottom) / 2.0, kSize / 2.0, 2.0);
    }
}

TEST_F(PlateSnapshot, AnEmptySceneFailsAndKeepsTheBuffer)
{
    std::memset(s->snapshotBuffer, 0x5a, ModelManager::kSnapshotBytes);
    EXPECT_EQ(snapshot(), ModelManager::SnapshotFailed);
    for (int offset : {0, ModelManager::kSnapshotBytes / 2, ModelManager::kSnapshotBytes - 1})
        EXPECT_EQ(s->snapshotBuffer[offset], 0x5a) << offset;
    // The frame that took the request and the next both draw the plate.
    for (const QImage &image : {lastFrame, frame()}) {
        const QColor line(image.pixel(view->project(V(30, 0, 0))));
        EXPECT_LT(line.lightness(), 240);
        EXPECT_EQ(dominant(QColor(image.pixel(view->iconCentre(0)))), 2);
    }
}

TEST_F(PlateSnapshot, TwoRequestsBeforeAFrameGiveOneSnapshot)
{
    addBox(s, V(-10, -10, 0), V(10, 10, 20));
    s->snapshotRequest = true;
    ASSERT_EQ(snapshot(), ModelManager::SnapshotReady);
    // No request left: the next frame renders nothing over a cleared buffer.
    std::memset(s->snapshotBuffer, 0, ModelManager::kSnapshotBytes);
    frame();
    EXPECT_EQ(pixel(kSize / 2, kSize / 2).a, 0);
    EXPECT_EQ(s->snapshotStatus, ModelManager::SnapshotReady);
}
} // namespace

} // namespace plate_snapshot_gl_test
