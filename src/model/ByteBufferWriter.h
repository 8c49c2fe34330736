#pragma once
// Writes packed little-endian fields into a caller-owned byte array. Every
// write checks the remaining room, so a size computed wrongly elsewhere
// shows up as a failed write instead of a heap overflow.
#include <cstdint>
#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The binary model and support formats assume a little-endian host"
#endif

class ByteBufferWriter
{
public:
    ByteBufferWriter(char *data, int size) : data(data), size(size < 0 ? 0 : size) {}

    bool writeBytes(const void *src, int count)
    {
        if (count < 0 || count > size - offset) {
            failed = true;
            return false;
        }
        if (count > 0)
            std::memcpy(data + offset, src, static_cast<size_t>(count));
        offset += count;
        return true;
    }
    bool writeInt32(int32_t v) { return writeBytes(&v, 4); }
    bool writeFloat(float v) { return writeBytes(&v, 4); }
    bool writeDouble(double v) { return writeBytes(&v, 8); }
    bool writeInt8(int8_t v) { return writeBytes(&v, 1); }
    bool skip(int count)
    {
        if (count < 0 || count > size - offset) {
            failed = true;
            return false;
        }
        offset += count;
        return true;
    }

    int position() const { return offset; }
    bool ok() const { return !failed; }

private:
    char *data;
    int size;
    int offset = 0;
    bool failed = false;
};
