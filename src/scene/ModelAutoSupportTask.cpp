/*
 * Generates pillar supports for the selected models on a worker thread. startGeneration checks the
 * request, claims the scene's busy flag, copies the model and template lists and starts the
 * thread. There run calls generate, which collects new pillar lists and brace links in a result
 * instead of putting them into the models. finishGeneration waits for the thread, moves the result
 * into the models and releases the flag, so each successful start needs one finish before another
 * job can begin.
 */
#include "scene/ModelAutoSupportTask.h"

#include "model/FiniteChecks.h"
#include "model/ModelRender.h"
#include "model/PillarSupportelement.h"
#include "scene/ModelManager.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <set>

namespace {
// Largest grid the job builds (cells of the face bucket grid).
constexpr double maxGridCells = 4.0 * 1024 * 1024;

// Bars crossing any face listed in the bucket cells under them.
struct BucketObstruction
{
    // Borrowed pointers: the corners and cells must live as long as this test is in use. The
    // integer members count in thousandths of the coordinate unit.
    const SupportWorldCorners *corners;
    const std::vector<std::vector<CandidateFaceInfo>> *cells;
    Vector3D<int> overallMin;
    int c, nx, ny;

    bool operator()(const Vector3D<float> &from, const Vector3D<float> &to) const
    {
        // Thousandths from the grid's corner, divided by the cell width: v = 12.5 with
        // overallMin.x = 2000 and c = 500 gives (12500 - 2000) / 500 = 21.
        auto column = [&](float v) {
            return std::max(0, std::min(nx, (static_cast<int>(1000.0f * v) - overallMin.x) / c));
        };
        auto row = [&](float v) {
            return std::max(0, std::min(ny, (static_cast<int>(1000.0f * v) - overallMin.y) / c));
        };
        // Takes the whole rectangle of cells around the bar seen from above, which includes cells
        // the bar itself does not pass over.
        const int x0 = column(std::min(from.x, to.x)), x1 = column(std::max(from.x, to.x));
        const int y0 = row(std::min(from.y, to.y)), y1 = row(std::max(from.y, to.y));
        std::set<std::pair<int, int>> seen;
        std::vector<Vector3D<float>> triangle(3);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (const CandidateFaceInfo &e : (*cells)[static_cast<size_t>(x + y * nx)]) {
                    // A face can be listed in several cells; the set makes sure it is tested once
                    // per bar.
                    if (!seen.insert({e.modelIndex, e.faceIndex}).second)
                        continue;
                    const std::vector<Vector3D<float>> &w = (*corners)[static_cast<size_t>(e.modelIndex)];
                    const size_t k = 3 * static_cast<size_t>(e.faceIndex);
                    triangle.assign(w.begin() + static_cast<long>(k), w.begin() + static_cast<long>(k + 3));
                    if (PillarBracing::segmentCrossesTriangles(from, to, triangle))
                        return true;
                }
        return false;
    }
};
} // namespace

ModelAutoSupportTask::ModelAutoSupportTask(QObject *parent) : QThread(parent) {}

// The thread works on this object's members, so they may not go away before it has ended.
ModelAutoSupportTask::~ModelAutoSupportTask() { wait(); }

