// Flood fill on a surface in the two styles a program can ask for. The region is found on
// the surface as it was before the fill (a visited map marks each pixel once) and every
// pixel of it is combined with the colour exactly once, so any raster operation ends.
// Regions are four-connected: a one-pixel diagonal line, as lines are drawn, holds a fill.
#pragma once

#include "gfx/raster_op.h"
#include "gfx/surface.h"

#include <QRgb>
#include <cstdint>
#include <optional>

namespace kortie::gfx {

enum class tFillStyle : uint8_t {
    // Repaint the connected region of the reference colour that holds the start pixel.
    Region,
    // Paint around the start pixel up to a border of the reference colour; pixels already
    // of the fill colour bound the region as well.
    ToBorder,
};

// Fills from (x, y) with `colour`. The reference colour is `reference` when given, else the
// colour at (x, y). Nothing happens when the start lies outside the surface or already has
// the fill colour. Returns whether any pixel changed.
bool FloodFill(tSurface& surface, int64_t x, int64_t y, QRgb colour, std::optional<QRgb> reference,
               tFillStyle style, tRasterOp op = tRasterOp::Copy);

}  // namespace kortie::gfx
