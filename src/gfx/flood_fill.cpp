// Iterative span fill: a stack of seed pixels; each seed grows into the widest run of
// fillable, unvisited pixels on its row, and the rows above and below are scanned along
// that run for new seeds. Memory is one byte a pixel plus the stack, both bounded by the
// surface's size.
#include "gfx/flood_fill.h"

#include <vector>

namespace kortie::gfx {

bool FloodFill(tSurface& surface, int64_t x, int64_t y, QRgb colour, std::optional<QRgb> reference,
               tFillStyle style, tRasterOp op)
{
    if (x < 0 || y < 0 || x >= surface.Width() || y >= surface.Height())
        return false;
    const QRgb fill = colour | 0xFF000000u;
    const QRgb start = surface.Pixel(int(x), int(y));
    if (start == fill)
        return false;
    const QRgb ref = reference ? (*reference | 0xFF000000u) : start;
    auto fillable = [&](QRgb c) {
        if (style == tFillStyle::Region)
            return c == ref;
        return c != ref && c != fill;
    };
    if (!fillable(start))
        return false;

    const int width = surface.Width();
    const int height = surface.Height();
    std::vector<uint8_t> visited(size_t(width) * size_t(height), 0);
    auto open = [&](int px, int py) {
        return !visited[size_t(py) * width + px] && fillable(surface.Line(py)[px]);
    };

    bool changed = false;
    std::vector<QPoint> seeds{QPoint(int(x), int(y))};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        const int row = seed.y();
        if (!open(seed.x(), row))
            continue;
        int left = seed.x(), right = seed.x();
        while (left > 0 && open(left - 1, row))
            --left;
        while (right < width - 1 && open(right + 1, row))
            ++right;
        QRgb* line = surface.Line(row);
        uint8_t* marks = &visited[size_t(row) * width];
        for (int px = left; px <= right; ++px) {
            marks[px] = 1;
            const QRgb painted = ApplyRasterOp(op, fill, line[px]);
            changed = changed || painted != line[px];
            line[px] = painted;
        }
        // One seed for each run of open pixels next to the span; the span's own pixels are
        // visited, so painting them never misleads the test for what is fillable.
        for (const int next : {row - 1, row + 1}) {
            if (next < 0 || next >= height)
                continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool isOpen = open(px, next);
                if (isOpen && !inRun)
                    seeds.emplace_back(px, next);
                inRun = isOpen;
            }
        }
    }
    return changed;
}

}  // namespace kortie::gfx
