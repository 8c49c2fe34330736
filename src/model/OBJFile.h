#pragma once

#include <QString>

#include <atomic>
#include <vector>

class ModelMesh;
class ModelRender;

// Reads and writes Wavefront OBJ files ("v" and "f" lines).
class OBJFile
{
public:
    // Reads vertices and fan-triangulated polygons into the mesh; with plain
    // set the edge map and defect analysis are skipped. False on a bad corner
    // number or an unreadable file, leaving the mesh as it was; also false,
    // the same way, when the stop flag becomes set during the read.
    static bool LoadFile(QString path, ModelMesh &mesh, bool plain, const std::atomic<bool> *stop = nullptr);

    // Writes the vertices the faces use (in first-use order), one normal per
    // face and the faces. The model list is not needed: pillars are not
    // written to OBJ. False when the file could not be written completely.
    static bool SaveFile(QString path, const ModelMesh &mesh, std::vector<ModelRender *> models);
};
