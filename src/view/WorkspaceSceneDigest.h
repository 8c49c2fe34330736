#pragma once
// A fingerprint of everything of the scene that the workspace frame draws:
// the plate, the models with their placement, colour, selection, clip and
// cut planes and pillars, the edit mode and the handle states. The workspace
// compares it with the one of its last frame and repaints only when they
// differ, so an idle window draws nothing new. Read on the GUI thread while
// no worker may change the model list (the busy flag is clear).
#include <cstddef>
#include <cstdint>

class ModelManager;
struct WorkspaceCamera;

// FNV-1a over the bytes it is given.
class FrameDigest
{
public:
    void add(const void *bytes, std::size_t size);
    template <typename T>
    void add(const T &value)
    {
        add(&value, sizeof(value));
    }
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 14695981039346656037ull;
};

std::uint64_t WorkspaceSceneDigest(const ModelManager &scene);
// The camera's orbit values and projection (not its animation block: a
// running blend repaints every frame anyway).
std::uint64_t WorkspaceCameraDigest(const WorkspaceCamera &camera);
