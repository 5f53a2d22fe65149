// The small built-in font: loading the strips from the resources, checking their width
// tables, and writing labels. Reads of the strip go through mInk only, with coordinates
// kept inside the cell that the checked table gives each glyph.
#include "gfx/small_font.h"

#include <QString>
#include <algorithm>
#include <cstdint>

namespace kortie::gfx {

namespace {

// One width table per built-in font, in the same index order as BuiltIn and the strip resources.
constexpr uint8_t kBuiltInWidths[tSmallFont::kBuiltInCount][256] = {
#include "gfx/small_font_widths.inc"
};

tSmallFont LoadBuiltIn(int index)
{
    std::array<uint8_t, 256> widths{};
    std::copy(std::begin(kBuiltInWidths[index]), std::end(kBuiltInWidths[index]), widths.begin());
    // A missing resource gives a null image, which the constructor turns into a null font.
    const QImage strip(QStringLiteral(":/pictures/small_font_%1.png").arg(index));
    return tSmallFont(strip, widths);
}

}  // namespace

const tSmallFont& tSmallFont::BuiltIn(int index)
{
    // A function-local static, so the first call loads all three fonts and later calls reuse them.
    static const std::array<tSmallFont, kBuiltInCount> fonts = {LoadBuiltIn(0), LoadBuiltIn(1), LoadBuiltIn(2)};
    if (index < 0 || index >= kBuiltInCount)
        index = kRegular;
    return fonts[size_t(index)];
}

tSmallFont::tSmallFont(const QImage& strip, const std::array<uint8_t, 256>& widths)
{
    if (strip.isNull())
        return;
    const QImage rgb = strip.convertToFormat(QImage::Format_RGB32);
    mHeight = rgb.height();
    mStripWidth = rgb.width();
    // The bottom-left pixel defines the background; alpha is forced opaque on both sides of the
    // comparison below, so only colour bits decide ink.
    mBackground = rgb.pixel(0, mHeight - 1) | 0xFF000000u;
    mInk.resize(size_t(mStripWidth) * size_t(mHeight));
    for (int y = 0; y < mHeight; ++y) {
        auto line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < mStripWidth; ++x)
            mInk[size_t(y) * size_t(mStripWidth) + size_t(x)] = (line[x] | 0xFF000000u) != mBackground;
    }
    // Starts are running sums of the clipped widths, so mStarts[c] + mWidths[c] never passes
    // mStripWidth. Example: a strip 10 wide with widths 4, 4, 4 gives starts 0, 4, 8 and widths 4,
    // 4, 2, and every later glyph gets start 10 and width 0.
    int start = 0;
    for (int c = 0; c < 256; ++c) {
        const int width = std::min<int>(widths[size_t(c)], mStripWidth - start);
        mStarts[size_t(c)] = start;
        mWidths[size_t(c)] = width;
        start += width;
    }
}

bool tSmallFont::Ink(uint8_t c, int gx, int gy) const
{
    // This cell check, together with the clipped widths, keeps the index inside mInk.
    if (gx < 0 || gy < 0 || gx >= mWidths[c] || gy >= mHeight)
        return false;
    return mInk[size_t(gy) * size_t(mStripWidth) + size_t(mStarts[c] + gx)] != 0;
}

int tSmallFont::TextWidth(QByteArrayView cp1250) const
{
    int width = 0;
    for (char ch : cp1250) {
        // The full stop's own width is counted before stopping, as Draw advances past it.
        width += mWidths[uint8_t(ch)];
        if (ch == '.')
            break;
    }
    return width;
}

int tSmallFont::Draw(tSurface& surface, int x, int y, QByteArrayView text, int rightLimit, QRgb colour) const
{
    for (char ch : text) {
        const auto c = uint8_t(ch);
        const int width = mWidths[c];
        // Computed in 64 bits so x + width cannot overflow; the first glyph that would cross
        // rightLimit ends the text.
        if (int64_t(x) + width > rightLimit)
            break;
        // Only the rows and columns of the cell that land on the surface are visited.
        const int firstRow = int(std::clamp<int64_t>(-int64_t(y), 0, mHeight));
        // The row range is exclusive. With a surface height of 10, y = 7 and a font height of 5,
        // it is 3, so cell rows 0 to 2 are drawn.
        const int lastRow = int(std::clamp<int64_t>(int64_t(surface.Height()) - y, 0, mHeight));
        const int firstColumn = int(std::clamp<int64_t>(-int64_t(x), 0, width));
        const int lastColumn = int(std::clamp<int64_t>(int64_t(surface.Width()) - x, 0, width));
        for (int gy = firstRow; gy < lastRow; ++gy) {
            const uint8_t* ink = mInk.data() + size_t(gy) * size_t(mStripWidth) + size_t(mStarts[c]);
            for (int gx = firstColumn; gx < lastColumn; ++gx)
                if (ink[gx])
                    surface.SetPixel(x + gx, y + gy, colour);
        }
        x += width;
        if (ch == '.')
            break;
    }
    // Includes the advance of glyphs that were clipped off the surface or had no ink.
    return x;
}

}  // namespace kortie::gfx
