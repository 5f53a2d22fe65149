// Spraying dots at random pixels, uniform in a box or uniform over an ellipse's area. The
// ellipse spray works in fixed point (15 fraction bits) from integer-built tables, so one
// seed gives the same dots on every machine. Each pixel hit is combined once, however many
// dots land on it, and the number of dots is clamped so a spray's time is bounded.
#pragma once

#include "base/random_source.h"
#include "gfx/raster_op.h"
#include "gfx/surface.h"

#include <QRect>
#include <QRgb>
#include <cstdint>

namespace kortie::gfx {

inline constexpr int64_t MaxSprayDots = int64_t(1) << 22;
// Angles of the ellipse spray are whole steps of 1/16 degree.
inline constexpr int AngleSteps = 5760;
inline constexpr int FixedOne = 1 << 15;

// Sine of `angle` sixteenths of a degree (any integer, taken modulo a full turn), in units
// of 1/FixedOne, from a quarter-wave table.
int FixedSine(int64_t angle);
int FixedCosine(int64_t angle);
// The square root of fraction / 2^18 (fraction 0..2^18 − 1), in units of 1/FixedOne, from a
// table interpolated linearly.
int FixedSqrt(uint32_t fraction);

// `dots` pixels uniform in the box, both corners included (negative counts paint nothing).
// Returns the rectangle touched on the surface.
QRect SprayBox(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t dots, QRgb colour,
               tRasterOp op, kortie::tRandomSource& random);

// `dots` pixels uniform over the area of the ellipse inscribed in the box; every dot lies on
// a pixel of the filled ellipse DrawEllipse paints in that box.
QRect SprayEllipse(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t dots, QRgb colour,
                   tRasterOp op, kortie::tRandomSource& random);

}  // namespace kortie::gfx
