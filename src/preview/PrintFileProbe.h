#pragma once
// Whether a print file can be read, found out without blocking: only a
// regular file counts, and the test open never waits (a FIFO or a device
// would block a plain open until a writer comes).
#include <QString>

enum class PrintFileAccess
{
    Readable,
    Missing,
    NotReadable
};

PrintFileAccess probePrintFile(const QString &path);
