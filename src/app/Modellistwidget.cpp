#include "app/Modellistwidget.h"

#include "app/ModelSupportWidget.h"

ModelSupportWidget *modelsupportWidget = nullptr;

Modellistwidget::Modellistwidget(QWidget *parent) : QWidget(parent)
{
    modelsupportWidget = new ModelSupportWidget(this);
    modelsupportWidget->hide();
}

void Modellistwidget::DisplayModelEditParameter(ModelViewMode mode)
{
    modelsupportWidget->setVisible(mode == 10);
}

void Modellistwidget::ModelInfoUpdate(ModelViewMode mode)
{
    Q_UNUSED(mode);
}

void Modellistwidget::ReloadUI()
{
}

void Modellistwidget::SelectItem(std::vector<int> indexs)
{
    Q_UNUSED(indexs);
}
