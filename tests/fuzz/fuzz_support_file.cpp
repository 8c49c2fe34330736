// The binary support file through the reader that loads it.
#include "FuzzSupport.h"

#include "model/PillarSupportManager.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeScratchFile("model.sup", data, size);
    PillarSupportManager manager;
    manager.loadFile(path);
    return 0;
}
