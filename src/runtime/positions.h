// Places on the scene as a program writes them: the position of an object (the wizard, the
// field in front of him, the output cursor, the mouse, an animated item, an area), a
// coordinate element followed by an expression in fields or in pixels, a two- or
// four-part symbol, or sums, differences and products of such terms. Every form comes out
// as scene pixels; a position written in fields is snapped to its field's top-left pixel,
// and `positionInPixels` of the run records which of the two it was. While the run only
// measures, the readers move the cursor exactly as they would and raise nothing.
#pragma once

#include "language/area.h"
#include "runtime/run_context.h"

namespace kortie::runtime {

// What a read found: nothing (0), one coordinate (1), a point (2); the rectangle reader
// adds its two points' results and reports 4 for a rectangle read as a whole.
struct tPositionRead {
    QPointF point;
    int result = 0;
};

struct tRectangleRead {
    QPointF first, second;
    int result = 0;
};

// Snaps a point given in fields to its field's top-left pixel (floor division of the
// coordinates truncated toward zero, so −1 snaps to −39).
QPointF SnapToField(QPointF point);
// The field column or row of a pixel coordinate (truncated, then floor division);
// saturating, so that any value can be checked against the grid.
int64_t FieldColumn(double x);
int64_t FieldRow(double y);

// One point with arithmetic (+, −, ×, ÷, modulo of terms).
tPositionRead ReadPosition(tRunContext& ctx, QPointF start, QPointF fallback);
// One term without arithmetic. In packing mode coordinates are stored in the order
// written whatever their axis, and nothing is snapped.
tPositionRead ReadPositionTerm(tRunContext& ctx, QPointF start, QPointF fallback, bool packing = false);
// Two points: a four-part symbol, an area, or two positions one after the other.
tRectangleRead ReadTwoPoints(tRunContext& ctx, QPointF firstStart, QPointF firstFallback, QPointF secondStart,
                             QPointF secondFallback, bool packing = false);
// The position of the object element at the cursor, consuming it and its arguments; the
// wizard's position for any other element, which is left unread.
QPointF ObjectPosition(tRunContext& ctx);
// After a mouse element: an optional string; true (the release point) when it holds "u".
bool ReadMouseSelector(tRunContext& ctx);

// ---- the run's objects, as far as the run keeps them ----
// The output cursor of the drawing commands.
QPointF OutputCursorPosition(const tRunContext& ctx);
// The animated item that a program addresses when it gives no number (1..100).
int CurrentAnimatedItem(const tRunContext& ctx);
// Animated item `number` (1..100): its current top-left pixel and picture code (0 while
// it shows nothing, which nothing collides with).
QPointF AnimatedItemPosition(const tRunContext& ctx, int number);
tElementCode AnimatedItemPicture(const tRunContext& ctx, int number);
// Area `number` of the run, or null when that area is not defined (or outside 1..200).
const language::tArea* RunArea(const tRunContext& ctx, int64_t number);
// Joystick 1 or 2 of the system: its raw x and y, or (−1, −1) when it cannot be read.
QPointF JoystickPosition(tRunContext& ctx, int joystick);
// The point of a mouse element 200102..200107: the last press or release of a button,
// the pointer's current position for 200106 and 200107.
QPointF MousePoint(const tRunContext& ctx, tElementCode element, bool release);
// The run-time question "Obszar nr<n> nie został określony.\nZatrzymać program?".
[[noreturn]] void RaiseAreaQuestion(tRunContext& ctx, int position, int64_t number);

}  // namespace kortie::runtime
