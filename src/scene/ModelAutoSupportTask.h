#pragma once
// Worker that puts automatic pillars under the overhangs of the selected
// models. It reads the scene while the busy flag keeps every edit away and
// builds the new pillar lists privately; the GUI thread swaps them in when
// supportResult arrives (finishGeneration), so nothing the GUI thread draws
// or picks changes while the worker runs.
#include <QString>
#include <QThread>
#include <vector>

#include "model/PillarBracing.h"
#include "model/PillarSupportManager.h"

class ModelManager;
class ModelRender;
class PillarSupportelement;

// What one generation made, for the models of the list it ran on.
struct AutoSupportResult
{
    bool ok = false;                            // at least one pillar was made
    QString refusal;                            // why the job did not run; empty when it ran
    std::vector<ModelRender *> models;          // the model list the job read
    std::vector<int> changed;                   // indices of the models whose pillars were rebuilt
    std::vector<PillarSupportManager> supports; // their new pillar sets, parallel to changed
    std::vector<PillarBracing::Link> links;     // braces to record on partner pillars
};

class ModelAutoSupportTask : public QThread
{
    Q_OBJECT
public:
    explicit ModelAutoSupportTask(QObject *parent = nullptr);
    ~ModelAutoSupportTask() override;

    double overhangAngle = 60.0; // degrees
    float pillarSize = 4.0f;     // grid spacing, mm
    bool touchPlateOnly = false;

    // GUI thread. Refuses (false, with the reason) while another job runs,
    // for an empty plate or selection, a pillar size that gives no grid,
    // missing templates or a selected model whose transform is flat;
    // otherwise sets the generating-supports state, progress 0 and the busy
    // flag and starts the worker.
    bool startGeneration(ModelManager *scene, QString *refusal);
    // GUI thread, when supportResult has arrived: swaps the new pillar lists
    // into the models, records the braces on their partners, sets the
    // supports-generated state and clears the progress and the busy flag.
    // Returns the result.
    bool finishGeneration(ModelManager *scene);

    // Empty when a generation may run on these models, else the message.
    static QString checkRequest(const std::vector<ModelRender *> &models,
                                const std::vector<PillarSupportelement *> &templates, float pillarSize);
    // The whole generation, changing none of the models.
    static AutoSupportResult generate(const std::vector<ModelRender *> &models,
                                      const std::vector<PillarSupportelement *> &templates, double overhangAngle,
                                      float pillarSize, bool touchPlateOnly);
    // GUI thread: installs a result into the models it was made for (a model
    // no longer at its index is left alone).
    static void applyResult(AutoSupportResult &result, const std::vector<ModelRender *> &models);

signals:
    void supportResult(bool result);

protected:
    void run() override;

private:
    bool prepared = false;
    std::vector<ModelRender *> jobModels;
    std::vector<PillarSupportelement *> jobTemplates;
    AutoSupportResult result;
};
