/*
 * Converts G-code text and direct move calls into compact binary records and writes them to a
 * temporary file that replaces the target path at the end. Records gather in a memory buffer; each
 * full buffer is scrambled with a provisional key, written as one block and remembered with that
 * key. The final key depends on the total file size, which is known only after the last block, so
 * postProcess reads every block back, unscrambles it, fills in the statistics and scrambles it
 * again. Nothing is accepted before setFilename succeeds or after postProcess has run.
 */
#include "slice/ICodeEncoder.h"

#include "slice/CNumberFormat.h"
#include "slice/PrintFileText.h"
#include "standard/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace BinaryPrintFile;

namespace {

using PrintFileText::startsWith;
using PrintFileText::trimmed;

// Writes the low byte first whatever the host's byte order: 1.0f, bits 0x3f800000, becomes 00 00
// 80 3f.
void putFloat(std::string &out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

void putUInt16(std::string &out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

void putInt32(std::string &out, std::int32_t value)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

// Decimal integer at the start of text, 0 when there is none, clamped to int.
long integerOf(const char *text)
{
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return value;
}

// Gives the marker record for a known comment, or an empty string for one the format has no marker
// for. ";LAYER:12" becomes six bytes: MarkerRecord, LayerStart, then 12 as four bytes.
std::string commentRecord(const std::string &line)
{
    std::string out;
    out += static_cast<char>(MarkerRecord);
    if (startsWith(line, ";LAYER:")) {
        out += static_cast<char>(LayerStart);
        putInt32(out, static_cast<std::int32_t>(integerOf(line.c_str() + 7)));
    } else if (startsWith(line, ";TYPE:")) {
        static const struct
        {
            const char *text;
            Marker marker;
        } kinds[] = {
            {"SKIRT", KindSkirt}, {"WALL-INNER", KindInnerWall}, {"WALL-OUTER", KindOuterWall},
            {"FILL", KindFill},   {"SUPPORT", KindSupport},      {"RAFT", KindRaft},
        };
        Marker marker = KindNone;
        // The name may stand anywhere in the line and the first match in table order wins, so a
        // longer type that contains SUPPORT still gets KindSupport. With no match the record
        // carries KindNone.
        for (const auto &k : kinds)
            if (line.find(k.text) != std::string::npos) {
                marker = k.marker;
                break;
            }
        out += static_cast<char>(marker);
    } else if (startsWith(line, ";total_layers") || startsWith(line, ";Layer count")) {
        out += static_cast<char>(LayerCount);
    } else if (startsWith(line, ";WIDTH:")) {
        out += static_cast<char>(LineWidth);
        putFloat(out, static_cast<float>(parseCLocaleDouble(line.c_str() + 7)));
    } else if (startsWith(line, ";HEIGHT:")) {
        out += static_cast<char>(LayerHeight);
        putFloat(out, static_cast<float>(parseCLocaleDouble(line.c_str() + 8)));
    } else if (startsWith(line, ";End GCode")) {
        out += static_cast<char>(EndOfCode);
    } else {
        // Takes back the MarkerRecord byte added at the top, so an unknown comment such as
        // ";LAYER_CHANGE" leaves no trace in the file.
        out.clear();
    }
    return out;
}

} // namespace

ICodeEncoder::ICodeEncoder() = default;

ICodeEncoder::~ICodeEncoder() { discard(); }

// Returns to the closed state from any point, also when no file was ever opened. The name and the
// result flags stay as they are; setFilename resets those.
void ICodeEncoder::discard()
{
    if (m_file) {
        m_file->close();
        m_file.reset(); // removes the unfinished file
    }
    m_open = false;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_tags.clear();
    m_totalLength = 0;
}

bool ICodeEncoder::setFilename(std::string path)
{
    discard();
    m_name = std::move(path);
    m_writeError = false;
    m_finished = false;
    const QString name = QString::fromStdString(m_name);
    // The temporary file lies in the target's own directory because the final rename cannot cross
    // file systems.
    m_file = std::make_unique<QTemporaryFile>(name + QStringLiteral(".XXXXXX"));
    if (!m_file->open()) {
        m_file.reset();
        return false;
    }
    // The finished file replaces the path: keep an existing file's permissions.
    m_file->setPermissions(QFile::exists(name) ? QFile::permissions(name)
                                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The header is written directly, unscrambled and outside m_totalLength; the offsets in
    // postProcess therefore add HeaderSize to reach the body.
    if (m_file->write(Magic, MagicSize) != static_cast<qint64>(MagicSize) ||
        m_file->write(reinterpret_cast<const char *>(PRINTGUID), SignatureSize) != static_cast<qint64>(SignatureSize)) {
        m_file.reset();
        return false;
    }
    m_buffer.reserve(BufferCapacity + 1);
    m_open = true;
    return true;
}

void ICodeEncoder::clearFile() { discard(); }

// Each command becomes a word count, a letter code and a two-byte number, then one letter code and
// value per further word. "G1 X10 F1500" has three words and takes 4 + 5 + 5 = 14 bytes. Values
// are four-byte floats except T, which takes two bytes.
std::string ICodeEncoder::encodeRecords(bool flag, const std::string &text) const
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line, which is skipped
        // below.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        if (line[0] == ';') {
            out += commentRecord(line);
            continue;
        }
        std::vector<std::string> words;
        size_t pos = 0;
        while (pos < line.size()) {
            size_t space = line.find(' ', pos);
            if (space == std::string::npos)
                space = line.size();
            if (space > pos)
                words.push_back(line.substr(pos, space - pos));
            pos = space + 1;
        }
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i].find(';') != std::string::npos) {
                words.resize(i);
                break;
            }
        // Happens when the first word itself contains a semicolon, since the cut above then leaves
        // nothing.
        if (words.empty())
            continue;
        // The reader accepts only G, M and T commands and at most 100 words:
        // anything else would end the readable file, so it is not written.
        const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0][0])));
        if (command != 'G' && command != 'M' && command != 'T')
            continue;
        if (words.size() > static_cast<size_t>(MaxWordCount))
            words.resize(MaxWordCount);
        const std::uint16_t code = static_cast<std::uint16_t>(integerOf(words[0].c_str() + 1));
        // M117 carries text instead of numbers: the word after the command, cut to MaxMessageBytes
        // and closed by a zero byte. The zero is written even without text, when the count is 1.
        if (command == 'M' && code == 117) {
            out += static_cast<char>(words.size() > 1 ? 2 : 1);
            out += static_cast<char>(letterCode('M'));
            putUInt16(out, code);
            if (words.size() > 1)
                out += words[1].substr(0, MaxMessageBytes);
            out += '\0';
            continue;
        }
        out += static_cast<char>(words.size());
        out += static_cast<char>(letterCode(command));
        putUInt16(out, code);
        for (size_t i = 1; i < words.size(); ++i) {
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(words[i][0])));
            out += static_cast<char>(letterCode(letter));
            const char *value = words[i].c_str() + 1;
            if (letter == 'T') {
                // Two bytes: a larger number (a long print time) saturates
                // instead of wrapping round to a small one.
                putUInt16(out, static_cast<std::uint16_t>(std::clamp<long>(integerOf(value), 0, MaxTWord)));
            } else if (flag && letter == 'X') {
                // The number in the text is ignored here; the position the move writer last stored
                // is used.
                putFloat(out, currentX);
            } else if (flag && letter == 'Y') {
                putFloat(out, currentY);
            } else if (flag && letter == 'Z') {
                putFloat(out, currentZ);
            } else {
                putFloat(out, static_cast<float>(parseCLocaleDouble(value)));
            }
        }
    }
    return out;
}

