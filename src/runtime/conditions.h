// Conditions while a program runs: the truth of a whole condition (a value that is not
// zero, or a time or date that the clock shows), and the query elements that decide one
// condition term each: what the wizard is and does, what lies on the scene and where,
// keys and mouse buttons, strings compared, collisions of animated items and areas.
// Collisions are decided on the items' pictures: a pixel counts when its nearest system
// colour is not the item's own transparent colour.
#pragma once

#include "runtime/positions.h"
#include "runtime/run_context.h"

namespace kortie::runtime {

// Evaluates the condition at the cursor (if, while). A failed condition raises
// "Błędne wyrażenie." with run error code 8 unless a more precise code was set.
bool ConditionValue(tRunContext& ctx);
// What ConditionValue decides from the value of the condition that started at `start`.
bool ConditionOf(tRunContext& ctx, int start, const tValue& v);
// Decides the query element at the cursor with its arguments: 1 or 0 of kind 0, or kind 2
// with the run error code set.
tValue ReadConditionTerm(tRunContext& ctx);

// Looking ahead from the wizard field by field in his direction: the number of empty
// fields passed, or the code of the first field that holds an item (151 at the edge).
enum class tLookAhead { Count, Code };
int LookAhead(const tRunContext& ctx, tLookAhead mode);

// After the conversion element followed by the animated-item or area element: the number
// of the item or area found by the search that follows (0 when none matches).
tValue WhichItemOrArea(tRunContext& ctx);

// A rectangle of scene pixels, bounds inclusive, with x1 ≤ x2 and y1 ≤ y2.
struct tSceneBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    static tSceneBox Spanning(QPointF a, QPointF b);
    // A field's box: from its top-left pixel 39 pixels right and 29 down, both inclusive,
    // so that boxes of neighbouring fields touch.
    static tSceneBox OfField(QPointF topLeft);
    static tSceneBox OfPoint(QPointF p) { return {p.x(), p.y(), p.x(), p.y()}; }
    bool Meets(const tSceneBox& other) const
    {
        return x1 <= other.x2 && other.x1 <= x2 && y1 <= other.y2 && other.y1 <= y2;
    }
};

// What a collision target names: an area's or a rectangle symbol's rectangle, or an
// animated item (its box, and its number 1..100).
struct tCollisionTarget {
    bool found = false;   // a target was read
    bool failed = false;  // ... but its item number was out of range (run error code 7 set)
    tSceneBox box;
    int item = 0;         // 0 for a rectangle or an area
};
// Whether a collision target starts at the cursor: an area, an animated item, or a
// rectangle symbol (with or without the xy prefix).
bool StartsCollisionTarget(const tRunContext& ctx);
// Reads the target at the cursor. An area outside 1..200 or not defined is the run-time
// area question.
tCollisionTarget ReadCollisionTarget(tRunContext& ctx);

// The scene field test after an item code: in the fields of the target that follows, or
// at the position that follows (relative to the field in front). 1 or 0, or kind 2.
tValue FieldHolds(tRunContext& ctx, tElementCode code);

// The nearest of the 16 system colours: the smallest sum of the absolute differences of
// red, green and blue, the lowest index on a tie.
int NearestSystemColour(QRgb colour);
// Whether the item's pixel (0..38, 0..28) is solid: false outside the item and for a code
// whose picture is not available.
bool ItemPixelSolid(world::tBankTable& banks, tElementCode code, int x, int y);
// Whether any solid pixel of the item standing at `itemPosition` lies in the box.
bool ItemInRectangle(world::tBankTable& banks, tElementCode code, QPoint itemPosition, const tSceneBox& box);
// Whether two items overlap in a pixel that is solid in both.
bool ItemsCollide(world::tBankTable& banks, tElementCode a, QPoint pa, tElementCode b, QPoint pb);

}  // namespace kortie::runtime
