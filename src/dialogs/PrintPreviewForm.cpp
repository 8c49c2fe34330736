/*
 * Shows the scene's print file layer by layer, loading it on a worker thread while the dialog is
 * already open. Each showing runs from begin() to finish(): begin() resets the controls and starts
 * a timer, the timer calls startLoad(), and the loader answers in onUIVBOLoadResult(), which hands
 * the figures to the GL view. The view then signals onUpdateUI(), which sets the bars and enables
 * the controls; from there the slots pass each user change on to the view. The parsed layers are
 * shared with the scene through gcodeModel, whose reload flag decides whether a load is needed.
 */
#include "PrintPreviewForm.h"
#include "UpsideDownBarMouse.h"

#include "preview/GcodeModel.h"
#include "preview/PrintFileProbe.h"
#include "scene/ModelManager.h"
#include "settings/PrinterChoice.h"
#include "slice/FreedMemory.h"
#include "standard/DisplayScale.h"
#include "standard/TraceCategory.h"
#include "standard/WidgetUtility.h"
#include "ui_PrintPreviewForm.h"
#include "view/GLLayerWidget.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QVariant>

// Widgets are found by object name, so the names here must match those in the .ui form. begin()
// comes last because it uses the widgets, the saved start values and the loader connections.
PrintPreviewForm::PrintPreviewForm(bool fullPathInTitle, QWidget *parent)
    : QDialog(parent), ui(new Ui::PrintPreviewForm), fullPath(fullPathInTitle)
{
    ModelManager *scene = ModelManager::GetInstance();
    gcodeModel = scene->gcodeModel;
    ui->setupUi(this);

    // Scaling comes before the sizes are saved below, so reopen() restores scaled sizes. With DPIX
    // at 1.5, a form 800 wide is saved as 1200.
    if (isNeedChangeDPI) {
        resize(static_cast<int>(width() * DPIX), static_cast<int>(height() * DPIY));
        setMinimumSize(static_cast<int>(minimumWidth() * DPIX), static_cast<int>(minimumHeight() * DPIY));
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            WidgetUtility::ResizeWidgetWithDPI(child);
            if (qobject_cast<QGroupBox *>(child))
                for (QWidget *inner : child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                    WidgetUtility::ResizeWidgetWithDPI(inner);
        }
    }

    glLayerWidget = findChild<GLLayerWidget *>("glLayerWidget");
    groupLayer = findChild<QGroupBox *>("group_layer_scrollbar");
    groupControl = findChild<QGroupBox *>("group_control");
    labelCurrentLayer = findChild<QLabel *>("label_current_layer");
    labelLayers = findChild<QLabel *>("label_layers");
    scrollLayer = findChild<QScrollBar *>("scrollbar_layer");
    new UpsideDownBarMouse(scrollLayer);
    scrollAnimation = findChild<QScrollBar *>("scrollbar_animation");
    comboRenderMode = findChild<QComboBox *>("combo_rendermode");
    checkCurrentLayer = findChild<QCheckBox *>("check_showcurrentlayer");
    checkRetraction = findChild<QCheckBox *>("check_retraction");
    checkMove = findChild<QCheckBox *>("check_move");

    // The order of these calls must match kColourRow (0) and kStructureRow (1). They also run
    // before the box is connected: adding the first item selects it, and that change must not
    // reach onRenderModeIndexChanged().
    comboRenderMode->addItem(tr("Extruder Color"));
    comboRenderMode->addItem(tr("Structure"));
    // Installed after the list's own filter, so it runs first (see eventFilter).
    comboRenderMode->view()->installEventFilter(this);

    // What the form starts with, for every later showing.
    formSize = size();
    formMinimumSize = minimumSize();
    // onUpdateUI() gives both bars ranges that fit the loaded file, so the form's own ranges are
    // kept here for begin() to put back.
    layerBarStart = {scrollLayer->minimum(), scrollLayer->maximum(), scrollLayer->value()};
    stepBarStart = {scrollAnimation->minimum(), scrollAnimation->maximum(), scrollAnimation->value()};
    // resizeEvent() moves the widgets by the difference from this size, so it has to be the size
    // for which they are laid out now, after scaling.
    lastWidth = width();
    lastHeight = height();

    connect(glLayerWidget, &GLLayerWidget::triggerUpdateUI, this, &PrintPreviewForm::onUpdateUI);
    connect(glLayerWidget, &GLLayerWidget::triggerViewMode, this, &PrintPreviewForm::onUpdateViewMode);
    connect(glLayerWidget, &GLLayerWidget::triggerLayerChangeDelta, this, &PrintPreviewForm::onUpdateLayerFromKey);
    connect(glLayerWidget, &GLLayerWidget::triggerAnimationChangeDelta, this,
            &PrintPreviewForm::onUpdateAnimationFromKey);
    connect(glLayerWidget, &GLLayerWidget::triggerCloseForm, this, &PrintPreviewForm::onTriggerCloseForm);
    // On the first showing the context doesn't exist when begin() runs, so the memory is prepared
    // from this signal. Later showings find the context valid and prepare it in begin().
    connect(glLayerWidget, &GLLayerWidget::glInitialized, this, &PrintPreviewForm::prepareLoadMemory);
    connect(checkCurrentLayer, &QCheckBox::stateChanged, this, &PrintPreviewForm::onCurrentLayerCheckStateChanged);
    connect(checkRetraction, &QCheckBox::stateChanged, this, &PrintPreviewForm::onRetractionCheckStateChanged);
    connect(checkMove, &QCheckBox::stateChanged, this, &PrintPreviewForm::onNoMoveCheckStateChanged);
    connect(comboRenderMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PrintPreviewForm::onRenderModeIndexChanged);
    connect(scrollLayer, &QScrollBar::valueChanged, this, &PrintPreviewForm::onLayerScrollValueChanged);
    connect(scrollAnimation, &QScrollBar::valueChanged, this, &PrintPreviewForm::onAnimationScrollValueChanged);
    // Registered before the loader is connected: a queued signal copies its arguments, and Qt can
    // do that just for types it knows.
    registerParserResult();
    // Queued, so the slots run in the dialog's thread and not in the loader's. It also means that
    // finish() can drop results which are still waiting for delivery.
    connect(&loader, &ModelVBOLoadThread::triggerMessageBox, this, &PrintPreviewForm::onUIMessageBox,
            Qt::QueuedConnection);
    connect(&loader, &ModelVBOLoadThread::loadResult, this, &PrintPreviewForm::onUIVBOLoadResult, Qt::QueuedConnection);
    begin();
}