// Returns the reason for a refusal, or an empty string. It runs in startGeneration, to refuse at
// once, and again in generate, which relies on it for non-null models and a usable cell width.
QString ModelAutoSupportTask::checkRequest(const std::vector<ModelRender *> &models,
                                           const std::vector<PillarSupportelement *> &templates, float pillarSize)
{
    if (models.empty())
        return QCoreApplication::translate("MainWindow", "The platform is empty, please add model!");
    bool anySelected = false;
    for (const ModelRender *m : models)
        anySelected = anySelected || (m && m->isSelected());
    if (!anySelected)
        return QCoreApplication::translate("MainWindow", "Please select at least one model!");
    // The size is used in whole thousandths as a divisor: 0.0004 is positive but rounds to 0 and
    // is refused too. NaN fails the first comparison.
    if (!(pillarSize > 0.0f) || std::lround(1000.0f * pillarSize) <= 0)
        return tr("The pillar size must be greater than zero.");
    QString message;
    if (!PillarSupportelement::checkTemplates(templates, &message))
        return message;

    BoundingBox all;
    for (const ModelRender *m : models) {
        if (!m)
            return tr("The model list is damaged.");
        if (m->isSelected() && !isInvertible(m->getModelMatrix()))
            return tr("A selected model has been scaled to nothing along an axis, so supports cannot be placed "
                      "under it.");
        const BoundingBox *b = m->getBoundingBox();
        // A box with its minimum above its maximum is empty and must not widen the total.
        if (b->minX <= b->maxX) {
            all.include(Vector3D<float>(b->minX, b->minY, b->minZ));
            all.include(Vector3D<float>(b->maxX, b->maxY, b->maxZ));
        }
    }
    if (all.minX <= all.maxX) {
        // Estimates the grid before it is allocated. An area of 200 by 200 with pillar size 0.1
        // needs about 2003 * 2003 = 4.0 million cells and passes; size 0.05 needs about 16 million
        // and is refused. The negated comparison refuses NaN as well.
        const double cells = ((all.maxX - all.minX) / pillarSize + 3.0) * ((all.maxY - all.minY) / pillarSize + 3.0);
        if (!(cells <= maxGridCells))
            return tr("The pillar size is too small for the models on the platform.");
    }
    return QString();
}

AutoSupportResult ModelAutoSupportTask::generate(const std::vector<ModelRender *> &models,
                                                 const std::vector<PillarSupportelement *> &templates,
                                                 double overhangAngle, float pillarSize, bool touchPlateOnly)
{
    AutoSupportResult r;
    r.models = models;
    r.refusal = checkRequest(models, templates, pillarSize);
    if (!r.refusal.isEmpty())
        return r;

    // Corners are computed for unselected models too, because their faces can also obstruct a bar.
    SupportWorldCorners corners(models.size());
    for (size_t i = 0; i < models.size(); ++i)
        models[i]->computeWorldCorners(corners[i]);
    std::vector<Vector3D<int>> maxBoxes, minBoxes;
    Vector3D<int> overallMax, overallMin;
    std::vector<std::vector<CandidateFaceInfo>> cells;
    ModelRender::makeGlobalBucket(models, corners, pillarSize, maxBoxes, minBoxes, overallMax, overallMin, cells);

    const int c = static_cast<int>(std::lround(1000.0f * pillarSize));
    PillarBracing bracing;
    bracing.nextNetworkId = PillarBracing::nextFreeNetworkId(models);
    // Points at the local corners and cells, which is fine as bracing ends with this function;
    // only its links are carried out in the result.
    bracing.obstructed = BucketObstruction{
        &corners, &cells, overallMin, c, (overallMax.x - overallMin.x) / c + 1, (overallMax.y - overallMin.y) / c + 1};
    size_t selected = 0;
    for (size_t i = 0; i < models.size(); ++i) {
        bracing.models.push_back(BracingModel::of(*models[i]));
        // The old pillars of a selected model are about to be replaced:
        // nothing braces to them.
        if (models[i]->isSelected()) {
            bracing.models.back().items = nullptr;
            ++selected;
        }
    }
    r.supports.reserve(selected); // the bracing keeps pointers to these lists

    const PillarSupportelement *body = templates[0], *tip = templates[1];
    for (size_t i = 0; i < models.size(); ++i) {
        ModelRender *m = models[i];
        if (!m->isSelected())
            continue;
        // Entry k of changed belongs to entry k of supports. Both are added even if no pillar gets
        // made, so the model's old pillars are replaced in that case too.
        r.changed.push_back(static_cast<int>(i));
        r.supports.emplace_back();
        PillarSupportManager &out = r.supports.back();
        // Carried over because applyResult replaces the whole manager, not just its items.
        out.spacing = m->getPillarManager().spacing;
        // From here on the model offers its new pillars for bracing; a selected model further down
        // the list offers none until its own turn.
        bracing.models[i].items = &out.items;
        const bool made =
            m->makePillarSupport(models, corners, static_cast<int>(i), overhangAngle, !touchPlateOnly, pillarSize,
                                 maxBoxes[i], minBoxes[i], overallMax, overallMin, cells, tip, body, &bracing, out);
        // One model with supports is enough for success; a later failure does not take it back.
        r.ok = r.ok || made;
    }
    r.links = bracing.links;
    return r;
}

