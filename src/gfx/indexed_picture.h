// An 8-bit picture: one palette index per pixel and a palette of up to 256 colours. Item
// banks are held this way, so that an item keeps its exact palette colours whatever
// surface it is drawn on. Pixels outside the picture read as index 0 and ignore writes.
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <cstdint>
#include <vector>

namespace kortie::gfx {

class tIndexedPicture {
public:
    tIndexedPicture() = default;
    tIndexedPicture(int width, int height, QList<QRgb> palette, uint8_t fill = 0);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool IsNull() const { return mWidth == 0 || mHeight == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

    uint8_t Pixel(int x, int y) const { return Contains(x, y) ? mPixels[size_t(y) * mWidth + x] : 0; }
    void SetPixel(int x, int y, uint8_t index)
    {
        if (Contains(x, y))
            mPixels[size_t(y) * mWidth + x] = index;
    }
    const uint8_t* Row(int y) const { return mPixels.data() + size_t(y) * mWidth; }
    uint8_t* Row(int y) { return mPixels.data() + size_t(y) * mWidth; }

    const QList<QRgb>& Palette() const { return mPalette; }
    // The colour of a palette index; indices beyond the palette are black.
    QRgb Colour(uint8_t index) const { return index < mPalette.size() ? mPalette[index] : 0xFF000000u; }
    QRgb ColourAt(int x, int y) const { return Colour(Pixel(x, y)); }

    void Fill(uint8_t index);
    void FillRect(int x, int y, int w, int h, uint8_t index);

    // The picture as an 8-bit Qt image with its palette (for PNG files and for showing it).
    QImage ToImage() const;
    // A picture from any image: each colour becomes the index of the nearest palette
    // colour by the given matcher.
    template <typename tMatch>
    static tIndexedPicture FromImage(const QImage& image, QList<QRgb> palette, tMatch match);

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint8_t> mPixels;
    QList<QRgb> mPalette;
};

template <typename tMatch>
tIndexedPicture tIndexedPicture::FromImage(const QImage& image, QList<QRgb> palette, tMatch match)
{
    tIndexedPicture p(image.width(), image.height(), std::move(palette));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRgb lastColour = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int y = 0; y < rgb.height(); ++y) {
        auto line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* out = p.Row(y);
        for (int x = 0; x < rgb.width(); ++x) {
            if (!haveLast || line[x] != lastColour) {
                lastColour = line[x];
                lastIndex = match(lastColour);
                haveLast = true;
            }
            out[x] = lastIndex;
        }
    }
    return p;
}

}  // namespace kortie::gfx