// Encodes the text and throws the bytes away, so the length cannot drift from what
// encodeCodeToBuffer appends for the same flag and position.
std::size_t ICodeEncoder::getCodeBufferLength(bool flag, const char *text) const
{
    return text ? encodeRecords(flag, text).size() : 0;
}

std::size_t ICodeEncoder::getArgCodeBufferLength(const char *format, ...) const
{
    va_list args;
    va_start(args, format);
    const std::string text = formatCLocaleV(format, args);
    va_end(args);
    return getCodeBufferLength(true, text.c_str());
}

// Flushes before adding, so the records of one call are never split between two blocks. A single
// piece larger than BufferCapacity is still taken whole and makes a larger block.
void ICodeEncoder::appendRecord(const std::string &record)
{
    if (!m_open || record.empty())
        return;
    if (m_buffer.size() + record.size() > BufferCapacity)
        dumpBufferToFile();
    m_buffer.insert(m_buffer.end(), record.begin(), record.end());
}

void ICodeEncoder::dumpBufferToFile()
{
    if (!m_open || m_buffer.empty())
        return;
    BufferTag tag;
    tag.length = static_cast<long long>(m_buffer.size());
    // Provisional key, from the file size as it will be once this block is written. It is kept in
    // the tag because postProcess needs the same key to undo the scrambling.
    tag.key = makeKey(static_cast<std::uint64_t>(HeaderSize + m_totalLength + tag.length));
    scramble(m_buffer.data(), m_buffer.size(), tag.key, 0);
    // A failed write is only remembered; the lengths keep counting and postProcess then refuses to
    // put the file in place.
    if (m_file->write(m_buffer.data(), tag.length) != tag.length)
        m_writeError = true;
    m_totalLength += tag.length;
    m_tags.push_back(tag);
    m_buffer.clear();
}

void ICodeEncoder::encodeArgCodeDirectToBuffer(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatCLocaleV(format, args);
    va_end(args);
    encodeCodeToBuffer(true, text.c_str());
}

void ICodeEncoder::encodeCodeToBuffer(bool flag, const char *text)
{
    if (!m_open || !text)
        return;
    appendRecord(encodeRecords(flag, text));
}

