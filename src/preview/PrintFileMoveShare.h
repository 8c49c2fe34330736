#pragma once
// How much of a text print file is moves, from a sample at its middle. The
// render arrays grow with the moves, so the memory made ready for them ahead
// of the build follows this share of the file: a file of layer marks and
// comments alone needs none.
#include <QString>

// The share (0 to 1) of the sampled bytes that lie in move lines ("G0" to
// "G3"), read from at most `sampleBytes` at the middle of the file; 1 when
// the file cannot be read or the sample holds no whole line. The sample is
// small because the dialog asks for it on the GUI thread as it opens.
double textMoveShare(const QString &path, qint64 sampleBytes = qint64(64) << 10);
