#pragma once
// The modal print preview: the layer view with a layer bar on the right, a
// step bar below, the render mode and three display switches. A 50 ms timer
// starts the loader on its fifth tick; closing stops the loader, gives the
// view's GL buffers back and clears the preview data.
#include "preview/ModelVBOLoadThread.h"
#include "preview/ParserResult.h"

#include <QBasicTimer>
#include <QDialog>
#include <QMessageBox>

class GcodeModel;
class GLLayerWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QScrollBar;

namespace Ui {
class PrintPreviewForm;
}

class PrintPreviewForm : public QDialog
{
    Q_OBJECT
public:
    // Rows of the render-mode box.
    static constexpr int kColourRow = 0;
    static constexpr int kStructureRow = 1;

    PrintPreviewForm(bool fullPathInTitle, QWidget *parent = nullptr);
    ~PrintPreviewForm() override;

    // Makes a closed dialog ready to run again for the scene's current print
    // file, in every respect as a newly built one: the window keeps one
    // dialog, since each new window with an OpenGL view costs the renderer
    // memory it does not give back.
    void reopen();
    // What closing ends: the loader stopped and awaited, the view's buffers
    // given back, the preview data cleared and the reload flag set, changed
    // options saved. Once per showing; the destructor runs it too.
    void finish();

    GLLayerWidget *layerView() const { return glLayerWidget; }
    const ModelVBOLoadThread &loadWorker() const { return loader; }
    bool isDataReady() const { return dataReady; }

signals:
    void notifyStop();

public slots:
    void onUIVBOLoadResult(bool result, ParserResult info);
    void onUIMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);
    void onUpdateUI();
    void onUpdateViewMode(bool isDraw2D);
    void onLayerScrollValueChanged(int value);
    void onAnimationScrollValueChanged(int value);
    void onUpdateLayerFromKey(int delta);
    void onUpdateAnimationFromKey(int delta);
    void onRenderModeIndexChanged(int index);
    void onCurrentLayerCheckStateChanged(int state);
    void onRetractionCheckStateChanged(int state);
    void onNoMoveCheckStateChanged(int state);
    void onTriggerCloseForm();

protected:
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin();
    void updateTitle(bool twoD);
    void takePreviewParameters();
    void startLoad();
    void prepareLoadMemory();
    void resetAnimationBar(int layer);
    void remember(bool &option, bool value);

    GcodeModel *gcodeModel = nullptr;
    QString printFilePath;
    ModelVBOLoadThread loader;
    QBasicTimer timer;
    Ui::PrintPreviewForm *ui = nullptr;
    GLLayerWidget *glLayerWidget = nullptr;
    QGroupBox *groupLayer = nullptr;
    QGroupBox *groupControl = nullptr;
    QLabel *labelCurrentLayer = nullptr;
    QLabel *labelLayers = nullptr;
    QScrollBar *scrollLayer = nullptr;
    QScrollBar *scrollAnimation = nullptr;
    QComboBox *comboRenderMode = nullptr;
    QCheckBox *checkCurrentLayer = nullptr;
    QCheckBox *checkRetraction = nullptr;
    QCheckBox *checkMove = nullptr;

    bool fullPath = true;
    int layerCount = 0;
    bool closeFlag = false;
    int tickCount = 0;
    bool dataReady = false;
    int lastWidth = 0;
    int lastHeight = 0;
    bool finished = false;
    QSize formSize;
    QSize formMinimumSize;
    struct BarStart
    {
        int minimum = 0, maximum = 0, value = 0;
    };
    BarStart layerBarStart, stepBarStart;
    float params[10] = {};
    ParserResult figures;

    bool rememberOptions = false;
    bool optionsChanged = false;
    bool remembered2D = false;
    bool rememberedOnlyCurrent = false;
    bool rememberedRetraction = false;
    bool rememberedHideTravel = true;
    QString rememberedRenderMode;
};
