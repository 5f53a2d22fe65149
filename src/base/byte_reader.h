// A bounded little-endian reader over bytes held in memory. Every read checks what is left;
// reading past the end raises a tError of kind File with the message given at construction,
// so a short or damaged file is a clear message, never an overread.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kortie {

class tByteReader {
public:
    // `damagedMessage` is what a user reads when the data ends too early.
    explicit tByteReader(QByteArrayView data, QString damagedMessage = {});

    qsizetype Position() const { return mPos; }
    qsizetype Size() const { return mData.size(); }
    qsizetype Remaining() const { return mData.size() - mPos; }
    bool AtEnd() const { return mPos >= mData.size(); }

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64();
    double F64();
    // The next n bytes, as a view into the data.
    QByteArrayView Bytes(qsizetype n);
    // A short string: a length byte and that many bytes.
    QByteArray ShortString();
    void Skip(qsizetype n);
    void Seek(qsizetype pos);

    // Raises the damaged-data error unless n more bytes are there.
    void Need(qsizetype n) const;
    [[noreturn]] void Fail() const;

private:
    QByteArrayView mData;
    qsizetype mPos = 0;
    QString mDamagedMessage;
};

}  // namespace kortie
