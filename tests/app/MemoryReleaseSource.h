/*
 * Lets a test play the release source from a map: open() succeeds while failure is empty, and
 * release() notes the id in asked, found or not, before it answers. With answerEveryId set the map
 * is bypassed, so a caller that counts up meets no missing id to stop at.
 */
#pragma once
// A release source held in memory, for the update-check tests.
#include "app/ReleaseSource.h"

#include <map>

class MemoryReleaseSource : public ReleaseSource
{
public:
    bool open(QString &reason) override
    {
        reason = failure;
        return failure.isEmpty();
    }
    std::optional<ReleaseRecord> release(int id) override
    {
        asked.push_back(id);
        if (answerEveryId)
            return ReleaseRecord{QString("v%1").arg(id), "notes", {}, {}, {}};
        const auto found = releases.find(id);
        if (found == releases.end())
            return std::nullopt;
        return found->second;
    }
    QUrl downloadAddress() const override { return address; }

    std::map<int, ReleaseRecord> releases;
    QString failure;
    QUrl address{"https://example.org/lumacast/download"};
    bool answerEveryId = false;
    std::vector<int> asked;
};

// Releases 1 to 8, named "v1" to "v8", each with notes.
inline MemoryReleaseSource eightReleases()
{
    MemoryReleaseSource source;
    // Id 3, for example, gets "v3", "notes 3", "line a3", an empty line and "line c3".
    for (int id = 1; id <= 8; ++id)
        source.releases[id] = ReleaseRecord{QString("v%1").arg(id), QString("notes %1").arg(id),
                                            QString("line a%1").arg(id), QString(), QString("line c%1").arg(id)};
    return source;
}
