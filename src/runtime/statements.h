// The statements of the language, written once. `Statement` reads the statement at the
// cursor with its arguments and, while the run executes, carries it out; while the run
// only measures, the same code moves the cursor over the statement and does nothing, so
// skipping a statement ends exactly where executing it would. Control statements do not
// run their bodies here: they push block frames and the driver's next fetches walk the
// body; measuring walks the body at once. Checking a program is measuring with structural
// mistakes reported.
#pragma once

#include "runtime/run_context.h"

namespace kortie::runtime {

// Reads (and, executing, carries out) the statement at the cursor.
void Statement(tRunContext& ctx);
// Moves the cursor over one whole statement without executing it: a block with its
// contents, a loop or condition with its body, an if with its else part.
void SkipStatement(tRunContext& ctx);
// Where the statement at `position` ends (measured once per run).
int StatementEndAt(tRunContext& ctx, int position);

// One fetch of the driver: ends passes of single repeated statements whose end the cursor
// has reached, ends routines, and executes the next statement.
void FetchAndExecute(tRunContext& ctx);

// The quick loop of the driver: one fetch after another, as FetchAndExecute does them, while
// each next statement is decoded and reads only constants and plain drawers, so that it
// cannot start a timer, a wait, a walk, an animation or a sound. It stops before anything
// else, with `step` counted up to `steps`, or after the statement that brings the statement
// count to `limit`. The caller makes sure nothing of that kind is pending when it starts.
void QuickFetches(tRunContext& ctx, int& step, int steps, int64_t limit);

// Calls the helper whose label starts at `labelPosition` (the basket assignments in
// parentheses after it included), leaving the cursor at the helper's first statement.
void CallHelper(tRunContext& ctx, int labelPosition, bool fromExpression);

// Returns from the helper call on top of the helper stack to its caller.
void PopHelper(tRunContext& ctx);

// Checks every statement of the program without running it; throws the first error with
// the cursor on the element at fault.
void CheckProgram(tRunContext& ctx);

// What a check that goes on after errors does with each one. Positions are run indices.
class tCheckListener {
public:
    virtual ~tCheckListener() = default;
    // The helper labels fail their check (a label repeated or unreadable, or too many).
    virtual void LabelError(int position) = 0;
    // The statement that starts at `start` fails at `position`; gives where the check goes
    // on (kept past `start` and within the routine).
    virtual int StatementError(const tRunContext& ctx, int start, int position) = 0;
};
// Checks like the one above, but hands every error to `listener` and goes on; nothing is
// thrown for mistakes in the program.
void CheckProgram(tRunContext& ctx, tCheckListener& listener);

// The transparency element and its parameter, when they stand at the cursor: a number,
// a colour, a position of the transparent point, or a second transparency element; the
// given `transparency` otherwise. A point read goes into `point`.
int ReadTransparency(tRunContext& ctx, int transparency, QPoint& point);

// Where the routine that starts at `position` ends: the next helper definition or the end.
int RoutineEnd(const tRunContext& ctx, int position);

}  // namespace kortie::runtime
