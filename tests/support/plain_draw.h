// The plainest way to draw an item, pixel by pixel, to hold the real drawing against, and
// a bank of random items whose rows break into runs of every length, in colours that
// include a repeated colour, one without alpha and indices past the palette.
#pragma once

#include "gfx/shade_pattern.h"
#include "world/draw_item.h"

#include <optional>
#include <random>
#include <string>

namespace kortie::test {

// Draws item `index` of `picture` at (x, y): pixels of the key's colour are left out, a
// level 1..8 shows the shade pattern, transparent and shaded items are copied and opaque
// ones combine by the draw mode.
inline void PlainDrawItem(gfx::tSurface& surface, const gfx::tIndexedPicture& picture, int index, int x, int y,
                          std::optional<QRgb> key, int drawMode, int level)
{
    using namespace world;
    const gfx::tRasterOp op = DrawModeTable[size_t(drawMode)];
    for (int yy = 0; yy < ItemHeight; ++yy)
        for (int xx = 0; xx < ItemWidth; ++xx) {
            if (!surface.Contains(x + xx, y + yy))
                continue;
            const QRgb c = picture.ColourAt(CellX(index) + xx, CellY(index) + yy);
            if (key && (c & 0xFFFFFFu) == (*key & 0xFFFFFFu))
                continue;
            const bool shaded = level >= 1 && level <= 8;
            if (shaded && !gfx::ShadeShows(level, xx, yy))
                continue;
            QRgb& out = surface.Line(y + yy)[x + xx];
            out = (key || shaded || op == gfx::tRasterOp::Copy) ? c : gfx::ApplyRasterOp(op, c, out);
        }
}

// Where two surfaces first differ and how, or "" when every pixel is the same.
inline std::string FirstDifference(const gfx::tSurface& a, const gfx::tSurface& b)
{
    if (a.Rect() != b.Rect())
        return "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Line(y)[x] != b.Line(y)[x])
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.Line(y)[x]) +
                       " instead of " + std::to_string(b.Line(y)[x]);
    return "";
}

inline QList<QRgb> RandomBankPalette()
{
    QList<QRgb> palette = world::SystemPaletteList();
    palette << world::SystemPalette[1] << 0x00123456u;  // 17: green again; 18: no alpha
    return palette;
}

// Each row is runs of 1..12 pixels of a few indices; 250 lies past the palette (black).
inline std::shared_ptr<const gfx::tIndexedPicture> RandomBankPicture(std::mt19937& random)
{
    using namespace world;
    auto picture = std::make_shared<gfx::tIndexedPicture>(BankPictureWidth, BankPictureHeight, RandomBankPalette());
    const uint8_t indices[] = {0, 1, 2, 5, 13, 17, 18, 250};
    for (int y = 0; y < BankPictureHeight; ++y) {
        int x = 0;
        while (x < BankPictureWidth) {
            const int length = std::uniform_int_distribution<int>(1, 12)(random);
            const uint8_t index = indices[random() % std::size(indices)];
            picture->FillRect(x, y, length, 1, index);
            x += length;
        }
    }
    return picture;
}

}  // namespace kortie::test
