// The small built-in pixel font that writes labels on icons: three fonts, each a strip of
// glyphs one picture row high with 256 widths indexed by Windows-1250 byte. Glyph c
// starts at the sum of the widths before it; the strip's pixel at (0, height - 1) is the
// background and is never drawn. The width table is checked against the strip when a
// font is made, so no width can make drawing read outside the strip.
#pragma once

#include "gfx/surface.h"

#include <QByteArrayView>
#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <vector>

namespace kortie::gfx {

// One glyph strip with its width table; writes single-line labels onto a surface.
class tSmallFont {
public:
    // The built-in fonts: 0 regular, 1 bold, 2 narrow capitals.
    static constexpr int kBuiltInCount = 3;
    static constexpr int kRegular = 0;
    static constexpr int kBold = 1;
    static constexpr int kNarrow = 2;

    // A built-in font, loaded once from the resources; an index out of range gives the
    // regular font.
    static const tSmallFont& BuiltIn(int index = kRegular);

    tSmallFont() = default;
    // A font from a strip and its widths. Widths that would run past the strip's right
    // edge are cut there; characters left with no columns have no glyph.
    tSmallFont(const QImage& strip, const std::array<uint8_t, 256>& widths);

    bool IsNull() const { return mHeight == 0; }
    int Height() const { return mHeight; }
    int StripWidth() const { return mStripWidth; }
    QRgb Background() const { return mBackground; }
    int GlyphWidth(uint8_t c) const { return mWidths[c]; }
    int GlyphStart(uint8_t c) const { return mStarts[c]; }
    bool HasGlyph(uint8_t c) const { return mWidths[c] > 0; }
    // Whether the glyph of c has ink at (gx, gy) of its cell; false outside the cell.
    bool Ink(uint8_t c, int gx, int gy) const;

    // The width Draw would advance over the text with no right limit: the sum of the
    // widths up to and including the first full stop.
    int TextWidth(QByteArrayView cp1250) const;
    // Writes the text with its top-left corner at (x, y): glyph pixels in colour, the
    // background left untouched, clipped to the surface. Stops before a character whose
    // cell would pass rightLimit (the first column not to write) and after a full stop.
    // Returns the x after the last glyph written.
    int Draw(tSurface& surface, int x, int y, QByteArrayView text, int rightLimit, QRgb colour) const;

private:
    int mHeight = 0;
    int mStripWidth = 0;
    QRgb mBackground = 0;
    std::array<int, 256> mWidths{};
    std::array<int, 256> mStarts{};
    std::vector<uint8_t> mInk;  // mStripWidth x mHeight, 1 where the strip is not background
};

}  // namespace kortie::gfx
