// A true-colour drawing surface (32 bits a pixel, always opaque): the scene layer, the
// composition buffer and every picture a program paints on. All operations clip to the
// surface, so no coordinate a caller computes can write outside it.
#pragma once

#include "gfx/raster_op.h"

#include <QImage>
#include <QRect>
#include <QRgb>

namespace kortie::gfx {

class tSurface {
public:
    tSurface() = default;
    tSurface(int width, int height, QRgb fill = 0xFF000000u);
    explicit tSurface(QImage image);

    int Width() const { return mImage.width(); }
    int Height() const { return mImage.height(); }
    QRect Rect() const { return mImage.rect(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

    QRgb Pixel(int x, int y) const { return Contains(x, y) ? Line(y)[x] : 0xFF000000u; }
    void SetPixel(int x, int y, QRgb c)
    {
        if (Contains(x, y))
            Line(y)[x] = c | 0xFF000000u;
    }
    QRgb* Line(int y) { return reinterpret_cast<QRgb*>(mImage.scanLine(y)); }
    const QRgb* Line(int y) const { return reinterpret_cast<const QRgb*>(mImage.constScanLine(y)); }
    // Pixels from one line to the next, for walking down a rectangle from one Line pointer.
    qsizetype Stride() const { return mImage.bytesPerLine() / qsizetype(sizeof(QRgb)); }

    void Fill(QRgb c);
    void FillRect(const QRect& r, QRgb c);
    // Copies a rectangle of another surface (or this one) to (dx, dy), combining by op.
    void Blit(const tSurface& source, const QRect& sourceRect, int dx, int dy, tRasterOp op = tRasterOp::Copy);

    const QImage& Image() const { return mImage; }
    QImage& Image() { return mImage; }

private:
    QImage mImage;
};

}  // namespace kortie::gfx
