#include "world/draw_item.h"

#include "gfx/colour_mask.h"

#include <algorithm>
#include <cstdint>

namespace kortie::world {

namespace {

bool IndexInBank(int index)
{
    return index >= 0 && index < ItemsPerBank;
}

void FillBlack(gfx::tSurface& surface, int x, int y, const QRect& clip = NoClip)
{
    surface.FillRect(QRect(x, y, ItemWidth, ItemHeight) & clip, 0xFF000000u);
}

// The item's columns x0 .. x1 − 1 and rows y0 .. y1 − 1 that land on the surface inside the
// clip; empty when x0 ≥ x1 or y0 ≥ y1.
struct tShown {
    int x0, x1, y0, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

tShown ShownPart(const gfx::tSurface& surface, const tItemDraw& d)
{
    const QRect area = surface.Rect() & d.clip;
    if (area.isEmpty())
        return {0, 0, 0, 0};
    // In 64 bits: an item placed anywhere a program can place it gives no overflow.
    auto within = [](int64_t v, int size) { return int(std::clamp<int64_t>(v, 0, size)); };
    const int64_t x = d.x, y = d.y;
    return {within(area.left() - x, ItemWidth), within(area.right() + 1 - x, ItemWidth),
            within(area.top() - y, ItemHeight), within(area.bottom() + 1 - y, ItemHeight)};
}

// The wizard's and the cloud's pictures: the mask cuts the shape out (S and D), the
// picture fills it in (S or D). Nothing else applies to them.
void DrawSprite(gfx::tSurface& surface, const tItemDraw& d)
{
    if (d.index < 0 || d.index >= SpriteMaskOffset)
        return;
    const tShown shown = ShownPart(surface, d);
    if (shown.Empty())
        return;
    const auto [x0, x1, y0, y1] = shown;
    const gfx::tIndexedPicture& picture = *SpriteBank().picture;
    QRgb colour[256];
    for (int i = 0; i < 256; ++i)
        colour[i] = picture.Colour(uint8_t(i));
    const int maskIndex = d.index + SpriteMaskOffset;
    const qsizetype stride = surface.Stride();
    QRgb* row = surface.Line(d.y + y0);
    for (int yy = y0; yy < y1; ++yy, row += stride) {
        const uint8_t* mrow = picture.Row(CellY(maskIndex) + yy) + CellX(maskIndex);
        const uint8_t* prow = picture.Row(CellY(d.index) + yy) + CellX(d.index);
        for (int xx = x0; xx < x1; ++xx) {
            QRgb& out = row[d.x + xx];
            const QRgb cut = gfx::ApplyRasterOp(gfx::tRasterOp::And, colour[mrow[xx]], out);
            out = gfx::ApplyRasterOp(gfx::tRasterOp::Or, colour[prow[xx]], cut);
        }
    }
}

// The item's shape on a mask surface: its own pixels where it is transparent, the whole
// cell otherwise.
void DrawMask(gfx::tSurface* mask, const gfx::tIndexedPicture& picture, const QRect& cell, bool transparent, QRgb key,
              const tItemDraw& d)
{
    if (!mask)
        return;
    if (transparent) {
        gfx::tColourMask::FromPicture(picture, cell, key).PaintInto(*mask, d.x, d.y);
    } else {
        FillBlack(*mask, d.x, d.y);
    }
}

}  // namespace

tColourValue ItemPixel(tBankTable& banks, tElementCode code, QPoint point)
{
    if (point.x() < 0 || point.x() >= ItemWidth || point.y() < 0 || point.y() >= ItemHeight)
        return -1;
    const int bank = BankOf(code);
    const int index = IndexOf(code);
    if (bank < 0 || !IndexInBank(index) || (bank == SpriteBankNumber && index >= ItemsPerBank))
        return -1;
    const tItemBank* b = banks.Available(bank);
    if (!b)
        return -1;
    return ColourValueOf(b->picture->ColourAt(CellX(index) + point.x(), CellY(index) + point.y()));
}

void DrawItem(gfx::tSurface& surface, gfx::tSurface* mask, tBankTable& banks, const tItemDraw& d,
              tDrawSettings& settings)
{
    const int level = settings.visibility;
    settings.visibility = gfx::FullVisibility;

    if (d.bank == SpriteBankNumber) {
        DrawSprite(surface, d);
        return;
    }
    const tItemBank* bank = (d.bank < 0 || d.index < 0) ? nullptr : banks.Available(d.bank);
    if (!bank || !IndexInBank(d.index)) {
        FillBlack(surface, d.x, d.y, d.clip);
        return;
    }
    const gfx::tIndexedPicture& picture = *bank->picture;
    const QRect cell(CellX(d.index), CellY(d.index), ItemWidth, ItemHeight);
    const tElementCode code = ItemCode(d.bank, d.index);

    // Resolve the transparency to a colour, or to opaque.
    int transparency = settings.transparencyOverride >= 0 ? settings.transparencyOverride : d.transparency;
    if (transparency == TransparencyOwn) {
        const uint8_t own = bank->OwnTransparent(d.index);
        transparency = own < PaletteSize ? PaletteColour(own) : TransparencyNone;
    } else if (transparency == TransparencyAtPoint) {
        transparency = ItemPixel(banks, code, d.point);
    } else if (transparency == TransparencyLowerLeft) {
        transparency = ItemPixel(banks, code, QPoint(0, ItemHeight - 1));
    }
    QRgb key = 0;
    const bool transparent = transparency >= 0 && ResolveColour(transparency, &key);
    const bool partly = level >= 1 && level <= 8;
    const gfx::tRasterOp op = DrawModeTable[size_t(d.drawMode >= 0 && d.drawMode < 16 ? d.drawMode : DefaultDrawMode)];

    const tShown shown = ShownPart(surface, d);
    if (shown.Empty())
        return DrawMask(mask, picture, cell, transparent, key, d);
    const auto [x0, x1, y0, y1] = shown;
    const qsizetype stride = surface.Stride();
    // The surface row of the item's first shown row, from column 0: every offset added to
    // it is at least 0, so no pointer is made that points before the surface.
    QRgb* row = surface.Line(d.y + y0);
    const bool copy = transparent || partly || op == gfx::tRasterOp::Copy;
    if (!partly && copy) {
        // The common case, every transparent or copied item: its colours are copied whole,
        // row by row, or run by run where a transparent colour leaves gaps.
        tItemSpans& spans = banks.Spans(d.bank);
        const QRgb* colours = spans.Colours(d.index);
        if (!transparent) {
            for (int yy = y0; yy < y1; ++yy, row += stride)
                gfx::CopyRow(row + (d.x + x0), colours + yy * ItemWidth + x0, x1 - x0);
            return DrawMask(mask, picture, cell, transparent, key, d);
        }
        const tItemSpans::tRuns& runs = spans.Runs(d.index, key);
        const tItemSpans::tSpan* span = runs.spans.data() + runs.rowStart[size_t(y0)];
        const tItemSpans::tSpan* const end = runs.spans.data() + runs.rowStart[size_t(y1)];
        if (x0 == 0 && x1 == ItemWidth) {
            for (; span != end; ++span)
                gfx::CopyRow(row + (span->row - y0) * stride + (d.x + span->start),
                             colours + span->row * ItemWidth + span->start, span->length);
        } else {
            for (; span != end; ++span) {
                const int s = std::max<int>(span->start, x0);
                const int e = std::min<int>(span->start + span->length, x1);
                if (s < e)
                    gfx::CopyRow(row + (span->row - y0) * stride + (d.x + s), colours + span->row * ItemWidth + s, e - s);
            }
        }
        return DrawMask(mask, picture, cell, transparent, key, d);
    }

    // Colours and transparency by palette index, looked up once per draw rather than per pixel;
    // indices past the palette are black, as the picture reads them.
    QRgb colour[256];
    bool hidden[256];
    const QList<QRgb>& palette = picture.Palette();
    const int known = int(std::min<qsizetype>(palette.size(), 256));
    for (int i = 0; i < known; ++i) {
        colour[i] = palette[i];
        hidden[i] = transparent && (colour[i] & 0xFFFFFFu) == (key & 0xFFFFFFu);
    }
    const bool blackHidden = transparent && (key & 0xFFFFFFu) == 0;
    std::fill(colour + known, colour + 256, QRgb(0xFF000000u));
    std::fill(hidden + known, hidden + 256, blackHidden);
    for (int yy = y0; yy < y1; ++yy, row += stride) {
        const uint8_t* src = picture.Row(cell.top() + yy) + cell.left();
        for (int xx = x0; xx < x1; ++xx) {
            const uint8_t p = src[xx];
            if (hidden[p] || (partly && !gfx::ShadeShows(level, xx, yy)))
                continue;
            // Transparent and partly visible items are copied; opaque ones follow the draw mode.
            QRgb& out = row[d.x + xx];
            out = copy ? colour[p] : gfx::ApplyRasterOp(op, colour[p], out);
        }
    }
    DrawMask(mask, picture, cell, transparent, key, d);
}

}  // namespace kortie::world
