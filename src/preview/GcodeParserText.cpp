// The text form of the print file: G and M code lines with comments, the
// program's own and other slicers' conventions.
#include "preview/GcodeParser.h"
#include "preview/PrintFileCursor.h"
#include "preview/PrintFileNumbers.h"
#include "preview/PrintFilePieces.h"
#include "preview/PrintFileSplit.h"
#include "slice/PrintFileImageTrailer.h"
#include "standard/TraceCategory.h"
#include "standard/Utility.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

using namespace PrintFileNumbers;

namespace {

// Upper limit of one read, 1 MiB. readLines takes a smaller buffer when its stretch is shorter
// than this.
constexpr std::size_t kBlockBytes = 1 << 20;
// A line longer than this is no print command: the rest of it is skipped, so
// a file without line ends cannot grow one line without limit.
constexpr std::size_t kMaxLineBytes = 1 << 16;

// First position of each capital letter in a code line, -1 when absent.
struct LetterIndex
{
    // One pass over the line, so that codeInt and codeFloat find their letter without searching
    // again. With "G1 X10 X20" the index for X is 3, the first of the two. Lower case letters are
    // not indexed.
    explicit LetterIndex(const std::string &line)
    {
        std::fill(std::begin(first), std::end(first), -1);
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The subtraction ends in an unsigned value, so a character below 'A' wraps to a huge
            // number and the single test c < 26 rejects both sides of the range.
            const unsigned c = static_cast<unsigned char>(line[i]) - 'A';
            if (c < 26 && first[c] < 0)
                first[c] = static_cast<int>(i);
        }
    }
    int first[26];
};

// The word after a letter: from the next character up to the next blank.
const char *wordEnd(const std::string &line, std::size_t from)
{
    // A tab does not end a word here. The pointer goes into line's own storage, so it holds until
    // line is changed; from may equal the line's size, which gives an empty word.
    const std::size_t blank = line.find(' ', from);
    return line.data() + (blank == std::string::npos ? line.size() : blank);
}

// The letter must be a capital, as it is used as an offset into index.first. An absent letter
// gives -1, which is why callers test for >= 0.
int codeInt(const std::string &line, const LetterIndex &index, char letter)
{
    const int at = index.first[letter - 'A'];
    if (at < 0)
        return -1;
    const std::size_t from = static_cast<std::size_t>(at) + 1;
    return parseInt(line.data() + from, wordEnd(line, from));
}

// Read with its found flag; a number that is not finite counts as absent.
struct Word
{
    bool found = false;
    // Stays -1 when nothing was read, but -1 can also be a real value, so callers go by found.
    float value = -1.0f;
};

// As codeInt, but with the result in a Word: a missing letter and a number that does not fit a
// finite float both come back with found false.
Word codeFloat(const std::string &line, const LetterIndex &index, char letter)
{
    Word word;
    const int at = index.first[letter - 'A'];
    if (at < 0)
        return word;
    const std::size_t from = static_cast<std::size_t>(at) + 1;
    float value;
    if (finiteFloat(parseDouble(line.data() + from, wordEnd(line, from)), value)) {
        word.found = true;
        word.value = value;
    }
    return word;
}

bool contains(const std::string &text, const char *key) { return text.find(key) != std::string::npos; }

// The comment's text after key to its end, as a finite number.
bool restNumber(const std::string &comment, std::size_t keyEnd, double &out)
{
    // Everything after the key has to be the number, so keys whose number is followed by more text
    // go through ParseValueFromLine instead. On false, out keeps its old value.
    std::string rest = comment.substr(keyEnd);
    Utility::TrimPrefixSpaceTab(rest);
    Utility::TrimSuffixSpaceTab(rest);
    const double value = Utility::ConvertStringToNumericValue<double>(rest);
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

// A size of the build volume or the nozzle: kept only when finite and above 0.
void setSize(float &member, double value)
{
    float f;
    if (finiteFloat(value, f) && f > 0.0f)
        member = f;
}

void setFinite(float &member, double value)
{
    float f;
    if (finiteFloat(value, f))
        member = f;
}

} // namespace

// What a piece of a text file carries over from the lines before it: the
// extrusion in floats, widths and heights in doubles.
using TextCarried = CarriedState<float, double>;

// All that reading a stretch of text needs: the carried values and totals from the bases, the
// cursor that writes layers, paths and points, and the types for the next move. The move and path
// type are not carried between pieces; they start at their defaults, as newLayer() sets them too.
struct GcodeParser::TextReadState : TextCarried, PieceTotals<float>
{
    using Carried = TextCarried;

    explicit TextReadState(GcodeParser &parser) : cursor(parser) {}
    // A piece read on its own; its figures are already on parser.
    TextReadState(GcodeParser &parser, const PieceStart<TextCarried> &start)
        : TextCarried(start.carried), cursor(parser, start.last, start.extruder, start.offset)
    {
    }

    PrintFileCursor cursor;
    MoveType moveType = MoveTravel;
    PathType pathType = PathNone;

