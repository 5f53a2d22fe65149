#include "gfx/surface.h"

#include <algorithm>
#include <cstring>

namespace kortie::gfx {

tSurface::tSurface(int width, int height, QRgb fill)
    : mImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32)
{
    Fill(fill);
}

tSurface::tSurface(QImage image) : mImage(image.convertToFormat(QImage::Format_RGB32)) {}

void tSurface::Fill(QRgb c)
{
    mImage.fill(c | 0xFF000000u);
}

void tSurface::FillRect(const QRect& r, QRgb c)
{
    const QRect clipped = r.intersected(Rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        FillPixels(Line(y) + clipped.left(), clipped.width(), c | 0xFF000000u);
}

void tSurface::Blit(const tSurface& source, const QRect& sourceRect, int dx, int dy, tRasterOp op)
{
    // Clip against the source, then translate and clip against this surface.
    QRect src = sourceRect.intersected(source.Rect());
    QRect dst = src.translated(dx - sourceRect.left(), dy - sourceRect.top()).intersected(Rect());
    if (dst.isEmpty())
        return;
    const int sx0 = dst.left() - dx + sourceRect.left();
    const int sy0 = dst.top() - dy + sourceRect.top();
    // Overlapping copies within one surface run bottom-up when moving down.
    const bool reverse = (&source == this) && dst.top() > sy0;
    for (int i = 0; i < dst.height(); ++i) {
        const int row = reverse ? dst.height() - 1 - i : i;
        const QRgb* s = source.Line(sy0 + row) + sx0;
        QRgb* d = Line(dst.top() + row) + dst.left();
        if (op == tRasterOp::Copy) {
            std::memmove(d, s, size_t(dst.width()) * sizeof(QRgb));
        } else if (op == tRasterOp::Xor && &source != this) {
            // The scratch pictures of xor shapes come this way; rows of two surfaces never
            // overlap, which lets the compiler combine several pixels at once.
            XorRows(d, s, dst.width());
        } else {
            for (int x = 0; x < dst.width(); ++x)
                d[x] = ApplyRasterOp(op, s[x], d[x]);
        }
    }
}


}  // namespace kortie::gfx
