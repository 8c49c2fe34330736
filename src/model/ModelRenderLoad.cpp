// Reading a model file into a placed model and preparing it for the scene.
#include "model/ModelRender.h"

#include "model/OBJFile.h"
#include "model/STLFile.h"
#include "model/StopFlag.h"
#include "standard/Utility.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// Turns a model file into a mesh with a fresh placement and offers two size corrections. loadModel
// drives it: loadSTLFile picks the reader by extension, resetForNewMesh clears what an earlier
// mesh left and measures the new one, then inch conversion and auto-scale run if answered with
// yes, and last the clip planes and scissor rectangle follow the final box. The stop flag is
// checked between these steps. A false return can leave members half set, so the model should then
// be dropped.
QString lowerExtension(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // "part.STL" gives "stl", while "part." gives an empty string, which matches neither reader.
    if (dot < 0 || dot == path.size() - 1)
        return QString();
    return path.mid(dot + 1).toLower();
}

// The -1 that stands for a question nobody could be asked does not equal Yes, so it counts as a
// refusal.
bool answeredYes(int answer)
{
    return static_cast<unsigned int>(answer) == static_cast<unsigned int>(QMessageBox::Yes);
}

QString tr(const char *text) { return QCoreApplication::translate("ModelRender", text); }
} // namespace

bool ModelRender::loadSTLFile(QString path, float weldThreshold, const std::atomic<bool> *stop)
{
    delete mesh;
    mesh = nullptr;
    mesh = new ModelMesh(weldThreshold);
    const QString extension = lowerExtension(path);
    bool read = false;
    if (extension == "stl")
        read = STLFile::LoadFile(path, *mesh, false, stop);
    else if (extension == "obj")
        read = OBJFile::LoadFile(path, *mesh, false, stop);
    // Counts are taken even when reading failed or the extension is unknown, because loadModel
    // tests faceCount either way.
    vertexCount = mesh->GetVertexNum();
    faceCount = mesh->GetFaceNum();
    return read;
}

bool ModelRender::loadModel(QString path, const Vector3D<float> &buildVolume, bool ask, const LoadQuestion &question,
                            float weldThreshold, const std::atomic<bool> *stop)
{
    filename = path.toUtf8().toStdString();
    setSelected(false, -1);
    const QString name = Utility::GetFileName(path);

    const bool read = loadSTLFile(path, weldThreshold, stop);
    // A stopped load (the window closing) drops the model without a word.
    if (stopflag::IsSet(stop))
        return false;
    // A file without a single face has nothing to place or slice.
    if (!read || faceCount <= 0) {
        if (question)
            question(tr("File \"%1\" is invalid, please select another!").arg(name), name, QMessageBox::Ok);
        return false;
    }

    // This can return early with part of the members set, hence the stop check right after it.
    resetForNewMesh(stop);
    if (stopflag::IsSet(stop))
        return false;

    const BoundingBox &raw = orignBoundingBox;
    const Vector3D<float> rawSize(raw.maxX - raw.minX, raw.maxY - raw.minY, raw.maxZ - raw.minZ);
    if (ask && rawSize.x <= 10.0f && rawSize.y <= 10.0f && rawSize.z <= 10.0f && question) {
        const int answer =
            question(tr("Model's size too small and maybe in inches measurement, do you want to scale to millimeters?"),
                     name, QMessageBox::Yes | QMessageBox::No);
        // The close answers a pending question; its answer is not applied.
        if (stopflag::IsSet(stop))
            return false;
        // scaleModel takes increments: 1 + 24.4 gives the factor 25.4, the millimetres in an inch,
        // so a size of 2 becomes 50.8.
        if (answeredYes(answer))
            scaleModel(24.4f, 24.4f, 24.4f);
    }

    // The size as it stands now, after any inch conversion.
    const Vector3D<float> s = scale;
    // rawSize was measured before scaling, so the present size needs the current factors
    // multiplied in.
    const Vector3D<float> size(std::fabs(rawSize.x * s.x), std::fabs(rawSize.y * s.y), std::fabs(rawSize.z * s.z));
    if (size.x > buildVolume.x || size.y > buildVolume.y || size.z > buildVolume.z) {
        const int answer =
            question ? question(tr("Model's size exceeds the printer's maximum build volume, apply auto-scale?"), name,
                                QMessageBox::Yes | QMessageBox::No)
                     : -1;
        if (stopflag::IsSet(stop))
            return false;
        if (answeredYes(answer)) {
            // Looks for the one factor that fits all axes, with 1 unit to spare. A volume of 200
            // and a size of 400 give 199 / 400 = 0.4975. Flat axes are skipped to avoid dividing
            // by zero, and a volume of 1 or less gives no usable factor.
            float fit = FLT_MAX;
            for (int axis = 0; axis < 3; ++axis)
                if (size[axis] > 0.0f)
                    fit = std::min(fit, (buildVolume[axis] - 1.0f) / size[axis]);
            if (fit > 0.0f && fit < FLT_MAX)
                scaleModel(s.x * fit - s.x, s.y * fit - s.y, s.z * fit - s.z);
        }
    }

    // Comes after the scaling, because both calls read the final box.
    setClipPlane(boundingBox.maxX + 10.0f, boundingBox.maxY + 10.0f, boundingBox.maxZ + 10.0f);
    resetScissorWithModel();
    return true;
}

// Needs a mesh in place, which it reads without a test. Makes no GL call itself; meshUpdate leaves
// the buffers to the next render.
void ModelRender::resetForNewMesh(const std::atomic<bool> *stop)
{
    position = Vector3D<float>();
    rotation = Vector3D<float>();
    globalRotation = Vector3D<float>();
    innerPosition = Vector3D<float>();
    scale = Vector3D<float>(1.0f, 1.0f, 1.0f);
    rotationMatrix.SetIdentity();
    modelMatrix.SetIdentity();
    for (int i = 0; i < 3; ++i) {
        clipPlaneEnabled[i] = false;
        clipPlaneReversed[i] = false;
        clipPlaneEquation[i] = Vector4D<double>();
    }
    clipPlanePos = Vector3D<double>();
    extruder = 0;
    delete[] extensionTail;
    extensionTail = nullptr;
    extensionTailLen = 0;

    mesh->GetMeshVerticesSequence(transformedVertices);
    if (stopflag::IsSet(stop))
        return;
    makeBoundingBoxOriginal(&orignBoundingBox);
    boundingBox = orignBoundingBox;
    modelCenter = orignBoundingBox.middle();
    updateGLMatAndBoundingBox(false);
    pillarManager.clear();
    meshUpdate = true;
    if (stopflag::IsSet(stop))
        return;
    // No translation back follows here, unlike in loadModelFromMesh without a source.
    if (std::fabs(modelCenter.x) > 1e-6f || std::fabs(modelCenter.y) > 1e-6f || std::fabs(modelCenter.z) > 1e-6f)
        makeModelCenter();
}
