// The walk over the releases after the running one.
#include "MemoryReleaseSource.h"
#include "app/ReleaseCheck.h"

#include <climits>
#include <gtest/gtest.h>

namespace release_check_test {

namespace {
// Keeps the order of the walk, so comparing the result with a list checks the order as well as the
// content.
QStringList namesOf(const ReleaseWalk &walk)
{
    QStringList names;
    for (const ReleaseRecord &release : walk.newer)
        names << release.name;
    return names;
}
} // namespace

TEST(ReleaseCheck, WalkCases)
{
    struct Case
    {
        const char *what;
        int running;
        // Alters the source of this one case before the walk starts.
        std::function<void(MemoryReleaseSource &)> change;
        QStringList names;
    };
    // The walk goes up one id at a time from the running release and ends at the first it cannot
    // use. With 5 running and empty notes at 7 only v6 is reported, and v8 is not reached although
    // it exists.
    const std::vector<Case> cases = {
        {"5 of 8: 6, 7, 8", 5, [](MemoryReleaseSource &) {}, {"v6", "v7", "v8"}},
        {"8 of 8: nothing newer", 8, [](MemoryReleaseSource &) {}, {}},
        {"empty notes at 7 end the walk", 5, [](MemoryReleaseSource &s) { s.releases[7].notes.clear(); }, {"v6"}},
        {"a gap ends the walk", 2, [](MemoryReleaseSource &s) { s.releases.erase(5); }, {"v3", "v4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so an erased or emptied release does not carry over to the
        // next row.
        MemoryReleaseSource source = eightReleases();
        c.change(source);
        const ReleaseWalk walk = walkReleases(source, c.running);
        // Finding nothing newer still counts as available; only a source that cannot answer makes
        // this false.
        EXPECT_TRUE(walk.available);
        EXPECT_EQ(namesOf(walk), c.names);
        EXPECT_EQ(walk.newestName, c.names.isEmpty() ? QString() : c.names.back());
    }
}

// With every id answered no gap can end the walk, so only the upper limit of int does. Stepping
// past INT_MAX would be signed overflow, which is undefined.
TEST(ReleaseCheck, StopsAtTheLargestId)
{
    MemoryReleaseSource source;
    source.answerEveryId = true;
    ReleaseWalk walk = walkReleases(source, INT_MAX - 2);
    EXPECT_EQ(namesOf(walk), (QStringList{QString("v%1").arg(INT_MAX - 1), QString("v%1").arg(INT_MAX)}));
    EXPECT_EQ(source.asked.back(), INT_MAX);

    // Forgets the first walk's requests, so the empty list below speaks for the second walk alone:
    // from INT_MAX there is no next id to ask for.
    source.asked.clear();
    walk = walkReleases(source, INT_MAX);
    EXPECT_TRUE(walk.newer.empty());
    EXPECT_TRUE(source.asked.empty());
}

TEST(ReleaseCheck, UnavailableSourceGivesItsReason)
{
    MemoryReleaseSource source = eightReleases();
    // The releases stay in place, so the empty result comes from the failure, and no id may be
    // asked for once it is known.
    source.failure = "server down";
    const ReleaseWalk walk = walkReleases(source, 1);
    EXPECT_FALSE(walk.available);
    EXPECT_EQ(walk.reason, "server down");
    EXPECT_TRUE(walk.newer.empty());
    EXPECT_TRUE(source.asked.empty());
}

TEST(ReleaseCheck, ShippedSourceHasNoInformation)
{
    ShippedReleaseSource source;
    const ReleaseWalk walk = walkReleases(source, kRunningReleaseId);
    EXPECT_FALSE(walk.available);
    EXPECT_EQ(walk.reason, "No update information is available.");
}

TEST(ReleaseCheck, OnlyWebAddressesAreOpened)
{
    // The upper-case row passes because QUrl turns the scheme into lower case when it parses.
    for (const char *address : {"http://example.org/a", "https://example.org/a", "HTTPS://example.org"})
        EXPECT_TRUE(isWebAddress(QUrl(address))) << address;
    for (const char *address : {"", "file:///etc/passwd", "ftp://example.org", "javascript:alert(1)", "https://",
                                "smb://host/share", "/tmp/x"})
        EXPECT_FALSE(isWebAddress(QUrl(address))) << address;
}

} // namespace release_check_test
