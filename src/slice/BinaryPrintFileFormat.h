#pragma once
// Layout constants of the binary print file, shared by its writer and reader.
//
// The file is "TARVO - PRINT" (13 bytes), the 16-byte signature PRINTGUID,
// then a body of records whose bytes are XORed with a 32-byte key built from
// PRINTGUID, XORPREKEY and the file size. The two tables below are plain
// format constants chosen for this program: the scrambling only makes the
// format self-checking (a truncated or extended file no longer decodes); it
// hides nothing and offers no secrecy.
#include <array>
#include <cstddef>
#include <cstdint>

namespace BinaryPrintFile {

inline constexpr char Magic[13] = {'T', 'A', 'R', 'V', 'O', ' ', '-', ' ', 'P', 'R', 'I', 'N', 'T'};
inline constexpr std::size_t MagicSize = 13;
inline constexpr std::size_t SignatureSize = 16;
inline constexpr std::size_t HeaderSize = MagicSize + SignatureSize; // 29

inline constexpr std::uint8_t PRINTGUID[16] = {0x4c, 0x75, 0x6d, 0x61, 0x63, 0x61, 0x73, 0x74,
                                               0x2d, 0x4c, 0x43, 0x50, 0x2d, 0x62, 0x69, 0x6e};
inline constexpr std::uint8_t XORPREKEY[16] = {0x9e, 0x37, 0x79, 0xb9, 0x7f, 0x4a, 0x7c, 0x15,
                                               0xf3, 0x9c, 0xc0, 0x60, 0x5c, 0xed, 0xc8, 0x34};

// Records of the body.
inline constexpr std::uint8_t MarkerRecord = 255;
inline constexpr int MaxWordCount = 100;
inline constexpr int MaxMessageBytes = 255; // M117 text before its NUL
// A T word is two bytes: a larger number (a long print time) saturates here.
inline constexpr long MaxTWord = 65535;
enum Marker : std::uint8_t
{
    KindNone = 0,
    LayerStart = 1,
    KindSkirt = 2,
    LineWidth = 3,
    KindInnerWall = 4,
    LayerHeight = 5,
    KindOuterWall = 8,
    KindFill = 16,
    KindSupport = 32,
    KindRaft = 64,
    LayerCount = 253,
    EndOfCode = 254,
};

using Key = std::array<std::uint8_t, 32>;

// Byte 2j is PRINTGUID[j], byte 2j+1 XORPREKEY[j]; then byte k is raised
// (mod 256) by byte k mod 8 of n, little-endian.
inline Key makeKey(std::uint64_t n)
{
    Key key{};
    for (int j = 0; j < 16; ++j) {
        key[2 * j] = PRINTGUID[j];
        key[2 * j + 1] = XORPREKEY[j];
    }
    for (int k = 0; k < 32; ++k)
        key[k] = static_cast<std::uint8_t>(key[k] + ((n >> (8 * (k % 8))) & 0xff));
    return key;
}

// XORs each byte i with key byte (index + i) mod 32; returns the next index.
// The same call undoes it.
inline std::uint64_t scramble(char *data, std::size_t length, const Key &key, std::uint64_t index)
{
    for (std::size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ key[(index + i) % 32]);
    return index + length;
}

// Word letter byte: the upper-case letter's code minus 64 (G 7, M 13, T 20).
inline std::uint8_t letterCode(char upperCaseLetter) { return static_cast<std::uint8_t>(upperCaseLetter - 64); }

} // namespace BinaryPrintFile