// finish() still needs the view. That works here because child widgets are destroyed later, by the
// base class destructor; after an earlier finish() it returns at once.
PrintPreviewForm::~PrintPreviewForm()
{
    finish();
    delete ui;
}

void PrintPreviewForm::reopen()
{
    if (!finished)
        finish();
    // A window the user left maximized or resized opens as the form made it;
    // the focus goes where a new dialog puts it.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    // The minimum goes back first, because resize() can't go below it. If the opener had raised it
    // to 1024 x 600, a smaller formSize would otherwise not be restored.
    setMinimumSize(formMinimumSize);
    resize(formSize);
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    begin();
}

// The state of a newly built dialog for the scene's current print file. The
// controls are set with their signals blocked, so no slot runs.
void PrintPreviewForm::begin()
{
    ModelManager *scene = ModelManager::GetInstance();
    // Copied, so the title and the load of this showing stay with one file even if the scene's
    // path changes meanwhile.
    printFilePath = scene->printFilePath;
    finished = false;
    glLayerWidget->beginPreview();

    // The blockers last until begin() returns. Without them, setting the boxes would run the
    // slots, which could mark options as changed and pass on values from a half-reset form.
    const QSignalBlocker blockCombo(comboRenderMode), blockLayer(scrollLayer), blockSteps(scrollAnimation),
        blockCurrent(checkCurrentLayer), blockMove(checkMove), blockRetraction(checkRetraction);
    comboRenderMode->setEnabled(false);
    scrollLayer->setRange(layerBarStart.minimum, layerBarStart.maximum);
    scrollLayer->setValue(layerBarStart.value);
    scrollAnimation->setRange(stepBarStart.minimum, stepBarStart.maximum);
    scrollAnimation->setValue(stepBarStart.value);
    labelCurrentLayer->setText("0");
    labelLayers->setText("0");
    updateTitle(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{checkCurrentLayer, checkMove, checkRetraction, scrollLayer, scrollAnimation})
        w->setEnabled(false);

    // The remembered values are working copies. The slots change these, and finish() writes them
    // to the config.
    const Config &config = scene->config;
    rememberOptions = config.preview_remember;
    remembered2D = config.preview_2d_view;
    rememberedOnlyCurrent = config.preview_only_current_layer;
    rememberedRetraction = config.preview_show_retraction;
    rememberedHideTravel = config.preview_hide_travel;
    rememberedRenderMode = config.preview_render_mode;
    optionsChanged = false;
    if (rememberOptions) {
        checkCurrentLayer->setChecked(rememberedOnlyCurrent);
        // The box shows travel moves while the option hides them, so the two are opposites: a
        // stored true leaves the box unchecked.
        checkMove->setChecked(!rememberedHideTravel);
        checkRetraction->setChecked(rememberedRetraction);
        // Any other stored text leaves both the selected row and the parser's render mode as they
        // are.
        if (rememberedRenderMode == "color") {
            comboRenderMode->setCurrentIndex(kColourRow);
            gcodeModel->parser.renderMode = kRenderExtruderColours;
        } else if (rememberedRenderMode == "structure") {
            comboRenderMode->setCurrentIndex(kStructureRow);
            gcodeModel->parser.renderMode = kRenderStructure;
        }
        // With the signals blocked, the view doesn't hear of the boxes above, so it is told
        // directly.
        glLayerWidget->setOnlyCurrentLayer(rememberedOnlyCurrent);
        glLayerWidget->setHideTravel(rememberedHideTravel);
        glLayerWidget->setShowRetraction(rememberedRetraction);
        glLayerWidget->setDraw2D(remembered2D);
        // The value equals remembered2D already, so nothing is marked as changed and the call just
        // corrects the 3D title set above.
        onUpdateViewMode(remembered2D);
    } else {
        checkCurrentLayer->setChecked(false);
        checkMove->setChecked(false);
        checkRetraction->setChecked(false);
        comboRenderMode->setCurrentIndex(kColourRow);
    }

    layerCount = 0;
    closeFlag = false;
    // Must be zero before prepareLoadMemory() is called below: a reopened dialog still holds 5
    // from its last showing, and the preparation would be skipped.
    tickCount = 0;
    dataReady = false;
    figures = ParserResult();
    takePreviewParameters();
    // The last showing's close left the loader stopped: the memory made
    // ready for this load must not stop with it.
    loader.clearStop();
    // A view shown before has its context already: its memory for the load
    // is made ready now rather than when the context is made.
    if (glLayerWidget->isValid())
        prepareLoadMemory();
    // The load starts on the fifth tick, so roughly 250 ms from here.
    timer.start(50, this);
}