    void newLayer()
    {
        // A layer starts without a path type, so the type of the last path below does not leak
        // into it. Width and height are left alone and go on into the new layer.
        moveType = MoveTravel;
        pathType = PathNone;
        cursor.startLayer(defaultHeight);
    }
    void setWidth(double value)
    {
        // Kept twice: in the state for paths that move() starts later, and on the open path, so a
        // width comment also counts for a path already begun.
        width = value;
        cursor.path()->width = static_cast<float>(value);
    }
    void setHeight(double value)
    {
        // The state keeps the value as read; the path gets it through heightOr with the default
        // height, just as move() does when it starts a path.
        height = value;
        cursor.path()->height = PrintFileCursor::heightOr(static_cast<float>(value), defaultHeight);
    }
};

namespace {

using State = GcodeParser::TextReadState;

struct CommentWord
{
    const char *text;
    PathType type;
};

// Compared with the whole trimmed comment, not searched for in it. So "outer perimeter" does not
// hit "perimeter", and the order of the entries does not matter.
constexpr CommentWord kCommentWords[] = {
    {"fill", PathFill},
    {"perimeter", PathWallInner},
    {"skirt", PathSkirt},
    {"raft", PathRaft},
    {"outer perimeter", PathWallOuter},
    {"support", PathSupport},
    {"dense support", PathSupport},
    {"solid layer", PathWallOuter},
    {"inner perimeter", PathWallInner},
    {"infill", PathFill},
};

// The number pieces of the comment's text after key, as finite numbers
// (a piece that is not finite is left out of its place: nothing is set).
std::vector<std::string> restPieces(const std::string &comment, std::size_t keyEnd)
{
    std::string rest = comment.substr(keyEnd);
    Utility::TrimPrefixSpaceTab(rest);
    Utility::TrimSuffixSpaceTab(rest);
    std::vector<std::string> pieces;
    Utility::SplitString(pieces, rest, " ");
    return pieces;
}

// The result may be not finite; setSize and setFinite sort that out.
double pieceNumber(const std::string &piece) { return Utility::ConvertStringToNumericValue<double>(piece); }

// Looks for one key after the other anywhere in the comment, with case counting. The first key
// found ends the search, even if its number is unusable, so the order decides when a comment holds
// several. The loose single words for path types come last for that reason: put earlier, they
// would catch comments meant for a longer key.
void applyCommentKeys(GcodeParser &parser, State &s, const std::string &comment)
{
    // Sets end to the position just after the key, where its value starts; end is unchanged when
    // the key is missing.
    auto at = [&](const char *key, std::size_t &end) {
        const std::size_t found = comment.find(key);
        if (found == std::string::npos)
            return false;
        end = found + std::strlen(key);
        return true;
    };
    std::size_t end = 0;
    double value = 0.0;
    // The layer number is not read, since layers are counted by their starts. "LAYER_COUNT:120"
    // does not match, because the colon must follow LAYER directly.
    if (at("LAYER:", end)) {
        s.newLayer();
        return;
    }
    if (at("WIDTH:", end)) {
        if (restNumber(comment, end, value))
            s.setWidth(value);
        return;
    }
    if (at("HEIGHT:", end)) {
        if (restNumber(comment, end, value))
            s.setHeight(value);
        return;
    }
    if (at("Dimension:", end)) {
        const std::vector<std::string> pieces = restPieces(comment, end);
        // Values go by position: "Dimension: 220 200 250 0.4" sets width 220, depth 200, height
        // 250 and nozzle 0.4. An unusable piece leaves its own target as it was and does not shift
        // the others; missing pieces leave theirs too, and pieces after the fourth are ignored.
        float *targets[] = {&parser.bedWidth, &parser.bedDepth, &parser.bedHeight, &parser.nozzleDiameter};
        for (std::size_t i = 0; i < pieces.size() && i < 4; ++i)
            setSize(*targets[i], pieceNumber(pieces[i]));
        return;
    }
    // Number #1 goes to entry 1 of extruderOffsets, #2 to entry 2 and #3 to entry 3; entry 0 has
    // no comment key.
    static const char *const offsetKeys[] = {"Extruder Offset #1:", "Extruder Offset #2:", "Extruder Offset #3:"};
    for (int i = 0; i < 3; ++i) {
        if (at(offsetKeys[i], end)) {
            const std::vector<std::string> pieces = restPieces(comment, end);
            // Offsets may be zero or negative, so they go through setFinite and not setSize. A
            // comment with one number sets x and leaves y.
            Vector3D<float> &offset = parser.extruderOffsets[i + 1];
            if (!pieces.empty())
                setFinite(offset.x, pieceNumber(pieces[0]));
            if (pieces.size() > 1)
                setFinite(offset.y, pieceNumber(pieces[1]));
            return;
        }
    }
    struct FloatKey
    {
        const char *key;
        float *member;
    };
    // Here #1 is entry 0 and #2 is entry 1, unlike the extruder offsets above.
    const FloatKey floatKeys[] = {
        {"Filament Diameter #1:", &parser.filamentDiameter[0]},
        {"Filament Diameter #2:", &parser.filamentDiameter[1]},
        {"Filament Density #1:", &parser.filamentDensity[0]},
        {"Filament Density #2:", &parser.filamentDensity[1]},
    };
    for (const FloatKey &k : floatKeys) {
        if (comment.find(k.key) != std::string::npos) {
            float f;
            // ParseValueFromLine takes the first word after the key, so a unit behind the number
            // does no harm: "Filament Diameter #1: 1.75 mm" gives 1.75.
            if (ParseValueFromLine(comment, k.key, f))
                *k.member = f;
            return;
        }
    }
    if (comment.find("Print Time:") != std::string::npos) {
        int seconds;
        if (ParseValueFromLine(comment, "Print Time:", seconds))
            parser.printTime = seconds;
        return;
    }
    static const char *const usedKeys[] = {"Material#1 Used:", "Material#2 Used:"};
    for (int i = 0; i < 2; ++i) {
        if (comment.find(usedKeys[i]) != std::string::npos) {
            double used;
            if (ParseValueFromLine(comment, usedKeys[i], used))
                parser.materialUsed[i] = used;
            return;
        }
    }
    struct CostKey
    {
        const char *key;
        int material;
        int currency;
    };
    // The colon or bracket after "Cost" keeps the keys apart: "Material#1 Cost:" is not contained
    // in "Material#1 Cost(CNY):". The currency numbers are the ones mWord gets from M4003 to
    // M4006, and a cost without a currency counts as 0, the same as USD.
    static const CostKey costKeys[] = {
        {"Material#1 Cost:", 0, 0},      {"Material#1 Cost(CNY):", 0, 1}, {"Material#1 Cost(JPY):", 0, 2},
        {"Material#1 Cost(KRW):", 0, 3}, {"Material#1 Cost(USD):", 0, 0}, {"Material#2 Cost:", 1, 0},
        {"Material#2 Cost(CNY):", 1, 1}, {"Material#2 Cost(JPY):", 1, 2}, {"Material#2 Cost(KRW):", 1, 3},
        {"Material#2 Cost(USD):", 1, 0},
    };
    for (const CostKey &k : costKeys) {
        if (comment.find(k.key) != std::string::npos) {
            double cost;
            // Cost and currency change together or not at all, so an unreadable cost does not
            // leave the old amount under a new currency.
            if (ParseValueFromLine(comment, k.key, cost)) {
                parser.materialCost[k.material] = cost;
                parser.currency[k.material] = k.currency;
            }
            return;
        }
    }
    // The key includes the blank, so "solid layer" does not match once its end is trimmed. With
    // "layer 12, Z = 2.4" the text up to the comma is "12" and a layer starts; "layer end" starts
    // none, as the text must begin with a digit.
    if (at("layer ", end)) {
        const std::size_t comma = comment.find(',', end);
        const std::string text = comment.substr(end, comma == std::string::npos ? std::string::npos : comma - end);
        if (!text.empty() && text[0] >= '0' && text[0] <= '9')
            s.newLayer();
        return;
    }
    // "tool H0.2 W0.48" sets height 0.2 and width 0.48. The height ends at the next blank, while
    // the width is read to the comment's end, so W has to come last.
    if (at("tool ", end)) {
        const std::size_t h = comment.find('H');
        if (h != std::string::npos) {
            const std::size_t blank = comment.find(' ', h + 1);
            const double v = Utility::ConvertStringToNumericValue<double>(
                comment.substr(h + 1, blank == std::string::npos ? std::string::npos : blank - h - 1));
            if (std::isfinite(v))
                s.setHeight(v);
        }
        const std::size_t w = comment.find('W');
        if (w != std::string::npos && restNumber(comment, w + 1, value))
            s.setWidth(value);
        return;
    }
    struct SizeKey
    {
        const char *key;
        float *member;
    };
    const SizeKey sizeKeys[] = {{"strokeXoverride,", &parser.bedWidth},
                                {"strokeYoverride,", &parser.bedDepth},
                                {"strokeZoverride,", &parser.bedHeight},
                                {"filamentDiameter,", &parser.nozzleDiameter}};
    for (const SizeKey &k : sizeKeys) {
        if (at(k.key, end)) {
            if (restNumber(comment, end, value))
                setSize(*k.member, value);
            return;
        }
    }
    if (at("Width ", end)) {
        if (restNumber(comment, end, value))
            s.setWidth(value);
        return;
    }
    if (at("Thickness ", end)) {
        if (restNumber(comment, end, value))
            s.setHeight(value);
        return;
    }
    // move() adds this offset to X and Y while positioning is absolute. It holds from this comment
    // on, until something else such as G92 X or Y sets the offset.
    if (contains(comment, "Miracle-Grue")) {
        s.cursor.offset().x = 142.5f;
        s.cursor.offset().y = 76.5f;
        parser.miracleGrueFile = true;
        return;
    }
    // Searched for inside the comment, first entry first, and with a capital initial; the lower
    // case words are matched as whole comments by kCommentWords.
    static const CommentWord typeKeys[] = {{"Support", PathSupport},
                                           {"Infill", PathFill},
                                           {"Inset", PathWallInner},
                                           {"Outline", PathWallOuter},
                                           {"Connection", PathSkirt}};
    for (const CommentWord &k : typeKeys) {
        if (contains(comment, k.text)) {
            s.pathType = k.type;
            return;
        }
    }
}

// Takes a copy because trimming changes it. After a match the comment still goes through the keys,
// which cannot undo the type: none of the words in kCommentWords contains a key.
void applyComment(GcodeParser &parser, State &s, std::string comment)
{
    Utility::TrimPrefixSpaceTab(comment);
    Utility::TrimSuffixSpaceTab(comment);
    for (const CommentWord &w : kCommentWords) {
        if (comment == w.text) {
            s.pathType = w.type;
            break;
        }
    }
    applyCommentKeys(parser, s, comment);
}

// Case counts. An unknown word gives PathNone and so ends the type before it, instead of letting
// that type run on.
PathType typeWord(const std::string &word)
{
    if (word == "RAFT")
        return PathRaft;
    if (word == "SUPPORT")
        return PathSupport;
    if (word == "SKIRT")
        return PathSkirt;
    if (word == "WALL-OUTER")
        return PathWallOuter;
    if (word == "WALL-INNER")
        return PathWallInner;
    return PathNone; // "CUSTOM" and any other word
}

// Handles G0 and G1 in a fixed order: new position, time, kind of move, extrusion totals, then the
// path and its point. The point must come last, as it records the totals and position after the
// move.
void move(State &s, const std::string &line, const LetterIndex &index, int g)
{
    const Word X = codeFloat(line, index, 'X');
    const Word Y = codeFloat(line, index, 'Y');
    const Word Z = codeFloat(line, index, 'Z');
    const Word E = codeFloat(line, index, 'E');
    const Word F = codeFloat(line, index, 'F');
    const Word A = codeFloat(line, index, 'A');

    // A copy, as the lines below overwrite s.position while distance, dz and the relative
    // coordinates still need the start point.
    const Vector3D<float> old = s.position;
    // With absolute positioning in millimetres and no offset, X10 becomes (10 + 60) * 1 + 0 = 70.
    // An axis without a word keeps its place.
    const Vector3D<float> &offset = s.cursor.offset();
    // The printer's X and Y origin lies 60 mm inside the plate corner.
    if (X.found)
        s.position.x = (X.value + 60.0f) * s.units + (s.absolutePositioning ? offset.x : old.x);
    if (Y.found)
        s.position.y = (Y.value + 60.0f) * s.units + (s.absolutePositioning ? offset.y : old.y);
    if (Z.found)
        s.position.z = Z.value * s.units + (s.absolutePositioning ? offset.z : old.z);
    if (F.found)
        s.feed = F.value;
    // Subtracted in double, so the squares and the root do not add float rounding to short moves.
    const double dx = static_cast<double>(s.position.x) - old.x;
    const double dy = static_cast<double>(s.position.y) - old.y;
    const double dz = static_cast<double>(s.position.z) - old.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Time is counted in minutes: 60 mm at F1200 adds 0.05, which is 3 seconds. The test for a
    // feed above 0 keeps a move before the first F word from dividing by zero; such a move adds no
    // time.
    if ((X.found || Y.found || Z.found) && s.feed > 0.0f)
        s.addTime(static_cast<float>(distance / s.feed));

    // The kind of move by the G word alone. It stands when the line has no E and no A; otherwise
    // the steps below may change it.
    s.moveType = g == 1 ? MoveExtrude : MoveTravel;
    if (E.found || A.found) {
        // E wins when a line has both letters.
        const float value = E.found ? E.value : A.value;
        // next is the axis position after the move. With lastE at 5, absolute E5.3 and relative
        // E0.3 both give next 5.3 and an increment of 0.3.
        const float next = s.absoluteExtrusion ? value : value + s.lastE;
        const float increment = next - s.lastE;
        if (E.found) {
            // With absolute positioning, an axis that goes back is a retract: after E5, E3
            // retracts and E5.3 extrudes.
            if (s.absolutePositioning)
                s.moveType = next < s.lastE ? MoveRetract : MoveExtrude;
            else
                s.moveType = next < 0.0f ? MoveRetract : MoveExtrude;
        } else {
            // Unlike E, an A word equal to the reference leaves the type that the G word gave.
            const float reference = s.absolutePositioning ? s.lastE : 0.0f;
            if (next > reference)
                s.moveType = MoveExtrude;
            else if (next < reference)
                s.moveType = MoveRetract;
        }
        // The extrusion word brought no real change, so the motion decides. After E5, "G1 X20 E5"
        // moves sideways without material and becomes a travel, although it is a G1. A line that
        // changes neither place nor extrusion counts as MoveExtrude.
        const float change = s.absolutePositioning ? std::fabs(increment) : std::fabs(next);
        if (change < 1e-6f) {
            if (std::fabs(dz) >= 1e-6)
                s.moveType = MoveTravel;
            else
                s.moveType = distance < 1e-6 ? MoveExtrude : MoveTravel;
        }
        // cumulativeE adds up increments and largestE keeps its peak, so a retract and its return
        // are not counted as more filament: 10 out, 2 back and 2 out again go 10, 8, 10 with the
        // peak at 10. load() reports the peak as the filament length.
        s.cumulativeE += increment;
        s.lastE = next;
        if (s.cumulativeE > s.largestE)
            s.largestE = s.cumulativeE;
    }
    // A path has one move type and one path type, so a change of either starts a new path with the
    // current width and height. This must happen before addPoint, or the point would land in the
    // path before.
    GcodePath *path = s.cursor.path();
    if (path->moveType != s.moveType || path->pathType != s.pathType)
        s.cursor.startPath(s.moveType, s.pathType, static_cast<float>(s.width),
                           PrintFileCursor::heightOr(static_cast<float>(s.height), s.defaultHeight));
    s.cursor.addPoint(s.cumulativeE, s.flow, s.position);
}

// G codes without a case here change nothing. The modes set here last until another line changes
// them.
void gWord(State &s, const std::string &line, const LetterIndex &index, int g)
{
    switch (g) {
    case 0:
    case 1:
        move(s, line, index, g);
        break;
    case 4: {
        // S is in seconds and P in milliseconds, both turned into minutes: S3 adds 0.05 and P500
        // adds about 0.0083. A line with both adds both.
        const Word S = codeFloat(line, index, 'S');
        const Word P = codeFloat(line, index, 'P');
        if (S.found)
            s.addTime(S.value / 60.0f);
        if (P.found)
            s.addTime(P.value / 60.0f / 1000.0f);
        break;
    }
    case 20:
        // The factor by which move() multiplies X, Y and Z to get millimetres.
        s.units = 25.4f;
        break;
    case 21:
        s.units = 1.0f;
        break;
    case 28: {
        // Asks whether the letter is there, not for its number, since "G28 X Y" has none. Without
        // any axis letter all three go home. No point is added; the next move starts from here.
        const bool x = index.first['X' - 'A'] >= 0;
        const bool y = index.first['Y' - 'A'] >= 0;
        const bool z = index.first['Z' - 'A'] >= 0;
        if (!x && !y && !z) {
            s.position = Vector3D<float>(0, 0, 0);
        } else {
            if (x)
                s.position.x = 0.0f;
            if (y)
                s.position.y = 0.0f;
            if (z)
                s.position.z = 0.0f;
        }
        break;
    }
    case 90:
        s.absolutePositioning = true;
        break;
    case 91:
        s.absolutePositioning = false;
        break;
    case 92: {
        // Renumbers the axis without moving it, so cumulativeE stays. After 120 mm, "G92 E0" and
        // then E1 give an increment of 1 and a total of 121, not a retract of 119.
        const Word E = codeFloat(line, index, 'E');
        if (E.found)
            s.lastE = E.value;
        const Word X = codeFloat(line, index, 'X');
        const Word Y = codeFloat(line, index, 'Y');
        const Word Z = codeFloat(line, index, 'Z');
        if (X.found)
            s.cursor.offset().x = X.value;
        if (Y.found)
            s.cursor.offset().y = Y.value;
        if (Z.found)
            s.cursor.offset().z = Z.value;
        break;
    }
    default:
        break;
    }
}

// T 1 or T 2 picks the first or second entry of a two-extruder figure.
template <typename T>
void setPerExtruder(T (&member)[2], int tool, T value)
{
    // Any other tool, also the -1 of a missing T, leaves both entries alone.
    if (tool == 1)
        member[0] = value;
    else if (tool == 2)
        member[1] = value;
}

// The switch takes the codes with letters of their own and returns; the print figures after it
// share the tool t and mostly the F word. A code that matches nowhere changes nothing.
void mWord(GcodeParser &parser, State &s, const std::string &line, const LetterIndex &index, int m)
{
    const int t = codeInt(line, index, 'T');
    switch (m) {
    case 82:
        s.absoluteExtrusion = true;
        return;
    case 83:
        s.absoluteExtrusion = false;
        return;
    case 221: {
        const Word S = codeFloat(line, index, 'S');
        // In percent: S95 gives 0.95. move() hands the factor to the points that follow.
        if (S.found)
            s.flow = S.value / 100.0f;
        return;
    }
    case 714: { // the program's print time, seconds
        // Read as a float here, as T is a time on this line and may have a fraction: T3725.8 gives
        // 3725.
        const Word T = codeFloat(line, index, 'T');
        if (T.found && T.value >= 0.0f)
            parser.printTime = truncatedInt(T.value);
        return;
    }
    case 724: { // the program's model volume, ml
        const Word V = codeFloat(line, index, 'V');
        if (V.found && V.value >= 0.0f)
            parser.materialVolume = V.value;
        return;
    }
    default:
        break;
    }
    const Word F = codeFloat(line, index, 'F');
    // Negative figures count as missing, so the value set before stays.
    const bool fSet = F.found && F.value >= 0.0f;
    if (m == 4001) {
        if (fSet)
            parser.printTime = truncatedInt(F.value);
    } else if (m == 4002) {
        if (fSet)
            setPerExtruder(parser.materialUsed, t, static_cast<double>(F.value));
    } else if (m >= 4003 && m <= 4006) {
        if (fSet)
            setPerExtruder(parser.materialCost, t, static_cast<double>(F.value));
        // The code itself names the currency: M4003 gives 0, M4004 gives 1, M4006 gives 3. It is
        // set for both materials, and also when the line has no usable F.
        parser.currency[0] = parser.currency[1] = m - 4003;
    } else if (m == 5001) {
        // letters and targets go together by index, so an entry added to one needs its partner in
        // the other.
        const char letters[] = {'X', 'Y', 'Z', 'D'};
        float *targets[] = {&parser.bedWidth, &parser.bedDepth, &parser.bedHeight, &parser.nozzleDiameter};
        for (int i = 0; i < 4; ++i) {
            const Word w = codeFloat(line, index, letters[i]);
            if (w.found)
                setSize(*targets[i], w.value);
        }
    } else if (m == 5002) {
        // T is the index itself here, from 0, not 1 or 2 as in setPerExtruder. The lower bound
        // also turns away the -1 of a missing T.
        if (t >= 0 && t < GcodeParser::kExtruderOffsetCount) {
            const Word X = codeFloat(line, index, 'X');
            const Word Y = codeFloat(line, index, 'Y');
            if (X.found)
                parser.extruderOffsets[t].x = X.value;
            if (Y.found)
                parser.extruderOffsets[t].y = Y.value;
        }
    } else if (m >= 5003 && m <= 5005) {
        const Word D = codeFloat(line, index, 'D');
        if (D.found && D.value >= 0.0f) {
            if (m == 5003)
                setPerExtruder(parser.filamentDiameter, t, D.value);
            else if (m == 5004)
                setPerExtruder(parser.thirdMaterialValue, t, D.value);
            else
                setPerExtruder(parser.filamentDensity, t, D.value);
        }
    }
}

// Lines whose T word is a value, not a tool.
bool tWordIsNoTool(int m) { return (m >= 5002 && m <= 5005) || m == 714; }

} // namespace

