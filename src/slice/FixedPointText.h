#pragma once
// Number text for the print file's move lines, written straight into a
// string or a character buffer: the same characters printf gives in the C
// locale ("%d", "%.3f"), without its cost per call.
#include <cstddef>
#include <string>

// Room putDecimal and putFixed3 may need: any long long; any float, NaN and
// infinity included ("%.3f" of the largest float has 39 digits before the point).
constexpr std::size_t kDecimalChars = 20;
constexpr std::size_t kFixed3Chars = 48;

// Write the text at `at` and return the end of what they wrote.
char *putDecimal(char *at, long long value);
// Exactly printf("%.3f", double(value)): value * 1000 is exact in double for
// any float, and it is rounded to nearest, ties to even, as printf rounds.
// Values too large for that and NaN or infinity go through printf.
char *putFixed3(char *at, float value);

void appendDecimal(std::string &out, long long value);
void appendFixed3(std::string &out, float value);
