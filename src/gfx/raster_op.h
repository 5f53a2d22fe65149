// The sixteen two-operand raster operations: every boolean function of a source pixel S
// and a destination pixel D, applied to the colour bits. An operation's value is its truth
// table: bit (2·s + d) of the value is the result for source bit s and destination bit d,
// so 12 is "S", 10 is "D" (leave the surface), 6 is "S xor D".
#pragma once

#include <QRgb>
#include <cstdint>
#include <cstring>

namespace kortie::gfx {

enum class tRasterOp : uint8_t {
    Black = 0,
    NotOr = 1,        // not (S or D)
    NotSAndD = 2,     // (not S) and D
    NotS = 3,
    SAndNotD = 4,
    NotD = 5,
    Xor = 6,
    NotAnd = 7,       // not (S and D)
    And = 8,
    NotXor = 9,
    Keep = 10,        // D
    NotSOrD = 11,     // (not S) or D
    Copy = 12,        // S
    SOrNotD = 13,
    Or = 14,
    White = 15,
};

// Combines the 24 colour bits of s and d; the result is an opaque colour.
inline QRgb ApplyRasterOp(tRasterOp op, QRgb s, QRgb d)
{
    const uint32_t v = static_cast<uint32_t>(op);
    const uint32_t m0 = (v & 1) ? ~0u : 0u;
    const uint32_t m1 = (v & 2) ? ~0u : 0u;
    const uint32_t m2 = (v & 4) ? ~0u : 0u;
    const uint32_t m3 = (v & 8) ? ~0u : 0u;
    const uint32_t r = (~s & ~d & m0) | (~s & d & m1) | (s & ~d & m2) | (s & d & m3);
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

// Row loops for the operations that fill most pixels. They work in blocks of eight pixels,
// which the compiler turns into vector operations even where it vectorises nothing else.

// d[0..n) = c.
inline void FillPixels(QRgb* d, int64_t n, QRgb c)
{
    int64_t x = 0;
    for (; x + 8 <= n; x += 8)
        for (int k = 0; k < 8; ++k)
            d[x + k] = c;
    for (; x < n; ++x)
        d[x] = c;
}

// d[0..n) ^= the colour bits of c; the alpha byte stays.
inline void XorPixels(QRgb* d, int64_t n, QRgb c)
{
    const QRgb bits = c & 0x00FFFFFFu;
    int64_t x = 0;
    for (; x + 8 <= n; x += 8)
        for (int k = 0; k < 8; ++k)
            d[x + k] ^= bits;
    for (; x < n; ++x)
        d[x] ^= bits;
}

// d[i] ^= the colour bits of s[i], for two rows that do not overlap.
inline void XorRows(QRgb* __restrict d, const QRgb* __restrict s, int64_t n)
{
    int64_t x = 0;
    for (; x + 8 <= n; x += 8)
        for (int k = 0; k < 8; ++k)
            d[x + k] ^= s[x + k] & 0x00FFFFFFu;
    for (; x < n; ++x)
        d[x] ^= s[x] & 0x00FFFFFFu;
}

// d[0..n) = s[0..n), for two rows that do not overlap. Made for the short runs of an
// item's row, where a call to memcpy costs more than the copy: blocks of eight pixels, the
// last block laid over the one before rather than finished pixel by pixel.
inline void CopyRow(QRgb* __restrict d, const QRgb* __restrict s, int64_t n)
{
    if (n >= 8) {
        int64_t x = 0;
        for (; x + 8 <= n; x += 8)
            std::memcpy(d + x, s + x, 8 * sizeof(QRgb));
        if (x < n)
            std::memcpy(d + n - 8, s + n - 8, 8 * sizeof(QRgb));
    } else if (n >= 4) {
        std::memcpy(d, s, 4 * sizeof(QRgb));
        std::memcpy(d + n - 4, s + n - 4, 4 * sizeof(QRgb));
    } else if (n > 0) {
        // Spelled out: a loop here would become a call to memcpy.
        d[0] = s[0];
        if (n > 1)
            d[1] = s[1];
        if (n > 2)
            d[2] = s[2];
    }
}

}  // namespace kortie::gfx
