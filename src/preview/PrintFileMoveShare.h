#pragma once
// How much of a print file is moves, from a sample at its middle. The render
// arrays grow with the moves, so the memory made ready for them ahead of the
// build follows this share of the file: a file of layer marks and comments
// alone, a single endless line or bytes that are no records need none.
#include <QString>

// The share (0 to 1) of the sampled bytes that lie in move lines ("G0" to
// "G3"), read from at most `sampleBytes` at the middle of a text print file.
// A line ends at LF or CR. 0 when the file cannot be read or the sample holds
// no whole line (a line that long adds one point at most). The sample is
// small because the dialog asks for it on the GUI thread as it opens.
double textMoveShare(const QString &path, qint64 sampleBytes = qint64(64) << 10);

// The same for the binary form: the share of the sampled body bytes that lie
// in G0 and G1 records, the records read from the first place in the sample
// where they follow each other to its end. 0 when none does (the bytes are
// not records) or the file cannot be read.
double binaryMoveShare(const QString &path, qint64 sampleBytes = qint64(64) << 10);
