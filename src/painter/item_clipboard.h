// The private clipboard form of one item: its transparency byte followed by the item as a
// 4-bit device-independent bitmap of 39 × 29 pixels with the 16 system colours (a BMP file
// without its 14-byte file header). The reader accepts only that shape, whole, and maps the
// bitmap's palette onto the system palette, so a pasted item never brings a foreign index.
#pragma once

#include "gfx/indexed_picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace kortie::painter {

// The clipboard format's registered name.
inline constexpr const char* ItemClipFormat = "QZTPaintOrgObject";
inline constexpr qsizetype ItemClipSize = 1 + 40 + 16 * 4 + 20 * 29;  // 685

struct tItemClip {
    uint8_t transparent = 255;
    gfx::tIndexedPicture picture;  // 39 × 29, palette indices 0..15
};

QByteArray EncodeItemClip(const gfx::tIndexedPicture& item, uint8_t transparent);
// Nothing unless the data holds a whole 39 × 29 4-bit uncompressed bitmap.
std::optional<tItemClip> DecodeItemClip(QByteArrayView data);

}  // namespace kortie::painter
