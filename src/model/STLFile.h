#pragma once

#include "model/StlPillarFacets.h"

#include <QString>

#include <atomic>
#include <vector>

class ModelMesh;
class ModelRender;
class QFile;

// Reads and writes STL files (ASCII and binary).
class STLFile
{
public:
    // Reads an ASCII or binary STL file and welds it into the mesh; false when
    // nothing usable was read, leaving the mesh as it was. A stop flag that
    // becomes set ends the read at its next block, also false.
    static bool LoadFile(QString path, ModelMesh &mesh, bool unused, const std::atomic<bool> *stop = nullptr);

    // Reads the next run of letters, digits, '+', '-' and '.' into out (at most
    // len - 1 bytes, zero-terminated; a longer run is consumed and truncated).
    // Empty at end of file.
    static void getNextToken(QFile &file, char *out, int len);

    // Writes the mesh's facets and then the pillars' facets, as ASCII or
    // binary STL. False when the file could not be written completely; an
    // existing file is then left untouched.
    static bool SaveFile(QString path, const ModelMesh &mesh, const StlPillarFacets &pillars, bool binary);

    // Writes the world mesh of models[index] followed by that model's pillars.
    // False, writing nothing, when the index names no model.
    static bool SaveFile(int index, QString path, const ModelMesh &mesh, std::vector<ModelRender *> models,
                         bool binary);
};
