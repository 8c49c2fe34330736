/*
 * Exports the first selected model, moved into world coordinates, from a worker thread. run()
 * calls ExportModelFile(), which transforms a copy of the mesh and picks the OBJ or STL writer by
 * file extension; failures are told through callMessageBox() and end in a false result. fileName
 * and binary are read without a lock, so SetParameters() belongs before the start of a run.
 */
#include "scene/ModelExportThread.h"

#include "model/ModelRender.h"
#include "model/OBJFile.h"
#include "model/STLFile.h"
#include "scene/ModelManager.h"
#include "standard/Logging.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <memory>

namespace {
// The exported model's pillars as the STL writer takes them.
StlPillarFacets pillarFacets(ModelRender &model)
{
    StlPillarFacets facets;
    facets.modelMatrix = model.getModelMatrix();
    facets.modelCenter = model.getModelCenter();
    facets.innerPosition = model.getModelInnerPosition();
    // Stores pointers into the model's own pillar items, not copies, so the pillar list must stay
    // unchanged until the writer has returned.
    for (const PillarSupportManager::PillarSupportItem &item : model.getPillarManager().items)
        facets.pillarVertices.push_back(&item.vertices);
    return facets;
}
} // namespace

ModelExportThread::ModelExportThread(QObject *parent) : QThread(parent)
{
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    setProperty(MessageRetProperty, -1);
}

// run() uses this object's members, so it must have ended before they are destroyed.
ModelExportThread::~ModelExportThread() { wait(); }

void ModelExportThread::SetParameters(QString name, bool binaryFile)
{
    fileName = name;
    binary = binaryFile;
}

// The property is read straight after the emit, so an answer counts only if the receiver stored it
// before the emit returned, as over a blocking connection. Otherwise, or if the stored value is no
// number, the result is -1.
int ModelExportThread::callMessageBox(QString msg, QString info, QMessageBox::StandardButtons buttons)
{
    setProperty(MessageRetProperty, -1);
    emit triggerMessageBox(msg, info, buttons);
    bool ok = false;
    const int answer = property(MessageRetProperty).toInt(&ok);
    return ok ? answer : -1;
}

void ModelExportThread::run()
{
    ModelManager *scene = ModelManager::GetInstance();
    qCDebug(lcTrace) << "models in the scene:" << scene->models.size();
    const bool result = ExportModelFile();
    // Cleared before the signal, so a receiver of exportResult finds the scene free for another
    // job.
    scene->busy = false;
    emit exportResult(fileName, result);
}

bool ModelExportThread::ExportModelFile()
{
    ModelManager *scene = ModelManager::GetInstance();
    int index = -1;
    for (std::size_t i = 0; i < scene->models.size(); ++i) {
        if (scene->models[i]->isSelected()) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        callMessageBox(tr("Cannot find selected model."), QString(), QMessageBox::Ok);
        return false;
    }
    ModelRender *model = scene->models[static_cast<std::size_t>(index)];
    const ModelMesh *mesh = model->getRawMesh();
    if (!mesh) {
        callMessageBox(tr("Model mesh is empty."), QString(), QMessageBox::Ok);
        return false;
    }

    // Transform works on a clone, which keeps the scene's mesh in its own coordinates; the
    // unique_ptr frees the clone on either return.
    std::unique_ptr<ModelMesh> world(mesh->CloneWithVerticesOnly());
    world->Transform(model->getModelMatrix(), model->getModelPosition(), model->getModelInnerPosition());

    bool written = false;
    // Only the text after the last dot counts: "part.v2.OBJ" has it at 7 and yields "obj". A name
    // without a dot, or with another extension, goes to the STL writer.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == "obj") {
        written = OBJFile::SaveFile(fileName, *world, scene->models);
    } else {
        written = STLFile::SaveFile(fileName, *world, pillarFacets(*model), binary);
    }
    if (!written) {
        callMessageBox(tr("Cannot export model file: Access is denied."),
                       tr("Make sure the disk is not full or write-protected and that the file is not currently in "
                          "use."),
                       QMessageBox::Ok);
        ELOG("Export Model Error: %s", fileName.toUtf8().constData());
        return false;
    }
    return true;
}
