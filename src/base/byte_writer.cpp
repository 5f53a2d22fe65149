/*
 * Appends little-endian values to a growing byte array and builds each wider write from narrower
 * ones, down to U8. It can also overwrite bytes written earlier once a later size is known.
 */
#include "base/byte_writer.h"

#include <algorithm>
#include <cstring>

namespace kortie {

void tByteWriter::U16(uint16_t v)
{
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void tByteWriter::U32(uint32_t v)
{
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
}

void tByteWriter::U64(uint64_t v)
{
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void tByteWriter::F64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
}

void tByteWriter::ShortString(QByteArrayView bytes)
{
    // A 300-byte input writes the length 255 and only its first 255 bytes, which is exactly what
    // tByteReader::ShortString reads back.
    qsizetype n = std::min<qsizetype>(bytes.size(), 255);
    U8(static_cast<uint8_t>(n));
    mData.append(bytes.first(n));
}

void tByteWriter::PatchU16(qsizetype pos, uint16_t v)
{
    mData[pos] = static_cast<char>(v & 0xFF);
    mData[pos + 1] = static_cast<char>(v >> 8);
}

void tByteWriter::PatchU32(qsizetype pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        mData[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace kortie
