// The model and extension byte buffers a model is rebuilt from (copies,
// undo), each given with its leading length as the program stores them.
//
// Input: one byte of options, a little-endian uint32 saying how many of the
// following bytes form the model buffer, then the model buffer and the
// extension buffer.
#include "FuzzSupport.h"

#include "model/ModelRender.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const bool weld = data[0] & 1;
    uint32_t split = 0;
    std::memcpy(&split, data + 1, 4);
    data += 5;
    size -= 5;
    const size_t modelSize = split <= size ? split : size;
    const size_t extensionSize = size - modelSize;

    // Each buffer in its own allocation of exactly its size, so that any
    // read past its end is caught.
    std::unique_ptr<char[]> model(new char[modelSize]);
    std::unique_ptr<char[]> extension(new char[extensionSize]);
    std::memcpy(model.get(), data, modelSize);
    std::memcpy(extension.get(), data + modelSize, extensionSize);

    ModelRender render;
    render.loadModelFromBuffers(model.get(), static_cast<int>(modelSize), extensionSize ? extension.get() : nullptr,
                                static_cast<int>(extensionSize), weld ? 0.03f : 0.0f);
    return 0;
}
