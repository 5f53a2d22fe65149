// The statements of the language, one function each, shared by the files that carry them
// out: statements.cpp classifies the statement at the cursor and calls the one named after
// it. Each function reads its statement whole whatever the run mode, and changes the run's
// state only while it executes, so measuring a statement ends where executing it would.
// A command's function is entered with the cursor just past its element; `start` is where
// the statement begins, the element errors point at.
#pragma once

#include "language/element_catalogue.h"
#include "language/string_ops.h"
#include "runtime/run_context.h"

namespace kortie::runtime::statements {

inline bool IsItemCode(tElementCode code)
{
    return code > 0 && world::BankOf(code) <= world::LastUserBank;
}

inline bool IsVariableSymbol(tElementCode code)
{
    const int bank = world::BankOf(code);
    return code > 0 && language::IsSymbolBank(bank) && !language::IsConstantBank(bank);
}

// ---- control (statements_flow.cpp): helpers of the driver, and the repetition, which is
// entered with the cursor on its count ----

// An infinity count at `at`: its length in elements (the infinity element, or two zero
// digits in a row), or 0.
int InfinityLength(const tRunContext& ctx, int at);
// The top block frame of the current routine, or null.
language::tBlockFrame* OwnTopFrame(tRunContext& ctx);
// A counted repetition, a wait time, or a number standing alone (an item code to conjure).
void Repetition(tRunContext& ctx);
// The end of a pass through a block or a single repeated statement.
void EndBlock(tRunContext& ctx, int position);
// Whether `code` begins a case line of a switch.
bool IsCaseStart(tElementCode code);
// Skips case lines (header and statement) until an element that begins none.
void SkipCases(tRunContext& ctx);

// ---- control statements (statements_flow.cpp) ----
void If(tRunContext& ctx);
void Else(tRunContext& ctx, int start);
void While(tRunContext& ctx);
void For(tRunContext& ctx);
void BlockBegin(tRunContext& ctx);
void BlockEnd(tRunContext& ctx, int start);
void Break(tRunContext& ctx);
void Exit(tRunContext& ctx);
void HelperDefinition(tRunContext& ctx, int start);
// The parts of while and if that their decoded forms (statements.cpp) share: a loop whose
// frame is pushed goes on or leaves after its condition; a true condition enters a block
// that follows; an if after its condition enters its body or its else part.
void ContinueLoop(tRunContext& ctx, bool holds);
void EnterConditionalBlock(tRunContext& ctx);
void IfBody(tRunContext& ctx, bool holds);

// ---- decoded statements (decoded_statements.cpp) ----

// The decoded forms: each does what the long way does for its statement at `start`.
void DecodedAssignment(tRunContext& ctx, const tDecodedStatement& d, int start);
void DecodedWhile(tRunContext& ctx, const tDecodedStatement& d, int start);
void DecodedIf(tRunContext& ctx, const tDecodedStatement& d, int start);
void DecodedBlockEnd(tRunContext& ctx, int start);
// False (nothing done) when reading the call's label would go past the depth of nested
// evaluations, which the long way reports.
bool DecodedCall(tRunContext& ctx, const tDecodedStatement& d, int start);
// Runs the statement decoded at `start`; false when the long way must run it.
bool RunDecoded(tRunContext& ctx, const tDecodedStatement& d, int start);

// ---- assignment (statements_assign.cpp) ----

// One target of an assignment or a loop: a variable with its key, indices or string position.
struct tTarget {
    tElementCode code = 0;
    int position = 0;
    language::tVariableRef ref;
    language::tStringPosition stringPosition;
};
// Reads one target at the cursor.
tTarget ReadTarget(tRunContext& ctx);
// Stores a number in one target with an assignment operator; an error points at the target.
void AssignNumberTo(tRunContext& ctx, const tTarget& t, tElementCode op, const tValue& value);
// The operator after a target list: assign, increase, decrease, or an arithmetic operator
// followed by assign; 0 when there is none (the cursor is then left where it was).
tElementCode ReadAssignmentOperator(tRunContext& ctx);

// An assignment at the cursor, or false (cursor unchanged) when the targets are followed
// by no assignment operator.
bool Assignment(tRunContext& ctx);
// A statement that begins with a symbol (the cursor on it): an assignment, or a number
// standing alone.
void SymbolStatement(tRunContext& ctx, int start, const tToken& token);
// The helper's result value assigned or changed.
void HelperValue(tRunContext& ctx, int start);

// ---- the wizard, conjuring and drawing settings (statements_wizard.cpp) ----

// Conjures the item `code` (at a position when one follows), with `transparency`;
// `position` is the element errors point at.
void Conjure(tRunContext& ctx, tElementCode code, int transparency, int position);
// The transparency of a conjured item that a prefix before it chose.
int PrefixTransparency(const tRunContext& ctx, int itemPosition);
void Step(tRunContext& ctx);
void TurnLeft(tRunContext& ctx);
void TurnRight(tRunContext& ctx);
void TurnTo(tRunContext& ctx, tElementCode direction);
void Hide(tRunContext& ctx);
void Show(tRunContext& ctx);
void Cloud(tRunContext& ctx, bool on);
void Speed(tRunContext& ctx);
void Direction(tRunContext& ctx);
void WizardState(tRunContext& ctx);
void AnyItem(tRunContext& ctx, int start);
void XorMode(tRunContext& ctx);
void Transparent(tRunContext& ctx);

// ---- input, time and the run's settings (statements_input.cpp) ----
void Stopwatch(tRunContext& ctx, bool reset, bool run);
void Pressed(tRunContext& ctx, int start);
void ReadEvents(tRunContext& ctx, bool waiting);
void WaitForKey(tRunContext& ctx);
void ClearKeys(tRunContext& ctx);
void Pointer(tRunContext& ctx);
void Beep(tRunContext& ctx);
void Wait(tRunContext& ctx, int start);
void ErrorNumber(tRunContext& ctx);
void NoKeys(tRunContext& ctx);
void EscExit(tRunContext& ctx);

// ---- media (statements_media.cpp) ----

// Whether `code` is a media command that a repetition count before it tells how often to play.
bool IsMediaChannelCommand(tElementCode code);
// The WAVE, MIDI or CD command, its argument behind the cursor: play `count` times
// (tMediaChannels::Endless for ever), stop (−1), wait for the end (−2), or pause and resume.
void Media(tRunContext& ctx, tElementCode code, int start, int64_t count);

// ---- files and folders (statements_files.cpp) ----

// A statement that begins with the file element: the question switch, the current entry,
// an entry's file copied, renamed, made empty, deleted, given attributes or opened, or a
// data file written.
void Files(tRunContext& ctx, int start, const tToken& token);
// A statement that begins with the folder element: change, copy, move, rename, make, delete.
void Folder(tRunContext& ctx, int start);

// ---- commands not built yet (statements_pending.cpp) ----

// The scene-items element: a transfer's bank operand, else the item picker (not built yet).
void SceneItems(tRunContext& ctx, int start);
// A command of the not-available list read with its arguments (the run stops there while
// it executes), or an unexpected command.
void NotAvailableOrUnexpected(tRunContext& ctx, tElementCode code, int start, const tToken& token);

}  // namespace kortie::runtime::statements
