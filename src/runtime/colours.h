// Colours as a running program writes them: the palette colour element followed by its
// number, the true colour element followed by a value, the RGB element followed by three
// components, or a colour literal ("C4", "R255,128,0", "T65280"; lower case for a
// background colour). Each gives a colour value (world::tColourValue); a palette number
// beyond the palette is the run's "wrong parameter" error, never a read outside it.
#pragma once

#include "runtime/run_context.h"
#include "world/system_palette.h"

namespace kortie::runtime {

struct tColourRead {
    bool given = false;
    bool background = false;  // a background colour element or a lower-case literal
    world::tColourValue value = -1;
};

// Whether the element at the cursor is a colour element or a colour literal.
bool StartsColour(const tRunContext& ctx);
// Reads the colour at the cursor with its numbers; nothing is consumed when none is there.
tColourRead ReadColour(tRunContext& ctx);
// The text of a colour literal after its mark, as a colour value (−1 when it is none).
world::tColourValue ColourOfLiteral(const QByteArray& text);
// The colour a value shows on the scene: palette numbers 0..16 and RGB values; a negative
// value gives `fallback`.
QRgb ShownColour(world::tColourValue value, QRgb fallback);

}  // namespace kortie::runtime
