// Print files, both forms, through the load the preview calls. The first
// byte picks the form: even, the rest is a text file as it is; odd, the rest
// is a plain binary body, which is scrambled here with the key of the file's
// size (so that the fuzzer can reach the records at all) and put behind the
// header.
#include "FuzzSupport.h"

#include "preview/GcodeParser.h"
#include "preview/PrintFileForm.h"
#include "slice/BinaryPrintFileFormat.h"

#include <atomic>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes;
    if (data[0] % 2 == 0) {
        bytes.assign(data + 1, data + size);
    } else {
        using namespace BinaryPrintFile;
        bytes.assign(Magic, Magic + MagicSize);
        bytes.insert(bytes.end(), PRINTGUID, PRINTGUID + SignatureSize);
        const std::size_t start = bytes.size();
        bytes.insert(bytes.end(), data + 1, data + size);
        scramble(reinterpret_cast<char *>(bytes.data() + start), size - 1, makeKey(bytes.size()), 0);
    }
    const QString path = fuzz::writeScratchFile("print.lcp", bytes.data(), bytes.size());
    GcodeParser parser;
    std::atomic<bool> stop{false};
    loadPrintFile(parser, path, stop);
    if (parser.layers.empty() || parser.layers.front()->paths.empty())
        std::abort(); // every load leaves a first layer with its first path
    return 0;
}
