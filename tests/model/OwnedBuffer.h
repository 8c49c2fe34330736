#pragma once
// The bytes of a buffer that a getter hands over as a new[] array with its
// length (char **, int &), copied and freed here.
#include <string>

template <typename Fill>
std::string takeBuffer(Fill fill)
{
    char *buf = nullptr;
    int len = 0;
    fill(&buf, len);
    std::string s(buf, static_cast<size_t>(len));
    delete[] buf;
    return s;
}
