#pragma once
// Reading a large print file in pieces on several threads (see
// PrintFileSplit.h), once for both forms. A form gives:
//
//   State      its reading state: constructed from a parser (the file's first
//              state) or from a parser and a PieceStart<State::Carried>;
//              derived from State::Carried (a CarriedState), from
//              PieceTotals, and holding the PrintFileCursor `cursor`
//   Buffer     what a thread reads the file through
//   sharedBytes where the file is shared out up to (its commands)
//   endBytes   where the last piece ends
//   warmUp(State &, GcodeParser &, share, reach, Buffer &, begin, stop):
//              finds the first piece start at or after `share` (looking at
//              most `reach` bytes on) and reads up to it, from the file's
//              first state, so that the state there is a good guess; false
//              when there is none
//   read(State &, GcodeParser &, from, until, Buffer &, reached, stop):
//              reads on from `from` until a line or record would start at or
//              after `until`, where `reached` is left
//
// and everything else is done here: the cuts, the pieces read in parallel,
// the join, and pieces read again where the guess was wrong.
#include "preview/GcodeParser.h"
#include "preview/PrintFileCursor.h"
#include "preview/PrintFileSplit.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// The reading state a piece carries over from the lines or records before
// it: everything they can read before they set it (a piece starts with a
// layer, which sets the move and path type), in the form's own precision.
template <typename Extrusion, typename Size>
struct CarriedState
{
    Vector3D<float> position;
    float feed = 3600.0f, units = 1.0f; // per minute; 25.4 after G20
    bool absolutePositioning = true, absoluteExtrusion = true;
    Extrusion lastE = 0, cumulativeE = 0;
    float flow = 1.0f;
    Size width = 0, height = 0; // of new paths
    float defaultHeight = 0.1f; // wherever the height is 0
};

template <typename Extrusion, typename Size>
bool sameCarried(const CarriedState<Extrusion, Size> &a, const CarriedState<Extrusion, Size> &b)
{
    return sameBits(a.position, b.position) && sameBits(a.feed, b.feed) && sameBits(a.units, b.units) &&
           a.absolutePositioning == b.absolutePositioning && a.absoluteExtrusion == b.absoluteExtrusion &&
           sameBits(a.lastE, b.lastE) && sameBits(a.cumulativeE, b.cumulativeE) && sameBits(a.flow, b.flow) &&
           sameBits(a.width, b.width) && sameBits(a.height, b.height) && sameBits(a.defaultHeight, b.defaultHeight);
}

// Where a piece starts from: what its form's state carries over, the tool,
// the point the piece before ended at, the figures read so far.
template <typename Carried>
struct PieceStart
{
    Carried carried;
    int extruder = 0;
    Vector3D<float> offset;
    NozzleInfo last;
    PrintFileFigures figures;

    // The same to the bit: reading on from either gives the very same. The
    // form gives sameCarried for its carried state.
    bool sameAs(const PieceStart &o) const
    {
        return sameCarried(carried, o.carried) && extruder == o.extruder && sameBits(offset, o.offset) &&
               sameBits(last.e, o.last.e) && sameBits(last.flow, o.last.flow) &&
               sameBits(last.position, o.last.position) && sameFigures(figures, o.figures);
    }
};

// The time and largest extrusion a reading state sums, in the form's own
// precision. A piece after the first keeps its time steps instead: the
// file's total adds them up in file order, as one reading from the start
// would.
template <typename Total>
struct PieceTotals
{
    Total time = 0;
    Total largestE = 0;
    TimeSteps *times = nullptr;

    void addTime(Total minutes)
    {
        if (times)
            times->add(minutes);
        else
            time += minutes;
    }
};

// Where reading on from `state` would start a piece.
template <typename State>
PieceStart<typename State::Carried> pieceStartOf(const State &state, const GcodeParser &parser)
{
    PieceStart<typename State::Carried> start;
    start.carried = state;
    start.extruder = state.cursor.extruder();
    start.offset = state.cursor.offset();
    start.last = state.cursor.lastPoint();
    start.figures = figuresOf(parser);
    return start;
}