void PrintPreviewForm::finish()
{
    if (finished)
        return;
    finished = true;
    // Stopped first, so that no tick can start a load or close the dialog while the rest is taken
    // down.
    timer.stop();
    if (rememberOptions && optionsChanged) {
        Config &config = ModelManager::GetInstance()->config;
        config.preview_2d_view = remembered2D;
        config.preview_only_current_layer = rememberedOnlyCurrent;
        config.preview_show_retraction = rememberedRetraction;
        config.preview_hide_travel = rememberedHideTravel;
        config.preview_render_mode = rememberedRenderMode;
        qCDebug(lcTrace) << "LayerViewForm save file";
        config.saveSysfile();
        qCDebug(lcTrace) << "LayerViewForm save file end";
        optionsChanged = false;
    }
    // The order matters: the stop request lets the thread end early, wait() returns once it has
    // ended, and just then may the memory it works in be released.
    loader.onThreadStop();
    loader.wait();
    loader.releaseMemory();
    // What the loader sent and nobody took yet belongs to this showing.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    // The layers' buffers belong to the view's context.
    glLayerWidget->endPreview();
    gcodeModel->ClearGCode();
    // What the load and the drawing freed stays in the allocator's arenas:
    // the preview closed, it goes back to the system.
    ReturnFreedMemoryInBackground();
}