// Works through one line in order: path type, comment, tool change, then one G or M command. The
// comment goes first although it stands last in the line, so in "G1 X5 ;WIDTH:0.5" the width is
// set before the move. The caller's line is cut at the semicolon.
void GcodeParser::parseLineCommand(std::string &line, TextReadState &s)
{
    if (line.compare(0, 6, ";TYPE:") == 0) {
        std::string word = line.substr(6);
        Utility::TrimPrefixSpaceTab(word);
        Utility::TrimSuffixSpaceTab(word);
        s.pathType = typeWord(word);
    }
    // typeWord does not know FILL and gives PathNone for ";TYPE:FILL"; this test then sets the
    // type, so it must stay after the one above.
    if (line.find(":FILL") != std::string::npos)
        s.pathType = PathFill;
    const std::size_t semicolon = line.find(';');
    if (semicolon != std::string::npos) {
        applyComment(*this, s, line.substr(semicolon + 1));
        // Letters in the comment must not be taken for code words by LetterIndex. A line that was
        // all comment is now empty and ends here.
        line.resize(semicolon);
    }
    if (line.empty())
        return;
    const LetterIndex index(line);
    const int m = codeInt(line, index, 'M');
    const int t = codeInt(line, index, 'T');
    // Comes before the G or M word, so the rest of the line already works with the new tool.
    if (t >= 0 && !tWordIsNoTool(m))
        s.cursor.toolChange(t);
    // One command per line: with a G word present, an M word is not carried out.
    const int g = codeInt(line, index, 'G');
    if (g >= 0)
        gWord(s, line, index, g);
    else if (m >= 0)
        mWord(*this, s, line, index, m);
}

