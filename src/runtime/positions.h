// Places on the scene as a program writes them: the position of an object (the wizard, the
// field in front of him, the output cursor, the mouse, an animated item, an area), a
// coordinate element followed by an expression in fields or in pixels, a two- or
// four-part symbol, or sums, differences and products of such terms. Every form comes out
// as scene pixels; a position written in fields is snapped to its field's top-left pixel,
// and `positionInPixels` of the run records which of the two it was.
#pragma once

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

// Snaps a point given in fields to its field's top-left pixel (floor division).
QPointF SnapToField(QPointF point);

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

}  // namespace kortie::runtime