// Collects the ten numbers the loader needs. The defaults below stand when there is no current
// printer, and then the bed is 0 x 0 x 0; a printer without extruders replaces the bed sizes
// alone.
void PrintPreviewForm::takePreviewParameters()
{
    const Config &config = ModelManager::GetInstance()->config;
    float bed[3] = {0, 0, 0};
    float nozzle = 0.4f, diameter = 1.75f, density = 1300.0f, third = 100.0f;
    if (const PrinterInfo *current = currentPrinter(config)) {
        const PrinterInfo &printer = *current;
        bed[0] = printer.machine_width;
        bed[1] = printer.machine_depth;
        bed[2] = printer.machine_height;
        if (!printer.extruders.empty()) {
            const ExtruderInfo &first = printer.extruders.front();
            nozzle = first.machine_nozzle_size;
            // A material index outside the list keeps the default diameter, density and third
            // value. With three materials, 0 to 2 are accepted and 3 or -1 are not.
            if (first.material >= 0 && first.material < static_cast<int>(config.materials.size())) {
                const MaterialInfo &m = config.materials[static_cast<std::size_t>(first.material)];
                diameter = m.diameter;
                density = m.density;
                third = m.additional_value;
            }
        }
    }
    // startLoad() passes these to SetParams() by position, so the order must stay the same in both
    // places. Diameter, density and the third value each fill two slots, both from the first
    // extruder: a diameter of 2.85 gives params[0] and params[1], and the nozzle is params[9].
    const float values[10] = {diameter, diameter, density, density, third, third, bed[0], bed[1], bed[2], nozzle};
    std::copy(values, values + 10, params);
    // The printer's bed serves until the load succeeds; then onUIVBOLoadResult() sets the plate
    // from the loader's result.
    glLayerWidget->setPlate(bed[0], bed[1], bed[2]);
}

void PrintPreviewForm::updateTitle(bool twoD)
{
    QString path = printFilePath;
    if (!fullPath) {
        // Handles both kinds of separator. For "/tmp/a.gcode" the last one is at 4, and mid(5)
        // gives "a.gcode". With no separator both searches give -1, so mid(0) keeps the whole
        // name.
        const int cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
        path = path.mid(cut + 1);
    }
    setWindowTitle(tr("Print Preview") + (twoD ? " (2D) - " : " (3D) - ") + path);
}

// Once the view's context tells whether the buffers can be made over our own
// memory: a load is coming, so its arrays' memory is made ready from now on.
void PrintPreviewForm::prepareLoadMemory()
{
    // Nothing is prepared when the parsed layers are still current. From the fifth tick on,
    // startLoad() has had its turn, so a context made later than that prepares nothing.
    if (gcodeModel->reload && tickCount < 5)
        loader.prepareMemory(printFilePath);
}

// Probes the file before starting the loader, since it may have gone or been locked since the
// dialog opened. On failure it warns and closes the dialog. The timer goes on ticking behind the
// message, but tickCount is already 5, so no second load starts.
void PrintPreviewForm::startLoad()
{
    const PrintFileAccess access = probePrintFile(printFilePath);
    if (access != PrintFileAccess::Readable)
        loader.releaseMemory(); // no load follows
    if (access == PrintFileAccess::Missing) {
        WidgetUtility::MessageWarning(
            this, tr("File not exist."),
            tr("Please close window, and press slice button on the toolbar, generate print file!"), QMessageBox::Ok);
        close();
        return;
    }
    if (access == PrintFileAccess::NotReadable) {
        WidgetUtility::MessageWarning(
            this, tr("Cannot open print file: Access is denied."),
            tr("Make sure the disk is not read-protected and that the file is not currently in use."), QMessageBox::Ok);
        close();
        return;
    }
    // The target and parameters must not change under a running thread, and QThread::start() does
    // nothing while one runs, so an earlier run is awaited first. The stop flag is cleared after
    // that, or it would end the new run too.
    loader.wait();
    loader.clearStop();
    loader.setTarget(&gcodeModel->parser, ModelManager::GetInstance()->config.getExtruderColors());
    loader.SetParams(printFilePath, params[0], params[1], params[2], params[3], params[4], params[5], params[6],
                     params[7], params[8], params[9]);
    loader.start();
}