// For callers without a LetterIndex: searches the line itself and accepts a key of more than one
// character. A missing or empty key gives -1.
int GcodeParser::getCodeInt(const std::string &line, const std::string &letter)
{
    const std::size_t at = line.find(letter);
    if (at == std::string::npos || letter.empty())
        return -1;
    const std::size_t from = at + letter.size();
    return PrintFileNumbers::parseInt(line.data() + from, wordEnd(line, from));
}

// Same search as getCodeInt. The -1 that is returned on failure may also be a real value, so
// callers must look at found.
float GcodeParser::getCodeFloat(const std::string &line, const std::string &letter, bool &found)
{
    found = false;
    const std::size_t at = line.find(letter);
    if (at == std::string::npos || letter.empty())
        return -1.0f;
    const std::size_t from = at + letter.size();
    float value;
    if (!finiteFloat(parseDouble(line.data() + from, wordEnd(line, from)), value))
        return -1.0f;
    found = true;
    return value;
}

// Reads the first blank-separated word after key as a number of type T. On false, out is
// untouched, so callers can keep the value they had.
template <typename T>
bool ParseValueFromLine(const std::string &line, const std::string &key, T &out)
{
    const std::size_t at = line.find(key);
    std::string rest = at == std::string::npos ? std::string() : line.substr(at + key.size());
    Utility::TrimPrefixSpaceTab(rest);
    Utility::TrimSuffixSpaceTab(rest);
    std::vector<std::string> pieces;
    Utility::SplitString(pieces, rest, " ");
    if (pieces.empty())
        return false;
    const double value = Utility::ConvertStringToNumericValue<double>(pieces[0]);
    if (!std::isfinite(value))
        return false;
    // An int loses its fraction, so 90.7 becomes 90. A float is checked again, because a finite
    // double such as 1e300 does not fit one.
    if constexpr (std::is_same_v<T, int>) {
        out = truncatedInt(value);
    } else if constexpr (std::is_same_v<T, float>) {
        float f;
        if (!finiteFloat(value, f))
            return false;
        out = f;
    } else {
        out = static_cast<T>(value);
    }
    return true;
}

