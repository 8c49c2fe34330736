#pragma once
// The driver's extension list, searched for whole names.
class GLUtility
{
public:
    // Needs a current context. A driver that lists no extensions counts as
    // offering every one (the caller then tests the feature itself).
    static bool IsExtensionSupported(const char *name);
    // The same test on a given extension string; null means none was given.
    static bool IsExtensionInList(const char *name, const char *extensions);
};