// The first four ticks just count, and the fifth either shows the layers already parsed or starts
// a load. After that the timer keeps running to poll closeFlag until finish() stops it.
void PrintPreviewForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    if (tickCount <= 4) {
        ++tickCount;
        if (tickCount == 5) {
            // When no reload is needed, the model still holds the layers, so the view may use them
            // at once without the loader.
            dataReady = !gcodeModel->reload;
            glLayerWidget->setDataReady(dataReady);
            if (gcodeModel->reload)
                startLoad();
        }
    }
    if (closeFlag)
        close();
}

void PrintPreviewForm::onUIVBOLoadResult(bool result, ParserResult info)
{
    if (!result) {
        // The dialog isn't closed here but on the next timer tick, at most about 50 ms later. The
        // reload flag stays as it was, so a failed load doesn't count as loaded data.
        closeFlag = true;
        glLayerWidget->setCloseRequest(true);
        return;
    }
    figures = info;
    gcodeModel->reload = false;
    dataReady = true;
    // The view gets its figures and plate size before it is told that the data is ready.
    glLayerWidget->setFigures(info);
    glLayerWidget->setPlate(info.bedWidth, info.bedDepth, info.bedHeight);
    glLayerWidget->setDataReady(true);
    glLayerWidget->setCloseRequest(closeFlag);
}

void PrintPreviewForm::onUIMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons)
{
    // The sender is the loader, and the pressed button goes back to it as a dynamic property.
    // Called directly, the slot has no sender to answer, so it shows nothing.
    QObject *from = sender();
    if (!from)
        return;
    const int pressed = WidgetUtility::MessageWarning(this, msg, info, buttons);
    from->setProperty(ModelVBOLoadThread::MessageRetProperty, pressed);
}

void PrintPreviewForm::resetAnimationBar(int layer)
{
    const auto &layers = gcodeModel->parser.layers;
    // A layer outside the list counts as having no steps. The range 0 to -1 then collapses to the
    // single value 0, as Qt's sliders do when the maximum lies below the minimum. A layer of 120
    // steps gives 0 to 119 with the bar at 119, so the layer starts out fully drawn.
    const int steps =
        layer >= 0 && layer < static_cast<int>(layers.size()) ? layers[static_cast<std::size_t>(layer)]->stepCount : 0;
    scrollAnimation->setRange(0, steps - 1);
    scrollAnimation->setValue(steps - 1);
}

// Fits the controls to the loaded layers, which are counted from 0: with 200 layers the bar runs
// from 0 to 199, stands at 199, and both labels show 199.
void PrintPreviewForm::onUpdateUI()
{
    layerCount = static_cast<int>(gcodeModel->parser.layers.size());
    const int top = layerCount - 1;
    scrollLayer->setRange(0, top);
    scrollLayer->setValue(top);
    // Said to the view outright, as are the step and the switches below: the bars and boxes signal
    // changes alone, so a control that already had its new value would leave the view uninformed.
    glLayerWidget->setCurrentLayer(top);
    labelLayers->setText(QString("%1").arg(top));
    labelCurrentLayer->setText(QString("%1").arg(top));
    checkCurrentLayer->setEnabled(true);
    checkMove->setEnabled(true);
    scrollLayer->setEnabled(true);
    glLayerWidget->setOnlyCurrentLayer(checkCurrentLayer->isChecked());
    glLayerWidget->setHideTravel(!checkMove->isChecked());
    resetAnimationBar(top);
    glLayerWidget->setAnimationStep(scrollAnimation->value());
    checkRetraction->setEnabled(true);
    scrollAnimation->setEnabled(true);
    comboRenderMode->setEnabled(true);
    // Set directly because the selected row may not have changed since begin(), in which case
    // onRenderModeIndexChanged() has not run.
    gcodeModel->parser.renderMode =
        comboRenderMode->currentIndex() == kStructureRow ? kRenderStructure : kRenderExtruderColours;
}

void PrintPreviewForm::onLayerScrollValueChanged(int value)
{
    labelCurrentLayer->setText(QString("%1").arg(value));
    // Step counts differ from layer to layer, so the step bar is fitted again and put at the new
    // layer's last step.
    resetAnimationBar(value);
    glLayerWidget->setCurrentLayer(value);
}

