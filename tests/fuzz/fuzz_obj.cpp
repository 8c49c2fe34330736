// Wavefront OBJ files through the reader the program opens them with.
#include "FuzzSupport.h"

#include "model/OBJFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::loadModelFile<OBJFile>("model.obj", data, size);
    return 0;
}
