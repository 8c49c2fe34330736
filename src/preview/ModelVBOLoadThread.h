#pragma once
// The print preview's worker: reads one print file into the scene's preview
// data, builds its render arrays and hands the file's figures back to the
// preview dialog through a queued signal.
#include "preview/LargePageBlocks.h"
#include "preview/ParserResult.h"
#include "standard/Vector3D.h"

#include <QMessageBox>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class GcodeParser;
class RenderMemoryAhead;
enum class PrintFileLoadEnd;

class ModelVBOLoadThread : public QThread
{
    Q_OBJECT
public:
    static constexpr const char *MessageRetProperty = "messageRet";

    explicit ModelVBOLoadThread(QObject *parent = nullptr);
    ~ModelVBOLoadThread() override;

    // The file and the ten preview parameters in ParserResult order. GUI
    // thread, before start.
    void SetParams(QString path, float diameter1, float diameter2, float density1, float density2, float third1,
                   float third2, float bedWidth, float bedDepth, float bedHeight, float nozzle);

    // Sends a notice to the dialog and returns at once.
    void callMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

    bool stopRequested() const { return stopFlag.load(); }
    // Cleared by the starting thread before each start, never by run.
    void clearStop() { stopFlag.store(false); }
    std::atomic<bool> &stopFlagRef() { return stopFlag; }

    // The preview data to read into and the colours of the current printer's
    // extruders (channels 0..255). GUI thread, before start.
    void setTarget(GcodeParser *target, std::vector<Vector3D<int>> colors)
    {
        parser = target;
        extruderColors = std::move(colors);
    }

    // Starts making the render arrays' memory for the print file `path`
    // ready before the load starts: the dialog's first ticks and the loader's
    // pause leave time for it. GUI thread, the loader not running. Nothing
    // where the arrays could not use it (no buffers over our own memory, not
    // a regular file) or where it was started already.
    void prepareMemory(const QString &path);
    // Stops that and gives the memory back: no load follows. GUI thread, the
    // loader not running.
    void releaseMemory();
    // Bytes made ready so far and not yet handed over. GUI thread, the loader
    // not running.
    std::size_t preparedBytes() const;
    // The render arrays' memory made ready before and during the read, handed
    // over once (loader thread); empty where none was.
    ReadyBlocks takeReadyMemory();

public slots:
    void onThreadStop() { stopFlag.store(true); }

signals:
    void loadResult(bool result, ParserResult info);
    void triggerMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons);

protected:
    void run() override;

private:
    void startMemoryAhead(const QString &path);
    void load();
    // Sets the parser's parameters and colours and reads the file into it.
    PrintFileLoadEnd readFile(GcodeParser &p);
    // Tells the dialog (Yes button) and reports the failed load.
    void fail(const char *msg, const char *info);
    // A stopped load leaves nothing behind: what was read goes here, on the
    // loader's thread, and the load reports failure without a message.
    void dropStoppedLoad(GcodeParser &parser);
    ParserResult collectResult() const;
    // A plate read from the file that no printer can have gives way to the
    // one set before the read (the current printer's), and the dialog is
    // told; the views would draw it otherwise.
    void keepPossiblePlate(GcodeParser &p);

    QString filePath;
    float params[10] = {};
    std::atomic<bool> stopFlag{false};
    std::unique_ptr<RenderMemoryAhead> memoryAhead; // from prepareMemory or the run's start to its end
    GcodeParser *parser = nullptr;
    static constexpr int kPauseMs = 500;
    std::vector<Vector3D<int>> extruderColors;
    int printTime = 0;
    bool printTimeCapped = false;
    double used[2] = {0.0, 0.0};
    double cost[2] = {0.0, 0.0};
    int currency[2] = {0, 0};
    double volume = 0.0;
    bool hasVolume = false;
};