// Indices come from the list the job was started with. An entry is applied only if the current
// list still holds the same model at that index; otherwise it is dropped.
void ModelAutoSupportTask::applyResult(AutoSupportResult &result, const std::vector<ModelRender *> &models)
{
    for (size_t k = 0; k < result.changed.size() && k < result.supports.size(); ++k) {
        const int i = result.changed[k];
        if (i < 0 || static_cast<size_t>(i) >= models.size() || static_cast<size_t>(i) >= result.models.size() ||
            models[static_cast<size_t>(i)] != result.models[static_cast<size_t>(i)])
            continue;
        models[static_cast<size_t>(i)]->getPillarManager() = std::move(result.supports[k]);
    }
    std::vector<PillarBracing::Link> links;
    for (const PillarBracing::Link &link : result.links)
        if (link.model >= 0 && static_cast<size_t>(link.model) < models.size() &&
            static_cast<size_t>(link.model) < result.models.size() &&
            models[static_cast<size_t>(link.model)] == result.models[static_cast<size_t>(link.model)])
            links.push_back(link);
    // Comes after the managers are moved in, since replacing a manager afterwards would discard
    // what the links wrote to its pillars.
    PillarBracing::applyLinks(links, models);
    result.changed.clear();
    result.supports.clear();
    result.links.clear();
}

bool ModelAutoSupportTask::startGeneration(ModelManager *scene, QString *refusal)
{
    auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    if (!scene)
        return refuse(tr("The scene is not available."));
    if (isRunning() || scene->busy)
        return refuse(tr("Another job is running. Please wait until it has finished."));
    const QString why = checkRequest(scene->models, scene->supportTemplates, pillarSize);
    if (!why.isEmpty())
        return refuse(why);
    bool idle = false;
    // Two callers can both pass the busy test above, but only one can switch the flag from false
    // to true. Every refusal happens before the flag is taken, so none has to release it.
    if (!scene->busy.compare_exchange_strong(idle, true))
        return refuse(tr("Another job is running. Please wait until it has finished."));
    scene->operationState = kStateGeneratingSupports;
    scene->sliceProgress = 0.0f;
    // The thread gets its own copies of the lists, filled before start(), so a later change of the
    // scene's lists does not reach it. The models themselves are shared.
    jobModels = scene->models;
    jobTemplates = scene->supportTemplates;
    prepared = true;
    wait();
    start();
    return true;
}

bool ModelAutoSupportTask::finishGeneration(ModelManager *scene)
{
    // The signal is sent before run returns, so the thread may still be active here; result is
    // read only once it has ended.
    wait();
    const bool ok = result.ok;
    if (scene) {
        if (result.refusal.isEmpty())
            applyResult(result, scene->models);
        scene->operationState = kStateSupportsGenerated;
        scene->sliceProgress = 0.0f;
        // Released after the models have their new pillars, so the next job does not start on
        // half-applied ones.
        scene->busy = false;
    }
    result = AutoSupportResult();
    return ok;
}

void ModelAutoSupportTask::run()
{
    // A thread started directly, without startGeneration, takes the scene's current lists here.
    // Without a scene they are empty, which checkRequest refuses.
    if (!prepared) {
        ModelManager *scene = ModelManager::GetInstance();
        jobModels = scene ? scene->models : std::vector<ModelRender *>();
        jobTemplates = scene ? scene->supportTemplates : std::vector<PillarSupportelement *>();
    }
    // Reset so that a later direct start does not reuse the lists of this job.
    prepared = false;
    result = generate(jobModels, jobTemplates, overhangAngle, pillarSize, touchPlateOnly);
    emit supportResult(result.ok);
}
