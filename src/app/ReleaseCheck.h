#pragma once
// The update check without the window: the releases after the running one.
#include "app/ReleaseSource.h"

#include <vector>

// The running program's release ID.
constexpr int kRunningReleaseId = 1;

struct ReleaseWalk
{
    bool available = false;
    QString reason;                   // why not, when not available
    std::vector<ReleaseRecord> newer; // in ID order
    QString newestName;               // empty when nothing is newer
};

// Asks for ID runningId + 1, + 2, ... until an ID has no release or empty
// notes, or the largest int has been asked.
ReleaseWalk walkReleases(ReleaseSource &source, int runningId);

// Only web addresses are handed to the desktop.
bool isWebAddress(const QUrl &address);
