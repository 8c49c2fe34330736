/*
 * Turns moves, codes and comment text into print file lines and gathers them in m_pending, which
 * goes to the file writer in large blocks. Free text passes through filterLines first; moves,
 * formatted codes and material lines are written unfiltered. setFilename must come before the
 * writing calls, which otherwise do nothing, and finishFile hands over the rest and commits. After
 * writeToMemory the same calls only fill the buffer, which takeText empties and writeText can add
 * to another encoder.
 */
#include "slice/GCodeEncoder.h"

#include "slice/CNumberFormat.h"
#include "slice/FixedPointText.h"
#include "slice/PrintFileText.h"

#include <cmath>
#include <cstdarg>

namespace {

using PrintFileText::startsWith;
using PrintFileText::trimmed;

// A comment or a width/height code as it is written, or empty to drop it.
std::string filterLine(const std::string &rawLine)
{
    std::string line = trimmed(rawLine);
    if (line.empty())
        return std::string();
    if (line[0] != ';') {
        const size_t comment = line.find(';');
        // Trimmed again because the cut leaves the blanks before the semicolon: "G1 X5 ; move"
        // becomes "G1 X5". The tag search below therefore never sees a code named in a comment.
        if (comment != std::string::npos)
            line = trimmed(line.substr(0, comment));
        const char *tag = nullptr;
        if (line.find("M4101") != std::string::npos)
            tag = ";WIDTH:%.3f";
        else if (line.find("M4102") != std::string::npos)
            tag = ";HEIGHT:%.3f";
        if (!tag)
            return line;
        const size_t d = line.find('D');
        if (d == std::string::npos)
            return std::string();
        // The number after the first D is the value: "M4101 D0.4" becomes ";WIDTH:0.400".
        const float value = static_cast<float>(parseCLocaleDouble(line.c_str() + d + 1));
        return formatCLocale(tag, static_cast<double>(value));
    }
    if (startsWith(line, ";LAYER:") || startsWith(line, ";TYPE:") || startsWith(line, ";HEIGHT:") ||
        startsWith(line, ";WIDTH:"))
        return line;
    // These comments are not kept as text but replaced by a code line.
    if (startsWith(line, ";total_layers") || startsWith(line, ";Layer count"))
        return "M1001";
    if (startsWith(line, ";End GCode"))
        return "M1002";
    return std::string();
}

// Feed rates are whole mm/min; anything outside the int range is not a speed.
int truncatedFeed(float f)
{
    // Converting a float beyond the int range is undefined, so such values and NaN give 0. As a
    // float the upper limit is 2147483648, hence >= rather than >.
    if (!std::isfinite(f) || f >= 2147483647.0f || f <= -2147483648.0f)
        return 0;
    return static_cast<int>(f);
}

} // namespace

GCodeEncoder::GCodeEncoder() = default;

GCodeEncoder::~GCodeEncoder() = default;

bool GCodeEncoder::setFilename(std::string path)
{
    // Lines left from an earlier file must not end up in the new one.
    m_pending.clear();
    return m_file.open(QString::fromStdString(path));
}

void GCodeEncoder::clearFile()
{
    m_pending.clear();
    m_file.discard();
}

void GCodeEncoder::writeRaw(const std::string &bytes) { writeRaw(bytes.data(), bytes.size()); }

void GCodeEncoder::writeRaw(const char *bytes, std::size_t length)
{
    if (!isOpen() || length == 0)
        return;
    // Gathered into large writes: a print file has millions of short lines.
    m_pending.append(bytes, length);
    // In memory mode the buffer grows without limit until takeText.
    if (!m_inMemory && m_pending.size() >= kPendingBytes)
        flushPending();
}

std::string GCodeEncoder::takeText()
{
    std::string text;
    text.swap(m_pending);
    return text;
}

void GCodeEncoder::writeText(const std::string &lines)
{
    if (m_inMemory || lines.size() < kPendingBytes) {
        writeRaw(lines);
        return;
    }
    // A large block goes to the file at once rather than through a copy.
    flushPending();
    if (isOpen() && !lines.empty())
        m_file.write(lines.data(), static_cast<qint64>(lines.size()));
}

void GCodeEncoder::flushPending()
{
    if (m_inMemory || m_pending.empty())
        return;
    m_file.write(m_pending.data(), static_cast<qint64>(m_pending.size()));
    m_pending.clear();
}

void GCodeEncoder::encodeArgCodeDirectToBuffer(const char *format, ...)
{
    if (!isOpen())
        return;
    va_list args;
    va_start(args, format);
    std::string line = formatCLocaleV(format, args);
    va_end(args);
    // The line end is added here, so the format should not carry one.
    line += '\n';
    writeRaw(line);
}

std::string GCodeEncoder::filterLines(const std::string &text)
{
    std::string out;
    size_t start = 0;
    // Either CR or LF ends a line; the empty piece inside a CR LF pair is skipped. A last line
    // without a line end is still handled and gets its LF.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const std::string line = filterLine(text.substr(start, end - start));
            if (!line.empty()) {
                out += line;
                out += '\n';
            }
        }
        start = end + 1;
    }
    return out;
}

void GCodeEncoder::encodeCodeToBuffer(bool, const char *text)
{
    if (!isOpen() || !text)
        return;
    writeRaw(filterLines(text));
}

bool GCodeEncoder::postProcess(float, double *used, double *cost, int)
{
    if (!isOpen())
        return false;
    // used and cost must each point to at least two values, or be null to leave their lines out.
    // The lines bypass the filter, which would drop such comments.
    for (int i = 0; i < 2; ++i)
        if (used)
            writeRaw(formatCLocale(";Material#%d Used: %.1f\n", i + 1, used[i]));
    for (int i = 0; i < 2; ++i)
        if (cost)
            writeRaw(formatCLocale(";Material#%d Cost: %.2f\n", i + 1, cost[i]));
    // Flushing first lets the result cover the lines still buffered.
    flushPending();
    return !m_file.failed();
}

void GCodeEncoder::g01Encode(unsigned short code, float x, float y, float z, float f, bool hasX, bool hasY, bool hasZ,
                             bool hasF)
{
    if (!isOpen())
        return;
    // Millions of these lines: they are put together in a buffer, with
    // printf's "%d" and "%0.3f" characters, and appended once.
    char line[8 + 2 + kDecimalChars + 3 * (2 + kFixed3Chars) + 1];
    char *at = line;
    *at++ = 'G';
    at = putDecimal(at, code);
    if (hasF) {
        *at++ = ' ';
        *at++ = 'F';
        at = putDecimal(at, truncatedFeed(f));
    }
    // The printer's X and Y origin lies 60 mm inside the plate corner.
    if (hasX) {
        *at++ = ' ';
        *at++ = 'X';
        // A plate x of 100 is written as X40.000; Z below is not shifted.
        at = putFixed3(at, x - 60.0f);
    }
    if (hasY) {
        *at++ = ' ';
        *at++ = 'Y';
        at = putFixed3(at, y - 60.0f);
    }
    if (hasZ) {
        *at++ = ' ';
        *at++ = 'Z';
        at = putFixed3(at, z);
    }
    *at++ = '\n';
    writeRaw(line, static_cast<std::size_t>(at - line));
}

bool GCodeEncoder::finishFile()
{
    if (!isOpen())
        return false;
    // The last lines are usually still in m_pending, so they must go out before the commit.
    flushPending();
    return m_file.commit();
}
