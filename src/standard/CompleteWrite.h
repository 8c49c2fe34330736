#pragma once
// Qt can report a write as done when the system wrote only part of it (for
// example at a file-size limit or on a full disk during the final flush), so
// writers check the size of what really reached the file before they put it in
// place.
#include <QFileDevice>

// Flushes the file and compares its size on disk with the bytes written.
inline bool flushedCompletely(QFileDevice &file, qint64 expectedBytes)
{
    return file.flush() && file.size() == expectedBytes;
}
