/*
 * Walks a ReleaseSource upward from the running ID, collecting releases until the first gap, and
 * checks that a download address is a web one.
 */
#include "app/ReleaseCheck.h"

#include <QCoreApplication>
#include <climits>

bool ShippedReleaseSource::open(QString &reason)
{
    reason = QCoreApplication::translate("version", "No update information is available.");
    return false;
}

ReleaseWalk walkReleases(ReleaseSource &source, int runningId)
{
    ReleaseWalk walk;
    walk.available = source.open(walk.reason);
    if (!walk.available)
        return walk;
    walk.reason.clear();
    // The counter is wider than int: with runningId at INT_MAX it starts at 2147483648 and the
    // loop is skipped, where an int would overflow.
    for (long long id = static_cast<long long>(runningId) + 1; id <= INT_MAX; ++id) {
        const std::optional<ReleaseRecord> record = source.release(static_cast<int>(id));
        if (!record || record->notes.isEmpty())
            break;
        walk.newer.push_back(*record);
        walk.newestName = record->name;
    }
    return walk;
}

bool isWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() && (scheme == "http" || scheme == "https");
}
