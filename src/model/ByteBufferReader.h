#pragma once
// Reads packed little-endian fields from a byte array of known length. A
// read that would pass the end fails, leaves its output untouched and makes
// the reader fail from then on.
#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The binary model and support formats assume a little-endian host"
#endif

class ByteBufferReader
{
public:
    ByteBufferReader(const char *data, int size) : data(data), size((data && size > 0) ? size : 0) {}

    bool readBytes(void *dst, int count)
    {
        if (failed || count < 0 || count > size - offset) {
            failed = true;
            return false;
        }
        if (count > 0)
            std::memcpy(dst, data + offset, static_cast<size_t>(count));
        offset += count;
        return true;
    }
    bool readInt32(int32_t &v) { return readBytes(&v, 4); }
    bool readFloat(float &v) { return readBytes(&v, 4); }
    bool readDouble(double &v) { return readBytes(&v, 8); }
    bool readInt8(int8_t &v) { return readBytes(&v, 1); }
    bool skip(int count)
    {
        if (failed || count < 0 || count > size - offset) {
            failed = true;
            return false;
        }
        offset += count;
        return true;
    }

    const char *current() const { return data + offset; }
    int position() const { return offset; }
    int remaining() const { return size - offset; }
    bool ok() const { return !failed; }

private:
    const char *data;
    int size;
    int offset = 0;
    bool failed = false;
};
