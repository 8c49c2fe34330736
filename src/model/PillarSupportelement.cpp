/*
 * Loads the STL meshes from which pillars are assembled and tells whether they can be used. A load
 * replaces the owned mesh, notes a failure in lastError and, on success, centres the mesh on the
 * origin. Builders then rely on isUsable, while checkTemplates tests the first two templates
 * together and supplies the user's message.
 */
#include "PillarSupportelement.h"

#include "ModelMesh.h"
#include "STLFile.h"
#include "standard/TraceCategory.h"

#include <QCoreApplication>
#include <QDebug>

PillarSupportelement::PillarSupportelement() = default;

PillarSupportelement::~PillarSupportelement() { delete mesh; }

bool PillarSupportelement::isUsable() const { return mesh && mesh->GetFaceNum() > 0; }

bool PillarSupportelement::loadSTLFile(QString path)
{
    delete mesh;
    mesh = new ModelMesh(0.0f);
    lastError.clear();

    const int dot = path.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    if (extension != QLatin1String("stl"))
        lastError = QStringLiteral("not an STL file");
    else if (!STLFile::LoadFile(path, *mesh, false))
        lastError = QStringLiteral("missing, unreadable or malformed");
    else if (mesh->GetFaceNum() <= 0)
        lastError = QStringLiteral("holds no triangles");
    if (!lastError.isEmpty()) {
        qCWarning(lcTrace) << "Support template" << path << lastError;
        return false;
    }

    // Builders place pieces by their centre, so the box's midpoint moves to the origin: corners
    // (0,0,0) and (2,2,10) shift by (-1,-1,-5).
    Vector3D<float> lo, hi;
    mesh->GetBoundingBox(lo, hi);
    mesh->Translate(-((lo + hi) / 2.0f));
    return true;
}

bool PillarSupportelement::checkTemplates(const std::vector<PillarSupportelement *> &templates, QString *message)
{
    const bool ok =
        templates.size() >= 2 && templates[0] && templates[0]->isUsable() && templates[1] && templates[1]->isUsable();
    if (!ok && message)
        *message = QCoreApplication::translate(
            "PillarSupportelement",
            "The support templates \"support.STL\" and \"support_top.STL\" are missing or damaged. "
            "Supports cannot be built.");
    return ok;
}