// The template's body is in this file, so other files can link to these three types and no others;
// a new type needs its own line here.
template bool ParseValueFromLine<float>(const std::string &, const std::string &, float &);
template bool ParseValueFromLine<int>(const std::string &, const std::string &, int &);
template bool ParseValueFromLine<double>(const std::string &, const std::string &, double &);

namespace {

// A saved copy ends with the plate images after this line: image bytes are
// never commands.
bool isTrailerStart(const std::string &l)
{
    // The character after the code is checked so that a longer number such as M7150 is not taken
    // for the trailer.
    return l.compare(0, 4, "M715") == 0 && (l.size() == 4 || l[4] == ' ' || l[4] == ';' || l[4] == '\t');
}

// The next line end (CR or LF) in a block read from front to back. Where the
// next of each byte lies is kept until the reading passes it, so a block of
// one kind of line end is not searched for the other kind on every line:
// each byte is looked at at most twice.
class LineEnds
{
public:
    explicit LineEnds(const char *end) : m_end(end) {}
    // The first CR or LF at or after p, else the block's end.
    const char *from(const char *p) { return std::min(next(m_lf, '\n', p), next(m_cr, '\r', p)); }

private:
    // A null cache means not searched yet, and m_end means none left. The cached place is right
    // only while p moves forward: after a step back, an earlier line end would be missed.
    const char *next(const char *&cached, char c, const char *p)
    {
        if (!cached || cached < p) {
            const void *found = std::memchr(p, c, static_cast<std::size_t>(m_end - p));
            cached = found ? static_cast<const char *>(found) : m_end;
        }
        return cached;
    }
    const char *m_end;
    const char *m_lf = nullptr;
    const char *m_cr = nullptr;
};

// Reads the lines of [begin, end) in large blocks and parses each. A line
// ends at CR or LF; empty lines are skipped. A stretch that is not the
// file's last ends where a line starts; the file's last line counts without
// a line end only when the file was read completely.
StretchEnd readLines(QFile &file, qint64 begin, qint64 end, bool fileEnd, const std::atomic<bool> &stop,
                     GcodeParser &parser, GcodeParser::TextReadState &state, std::vector<char> &block)
{
    // The buffer belongs to the caller and only grows, so one buffer can serve several stretches.
    const std::size_t blockBytes = static_cast<std::size_t>(std::min<qint64>(kBlockBytes, end - begin));
    if (block.size() < blockBytes)
        block.resize(blockBytes);
    // Lives outside the block loop, as it holds the start of a line that runs over into the next
    // block.
    std::string line;
    line.reserve(256);
    qint64 at = begin;
    while (at < end) {
        if (stop.load(std::memory_order_relaxed))
            return StretchEnd::Stopped;
        const qint64 want = std::min<qint64>(static_cast<qint64>(blockBytes), end - at);
        const qint64 got = readAt(file, at, block.data(), want);
        // The data ended before the stretch did. A line begun by then is dropped, as it may be
        // incomplete.
        if (got <= 0)
            return StretchEnd::CutShort;
        at += got;
        const char *p = block.data();
        const char *blockEnd = p + got;
        LineEnds lineEnds(blockEnd);
        while (p < blockEnd) {
            const char *lineEnd = lineEnds.from(p);
            // The room left cannot go below 0: with 65000 bytes held, 536 more fit. The rest of
            // the line is passed over but still read up to its end, so the next line starts in the
            // right place.
            const std::size_t room = kMaxLineBytes - std::min(kMaxLineBytes, line.size());
            line.append(p, std::min<std::size_t>(room, static_cast<std::size_t>(lineEnd - p)));
            p = lineEnd;
            if (p == blockEnd)
                break; // the line goes on in the next block
            ++p;
            // Also takes care of CR LF: CR ends the line, and LF then ends an empty one, which is
            // skipped.
            if (line.empty())
                continue;
            if (isTrailerStart(line))
                return StretchEnd::Trailer;
            parser.parseLineCommand(line, state);
            line.clear();
            if (stop.load(std::memory_order_relaxed))
                return StretchEnd::Stopped;
        }
    }
    // Reached when no line end followed the last line. In a stretch that is not the file's last
    // this text is left out.
    if (fileEnd && !line.empty() && !isTrailerStart(line))
        parser.parseLineCommand(line, state);
    return StretchEnd::Reached;
}

// A line ";LAYER:" and a number: all it does is start a layer, so a piece of
// the file may start with it. p is the line end (CR or LF) before it.
constexpr char kLayerLine[] = ";LAYER:";
// Without the closing zero byte of the literal: 7 characters.
constexpr std::size_t kLayerLineBytes = sizeof(kLayerLine) - 1;

// Strict on purpose: after the key come an optional minus, at least one digit and at once a line
// end, so ";LAYER:-2" passes and ";LAYER:3 x" does not. The closing line end must lie before end,
// so a number cut off there is not accepted.
bool isLayerLineAt(const char *p, const char *end)
{
    if (static_cast<std::size_t>(end - p) < 1 + kLayerLineBytes || (*p != '\n' && *p != '\r') ||
        std::memcmp(p + 1, kLayerLine, kLayerLineBytes) != 0)
        return false;
    p += 1 + kLayerLineBytes;
    if (p < end && *p == '-')
        ++p;
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    return p > digits && p < end && (*p == '\n' || *p == '\r');
}

// The start of the first layer line at or after `from` (and before `limit`),
// or -1.
qint64 nextLayerLine(QFile &file, qint64 from, qint64 limit)
{
    constexpr qint64 kWindow = 256 * 1024;
    constexpr qint64 kOverlap = 64; // a layer line across two windows
    // The extra byte is for the line end before from, which isLayerLineAt needs to see.
    std::vector<char> window(static_cast<std::size_t>(std::min(kWindow, limit - std::min(from, limit) + 1)));
    // Starts one byte early so that a layer line exactly at from is found. Windows step by less
    // than their size, so their edges are read twice.
    for (qint64 at = std::max<qint64>(from - 1, 0); at < limit; at += kWindow - kOverlap) {
        const qint64 got = readAt(file, at, window.data(), std::min(static_cast<qint64>(window.size()), limit - at));
        if (got <= 0)
            return -1;
        const char *begin = window.data();
        const char *end = begin + got;
        LineEnds lineEnds(end);
        for (const char *p = lineEnds.from(begin); p != end; p = lineEnds.from(p + 1)) {
            const qint64 start = at + (p - begin) + 1;
            if (start >= from && start < limit && isLayerLineAt(p, end))
                return start;
            // Within the last 64 bytes a layer line may be cut off, so a miss there proves nothing
            // while more data follows. The next window begins 64 bytes before this one's end and
            // covers the place again.
            if (end - p < static_cast<std::ptrdiff_t>(kOverlap) && at + got < limit)
                break; // looked at again in the next window
        }
        if (at + got >= limit)
            break;
    }
    return -1;
}

// Where the commands of a file of `size` bytes end: at a saved copy's image
// trailer, or at the file's end.
qint64 commandBytes(QFile &file, qint64 size)
{
    const qint64 trailer = PrintFileImageTrailer::startIn(
        size, [&file](qint64 offset, char *data, qint64 bytes) { return readAt(file, offset, data, bytes); });
    return trailer >= 0 ? trailer : size;
}

// The text form's part in reading a file in pieces (see PrintFilePieces.h):
// pieces start at layer lines; a piece starts at the second one after its
// share, and the layer before it, read from the file's first state, gives
// the guess (the program's files set place, speed and type in every layer).
struct TextPieces
{
    using State = GcodeParser::TextReadState;
    using Buffer = std::vector<char>;

