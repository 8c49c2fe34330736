#pragma once
// Number text for the print file's move lines, written straight into a
// string: the same characters printf gives in the C locale ("%d", "%.3f"),
// without its cost per call.
#include <string>

void appendDecimal(std::string &out, long long value);
// Exactly printf("%.3f", double(value)): value * 1000 is exact in double for
// any float, and it is rounded to nearest, ties to even, as printf rounds.
// Values too large for that and NaN or infinity go through printf.
void appendFixed3(std::string &out, float value);
