// A one-bit mask made by comparing a picture with a colour: set where the pixel has the
// key colour. Items are made transparent this way, and a mask can be written out as a
// black-and-white picture for the places that combine masks with raster operations.
#pragma once

#include "gfx/indexed_picture.h"
#include "gfx/surface.h"

#include <QRect>
#include <vector>

namespace kortie::gfx {

class tColourMask {
public:
    tColourMask() = default;
    tColourMask(int width, int height) : mWidth(width), mHeight(height), mBits(size_t(width) * height, 0) {}

    // Set where the picture's pixel inside `rect` has exactly the colour `key` (compared
    // as resolved RGB, so two palette entries of one colour both match).
    static tColourMask FromPicture(const tIndexedPicture& picture, const QRect& rect, QRgb key);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool IsSet(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < mWidth && y < mHeight && mBits[size_t(y) * mWidth + x];
    }
    void Set(int x, int y, bool on)
    {
        if (x >= 0 && y >= 0 && x < mWidth && y < mHeight)
            mBits[size_t(y) * mWidth + x] = on;
    }
    // Writes the mask at (x, y): set pixels white, clear pixels black.
    void PaintInto(tSurface& surface, int x, int y) const;

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mBits;
};

}  // namespace kortie::gfx
