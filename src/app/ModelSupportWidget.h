#pragma once
// The support panel of the model list (automatic supports, sled, clearing).
// For now it holds only the signals the main window connects.
#include <QWidget>

class ModelSupportWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ModelSupportWidget(QWidget *parent = nullptr) : QWidget(parent) {}

signals:
    void creatsledClick();
    void createAutoSupportClick(double overhangAngle, double pillarSize, bool touchPlateOnly);
    void clearSupportClick();
};
