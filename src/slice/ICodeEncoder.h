#pragma once
// Binary print-file writer: the text lines become compact records, collected
// in blocks and scrambled with the key of the finished file's size.
#include "slice/BinaryPrintFileFormat.h"
#include "slice/PrintFileEncoder.h"

#include <QTemporaryFile>
#include <memory>
#include <string>
#include <vector>

class ICodeEncoder : public PrintFileEncoder
{
public:
    // One block written to the file, with the key it was scrambled with.
    struct BufferTag
    {
        long long length = 0;
        BinaryPrintFile::Key key{};
    };

    static constexpr std::size_t BufferCapacity = 10485760;

    ICodeEncoder();
    // Discards an unfinished file: only postProcess puts a file in place.
    ~ICodeEncoder() override;

    // Starts the file (header written) beside the path; postProcess renames it
    // over the path.
    bool setFilename(std::string path) override;
    void clearFile() override;
    void encodeArgCodeDirectToBuffer(const char *format, ...) override __attribute__((format(printf, 2, 3)));
    // With flag set, X, Y and Z take the writer's current position.
    void encodeCodeToBuffer(bool flag, const char *text) override;
    // Fills the five statistics records the caller wrote first (print time,
    // material used of extruders 1 and 2, their cost), scrambles the body with
    // the final key and puts the file in place. False when a write failed or
    // the body does not begin with those records.
    bool postProcess(float printTime, double *used, double *cost, int currency) override;
    void g01Encode(unsigned short code, float x, float y, float z, float f, bool hasX, bool hasY, bool hasZ,
                   bool hasF) override;
    // Finishes with zero statistics unless postProcess already ran; true when
    // the file is in place.
    bool finishFile() override;

    // Exact number of record bytes the text would produce.
    std::size_t getCodeBufferLength(bool flag, const char *text) const;
    std::size_t getArgCodeBufferLength(const char *format, ...) const __attribute__((format(printf, 2, 3)));

    // The records of one text, without writing them.
    std::string encodeRecords(bool flag, const std::string &text) const;

    bool isOpen() const { return m_open; }

private:
    void appendRecord(const std::string &record);
    void dumpBufferToFile();
    void discard();

    std::unique_ptr<QTemporaryFile> m_file;
    std::string m_name;
    bool m_open = false;
    std::vector<char> m_buffer;
    long long m_totalLength = 0;
    std::vector<BufferTag> m_tags;
    bool m_writeError = false;
    bool m_finished = false;
};
