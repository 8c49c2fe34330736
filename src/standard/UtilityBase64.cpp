// Base64 with the RFC 4648 alphabet and a lenient decoder.
#include "standard/Utility.h"

#include <algorithm>
#include <cstring>
#include <limits>

// The position of a character is its 6-bit value. The string's closing zero sits at index 64, out
// of reach because the encoder masks each index with 63.
const char Utility::table_b2a_base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 6-bit value of each alphabet character, 0 for "=", 255 for everything else.
const unsigned char Utility::table_a2b_base64[128] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 62,
    255, 255, 255, 63,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  255, 255, 255, 0,   255, 255, 255, 0,
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,
    23,  24,  25,  255, 255, 255, 255, 255, 255, 26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,
    39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  255, 255, 255, 255, 255,
};

// Turns each three bytes into four characters and pads the last group with "=". The bytes of "Man"
// give "TWFu" and a line feed, "M" alone gives "TQ==" and a line feed.
bool Utility::Encode(const unsigned char *data, int length, std::string &out)
{
    // A null pointer is accepted when length is 0.
    if (length < 0 || (length > 0 && data == nullptr))
        return false;
    std::string text;
    // Rounds up to whole groups and adds one for the line feed: 4 bytes need 6 / 3 * 4 + 1 = 9
    // characters.
    text.reserve(static_cast<size_t>(length + 2) / 3 * 4 + 1);
    int i = 0;
    for (; i + 2 < length; i += 3) {
        const unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
        text.push_back(table_b2a_base64[(v >> 18) & 63]);
        text.push_back(table_b2a_base64[(v >> 12) & 63]);
        text.push_back(table_b2a_base64[(v >> 6) & 63]);
        text.push_back(table_b2a_base64[v & 63]);
    }
    const int rest = length - i;
    if (rest > 0) {
        // The missing low bytes stay zero, so the last character written before the padding
        // carries zero fill bits.
        unsigned v = unsigned(data[i]) << 16;
        if (rest == 2)
            v |= unsigned(data[i + 1]) << 8;
        text.push_back(table_b2a_base64[(v >> 18) & 63]);
        text.push_back(table_b2a_base64[(v >> 12) & 63]);
        text.push_back(rest == 2 ? table_b2a_base64[(v >> 6) & 63] : '=');
        text.push_back('=');
    }
    text.push_back('\n');
    out.swap(text);
    return true;
}

// Returns the character itself, not its 6-bit value, for the n-th table character counted from 0,
// or -1 when there are too few. "=" counts as one, because its table entry is 0 and not 255;
// Decode relies on this to look for a second "=".
int Utility::binascii_find_valid(const unsigned char *data, unsigned length, int n)
{
    if (data == nullptr)
        return -1;
    for (unsigned i = 0; i < length; ++i) {
        const unsigned char c = data[i];
        if (c < 128 && table_a2b_base64[c] != 255) {
            if (n == 0)
                return c;
            --n;
        }
    }
    return -1;
}

void Utility::ArrayResize(unsigned char *&buffer, int oldSize, int newSize)
{
    // A negative size is taken as 0, which still leaves buffer pointing to an empty new[] block
    // and not null.
    const int size = std::max(newSize, 0);
    unsigned char *resized = new unsigned char[static_cast<size_t>(size)]();
    const int keep = std::min(std::max(oldSize, 0), size);
    if (buffer != nullptr && keep > 0)
        std::memcpy(resized, buffer, static_cast<size_t>(keep));
    // Freed only after the copy. If the allocation above throws, buffer still holds its old block.
    delete[] buffer;
    buffer = resized;
}

// Collects 6-bit values and writes a byte whenever eight bits are ready, skipping characters
// outside the alphabet. On entry out must be null or a new[] buffer, because it is freed first.
bool Utility::Decode(const std::string &text, unsigned char *&out, int &length)
{
    delete[] out;
    out = nullptr;
    length = 0;
    // Keeps textLength + 3 below within the range of int.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 3))
        return false;
    const int textLength = static_cast<int>(text.size());
    // An upper bound, since skipped characters and padding only lower the number of bytes written.
    const int capacity = (textLength + 3) / 4 * 3;
    out = new unsigned char[static_cast<size_t>(std::max(capacity, 1))]();
    length = capacity;

    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text.data());
    int taken = 0; // 6-bit values taken in the current group of four
    unsigned bits = 0;
    int bitCount = 0;
    int written = 0;
    bool endedByFill = false;
    for (int i = 0; i < textLength && !endedByFill; ++i) {
        const unsigned char c = bytes[i];
        if (c >= 128 || c == '\n' || c == '\r' || c == ' ')
            continue;
        if (c == '=') {
            // Fewer than two values cannot make up a byte, so an "=" this early in a group is
            // ignored.
            if (taken < 2)
                continue;
            // After two values the padding must be double. In "TQ==" the first "=" finds the
            // second one ahead and ends the text; in "TQ=x" it finds "x", so this "=" is skipped.
            if (taken == 2) {
                const int next = binascii_find_valid(bytes + i + 1, unsigned(textLength - i - 1), 0);
                if (next == '=')
                    endedByFill = true;
                continue;
            }
            // With three values taken, one "=" completes the group. Whatever follows it is not
            // read.
            endedByFill = true;
            continue;
        }
        const unsigned char value = table_a2b_base64[c];
        if (value == 255)
            continue;
        taken = (taken + 1) & 3;
        bits = (bits << 6) | value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out[written++] = static_cast<unsigned char>((bits >> bitCount) & 0xFF);
            // Keeps only the bits not yet written, so bits stays small however long the text is.
            bits &= (1u << bitCount) - 1;
        }
    }

    // A group cut off without padding is an error: "TQ" ends with taken at 2 and fails, although
    // one byte was already written.
    if (!endedByFill && taken != 0) {
        delete[] out;
        out = nullptr;
        length = 0;
        return false;
    }
    // Trims the buffer to the bytes really written. Text that yields none succeeds with a null
    // buffer and length 0.
    if (written > 0) {
        ArrayResize(out, capacity, written);
        length = written;
    } else {
        delete[] out;
        out = nullptr;
        length = 0;
    }
    return true;
}
