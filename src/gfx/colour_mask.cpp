/*
 * Builds a mask by first marking which of the 256 palette entries match the key's RGB, alpha
 * ignored, then looking each pixel up by index; PaintInto writes it back as opaque white and black
 * pixels.
 */
#include "gfx/colour_mask.h"

namespace kortie::gfx {

tColourMask tColourMask::FromPicture(const tIndexedPicture& picture, const QRect& rect, QRgb key)
{
    tColourMask mask(rect.width(), rect.height());
    bool matches[256];
    for (int i = 0; i < 256; ++i)
        matches[i] = (picture.Colour(uint8_t(i)) & 0xFFFFFFu) == (key & 0xFFFFFFu);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            // Parts of `rect` outside the picture stay clear, as the constructor zeroes every bit.
            if (picture.Contains(rect.left() + x, rect.top() + y))
                mask.mBits[size_t(y) * mask.mWidth + x] = matches[picture.Pixel(rect.left() + x, rect.top() + y)];
        }
    }
    return mask;
}

void tColourMask::PaintInto(tSurface& surface, int x, int y) const
{
    for (int yy = 0; yy < mHeight; ++yy)
        for (int xx = 0; xx < mWidth; ++xx)
            surface.SetPixel(x + xx, y + yy, IsSet(xx, yy) ? 0xFFFFFFFFu : 0xFF000000u);
}

}  // namespace kortie::gfx
