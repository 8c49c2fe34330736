#pragma once
// printf-style formatting and number parsing that always use the C locale,
// whatever locale the application runs in: files need a point as decimal
// separator.
#include <cstdarg>
#include <string>

std::string formatCLocaleV(const char *format, va_list args);
std::string formatCLocale(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Parses the leading number of text like strtod; 0 when there is none.
double parseCLocaleDouble(const char *text);
