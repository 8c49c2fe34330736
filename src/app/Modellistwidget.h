#pragma once
// The "Model list" tab: the scene's models and the panels of the edit tools.
// For now the list holds only what the main window talks to; the rows and the
// panels follow.
#include "scene/ModelManager.h"

#include <QWidget>
#include <vector>

class ModelSupportWidget;

// The support panel of the one model list, published by its constructor so
// the main window can connect the panel's signals.
extern ModelSupportWidget *modelsupportWidget;

class Modellistwidget : public QWidget
{
    Q_OBJECT
public:
    explicit Modellistwidget(QWidget *parent = nullptr);

    // Hides every panel and shows the one of the edit mode (none for 0).
    void DisplayModelEditParameter(ModelViewMode mode);
    // Refreshes the panel of the edit mode from the selection.
    void ModelInfoUpdate(ModelViewMode mode);
    // Rebuilds the rows from the scene's model list.
    void ReloadUI();
    // Selects the rows of the given model indices.
    void SelectItem(std::vector<int> indexs);

signals:
    void signalSelectionChanged(std::vector<int> indexs);
    void supportResult(bool result);
    void signalAddModel();
    void signalCloneModel();
    void signalDeleteModels();
    void modelCenterclicked();
    void modelPlatformClicked();
    void modelPosResetClicked();
    void modelRotResetClicked();
    void modelScaleResetClicked();
};
