// The loader's run on its own thread: check the file, read it in its form,
// build the render arrays and hand the figures back.
#include "preview/ModelVBOLoadThread.h"

#include "model/GLVBO.h"
#include "preview/GcodeParser.h"
#include "preview/PrintFileForm.h"
#include "preview/PrintFileMoveShare.h"
#include "preview/PrintFilePlate.h"
#include "preview/PrintFileProbe.h"
#include "preview/RenderMemory.h"
#include "preview/RenderMemoryAhead.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <optional>

void ModelVBOLoadThread::dropStoppedLoad(GcodeParser &parser)
{
    parser.clear();
    emit loadResult(false, ParserResult());
}

void ModelVBOLoadThread::fail(const char *msg, const char *info)
{
    if (msg)
        callMessageBox(tr(msg), info ? tr(info) : QString(), QMessageBox::Yes);
    emit loadResult(false, ParserResult());
}

void ModelVBOLoadThread::keepPossiblePlate(GcodeParser &p)
{
    PlateSize plate{p.bedWidth, p.bedDepth, p.bedHeight};
    const PlateSize declared = plate;
    if (!replaceImpossiblePlate(plate, {params[6], params[7], params[8]}))
        return;
    p.bedWidth = plate.width;
    p.bedDepth = plate.depth;
    p.bedHeight = plate.height;
    callMessageBox(tr("The build plate in the print file (%1 x %2 x %3 mm) is not one a printer can have.")
                       .arg(double(declared.width))
                       .arg(double(declared.depth))
                       .arg(double(declared.height)),
                   tr("The preview shows the current printer's plate."), QMessageBox::Ok);
}

ParserResult ModelVBOLoadThread::collectResult() const
{
    ParserResult r;
    r.filamentDiameter1 = params[0];
    r.filamentDiameter2 = params[1];
    r.filamentDensity1 = params[2];
    r.filamentDensity2 = params[3];
    r.thirdValue1 = params[4];
    r.thirdValue2 = params[5];
    r.bedWidth = params[6];
    r.bedDepth = params[7];
    r.bedHeight = params[8];
    r.nozzleDiameter = params[9];
    r.printTime = printTime;
    r.printTimeCapped = printTimeCapped;
    r.used1 = used[0];
    r.used2 = used[1];
    r.cost1 = cost[0];
    r.cost2 = cost[1];
    r.currency1 = currency[0];
    r.currency2 = currency[1];
    r.volume = volume;
    r.hasVolume = hasVolume;
    return r;
}

ReadyBlocks ModelVBOLoadThread::takeReadyMemory()
{
    if (!memoryAhead)
        return {};
    return memoryAhead->finish();
}

void ModelVBOLoadThread::startMemoryAhead(const QString &path)
{
    // Only arrays built into our own blocks can use memory made ready.
    const QFileInfo file(path);
    if (memoryAhead || !GLVBO::isPinnedMemorySupported() || !file.isFile())
        return;
    const bool binary = printFileForm(path) == PrintFileForm::Binary;
    // A file that is mostly not moves (layer marks, comments, bytes that are
    // no records) gets memory for its moves only.
    const double moveShare = binary ? binaryMoveShare(path) : textMoveShare(path);
    const auto arraySource = static_cast<long long>(static_cast<double>(file.size()) * moveShare);
    memoryAhead = std::make_unique<RenderMemoryAhead>(
        RenderMemoryAhead::bytesFor(arraySource, binary, renderMemoryAvailable()), stopFlag);
}

void ModelVBOLoadThread::prepareMemory(const QString &path)
{
    if (!isRunning())
        startMemoryAhead(path);
}

void ModelVBOLoadThread::releaseMemory()
{
    if (!isRunning())
        memoryAhead.reset();
}

std::size_t ModelVBOLoadThread::preparedBytes() const { return memoryAhead ? memoryAhead->readyBytes() : 0; }

void ModelVBOLoadThread::run()
{
    if (parser)
        startMemoryAhead(filePath);
    load();
    memoryAhead.reset();
}

