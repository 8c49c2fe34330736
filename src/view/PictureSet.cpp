#include "view/PictureSet.h"

#include "preview/LayerDrawingRules.h"
#include "view/StandInPicture.h"

#include <algorithm>

void PictureSet::reset(const FixedFunctionState &state, const std::string &key, const std::vector<int> &chunks,
                       const ScreenRect &where)
{
    view = state;
    area = where;
    viewKey = key;
    bounds = chunks;
    // Bounds enclose the chunks, so 0, 100, 200, 250 make three; fewer than two bounds make none.
    const std::size_t count = chunks.size() > 1 ? chunks.size() - 1 : 0;
    keys.assign(count, std::string());
    pictures.assign(count, ChunkPicture());
    heldBytes = 0;
    handedOver.assign(count, 0);
    handedWhole = false;
    merged.reset(0, 0);
    mergedWhole = 0;
    mergedStale = false;
    part = ChunkPicture();
    partHandedOver = false;
    shownWhole = 0;
    shownPartKey.clear();
    // Empty content makes handTo return false until shows() has named some.
    shownContent.clear();
}

void PictureSet::setKeys(const std::vector<std::string> &now)
{
    for (std::size_t c = 0; c < pictures.size() && c < now.size(); ++c) {
        ChunkPicture &p = pictures[c];
        if (p.kept && p.key != now[c]) {
            // The old pixels stay in place, and in the merged picture, until take() brings a
            // replacement.
            p.kept = false;
            p.stale = true;
        }
        keys[c] = now[c];
    }
}

bool PictureSet::complete(std::size_t whole) const
{
    for (std::size_t c = 0; c < whole && c < pictures.size(); ++c)
        if (!pictures[c].kept && !pictures[c].drawHere)
            return false;
    return true;
}

bool PictureSet::covered(std::size_t whole) const
{
    for (std::size_t c = 0; c < whole && c < pictures.size(); ++c)
        if (!shown(c) && !pictures[c].drawHere)
            return false;
    return true;
}

int PictureSet::keptBelow(std::size_t whole) const
{
    int count = 0;
    for (std::size_t c = 0; c < whole && c < pictures.size(); ++c)
        count += pictures[c].kept ? 1 : 0;
    return count;
}

// A picture for the current key replaces whatever is there. One for another key may replace a
// missing or stale picture, but not a kept one.
bool PictureSet::take(std::size_t c, ChunkPicture picture, const std::string &key)
{
    ChunkPicture &p = pictures[c];
    const bool current = key == keys[c];
    if (!current && p.kept)
        return false;
    // Its old pixels leave the merged picture only when it is made again.
    mergedStale = mergedStale || p.merged;
    picture.kept = current;
    picture.stale = !current;
    picture.drawHere = p.drawHere;
    picture.merged = false;
    picture.key = key;
    // The old size is subtracted before the slot is overwritten; afterwards it could no longer be
    // known.
    heldBytes = heldBytes - bytesOf(p) + bytesOf(picture);
    p = std::move(picture);
    handedOver[c] = 0;
    giveUpUnshown();
    return current;
}

void PictureSet::giveUpUnshown()
{
    const std::size_t allowance = kChunkPictureBytesPerPixel * static_cast<std::size_t>(std::max(view.viewport[2], 0)) *
                                  static_cast<std::size_t>(std::max(view.viewport[3], 0));
    // Counts down and stops at shownWhole, so chunks in the last frame stay even above the
    // allowance. With 10 chunks and shownWhole 6, indices 9 to 6 are tried.
    for (std::size_t c = pictures.size(); c > shownWhole && heldBytes > allowance; --c) {
        ChunkPicture &p = pictures[c - 1];
        if (!shown(c - 1))
            continue;
        heldBytes -= bytesOf(p);
        mergedStale = mergedStale || p.merged;
        const bool drawHere = p.drawHere;
        p = ChunkPicture();
        // drawHere describes the chunk, not its picture, so it survives the clearing.
        p.drawHere = drawHere;
        handedOver[c - 1] = 0;
    }
}

void PictureSet::takePart(ChunkPicture picture, const std::string &key)
{
    part = std::move(picture);
    part.kept = true;
    part.key = key;
    partHandedOver = false;
}

MergedPictures &PictureSet::merge(std::size_t whole)
{
    whole = std::min(whole, pictures.size());
    const int w = view.viewport[2], h = view.viewport[3];
    // Pictures can be added to the merged one but not taken out, so going from five chunks to
    // three starts it over. The merged flags must be cleared with it, or the loop below would skip
    // pictures that are no longer in it.
    if (whole < mergedWhole || w != merged.width() || h != merged.height() || mergedStale) {
        merged.reset(w, h, area);
        for (ChunkPicture &p : pictures)
            p.merged = false;
        mergedStale = false;
    }
    mergedWhole = whole;
    // Starts from 0 each time because pictures may arrive in any order; the flag keeps one from
    // being added twice.
    for (std::size_t c = 0; c < whole; ++c) {
        ChunkPicture &p = pictures[c];
        if (shown(c) && !p.merged) {
            merged.add(static_cast<int>(c), p);
            p.merged = true;
        }
    }
    return merged;
}

void PictureSet::shows(std::size_t whole, const std::string &partKey, const std::string &content)
{
    shownWhole = std::min(whole, pictures.size());
    // Another part has not been handed over yet, even if the previous one was.
    if (partKey != shownPartKey)
        partHandedOver = false;
    shownPartKey = partKey;
    shownContent = content;
}

bool PictureSet::handTo(StandInPicture &standIn)
{
    if (shownContent.empty())
        return false;
    if (!standIn.standsFor(shownContent)) {
        std::fill(handedOver.begin(), handedOver.end(), 0);
        partHandedOver = false;
    }
    // Once every chunk the frame shows is kept, they all go again, from the
    // frame's merged pictures: what each showed of itself as it came in
    // holds what the chunks before it did not yet cover, so the stand-in
    // would grow with every round.
    const bool whole = complete(shownWhole);
    // Say three chunks are shown and 0 and 2 have been handed over: when 1 is kept too, all three
    // become due, once. Should the set become incomplete and then complete again, they go again.
    if (whole && !handedWhole)
        std::fill(handedOver.begin(), handedOver.end(), 0);
    handedWhole = whole;
    auto due = [&](std::size_t c) { return shown(c) && !handedOver[c]; };
    const bool partDue = hasPart(shownPartKey) && !partHandedOver;
    bool any = partDue;
    for (std::size_t c = 0; c < shownWhole && !any; ++c)
        any = due(c);
    if (!any && standIn.standsFor(shownContent))
        return false;
    // Of each chunk due, what the frame showed of it.
    const MergedPictures &lastFrame = merge(shownWhole);
    const PicturePoints points = lastFrame.pointsByChunk(static_cast<int>(shownWhole), due);
    const PicturePoints partPoints =
        partDue ? picturePoints(part, view.viewport[2], view.viewport[3], &lastFrame) : PicturePoints();
    standIn.take(shownContent, view, points, shownWhole, due, partDue ? &partPoints : nullptr, shownPartKey);
    // Marked only after take(), because `due` reads these flags by reference. Chunks without a
    // picture stay unmarked and become due when one arrives.
    for (std::size_t c = 0; c < shownWhole; ++c)
        if (shown(c))
            handedOver[c] = 1;
    partHandedOver = partHandedOver || partDue;
    return true;
}
