#pragma once
#include "settings/PrinterInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Record of a print file's printer, text lines and two byte buffers. The
// program only uses its static snapshot crop.
class PrintDataFile
{
public:
    PrintDataFile() = default;
    ~PrintDataFile();
    PrintDataFile(const PrintDataFile &) = delete;
    PrintDataFile &operator=(const PrintDataFile &) = delete;

    // Cuts an RGBA image (width x height pixels of 4 bytes, rows without
    // padding) down to the smallest rectangle holding every pixel whose
    // alpha is not 0. Returns a new[] buffer the caller delete[]s, with its
    // size in outWidth x outHeight; null and 0 x 0 when nothing is drawn or
    // the size is not positive.
    static char *getExactSnapshotBuffer(const char *rgba, int width, int height, int &outWidth, int &outHeight);

    PrinterInfo printer;
    std::vector<std::string> lines;
    char *buffer = nullptr;
    std::int32_t bufferSize = 0;
    char *secondBuffer = nullptr;
    std::int32_t secondBufferSize = 0;
};
