#pragma once
// Cross-bracing of a new pillar to its nearest neighbour: a ladder of slanted
// bars between the two trunks, added to the new pillar's own mesh.
//
// Everything a bracing run reads or hands out lives in this object, which the
// caller makes for one job: which pillar lists the partner search scans (with
// each model's current frame, so partners are found where they are now, not
// where they were built), the next network id, the obstruction test and the
// links to record on partners. Nothing is shared between jobs or threads.
#include <functional>
#include <vector>

#include "PillarSupportManager.h"
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

class ModelRender;
class PillarSupportelement;

// One model's pillars as the partner search sees them.
struct BracingModel
{
    const std::vector<PillarSupportManager::PillarSupportItem> *items = nullptr; // null: not scanned
    Vector3D<float> innerPosition;
    Vector3D<float> position;
    Matrix4<double> matrix;

    // The model's live pillar list and its current frame.
    static BracingModel of(const ModelRender &model);
};

class PillarBracing
{
public:
    // A brace recorded on a partner pillar: the partner gets footSet and the
    // new pillar's network id in its linkedIds when the links are applied.
    struct Link
    {
        int model = 0;
        int item = 0;
        int networkId = 0;
    };

    // Bars farther apart than this (XY, mm) are not built.
    static constexpr double maxDistance = 10.0;

    std::vector<BracingModel> models; // scene order
    int nextNetworkId = 0;
    // Whether a bar from `from` to `to` (world mm) would pass through a model;
    // bracing stops at the first obstructed bar. Empty: nothing obstructs.
    std::function<bool(const Vector3D<float> &from, const Vector3D<float> &to)> obstructed;
    std::vector<Link> links;

    // Automatic pillars: the new pillar is the last item of its own list.
    void braceAuto(PillarSupportManager::PillarSupportItem &pillar, const Vector3D<float> &center, float length,
                   const PillarSupportelement *body);
    // Pillars placed by hand: every other pillar of the scene is a candidate.
    void braceManual(PillarSupportManager::PillarSupportItem &pillar, const Vector3D<float> &center, float length,
                     const PillarSupportelement *body);

    // Where a built pillar's trunk centre is now in the world: its stored
    // centre (world at build time, in the frame recorded on the item) carried
    // into the model's current frame. False when the recorded frame cannot be
    // inverted.
    static bool currentTrunkCenter(const PillarSupportManager::PillarSupportItem &item, const BracingModel &model,
                                   Vector3D<float> &out);
    // One past the largest network id used by any pillar of these models.
    static int nextFreeNetworkId(const std::vector<ModelRender *> &models);
    // Marks the partners: footSet and the new pillar's id in linkedIds.
    // Links naming a model or item that is not there are ignored.
    static void applyLinks(const std::vector<Link> &links, const std::vector<ModelRender *> &models);
    // True when the segment from..to crosses one of the world triangles
    // (three corners each) strictly between its ends.
    static bool segmentCrossesTriangles(const Vector3D<float> &from, const Vector3D<float> &to,
                                        const std::vector<Vector3D<float>> &corners);

private:
    struct Partner
    {
        Vector3D<float> center;
        double top = 0.0;
        double bottom = 0.0;
        double distance = 0.0;
    };
    static bool candidate(const PillarSupportManager::PillarSupportItem &item, const BracingModel &model, Partner &out,
                          const Vector3D<float> &from);
    // The two loops of crossing bars; true when both ran to their end.
    bool buildBars(PillarSupportManager::PillarSupportItem &pillar, const Vector3D<float> &a, float length,
                   const Partner &partner, const PillarSupportelement *body);
};
