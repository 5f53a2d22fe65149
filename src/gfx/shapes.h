// Pixel-exact shapes on a surface: points, lines, rectangles and ellipses with a pen width
// and a raster operation. Every shape is turned into row spans and each covered pixel is
// combined exactly once, so non-idempotent operations (xor, not D) never cancel within a
// shape. Coordinates and widths arrive as 64-bit values and are clamped; all work is
// bounded by the surface's size, whatever numbers a program computes.
#pragma once

#include "gfx/raster_op.h"
#include "gfx/surface.h"

#include <QRect>
#include <QRgb>
#include <cstdint>

namespace kortie::gfx {

// How shapes are painted: colour, width in pixels (its magnitude; 0 and 1 are both one
// pixel) and how the colour combines with the surface.
struct tPen {
    QRgb colour = 0xFFFFFFFFu;
    int width = 1;
    tRasterOp op = tRasterOp::Copy;
};

// Coordinates beyond this are clamped; far larger than any surface, small enough that the
// ellipse arithmetic stays exact in 128 bits.
inline constexpr int64_t CoordinateLimit = int64_t(1) << 28;

// The raster operation of draw mode 0..15 for shapes. Out-of-range modes are read as xor,
// the mode the xor element falls back to.
tRasterOp PenModeOp(int drawMode);

// The effective width of a pen: |width| clamped to 1..2·CoordinateLimit.
int64_t PenWidth(int64_t width);

// One pixel at (x, y) with width below 2; otherwise a disc drawn as a filled ellipse in the
// box (x − h, y − h) .. (x + h − 1, y + h − 1), h = width div 2.
QRect DrawPoint(tSurface& surface, int64_t x, int64_t y, const tPen& pen);

// From (x1, y1) to (x2, y2), both end pixels included. A wide pen is a square of the
// width centred on each pixel of the thin line (offsets −(w−1)/2 .. w/2).
QRect DrawLine(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const tPen& pen);

// The box with both corner pixels included (corners in any order). The outline of a wide
// pen lies inside the box, so outline and filled shapes have the same outer edge.
QRect DrawRectangle(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const tPen& pen,
                    bool filled);

// The ellipse inscribed in the box with both corner pixels included; it touches all four
// sides of the box. A wide outline lies inside the ellipse's edge.
QRect DrawEllipse(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const tPen& pen,
                  bool filled);

// The pixels of row y covered by the filled ellipse inscribed in the (ordered, inclusive)
// box; false when the row lies outside the box. The same rule DrawEllipse uses.
bool EllipseRowSpan(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t y, int64_t& left, int64_t& right);

enum class tShapeKind : uint8_t { Point, Line, Rectangle, Ellipse };

// A shape as a drawing command gives it; the point uses only (x1, y1).
struct tShape {
    tShapeKind kind = tShapeKind::Point;
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool filled = false;
};

QRect DrawShape(tSurface& surface, const tShape& shape, const tPen& pen);

// The shape's box widened by the pen width on every side, clipped to the surface: the
// area a shape may touch.
QRect ShapeArea(const tSurface& surface, const tShape& shape, int64_t width);

// Xor drawing through a scratch picture: the shape is drawn with plain copy onto a black
// scratch covering ShapeArea, which is then combined with the surface by xor. Drawing the
// same shape twice restores the surface. Returns the area combined (empty when none).
QRect XorShape(tSurface& surface, const tShape& shape, QRgb colour, int width);

}  // namespace kortie::gfx
