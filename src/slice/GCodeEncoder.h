#pragma once
// Text print-file writer: G and M code lines, one per LF, through a line
// filter that keeps only the codes and comments the printer reads.
#include "slice/PrintFileEncoder.h"

#include "standard/AtomicFileWriter.h"

#include <string>

class GCodeEncoder : public PrintFileEncoder
{
public:
    GCodeEncoder();
    // Discards an unfinished file: only finishFile() puts a file in place.
    ~GCodeEncoder() override;

    // The file is written beside the path and renamed over it by finishFile(),
    // so a run that fails never leaves a half-written print file.
    bool setFilename(std::string path) override;
    void clearFile() override;
    void encodeArgCodeDirectToBuffer(const char *format, ...) override __attribute__((format(printf, 2, 3)));
    void encodeCodeToBuffer(bool flag, const char *text) override;
    bool postProcess(float printTime, double *used, double *cost, int currency) override;
    void g01Encode(unsigned short code, float x, float y, float z, float f, bool hasX, bool hasY, bool hasZ,
                   bool hasF) override;
    bool finishFile() override;

    // Material used; nothing sets it, so it stays 0.
    double get_used_d() const { return m_used; }
    void clear() { m_used = 0.0; }

    bool isOpen() const { return m_inMemory || m_file.isOpen(); }

    // From now on the lines gather in memory, without a file, until
    // takeText(): a layer's lines are made this way off the writing thread.
    void writeToMemory() { m_inMemory = true; }
    // The lines gathered in memory so far; the buffer starts empty again.
    std::string takeText();
    // Lines made elsewhere, written as they are.
    void writeText(const std::string &lines);
    // True once any write failed.
    bool hasWriteError()
    {
        flushPending();
        return m_file.failed();
    }

    // The line filter on its own: the lines (each ending in LF) that the text
    // gives. Code lines lose their comments; M4101/M4102 become width and
    // height comments; only layer, type, height and width comments stay.
    static std::string filterLines(const std::string &text);

private:
    void writeRaw(const std::string &bytes);
    void writeRaw(const char *bytes, std::size_t length);
    // Hands the gathered lines to the file.
    void flushPending();

    static constexpr std::size_t kPendingBytes = 1 << 20;

    AtomicFileWriter m_file;
    double m_used = 0.0;
    std::string m_pending; // written, not yet handed to the file
    bool m_inMemory = false;
};
