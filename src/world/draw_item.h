// DrawItem, the one routine that puts an item on a surface, with its transparency, its
// visibility level and its draw mode. Everything that shows items (the scene, the wizard,
// the animated items, the editor and the pickers) draws through it, so every rule about
// how an item looks lives here.
#pragma once

#include "gfx/raster_op.h"
#include "gfx/shade_pattern.h"
#include "gfx/surface.h"
#include "world/bank_table.h"
#include "world/system_palette.h"

#include <QPoint>
#include <QRect>
#include <array>

namespace kortie::world {

// The transparency parameter of a draw: a colour value ≥ 0 (pixels of that colour are not
// drawn), or one of these.
enum : int {
    TransparencyNone = -1,        // opaque
    TransparencyOwn = -2,         // the item's own transparent colour; opaque if it has none
    TransparencyAtPoint = -3,     // the colour of the item's own pixel at a given point
    TransparencyLowerLeft = -4,   // the colour of the item's pixel at (0, 28)
};

inline constexpr int DefaultDrawMode = 5;
inline constexpr int XorDrawMode = 6;

// How an opaque item combines with the surface, by draw mode 0..15. Mode 3 stores no
// operation and leaves the surface as it is.
inline constexpr std::array<gfx::tRasterOp, 16> DrawModeTable = {
    gfx::tRasterOp::Black, gfx::tRasterOp::And,    gfx::tRasterOp::Copy,  gfx::tRasterOp::Keep,
    gfx::tRasterOp::SAndNotD, gfx::tRasterOp::Copy, gfx::tRasterOp::Xor,  gfx::tRasterOp::Or,
    gfx::tRasterOp::NotOr, gfx::tRasterOp::Copy,   gfx::tRasterOp::NotS,  gfx::tRasterOp::Copy,
    gfx::tRasterOp::NotD,  gfx::tRasterOp::NotSOrD, gfx::tRasterOp::Copy, gfx::tRasterOp::White,
};

// What every item draw of a run shares: the transparent-colour override (a colour, −1 for
// none, −2 for each item's own colour) and the visibility level of the next draw (1..8
// partly visible, anything else full), which every draw resets to full.
struct tDrawSettings {
    int transparencyOverride = TransparencyNone;
    int visibility = gfx::FullVisibility;
};

// The clip of a draw that may change the whole surface.
inline constexpr QRect NoClip(-(1 << 29), -(1 << 29), 1 << 30, 1 << 30);

struct tItemDraw {
    int x = 0;  // top-left pixel on the surface
    int y = 0;
    int bank = 0;
    int index = 0;
    int transparency = TransparencyNone;
    QPoint point;  // for TransparencyAtPoint, in the item's own pixels
    int drawMode = DefaultDrawMode;
    // The only part of the surface the draw may change. The composition draws each figure
    // clipped to the rectangle it composes: outside it the buffer holds the figures that lie
    // above this one, which are not drawn again.
    QRect clip = NoClip;
};

// Draws one item. `mask`, when given, receives the item's mask at the same place: white
// where the item is transparent, black where it is opaque; the clip applies to the surface
// only.
void DrawItem(gfx::tSurface& surface, gfx::tSurface* mask, tBankTable& banks, const tItemDraw& draw,
              tDrawSettings& settings);

// The colour value (RGB, red in the lowest byte) of the item's pixel at `point`, or −1 when
// the point lies outside 0..38 × 0..28 or the item's bank is not available.
tColourValue ItemPixel(tBankTable& banks, tElementCode code, QPoint point);

}  // namespace kortie::world
