/*
 * Keeps an 8-bit picture as one palette-index byte per pixel, packed row after row, alongside its
 * palette. It can be filled whole or over a clipped rectangle, and it is copied row by row into a
 * Qt indexed image.
 */
#include "gfx/indexed_picture.h"

#include <algorithm>
#include <cstring>

namespace kortie::gfx {

tIndexedPicture::tIndexedPicture(int width, int height, QList<QRgb> palette, uint8_t fill)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)),
      mPixels(size_t(mWidth) * size_t(mHeight), fill), mPalette(std::move(palette))
{
}

void tIndexedPicture::Fill(uint8_t index)
{
    std::fill(mPixels.begin(), mPixels.end(), index);
}

void tIndexedPicture::FillRect(int x, int y, int w, int h, uint8_t index)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // When w or h is negative, x1 or y1 falls below x0 or y0, so the rows or the fill range come
    // out empty.
    const int x1 = std::min(x + w, mWidth), y1 = std::min(y + h, mHeight);
    for (int yy = y0; yy < y1; ++yy)
        std::fill(Row(yy) + x0, Row(yy) + std::max(x0, x1), index);
}

QImage tIndexedPicture::ToImage() const
{
    QImage image(mWidth, mHeight, QImage::Format_Indexed8);
    image.setColorTable(mPalette);
    // QImage scanlines are padded to 4-byte multiples while mPixels rows are packed, so a single
    // block copy would misalign.
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(image.scanLine(y), Row(y), size_t(mWidth));
    return image;
}

}  // namespace kortie::gfx
