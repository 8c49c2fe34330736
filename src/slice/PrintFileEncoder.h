#pragma once
// The print-file writer interface. A slicing run writes through the
// process-wide `encoder`; the text form (GCodeEncoder) is the one it uses.
#include <functional>
#include <string>

class PrintFileEncoder
{
public:
    PrintFileEncoder() = default;
    PrintFileEncoder(const PrintFileEncoder &) = delete;
    PrintFileEncoder &operator=(const PrintFileEncoder &) = delete;
    virtual ~PrintFileEncoder();

    // Starts a new file for the UTF-8 path; true when it could be started. A
    // file already at the path stays as it is until finishFile() succeeds.
    virtual bool setFilename(std::string path) = 0;
    // Drops what was written; a file already at the path keeps every byte.
    virtual void clearFile() = 0;
    // printf-style line written as it is (text form) or as records (binary form).
    virtual void encodeArgCodeDirectToBuffer(const char *format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // printf-style text (C locale) passed to encodeCodeToBuffer with flag set.
    virtual void encodeArgCodeToBuffer(const char *format, ...) __attribute__((format(printf, 2, 3)));
    virtual void encodeCodeToBuffer(bool flag, const char *text) = 0;
    // Ends the file with statistics lines or records; false when it could not
    // be written completely.
    virtual bool postProcess(float printTime, double *used, double *cost, int currency) = 0;
    // One move: code 0 travel, 1 print; only the flagged values are written.
    virtual void g01Encode(unsigned short code, float x, float y, float z, float f, bool hasX, bool hasY, bool hasZ,
                           bool hasF) = 0;
    // Finishes the file and puts it in place. False when any write failed: the
    // file is then not replaced, so a caller must treat it as a failed run.
    virtual bool finishFile() = 0;

    // Head position, set by the move emitter before each move.
    float currentX = 0.0f;
    float currentY = 0.0f;
    float currentZ = 0.0f;
};

// The writer of the running slice; created at its start, deleted at its end.
extern PrintFileEncoder *encoder;

// Makes the writer of a slicing run (a new object the run deletes); an empty
// factory, or one that gives null, means the text form.
using PrintFileWriterFactory = std::function<PrintFileEncoder *()>;
