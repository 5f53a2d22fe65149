// Little-endian writer that appends to a byte array: the counterpart of tByteReader.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace kortie {

class tByteWriter {
public:
    tByteWriter() = default;
    explicit tByteWriter(qsizetype reserve) { mData.reserve(reserve); }

    void U8(uint8_t v) { mData.append(static_cast<char>(v)); }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v);
    void F64(double v);
    void Bytes(QByteArrayView bytes) { mData.append(bytes); }
    void Fill(uint8_t v, qsizetype n) { mData.append(n, static_cast<char>(v)); }
    // A short string: its length byte (at most 255) and its bytes; longer input is cut.
    void ShortString(QByteArrayView bytes);
    // Overwrites bytes already written, e.g. a size known only at the end.
    void PatchU32(qsizetype pos, uint32_t v);
    void PatchU16(qsizetype pos, uint16_t v);

    qsizetype Size() const { return mData.size(); }
    const QByteArray& Data() const { return mData; }
    QByteArray Take() { return std::move(mData); }

private:
    QByteArray mData;
};

}  // namespace kortie