void ICodeEncoder::g01Encode(unsigned short code, float x, float y, float z, float f, bool hasX, bool hasY, bool hasZ,
                             bool hasF)
{
    if (!m_open)
        return;
    std::string record;
    // One for the command plus one for each flag that is set. A move with X, Y and F has count 4
    // and takes 4 + 3 * 5 = 19 bytes.
    record += static_cast<char>(1 + hasF + hasX + hasY + hasZ);
    record += static_cast<char>(letterCode('G'));
    putUInt16(record, code);
    const struct
    {
        bool has;
        char letter;
        float value;
    } words[] = {{hasF, 'F', f}, {hasX, 'X', x}, {hasY, 'Y', y}, {hasZ, 'Z', z}};
    for (const auto &w : words)
        if (w.has) {
            record += static_cast<char>(letterCode(w.letter));
            putFloat(record, w.value);
        }
    appendRecord(record);
}

bool ICodeEncoder::postProcess(float printTime, double *used, double *cost, int)
{
    if (!m_open)
        return false;
    dumpBufferToFile();
    // Has to follow the flush above, which brings m_totalLength to its final value.
    const Key finalKey = makeKey(static_cast<std::uint64_t>(HeaderSize + m_totalLength));

    // The statistics records: M4001 F, then M4002..M4006 T F, 9 and 12 bytes.
    const float values[5] = {printTime, used ? static_cast<float>(used[0]) : 0.0f,
                             used ? static_cast<float>(used[1]) : 0.0f, cost ? static_cast<float>(cost[0]) : 0.0f,
                             cost ? static_cast<float>(cost[1]) : 0.0f};
    // End offset of each record within the body. The F value is the last four bytes of its record,
    // so the five values start at 5, 17, 29, 41 and 53.
    const long long statsEnd[5] = {9, 21, 33, 45, 57};
    bool statsFound = false;

    long long offset = 0;
    std::uint64_t index = 0;
    std::vector<char> block;
    for (const BufferTag &tag : m_tags) {
        block.resize(static_cast<size_t>(tag.length));
        if (!m_file->seek(static_cast<qint64>(HeaderSize + offset)) ||
            m_file->read(block.data(), tag.length) != tag.length) {
            m_writeError = true;
            break;
        }
        // Applying the block's own key again from position 0 restores the plain bytes, which the
        // checks below compare.
        scramble(block.data(), block.size(), tag.key, 0);
        // The statistics are looked for only at the start of the body, and only when the first
        // block is long enough to hold all 57 bytes.
        if (offset == 0 && tag.length >= statsEnd[4]) {
            const unsigned char *b = reinterpret_cast<const unsigned char *>(block.data());
            statsFound = b[0] == 2 && b[1] == letterCode('M') && b[2] == (4001 & 0xff) && b[3] == (4001 >> 8) &&
                         b[4] == letterCode('F');
            for (int r = 1; r < 5 && statsFound; ++r) {
                const unsigned char *rec = b + statsEnd[r - 1];
                statsFound =
                    rec[0] == 3 && rec[1] == letterCode('M') && rec[4] == letterCode('T') && rec[7] == letterCode('F');
            }
            if (statsFound)
                for (int r = 0; r < 5; ++r) {
                    std::string bytes;
                    putFloat(bytes, values[r]);
                    std::memcpy(block.data() + statsEnd[r] - 4, bytes.data(), 4);
                }
        }
        // The position carries over from block to block, so the finished body is one continuous
        // stream under a single key, unlike the provisional blocks that each began at 0.
        index = scramble(block.data(), block.size(), finalKey, index);
        // Reading moved the file position past the block, so it has to go back to overwrite the
        // same bytes.
        if (!m_file->seek(static_cast<qint64>(HeaderSize + offset)) ||
            m_file->write(block.data(), tag.length) != tag.length) {
            m_writeError = true;
            break;
        }
        offset += tag.length;
    }
    // From here on appends are ignored and a second postProcess returns false.
    m_open = false;
    // The size check and the close come before the rename, so an incomplete file never replaces an
    // existing one.
    bool ok = !m_writeError && flushedCompletely(*m_file, static_cast<qint64>(HeaderSize) + m_totalLength);
    const QString tempName = m_file->fileName();
    m_file->close();
    if (ok) {
        ok = std::rename(QFile::encodeName(tempName).constData(),
                         QFile::encodeName(QString::fromStdString(m_name)).constData()) == 0;
    }
    // After a successful rename nothing is left under the temporary name; after a failure this
    // removes the temporary file.
    m_file.reset();
    m_finished = ok;
    // The two results differ when the statistics records are absent: the file is in place and
    // finishFile reports true, yet this returns false.
    return ok && statsFound;
}

bool ICodeEncoder::finishFile()
{
    // The return value is not used because it is also false for missing statistics; m_finished
    // tells whether the file is in place.
    if (m_open)
        postProcess(0.0f, nullptr, nullptr, 0);
    return m_finished;
}
