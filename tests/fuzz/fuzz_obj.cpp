// Wavefront OBJ files through the reader the program opens them with.
#include "FuzzSupport.h"

#include "model/ModelMesh.h"
#include "model/OBJFile.h"

namespace
{
// The settings' default weld distance, with which the program opens models.
constexpr float weldThreshold = 0.03f;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeScratchFile("model.obj", data, size);
    ModelMesh mesh(weldThreshold);
    OBJFile::LoadFile(path, mesh, false);
    return 0;
}