void PrintPreviewForm::onAnimationScrollValueChanged(int value) { glLayerWidget->setAnimationStep(value); }

// A step past either end is dropped, not cut to the limit: at 195 of 199, a delta of 10 leaves the
// bar at 195. An accepted value reaches the label and the view through the bar's valueChanged
// signal.
void PrintPreviewForm::onUpdateLayerFromKey(int delta)
{
    const int value = scrollLayer->value() + delta;
    if (value >= scrollLayer->minimum() && value <= scrollLayer->maximum())
        scrollLayer->setValue(value);
}

void PrintPreviewForm::onUpdateAnimationFromKey(int delta)
{
    const int value = scrollAnimation->value() + delta;
    if (value >= scrollAnimation->minimum() && value <= scrollAnimation->maximum())
        scrollAnimation->setValue(value);
}

void PrintPreviewForm::onRenderModeIndexChanged(int index)
{
    QString text;
    if (index == kColourRow) {
        glLayerWidget->setRenderMode(kRenderExtruderColours);
        text = "color";
    } else if (index == kStructureRow) {
        glLayerWidget->setRenderMode(kRenderStructure);
        text = "structure";
    } else {
        // Reached with -1, for one, which Qt sends when no row is selected; the mode and the
        // remembered text then stay.
        return;
    }
    if (rememberOptions && text != rememberedRenderMode) {
        rememberedRenderMode = text;
        optionsChanged = true;
    }
}

// Here option is one of the remembered members, changed in place. The config isn't touched until
// finish(), which saves once per showing however often the user switches.
void PrintPreviewForm::remember(bool &option, bool value)
{
    if (rememberOptions && option != value) {
        option = value;
        optionsChanged = true;
    }
}

void PrintPreviewForm::onCurrentLayerCheckStateChanged(int state)
{
    glLayerWidget->setOnlyCurrentLayer(state == Qt::Checked);
    remember(rememberedOnlyCurrent, state == Qt::Checked);
}

void PrintPreviewForm::onRetractionCheckStateChanged(int state)
{
    glLayerWidget->setShowRetraction(state == Qt::Checked);
    remember(rememberedRetraction, state == Qt::Checked);
}

void PrintPreviewForm::onNoMoveCheckStateChanged(int state)
{
    // Checked means that travel is shown, so the state is inverted for both the view and the
    // stored option.
    glLayerWidget->setHideTravel(state != Qt::Checked);
    remember(rememberedHideTravel, state != Qt::Checked);
}

void PrintPreviewForm::onUpdateViewMode(bool isDraw2D)
{
    remember(remembered2D, isDraw2D);
    updateTitle(isDraw2D);
}

void PrintPreviewForm::onTriggerCloseForm() { close(); }

// Esc on the render mode's open list closes the list only. The list hides
// itself as the key's shortcut override reaches it but leaves the override
// unanswered; the close action, finding no list open any more, then took the
// same key and closed the preview too.
bool PrintPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting the override tells Qt to treat Esc as an ordinary key press and not as a shortcut.
    // The event isn't consumed here, so the list still receives it.
    if (watched == comboRenderMode->view() && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel) && comboRenderMode->view()->isVisible())
        event->accept();
    return QDialog::eventFilter(watched, event);
}

void PrintPreviewForm::resizeEvent(QResizeEvent *event)
{
    const int dw = event->size().width() - lastWidth;
    const int dh = event->size().height() - lastHeight;
    lastWidth = event->size().width();
    lastHeight = event->size().height();
    // The view takes the whole change, the control group moves down and widens, and the layer
    // group moves right and grows taller. From 800 x 600 to 900 x 650, the view gains 100 x 50,
    // groupControl moves down 50 and widens by 100, and groupLayer moves right 100 and grows by
    // 50.
    glLayerWidget->resize(glLayerWidget->width() + dw, glLayerWidget->height() + dh);
    groupControl->setGeometry(groupControl->x(), groupControl->y() + dh, groupControl->width() + dw,
                              groupControl->height());
    groupLayer->setGeometry(groupLayer->x() + dw, groupLayer->y(), groupLayer->width(), groupLayer->height() + dh);
    QDialog::resizeEvent(event);
}
