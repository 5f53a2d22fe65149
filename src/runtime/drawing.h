// The shape commands of a running program: ellipse, rectangle, line, point, fill and spray
// on the scene layer, with pen width, draw mode, filling and colour, and the switch that
// stops showing graphics. Each shape flushes its own box and waits one speed delay.
#pragma once

#include "runtime/run_context.h"

namespace kortie::runtime {

// The draw mode written after the xor-mode element: its number when that is a draw mode
// (0..15), xor (6) when there is no number or any other. Shapes, conjuring and transfers
// read a single term; the statement that sets the run's draw mode reads an expression.
int ReadDrawMode(tRunContext& ctx, bool singleTerm = true);

// The shape command `command` (its element already stepped over; `start` is its index)
// with its arguments. While measuring it only reads them.
void ShapeCommand(tRunContext& ctx, tElementCode command, int start);
// "nie wyświetlaj grafiki" followed by a number: graphics output off (non-zero) or on.
// Written twice in a row and followed by a number, it blocks the run window's variable
// display (non-zero) or allows it again (0) and leaves the graphics as they are.
void GraphicsOutputCommand(tRunContext& ctx, int start);

}  // namespace kortie::runtime
