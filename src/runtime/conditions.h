// Conditions while a program runs: the truth of a whole condition (a value that is not
// zero, or a time or date that the clock shows), and the query elements that decide one
// condition term each: what the wizard is and does, what lies on the scene and where,
// keys and mouse buttons, strings compared, collisions of animated items and areas.
#pragma once

#include "runtime/positions.h"
#include "runtime/run_context.h"

namespace kortie::runtime {

// Evaluates the condition at the cursor (if, while). A failed condition raises
// "Błędne wyrażenie." with run error code 8 unless a more precise code was set.
bool ConditionValue(tRunContext& ctx);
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

}  // namespace kortie::runtime