    QFile &file;
    qint64 sharedBytes; // the commands: a saved copy's images are not shared out
    qint64 endBytes;    // the file's size

    // Gets a likely starting state for a piece without reading what comes before it. With share at
    // byte 1000 and layer lines at 1200 and 5200, it reads 1200 to 5200 into scratch and sets
    // begin to 5200. It returns false, with begin unchanged, if either line is not found within
    // reach or the layer is not read to its end.
    bool warmUp(State &warm, GcodeParser &scratch, qint64 share, qint64 reach, Buffer &block, qint64 &begin,
                const std::atomic<bool> &stop)
    {
        const qint64 before = nextLayerLine(file, share, std::min(sharedBytes, share + reach));
        const qint64 cut = before < 0 ? -1 : nextLayerLine(file, before + 1, std::min(sharedBytes, before + 1 + reach));
        if (cut < 0 || readLines(file, before, cut, false, stop, scratch, warm, block) != StretchEnd::Reached)
            return false;
        begin = cut;
        return true;
    }

    StretchEnd read(State &state, GcodeParser &local, qint64 from, qint64 until, Buffer &block, qint64 &reached,
                    const std::atomic<bool> &stop)
    {
        reached = until; // a piece ends where a line starts
        // A last line without a line end is parsed only by the piece that runs up to the file's
        // size.
        return readLines(file, from, until, until == endBytes, stop, local, state, block);
    }
};

} // namespace

