// A drawing thread's batches are made by time: whatever its vertices cost,
// it asks whether to go on (where it hands the window the renderer) within
// the batch time, after a first short batch of a kind it has not drawn yet.
// The window's own drawing keeps batches counted in vertices. Timed by a
// clock the test sets, each vertex costing what the case says; without a
// context there are no fences, so a batch's time is what its drawing took.
#include "preview/DrawQueueLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace draw_queue_limit_test {

namespace {
constexpr long long kBudget = std::chrono::nanoseconds(DrawQueueLimit::kBatchTime).count();

// A drawing on the test's clock: draws as the queue has room for, each
// vertex advancing the clock by its kind's cost, and keeps when `between`
// was asked.
class Drawing
{
public:
    Drawing()
    {
        DrawQueueLimit::forgetCosts();
        DrawQueueLimit::setClock([this] { return clock; });
        between = [this] {
            asked.push_back(clock);
            return true;
        };
    }
    ~Drawing() { DrawQueueLimit::setClock(nullptr); }

    void draw(DrawQueueLimit &queue, long long vertices, long long costPerVertex)
    {
        for (long long done = 0; done < vertices;) {
            const long long n = std::min(queue.room(), vertices - done);
            clock += n * costPerVertex;
            done += n;
            ASSERT_TRUE(queue.drawn(n));
        }
    }

    // The longest time between two questions from `from` on.
    long long longestGap(std::size_t from) const
    {
        long long longest = 0;
        for (std::size_t i = std::max<std::size_t>(from, 1); i < asked.size(); ++i)
            longest = std::max(longest, asked[i] - asked[i - 1]);
        return longest;
    }

    long long clock = 0;
    std::vector<long long> asked;
    std::function<bool()> between;
};
} // namespace

TEST(DrawQueueLimit, AThreadsBatchesLastTheBatchTimeWhateverAVertexCosts)
{
    const struct
    {
        const char *name;
        long long costPerVertex; // ns
    } cases[] = {
        {"short tubes", 20},
        {"short lines", 150},
        {"lines across the plate", 20000},
        {"lines across a 4K plate, four samples", 100000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Drawing drawing;
        // 200,000 vertices a batch by count: seconds of the renderer's time
        // for the long lines.
        DrawQueueLimit queue(200000, &drawing.between);
        drawing.draw(queue, 2000000, c.costPerVertex);
        ASSERT_GE(drawing.asked.size(), 2u);
        // The first batch of a kind not drawn yet is short; from then on
        // each lasts the batch time at most, and not much less while a
        // batch's count allows more.
        EXPECT_LE(drawing.asked[0], 64 * c.costPerVertex);
        EXPECT_LE(drawing.longestGap(1), kBudget) << "the window would wait longer for the renderer";
        if (200000 * c.costPerVertex > 2 * kBudget) {
            EXPECT_GE(drawing.asked.back() - drawing.asked[drawing.asked.size() - 2], kBudget / 2)
                << "batches far shorter than the budget cost the renderer a scene each";
        }
    }
}

// Draws of another kind (lines across the plate after short ones) begin
// with a short batch of their own, not one sized for the cheaper kind; a
// later drawing of a kind already met begins with a quarter of a batch.
TEST(DrawQueueLimit, AnotherKindOfDrawBeginsWithABatchOfItsOwn)
{
    Drawing drawing;
    {
        DrawQueueLimit queue(200000, &drawing.between);
        queue.kind(DrawKind::CentreLines);
        drawing.draw(queue, 500000, 150);
        const std::size_t travel = drawing.asked.size();
        const long long before = drawing.clock;
        queue.kind(DrawKind::Travel);
        drawing.draw(queue, 100000, 20000);
        ASSERT_GT(drawing.asked.size(), travel + 2);
        EXPECT_LE(drawing.asked[travel] - before, 64 * 20000) << "the first batch of lines across the plate was long";
        EXPECT_LE(drawing.longestGap(travel + 1), kBudget);
    }
    // The next drawing: it knows what travel lines cost.
    const std::size_t next = drawing.asked.size();
    const long long before = drawing.clock;
    DrawQueueLimit queue(200000, &drawing.between);
    queue.kind(DrawKind::Travel);
    drawing.draw(queue, 100000, 20000);
    EXPECT_LE(drawing.asked[next] - before, kBudget / 4 + 20000);
    EXPECT_GE(drawing.asked[next] - before, kBudget / 4 - 20000);
    EXPECT_LE(drawing.longestGap(next + 1), kBudget);
}

// Given up between two batches, the drawing ends there.
TEST(DrawQueueLimit, ADrawingGivenUpEndsAtTheBatch)
{
    Drawing drawing;
    int asked = 0;
    const std::function<bool()> giveUpAtTheThird = [&] { return ++asked < 3; };
    DrawQueueLimit queue(200000, &giveUpAtTheThird);
    long long drawn = 0;
    while (true) {
        const long long n = queue.room();
        drawing.clock += n * 100;
        drawn += n;
        if (!queue.drawn(n))
            break;
        ASSERT_LT(drawn, 10000000) << "never given up";
    }
    EXPECT_EQ(asked, 3);
}

// The window's own drawing counts its batches in vertices, whatever they
// cost; with a batch of 0 or less it never ends one.
TEST(DrawQueueLimit, TheWindowsBatchesAreCountedInVertices)
{
    Drawing drawing;
    DrawQueueLimit queue(50000);
    EXPECT_EQ(queue.room(), 50000);
    EXPECT_TRUE(queue.drawn(30000));
    EXPECT_EQ(queue.room(), 20000);
    EXPECT_TRUE(queue.drawn(20000));
    EXPECT_EQ(queue.room(), 50000);
    DrawQueueLimit endless(0);
    EXPECT_GT(endless.room(), 1000000000LL);
    EXPECT_TRUE(endless.drawn(1000000000LL));
}

} // namespace draw_queue_limit_test
