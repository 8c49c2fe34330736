// A model's support buffer (what follows its leading length), as copies and
// undo restore it.
#include "FuzzSupport.h"

#include "model/PillarSupportManager.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Its own allocation of exactly the input's size, so that any read past
    // the end is caught.
    std::unique_ptr<char[]> buffer(new char[size]);
    std::memcpy(buffer.get(), data, size);
    PillarSupportManager manager;
    manager.cloneFromBuffer(buffer.get(), static_cast<int>(size));
    return 0;
}