PrintFileLoadEnd GcodeParser::load(const QString &path, const std::atomic<bool> &stop)
{
    return load(path, stop, PrintFileReadSplit());
}

// Clears the results of an earlier load, then reads within the memory limit, in pieces when the
// file is worth splitting and otherwise in one go on the calling state.
PrintFileLoadEnd GcodeParser::load(const QString &path, const std::atomic<bool> &stop, const PrintFileReadSplit &split)
{
    resetForLoad();
    return readWithinMemory([&] {
        QFile file(path);
        // Unbuffered, as readLines already reads in large blocks of its own.
        const bool opened = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const qint64 size = opened ? file.size() : 0;
        const int threads = printFileReadThreads(split.threads);
        // A saved copy's images end the commands: only these are shared out.
        const qint64 moves = file.handle() >= 0 ? commandBytes(file, size) : size;
        // A negative handle means there is no file descriptor, as with a file that failed to open
        // or a Qt resource; these take the way in one piece.
        const int pieces = file.handle() >= 0 ? printFilePieceCount(moves, threads, split.pieceBytes) : 1;
        if (split.pieces)
            *split.pieces = {1, 0};
        if (pieces > 1) {
            TextPieces form{file, moves, size};
            return readInPieces(*this, form, pieces, split, stop);
        }

        TextReadState state(*this);
        // Every way out of the single read below goes through here, so the cursor is closed and
        // the time and filament read so far are stored even when the load was stopped or cut
        // short.
        auto finish = [&](PrintFileLoadEnd end) {
            state.cursor.finish();
            computedTime = state.time;
            filamentLength = state.largestE;
            return end;
        };
        if (!opened)
            return finish(PrintFileLoadEnd::Unreadable);
        if (size == 0) {
            qCDebug(lcTrace) << "filesize == 0";
            return finish(PrintFileLoadEnd::Read);
        }
        std::vector<char> block;
        // Goes up to size and not to moves: readLines ends by itself at the trailer line.
        return finish(loadEndOf(readLines(file, 0, size, true, stop, *this, state, block)));
    });
}