PrintFileLoadEnd ModelVBOLoadThread::readFile(GcodeParser &p)
{
    p.filamentDiameter[0] = params[0];
    p.filamentDiameter[1] = params[1];
    p.filamentDensity[0] = params[2];
    p.filamentDensity[1] = params[3];
    p.thirdMaterialValue[0] = params[4];
    p.thirdMaterialValue[1] = params[5];
    p.bedWidth = params[6];
    p.bedDepth = params[7];
    p.bedHeight = params[8];
    p.nozzleDiameter = params[9];
    p.setExtruderColors(extruderColors);

    // Either form; a file that is not print records, or that ends inside
    // one, is never shown as a (partial) print. The read leaves to the
    // arrays the memory still being made ready for them.
    p.readMemoryReserve = memoryAhead ? memoryAhead->pendingBytes() : 0;
    p.readMemoryAhead = memoryAhead ? memoryAhead->readyBytes() : 0;
    return loadPrintFile(p, filePath, stopFlag);
}

void ModelVBOLoadThread::load()
{
    GcodeParser *target = parser;
    if (!target) {
        emit loadResult(false, ParserResult());
        return;
    }
    GcodeParser &p = *target;

    // The load shows nothing for its first 500 ms, so that the dialog is up
    // before it; a file that can be read is read meanwhile. What the pause
    // decides stays as it was: the file is checked when the pause is over,
    // and a file gone by then is told as missing, whatever was read.
    QElapsedTimer pause;
    pause.start();
    std::optional<PrintFileLoadEnd> readEnd;
    if (probePrintFile(filePath) == PrintFileAccess::Readable)
        readEnd = readFile(p);
    while (pause.elapsed() < kPauseMs && !stopRequested())
        msleep(10);

    const PrintFileAccess access = probePrintFile(filePath);
    if (access != PrintFileAccess::Readable && readEnd)
        p.clear();
    switch (access) {
    case PrintFileAccess::Missing:
        fail(QT_TRANSLATE_NOOP("ModelVBOLoadThread", "File not exist."),
             QT_TRANSLATE_NOOP("ModelVBOLoadThread",
                               "Please close window, and press slice button on the toolbar, generate print file."));
        return;
    case PrintFileAccess::NotReadable:
        fail(QT_TRANSLATE_NOOP("ModelVBOLoadThread", "Cannot open print file: Access is denied."),
             QT_TRANSLATE_NOOP("ModelVBOLoadThread",
                               "Make sure the disk is not read-protected and that the file is not currently in use."));
        return;
    case PrintFileAccess::Readable:
        break;
    }

    const PrintFileLoadEnd end = readEnd ? *readEnd : readFile(p);
    if (stopRequested()) {
        dropStoppedLoad(p);
        return;
    }
    if (end == PrintFileLoadEnd::OutOfMemory) {
        p.reportOutOfMemory(this);
        emit loadResult(false, ParserResult());
        return;
    }
    if (end == PrintFileLoadEnd::Unreadable || end == PrintFileLoadEnd::CutShort) {
        p.clear();
        fail(stopRequested() ? nullptr : QT_TRANSLATE_NOOP("ModelVBOLoadThread", "Invalid print file!"), nullptr);
        return;
    }

    keepPossiblePlate(p);
    params[0] = p.filamentDiameter[0];
    params[1] = p.filamentDiameter[1];
    params[2] = p.filamentDensity[0];
    params[3] = p.filamentDensity[1];
    params[4] = p.thirdMaterialValue[0];
    params[5] = p.thirdMaterialValue[1];
    params[6] = p.bedWidth;
    params[7] = p.bedDepth;
    params[8] = p.bedHeight;
    params[9] = p.nozzleDiameter;
    printTime = p.printTime;
    printTimeCapped = p.printTimeCapped;
    volume = p.materialVolume;
    hasVolume = p.materialVolume > 0.0;
    for (int i = 0; i < 2; ++i) {
        used[i] = p.materialUsed[i];
        cost[i] = p.materialCost[i];
        currency[i] = p.currency[i];
    }

    if (!p.prepareLayersVBO(params[0], params[9], this)) {
        p.clear();
        emit loadResult(false, ParserResult());
        return;
    }
    if (stopRequested()) {
        dropStoppedLoad(p);
        return;
    }
    emit loadResult(true, collectResult());
}
