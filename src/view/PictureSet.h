#pragma once
// The pictures the drawing threads drew of one view of a large print (see
// LayerDrawPool): one per chunk of layers, the part of the chunk the last
// layer falls in, those below the last frame's layer merged by depth, and
// what the last frame showed of them, which stands in for them once the
// view changes (see StandInPicture). GUI thread.
#include "view/ChunkPictures.h"
#include "view/FixedFunctionState.h"

#include <cstddef>
#include <string>
#include <vector>

class StandInPicture;

class PictureSet
{
public:
    // Empty, for `chunks` (fixed bounds of layers: 0, ..., layer count)
    // drawn in `state`; `key` is its view's key and what it shows besides;
    // the pictures lie in `area` of the frame (empty: anywhere).
    void reset(const FixedFunctionState &state, const std::string &key, const std::vector<int> &chunks,
               const ScreenRect &area = ScreenRect());
    bool isFor(const std::string &key, const std::vector<int> &chunks) const
    {
        return key == viewKey && chunks == bounds;
    }
    const FixedFunctionState &state() const { return view; }
    const std::vector<int> &chunks() const { return bounds; }
    std::size_t chunkCount() const { return pictures.size(); }

    // Each chunk's key for the frame now (what its picture depends on
    // besides the view): a picture kept for another key stands in until it
    // is drawn again.
    void setKeys(const std::vector<std::string> &keys);
    const std::string &keyOf(std::size_t chunk) const { return keys[chunk]; }

    // Chunk c's picture is drawn for its key now; drawn for an earlier key
    // (standing in until then); to be drawn into each frame, as nobody
    // could draw it offscreen.
    bool kept(std::size_t c) const { return pictures[c].kept; }
    bool shown(std::size_t c) const { return pictures[c].kept || pictures[c].stale; }
    bool drawnHere(std::size_t c) const { return pictures[c].drawHere; }
    void drawHere(std::size_t c) { pictures[c].drawHere = true; }
    // Chunks [0, whole) kept or drawn here: a whole picture; kept or
    // standing in or drawn here: a covered one.
    bool complete(std::size_t whole) const;
    bool covered(std::size_t whole) const;
    int keptBelow(std::size_t whole) const;

    // A worker's picture of chunk c drawn for `key`: kept when that is the
    // chunk's key now, standing in when the chunk has no picture kept, else
    // dropped. True when kept. Pictures of chunks the last frame did not
    // show are given up, the highest first, while the pictures hold more
    // than kChunkPictureBytesPerPixel for each of the view's pixels.
    bool take(std::size_t c, ChunkPicture picture, const std::string &key);
    // Bytes the chunks' pictures hold.
    std::size_t pictureBytes() const { return heldBytes; }
    // The part of the chunk the last layer falls in, below that layer,
    // drawn for `key` (the layer and the chunk's key).
    void takePart(ChunkPicture picture, const std::string &key);
    bool hasPart(const std::string &key) const { return part.kept && part.key == key; }
    const ChunkPicture &partPicture() const { return part; }

    // The pictures of chunks [0, whole) merged (kept ones, and those
    // standing in): those that came since the last call are added, unless
    // fewer chunks are wanted or a picture in it was replaced (it is then
    // made again).
    MergedPictures &merge(std::size_t whole);

    // What the frame drawn now shows of the set: the pictures of chunks
    // [0, whole), and the part when it has one for `partKey`; `content` is
    // what they show besides the view, the last layer and the chunks' keys.
    void shows(std::size_t whole, const std::string &partKey, const std::string &content);
    // Gives `standIn` what the last frame showed, with the pictures that
    // came for it since: those it has not had yet. A stand-in of other
    // content is started anew. False when it had them all already.
    bool handTo(StandInPicture &standIn);
    const std::string &content() const { return shownContent; }
    std::size_t shownChunks() const { return shownWhole; }

private:
    static std::size_t bytesOf(const ChunkPicture &p) { return 4 * (p.colour.size() + p.depth.size()); }
    void giveUpUnshown();

    FixedFunctionState view;
    std::string viewKey;
    std::vector<int> bounds;
    std::vector<std::string> keys;
    std::vector<ChunkPicture> pictures; // one per chunk
    std::size_t heldBytes = 0;
    std::vector<char> handedOver; // per chunk: the stand-in has its picture
    bool handedWhole = false;     // as of the last frame showing every chunk kept
    ScreenRect area;
    MergedPictures merged;
    std::size_t mergedWhole = 0;
    bool mergedStale = false; // a picture in it was replaced
    ChunkPicture part;
    bool partHandedOver = false;
    // What the last frame showed.
    std::size_t shownWhole = 0;
    std::string shownPartKey, shownContent;
};
