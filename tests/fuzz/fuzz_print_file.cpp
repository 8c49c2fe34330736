// Print files, both forms, through the load the preview calls. The first
// byte picks the form: even, the rest is a text file as it is; odd, the rest
// is a plain binary body, which is scrambled here with the key of the file's
// size (so that the fuzzer can reach the records at all) and put behind the
// header. The same file is then read again in small pieces on several
// threads, which must give exactly the same load. The share of moves that
// sizes the memory made ready for the file's arrays is sampled from it too,
// and its layers are built for drawing within a small limit, which the whole
// load's count must keep.
#include "FuzzSupport.h"

#include "preview/GcodeParser.h"
#include "preview/PrintFileForm.h"
#include "preview/PrintFileMoveShare.h"
#include "preview/PrintFileSplit.h"
#include "preview/RenderMemory.h"
#include "slice/BinaryPrintFileFormat.h"

#include <atomic>
#include <vector>

namespace {

bool sameNozzle(const NozzleInfo &a, const NozzleInfo &b)
{
    return sameBits(a.position, b.position) && sameBits(a.e, b.e) && sameBits(a.flow, b.flow);
}

bool sameLoad(const GcodeParser &a, const GcodeParser &b)
{
    if (!sameFigures(figuresOf(a), figuresOf(b)) || !sameBits(a.computedTime, b.computedTime) ||
        !sameBits(a.filamentLength, b.filamentLength) || a.readLayers.size() != b.readLayers.size())
        return false;
    for (std::size_t l = 0; l < a.readLayers.size(); ++l) {
        const ReadLayer x = a.readLayers[l];
        const ReadLayer y = b.readLayers[l];
        if (x.paths.size() != y.paths.size() || x.points.size() != y.points.size())
            return false;
        for (std::size_t p = 0; p < x.paths.size(); ++p) {
            const GcodePath &u = x.paths[p];
            const GcodePath &v = y.paths[p];
            if (u.moveType != v.moveType || u.pathType != v.pathType || !sameBits(u.width, v.width) ||
                !sameBits(u.height, v.height) || u.extruder != v.extruder || u.firstPoint != v.firstPoint ||
                u.pointCount != v.pointCount)
                return false;
        }
        for (std::size_t i = 0; i < x.points.size(); ++i)
            if (!sameNozzle(x.points[i], y.points[i]))
                return false;
    }
    return true;
}

} // namespace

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
    // The sample that sizes the memory made ready ahead, whole and from a
    // middle that may fall anywhere in a line.
    for (const qint64 sample : {qint64(1) << 20, qint64(7)}) {
        for (const double share : {textMoveShare(path, sample), binaryMoveShare(path, sample)})
            if (!(share >= 0.0 && share <= 1.0))
                std::abort();
    }
    GcodeParser parser;
    std::atomic<bool> stop{false};
    const PrintFileLoadEnd end = loadPrintFile(parser, path, stop);
    if (end == PrintFileLoadEnd::OutOfMemory)
        return 0; // the machine has less memory than the layers would take
    if (parser.readLayers.empty() || parser.readLayers.front().paths.empty())
        std::abort(); // every load leaves a first layer with its first path
    PrintFileReadSplit split;
    split.threads = 3;
    split.pieceBytes = 48;
    GcodeParser pieces;
    if (loadPrintFile(pieces, path, stop, split) != end || !sameLoad(parser, pieces))
        std::abort(); // read in pieces, the file reads the same

    // Built for drawing within a limit that many inputs pass: the count
    // never goes past it, and a refused build keeps nothing.
    constexpr std::size_t kBuildLimit = std::size_t(1) << 20;
    setRenderMemoryLimit(kBuildLimit);
    GcodeParser limited;
    if (loadPrintFile(limited, path, stop) == PrintFileLoadEnd::Read) {
        const bool built = limited.prepareLayersVBO(1.75f, 0.4f, nullptr);
        if (limited.readMemory.peak() > kBuildLimit)
            std::abort();
        if (!built && (!limited.layers.empty() || limited.readMemory.held() != 0))
            std::abort();
    }
    limited.clear();
    setRenderMemoryLimit(0);
    if (limited.readMemory.held() != 0)
        std::abort(); // everything counted is given back
    return 0;
}
