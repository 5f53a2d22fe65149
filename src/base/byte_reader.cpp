/*
 * Reads little-endian integers, doubles and length-prefixed strings from a view over bytes. Every
 * read, Skip and Seek share one position. Each read first asks Need for its byte count, and Need
 * raises the damaged-data error through Fail, so a read either takes all its bytes or none.
 */
#include "base/byte_reader.h"

#include "base/error.h"
#include "base/text.h"

#include <cstring>

namespace kortie {

tByteReader::tByteReader(QByteArrayView data, QString damagedMessage)
    : mData(data), mDamagedMessage(std::move(damagedMessage))
{
    // An empty message falls back to the table's damaged-file text, so the default argument still
    // gives a readable message.
    if (mDamagedMessage.isEmpty())
        mDamagedMessage = Text(TextDamagedFile);
}

void tByteReader::Fail() const
{
    throw tError::WithMessage(tErrorKind::File, mDamagedMessage);
}

void tByteReader::Need(qsizetype n) const
{
    // Comparing with Remaining instead of adding n to mPos cannot overflow, and a negative n, such
    // as a damaged length, fails too.
    if (n < 0 || n > Remaining())
        Fail();
}

uint8_t tByteReader::U8()
{
    Need(1);
    return static_cast<uint8_t>(mData[mPos++]);
}

uint16_t tByteReader::U16()
{
    Need(2);
    auto p = reinterpret_cast<const unsigned char*>(mData.data() + mPos);
    mPos += 2;
    // Bytes 0x34 then 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t tByteReader::U32()
{
    Need(4);
    auto p = reinterpret_cast<const unsigned char*>(mData.data() + mPos);
    mPos += 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t tByteReader::U64()
{
    uint64_t lo = U32();
    uint64_t hi = U32();
    return lo | (hi << 32);
}

double tByteReader::F64()
{
    uint64_t bits = U64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArrayView tByteReader::Bytes(qsizetype n)
{
    Need(n);
    QByteArrayView v = mData.sliced(mPos, n);
    mPos += n;
    return v;
}

QByteArray tByteReader::ShortString()
{
    uint8_t n = U8();
    return Bytes(n).toByteArray();
}

void tByteReader::Skip(qsizetype n)
{
    Need(n);
    mPos += n;
}

void tByteReader::Seek(qsizetype pos)
{
    if (pos < 0 || pos > mData.size())
        Fail();
    mPos = pos;
}

}  // namespace kortie
