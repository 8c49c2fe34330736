/*
 * Defines the process-wide writer pointer, null until assigned, and the shared formatting step
 * that feeds each writer's own encodeCodeToBuffer.
 */
#include "slice/PrintFileEncoder.h"

#include "slice/CNumberFormat.h"

PrintFileEncoder *encoder = nullptr;

PrintFileEncoder::~PrintFileEncoder() = default;

void PrintFileEncoder::encodeArgCodeToBuffer(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatCLocaleV(format, args);
    va_end(args);
    encodeCodeToBuffer(true, text.c_str());
}