template <typename Form>
PrintFileLoadEnd readInPieces(GcodeParser &parser, Form &form, int count, const PrintFileReadSplit &split,
                              const std::atomic<bool> &stop)
{
    using State = typename Form::State;
    using Buffer = typename Form::Buffer;
    using Total = decltype(State::time);
    // One piece read on its own: its own parser for layers and figures, and
    // the state it has read to.
    struct Piece
    {
        qint64 begin = 0;
        qint64 end = 0;
        PieceStart<typename State::Carried> start; // guessed, for the pieces after the first
        std::unique_ptr<GcodeParser> local;
        // Declared after local: the cursor hands its layer to local first.
        std::unique_ptr<State> state;
        TimeSteps times;    // of a piece after the first
        qint64 reached = 0; // where the first line or record not read starts
        StretchEnd how = StretchEnd::Reached;
        // A start was found: written by the thread that looks for it, a
        // member of its own so that no two threads write one word.
        bool found = false;
    };

    const int threads = printFileReadThreads(split.threads);
    const PrintFileFigures initial = figuresOf(parser);
    std::vector<Piece> pieces(static_cast<std::size_t>(count));

    // Where each piece starts, and the state it most likely starts from.
    const qint64 shareBytes = form.sharedBytes / count;
    const qint64 reach = layerSearchBytes(shareBytes);
    forEachPiece(count - 1, threads, [&](int i) {
        Piece &piece = pieces[static_cast<std::size_t>(i) + 1];
        GcodeParser scratch;
        setFigures(scratch, initial);
        State warm(scratch);
        thread_local Buffer buffer;
        // What is read here is thrown away: the thread's arrays and blocks
        // for it are used again from one piece to the next.
        thread_local PrintFileCursor::Workspace workspace;
        const PrintFileCursor::Loan loan(warm.cursor, workspace);
        if (!form.warmUp(warm, scratch, shareBytes * (i + 1), reach, buffer, piece.begin, stop))
            return;
        piece.start = pieceStartOf(warm, scratch);
        piece.found = true;
    });
    std::vector<Piece> kept;
    kept.reserve(pieces.size());
    kept.push_back(std::move(pieces[0]));
    for (std::size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i].found && pieces[i].begin > kept.back().begin)
            kept.push_back(std::move(pieces[i]));
    pieces.clear();
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        kept[i].end = kept[i + 1].begin;
    kept.back().end = form.endBytes;
    if (split.pieces)
        *split.pieces = {static_cast<int>(kept.size()), 0};

    // The pieces' time steps lie side by side in large pages until they are
    // added up.
    const auto timeBlocks = std::make_shared<LargePageBlocks>();
    forEachPiece(static_cast<int>(kept.size()), threads, [&](int i) {
        Piece &piece = kept[static_cast<std::size_t>(i)];
        piece.local = std::make_unique<GcodeParser>();
        piece.local->readLayers.countIn(&parser.readMemory);
        if (i == 0) {
            setFigures(*piece.local, initial);
            piece.state = std::make_unique<State>(*piece.local);
        } else {
            setFigures(*piece.local, piece.start.figures);
            piece.state = std::make_unique<State>(*piece.local, piece.start);
            piece.state->times = &piece.times;
            piece.times.keepIn(timeBlocks);
        }
        // Each thread reads its pieces into one buffer and builds their
        // layers in one pair of arrays, handed over in one set of large-page
        // blocks.
        thread_local Buffer buffer;
        thread_local PrintFileCursor::Workspace workspace;
        const PrintFileCursor::Loan loan(piece.state->cursor, workspace);
        piece.how = form.read(*piece.state, *piece.local, piece.begin, piece.end, buffer, piece.reached, stop);
    });

    // Joined in file order; a piece that does not start where the piece
    // before ended, or not from the state it ended in, is read again by the
    // piece before it, on from where that one ended.
    Total time = 0;
    Total largestE = 0;
    auto close = [&](Piece &piece, bool first) {
        piece.state->cursor.finish();
        parser.readLayers.append(std::move(piece.local->readLayers));
        if (first)
            time = piece.state->time;
        piece.times.addTo(time);
        piece.times.clear();
        largestE = std::max(largestE, piece.state->largestE);
    };
    std::size_t live = 0;
    Buffer buffer;
    for (std::size_t i = 1; i < kept.size() && kept[live].how == StretchEnd::Reached; ++i) {
        Piece &from = kept[live];
        Piece &next = kept[i];
        if (from.reached == next.begin && next.start.sameAs(pieceStartOf(*from.state, *from.local))) {
            close(from, live == 0);
            live = i;
            continue;
        }
        if (split.pieces)
            ++split.pieces->readAgain;
        next.state.reset();
        next.local.reset();
        from.how = form.read(*from.state, *from.local, from.reached, next.end, buffer, from.reached, stop);
    }
    // The last piece reads to the end, so "reached" there means the file
    // ended between lines or records.
    Piece &last = kept[live];
    const PrintFileLoadEnd end = loadEndOf(last.how);
    setFigures(parser, figuresOf(*last.local));
    close(last, live == 0);
    parser.computedTime = static_cast<float>(time);
    parser.filamentLength = static_cast<float>(largestE);
    return end;
}
