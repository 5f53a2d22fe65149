// Rows are stored bottom row first, two pixels a byte (high nibble first), each row padded
// to 20 bytes; a negative height (top row first) is read as well.
#include "painter/item_clipboard.h"

#include "world/element_code.h"
#include "world/system_palette.h"

#include <array>

namespace kortie::painter {

namespace {

// 39 pixels at two per byte need 20 bytes, which is already a multiple of 4, as BMP rows require.
constexpr int RowBytes = 20;
// This is the size of the standard BITMAPINFOHEADER, the only header size the reader accepts.
constexpr int HeaderSize = 40;

// Both Put helpers and both Get helpers use little-endian byte order, as BMP does.
void Put16(QByteArray& out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

uint32_t Get32(QByteArrayView d, qsizetype at)
{
    return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16
           | uint32_t(uint8_t(d[at + 3])) << 24;
}

uint16_t Get16(QByteArrayView d, qsizetype at)
{
    return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}

}  // namespace

QByteArray EncodeItemClip(const gfx::tIndexedPicture& item, uint8_t transparent)
{
    QByteArray out;
    out.reserve(ItemClipSize);
    // The transparency byte comes before the bitmap header, so every bitmap offset is one byte
    // further into the data.
    out.append(char(transparent));
    Put32(out, HeaderSize);
    Put32(out, world::ItemWidth);
    Put32(out, world::ItemHeight);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);
    // The image size is 20 bytes a row times 29 rows, 580 bytes.
    Put32(out, RowBytes * world::ItemHeight);
    Put32(out, 0);
    Put32(out, 0);
    // This declares 16 palette entries, so the colour table that follows is 64 bytes long.
    Put32(out, 16);
    Put32(out, 0);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = world::SystemPalette[size_t(i)];
        // Each palette entry is stored blue, green, red and then a reserved zero byte.
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    // The height is written as positive, so rows go bottom first: y = 28 is written first.
    for (int y = world::ItemHeight - 1; y >= 0; --y) {
        QByteArray row(RowBytes, '\0');
        for (int x = 0; x < world::ItemWidth; ++x) {
            const uint8_t v = item.Pixel(x, y) & 0x0F;
            // Even x goes into the high nibble; for example pixel 5 at x = 2 and pixel 9 at x = 3
            // give byte 0x59 at index 1.
            row[x / 2] = char(uint8_t(row[x / 2]) | (x % 2 ? v : v << 4));
        }
        out.append(row);
    }
    return out;
}

std::optional<tItemClip> DecodeItemClip(QByteArrayView data)
{
    // At least the transparency byte and a whole header must be present before any field is read.
    if (data.size() < 1 + HeaderSize)
        return std::nullopt;
    // Offsets from here on count from the start of the bitmap header.
    const QByteArrayView dib = data.sliced(1);
    const uint32_t headerSize = Get32(dib, 0);
    const int32_t width = int32_t(Get32(dib, 4));
    const int32_t height = int32_t(Get32(dib, 8));
    const uint16_t planes = Get16(dib, 12);
    const uint16_t bits = Get16(dib, 14);
    const uint32_t compression = Get32(dib, 16);
    // Offset 32 holds the number of colours used; 0 means the full 16 a 4-bit bitmap can have.
    uint32_t colours = Get32(dib, 32);
    if (headerSize != HeaderSize || width != world::ItemWidth
        || (height != world::ItemHeight && height != -world::ItemHeight) || planes != 1 || bits != 4
        || compression != 0 || colours > 16)
        return std::nullopt;
    if (colours == 0)
        colours = 16;
    const qsizetype pixelsAt = HeaderSize + qsizetype(colours) * 4;
    // The data must hold the whole colour table and all 580 pixel bytes, or nothing is pasted.
    if (dib.size() < pixelsAt + RowBytes * world::ItemHeight)
        return std::nullopt;
    std::array<uint8_t, 16> map{};
    for (uint32_t i = 0; i < colours; ++i) {
        const qsizetype at = HeaderSize + qsizetype(i) * 4;
        // Every palette entry is mapped to the nearest system colour. Indexes above the declared
        // colour count stay mapped to 0.
        map[i] = uint8_t(world::NearestPaletteIndexRgb(qRgb(uint8_t(dib[at + 2]), uint8_t(dib[at + 1]), uint8_t(dib[at]))));
    }
    tItemClip clip;
    clip.transparent = uint8_t(data[0]);
    clip.picture = gfx::tIndexedPicture(world::ItemWidth, world::ItemHeight, world::SystemPaletteList());
    for (int row = 0; row < world::ItemHeight; ++row) {
        // A positive height is stored bottom row first, so stored row 0 becomes y = 28; a negative
        // height is stored top down.
        const int y = height > 0 ? world::ItemHeight - 1 - row : row;
        const qsizetype at = pixelsAt + qsizetype(row) * RowBytes;
        for (int x = 0; x < world::ItemWidth; ++x) {
            const uint8_t b = uint8_t(dib[at + x / 2]);
            clip.picture.SetPixel(x, y, map[x % 2 ? (b & 0x0F) : (b >> 4)]);
        }
    }
    return clip;
}

}  // namespace kortie::painter
