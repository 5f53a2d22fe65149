// Control statements: counted repetitions, loops, blocks, conditions and switches, break and
// exit. Executing, they push block frames and the driver's next fetches walk the body; the
// end of each pass comes back through EndBlock. Measuring walks the body at once, so a
// skipped loop or condition ends exactly where its body ends.
#include "runtime/statements_internal.h"

#include "base/text.h"
#include "language/run_errors.h"
#include "runtime/conditions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/statements.h"

#include <algorithm>
#include <cmath>

namespace kortie::runtime::statements {

using namespace language;

// An infinity count: the infinity element, or two zero digits in a row.
int InfinityLength(const tRunContext& ctx, int at)
{
    if (ctx.CodeAt(at) == CmdInfinity)
        return 1;
    if (ctx.CodeAt(at) == ElDigit0 && ctx.CodeAt(at + 1) == ElDigit0)
        return 2;
    return 0;
}

// Elements that can begin a statement a count may repeat.
bool CanBeRepeated(const tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    switch (code) {
    case ElBlockEnd: case CmdElse: case ElHelperDefinition: case CmdDoWhile: case ElComma: case ElCloseParenthesis:
    case OpAssign: case OpIncrease: case OpDecrease: case OpEqual: case OpLess: case OpGreater: case CmdInterval:
    case ElIndexOpen: case ElIndexClose: case ElBlockCommentEnd: case 0:
        return false;
    default:
        break;
    }
    const tTokenClass cls = ctx.Scan().cls;
    return cls != tTokenClass::Operator && cls != tTokenClass::End && cls != tTokenClass::Close;
}

// The top block frame of the current routine, or null.
tBlockFrame* OwnTopFrame(tRunContext& ctx)
{
    const int floor = ctx.stacks.helpers.Empty() ? 0 : ctx.stacks.helpers.Top().blockDepth;
    return ctx.stacks.blocks.Depth() > floor ? &ctx.stacks.blocks.Top() : nullptr;
}

void PushFrame(tRunContext& ctx, const tBlockFrame& frame)
{
    ctx.stacks.blocks.Push(frame, ctx.errors);
}

// After a true condition or a matching case: a block that follows is entered once.
void EnterConditionalBlock(tRunContext& ctx)
{
    if (ctx.Code() != ElBlockBegin)
        return;
    tBlockFrame frame;
    frame.kind = tBlockKind::ConditionalBlock;
    frame.count = 1;
    frame.head = frame.resume = ctx.pos;
    PushFrame(ctx, frame);
    ++ctx.pos;
}

// Enters a body: a block (count 0, or 1 after a condition) or a single statement.
void EnterBody(tRunContext& ctx, tBlockFrame& frame)
{
    ctx.SkipBlanks();
    if (ctx.Code() == ElBlockBegin) {
        ++ctx.pos;
        frame.resume = ctx.pos;
        frame.statementEnd = -1;
    } else {
        frame.statementEnd = StatementEndAt(ctx, ctx.pos);
        frame.resume = ctx.pos;
        frame.count = frame.count == 0 ? -1 : frame.count;
    }
}

// ---- measuring bodies ----

// A block from its begin element to its matching end (and a post-condition after it).
void MeasureBlock(tRunContext& ctx)
{
    const int begin = ctx.pos;
    ++ctx.pos;
    ++ctx.checkLoopDepth;
    for (;;) {
        ctx.SkipBlanks();
        if (ctx.Code() == ElBlockEnd) {
            ++ctx.pos;
            break;
        }
        if (ctx.AtEnd() || ctx.Code() == ElHelperDefinition) {
            --ctx.checkLoopDepth;
            if (ctx.checking)
                ctx.RaiseAt(begin, tErrorKind::Program, TextMissingBlockEnd);
            return;
        }
        Statement(ctx);
    }
    --ctx.checkLoopDepth;
    if (ctx.Code() == CmdDoWhile) {
        ++ctx.pos;
        ConditionValue(ctx);
    }
}

// The body of a loop or condition while measuring.
void MeasureBody(tRunContext& ctx, bool loop)
{
    ctx.SkipBlanks();
    if (loop)
        ++ctx.checkLoopDepth;
    if (ctx.Code() == ElBlockBegin) {
        MeasureBlock(ctx);
    } else if (!ctx.AtEnd()) {
        Statement(ctx);
    }
    if (loop)
        --ctx.checkLoopDepth;
}

// ---- control statements ----

void Switch(tRunContext& ctx);
void IfBody(tRunContext& ctx, bool holds);

// A counted repetition, a wait time, or a number standing alone (an item code to conjure).
void Repetition(tRunContext& ctx)
{
    const int start = ctx.pos;
    int64_t count = 1;
    bool forever = false;
    for (;;) {
        if (const int n = InfinityLength(ctx, ctx.pos)) {
            ctx.pos += n;
            forever = true;
        } else {
            const int before = ctx.pos;
            const tNumberRead r = ReadNumber(ctx, true, true);
            if (r.result == NumberNone && ctx.evaluating)
                ctx.RaiseRunErrorAt(ctx.pos, RunErrorWrongExpression);
            // Nothing read as a number (a four-part symbol standing first, say): the body
            // would start where the count did and measure itself for ever.
            if (ctx.pos == before) {
                if (ctx.checking)
                    ctx.RaiseRunErrorAt(ctx.pos, RunErrorWrongExpression);
                ++ctx.pos;
                return;
            }
            const double v = std::trunc(r.value.number);
            count = int64_t(std::clamp(double(count) * v, -2147483648.0, 2147483647.0));
        }
        // A wait takes the number as its time.
        if (ctx.Code() == CmdWait && !forever) {
            ++ctx.pos;
            if (ctx.evaluating) {
                if (count < 0)
                    ctx.RaiseAt(start, tErrorKind::Syntax, TextNegativeWait);
                ctx.schedule.ScheduleNow();
                ctx.schedule.AddDelayMs(ctx.PacedWait(count));
            }
            return;
        }
        if (ctx.Expect(OpTimes)) {
            while (IsLineEnd(ctx.Code()))
                ++ctx.pos;
            continue;
        }
        ctx.SkipSpaces();
        if (StartsNumber(ctx) || InfinityLength(ctx, ctx.pos))
            continue;
        break;
    }
    // A count before a medium is how often it plays while the program goes on.
    if (IsMediaChannelCommand(ctx.Code())) {
        const tElementCode code = ctx.Code();
        ++ctx.pos;
        Media(ctx, code, start, forever ? tMediaChannels::Endless : count);
        return;
    }
    // A number followed by nothing to repeat is an item code to conjure; a constant, a
    // basket or a real or string drawer standing alone is no statement.
    if (ctx.AtEnd() || IsLineEnd(ctx.Code()) || ctx.Code() == ElHelperDefinition) {
        const tElementCode first = ctx.CodeAt(start);
        const int bank = world::BankOf(first);
        if (first > 0 && IsSymbolBank(bank) && bank != SymbolBank(tSymbolType::Integer, tSymbolKind::Drawer) &&
            ctx.pos == start + 1 && (ctx.evaluating || ctx.checking))
            ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
        if (!forever)
            Conjure(ctx, tElementCode(count), ctx.drawSettings.transparencyOverride, start);
        return;
    }
    if (!CanBeRepeated(ctx)) {
        if (ctx.evaluating || ctx.checking)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorUnexpected);
        return;
    }
    if (!ctx.evaluating) {
        MeasureBody(ctx, true);
        return;
    }
    const int body = ctx.pos;
    if (!forever && count <= 0) {
        SkipStatement(ctx);
        return;
    }
    tBlockFrame frame;
    if (forever) {
        // A loop for ever: entered again from its head after each pass, like a while loop
        // whose condition always holds.
        frame.kind = tBlockKind::RepeatedStatement;
        frame.head = frame.resume = start;
        PushFrame(ctx, frame);
        EnterBody(ctx, ctx.stacks.blocks.Top());
        return;
    }
    frame.kind = ctx.Code() == ElBlockBegin ? tBlockKind::RepeatedBlock : tBlockKind::RepeatedStatement;
    frame.head = body;
    frame.count = int32_t(count);
    PushFrame(ctx, frame);
    tBlockFrame& top = ctx.stacks.blocks.Top();
    if (top.kind == tBlockKind::RepeatedBlock) {
        ++ctx.pos;
        top.resume = ctx.pos;
    } else {
        top.resume = body;
        top.statementEnd = StatementEndAt(ctx, body);
    }
}

// A loop's frame starts at the loop element, which the end of each pass goes back to.
void PushLoopFrame(tRunContext& ctx, tBlockKind kind, int head)
{
    tBlockFrame frame;
    frame.kind = kind;
    frame.head = frame.resume = head;
    PushFrame(ctx, frame);
}

// A loop whose frame is pushed: a true condition enters the body, a false one leaves the
// loop, stepping over its body.
void ContinueLoop(tRunContext& ctx, bool holds)
{
    if (holds) {
        EnterBody(ctx, ctx.stacks.blocks.Top());
        return;
    }
    ctx.stacks.blocks.Pop();
    ctx.SkipBlanks();
    SkipStatement(ctx);
}

void While(tRunContext& ctx)
{
    const int head = ctx.pos - 1;
    if (!ctx.evaluating) {
        ConditionValue(ctx);
        MeasureBody(ctx, true);
        return;
    }
    PushLoopFrame(ctx, tBlockKind::RepeatedStatement, head);
    ContinueLoop(ctx, ConditionValue(ctx));
}

void For(tRunContext& ctx)
{
    const int head = ctx.pos - 1;
    const bool continuing = ctx.forContinuing;
    ctx.forContinuing = false;
    const bool parenthesis = ctx.Expect(ElOpenParenthesis);
    const tElementCode variable = ctx.Code();
    if (!IsVariableSymbol(variable) || SymbolTypeOf(world::BankOf(variable)) == tSymbolType::String) {
        if (ctx.evaluating || ctx.checking)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorWrongExpression);
        ++ctx.pos;
    }
    const int variablePosition = ctx.pos;
    tTarget target;
    if (IsVariableSymbol(variable))
        target = ReadTarget(ctx);
    if (ctx.checking && SymbolKindOf(world::BankOf(variable)) == tSymbolKind::Basket && ctx.baskets.empty())
        ctx.RaiseRunErrorAt(variablePosition, RunErrorForeignBasket);
    ctx.Expect(OpAssign);
    const tNumberRead first = ReadNumber(ctx);
    ctx.Expect(ElComma);
    const tNumberRead last = ReadNumber(ctx);
    tValue step = tValue::Integer(1);
    if (ctx.Expect(ElComma)) {
        const tNumberRead s = ReadNumber(ctx);
        if (s.result != NumberNone)
            step = s.value;
    }
    if (parenthesis && !ctx.Expect(ElCloseParenthesis) && ctx.evaluating)
        ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
    if (!ctx.evaluating) {
        MeasureBody(ctx, true);
        return;
    }
    if (first.result == NumberNone || last.result == NumberNone)
        ctx.RaiseRunErrorAt(variablePosition, RunErrorMissingParameter);
    tVariableBlock& block = VariableBlockOf(ctx, variable, variablePosition);
    const bool integer = SymbolTypeOf(world::BankOf(variable)) == tSymbolType::Integer;
    bool inRange = true;
    if (continuing) {
        const double next = block.Read(target.ref, ctx.errors).number + step.number;
        // An integer loop variable never wraps around past the largest integer.
        if (integer && (next > 2147483647.0 || next < -2147483648.0))
            inRange = false;
        else
            block.AssignNumber(target.ref, OpIncrease, step, ctx.errors);
    } else {
        block.AssignNumber(target.ref, OpAssign, first.value, ctx.errors);
    }
    const double current = block.Read(target.ref, ctx.errors).number;
    const bool holds = inRange && step.number * last.value.number >= step.number * current;
    PushLoopFrame(ctx, tBlockKind::ForLoop, head);
    ContinueLoop(ctx, holds);
}

void BlockBegin(tRunContext& ctx)
{
    if (!ctx.evaluating) {
        --ctx.pos;
        MeasureBlock(ctx);
        return;
    }
    tBlockFrame frame;
    frame.kind = tBlockKind::PlainBlock;
    frame.head = frame.resume = ctx.pos - 1;
    PushFrame(ctx, frame);
}

// The end of a pass through a block or a single repeated statement.
void EndBlock(tRunContext& ctx, int position)
{
    tBlockFrame* top = OwnTopFrame(ctx);
    if (!top)
        ctx.RaiseAt(position, tErrorKind::Program, TextMisplacedBlockEnd);
    tBlockFrame frame = *top;
    --frame.count;
    bool again = frame.count != 0;
    if (frame.kind == tBlockKind::PlainBlock) {
        again = false;
        if (ctx.Code() == CmdDoWhile) {
            ++ctx.pos;
            again = ConditionValue(ctx);
        }
        ctx.stacks.blocks.Pop();
        if (again)
            ctx.pos = frame.resume;
        return;
    }
    if (!again) {
        ctx.stacks.blocks.Pop();
        return;
    }
    if (frame.count < 0) {
        // Loops push a fresh frame each time they are evaluated again.
        ctx.stacks.blocks.Pop();
        ctx.pos = frame.head;
        ctx.forContinuing = frame.kind == tBlockKind::ForLoop;
        return;
    }
    top->count = frame.count;
    ctx.pos = frame.resume;
}

void Break(tRunContext& ctx)
{
    const int position = ctx.pos - 1;
    int64_t levels = 1;
    if (ctx.Expect(CmdInfinity))
        levels = INT32_MAX;
    else if (StartsNumber(ctx))
        levels = ReadIntegerOr(ctx, 1, true);
    if (!ctx.evaluating) {
        if (ctx.checking && ctx.checkLoopDepth == 0)
            ctx.RaiseAt(position, tErrorKind::Program, TextBreakOutsideLoop);
        return;
    }
    const int floor = ctx.stacks.helpers.Empty() ? 0 : ctx.stacks.helpers.Top().blockDepth;
    for (int64_t level = 0; level < levels; ++level) {
        int found = -1;
        for (int i = ctx.stacks.blocks.Depth() - 1; i >= floor; --i) {
            if (ctx.stacks.blocks.At(i).kind != tBlockKind::ConditionalBlock) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            if (level == 0)
                ctx.RaiseAt(position, tErrorKind::Program, TextBreakOutsideLoop);
            return;
        }
        const tBlockFrame frame = ctx.stacks.blocks.At(found);
        ctx.stacks.blocks.Truncate(found);
        ctx.pos = frame.head;
        SkipStatement(ctx);
    }
}

void Exit(tRunContext& ctx)
{
    int64_t levels = 1;
    if (ctx.Expect(CmdInfinity))
        levels = INT32_MAX;
    else if (StartsNumber(ctx))
        levels = ReadIntegerOr(ctx, 1, true);
    if (!ctx.evaluating)
        return;
    for (int64_t level = 0; level < levels; ++level) {
        if (ctx.stacks.helpers.Empty()) {
            ctx.finished = true;
            ctx.endedByExit = true;
            return;
        }
        const bool fromExpression = ctx.stacks.helpers.Top().fromExpression;
        ctx.stacks.blocks.Truncate(ctx.stacks.helpers.Top().blockDepth);
        PopHelper(ctx);
        if (fromExpression)
            return;
    }
}

// ---- switch ----

// One value of a case: a string or a number.
struct tCaseValue {
    bool isString = false;
    QByteArray text;
    double number = 0;
};

tCaseValue ReadCaseValue(tRunContext& ctx)
{
    tCaseValue v;
    if (StartsString(ctx)) {
        v.isString = true;
        v.text = ReadString(ctx).value_or(QByteArray());
    } else {
        v.number = ReadNumber(ctx).value.number;
    }
    return v;
}

int CompareCase(const tCaseValue& a, const tCaseValue& b)
{
    if (a.isString || b.isString)
        return CompareStrings(a.text, b.text);
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

bool IsCaseStart(tElementCode code)
{
    return code == OpEqual || code == OpLess || code == OpGreater || code == CmdElse;
}

// Reads one case's tests and decides them against the selector.
bool CaseMatches(tRunContext& ctx, const tCaseValue& selector)
{
    if (ctx.Expect(CmdElse))
        return true;
    bool result = false;
    tElementCode joiner = 0;
    for (;;) {
        tElementCode cmp = ctx.Code();
        ++ctx.pos;
        const tElementCode second = ctx.Code();
        if ((cmp == OpLess && (second == OpEqual || second == OpGreater)) || (cmp == OpGreater && second == OpEqual)) {
            ++ctx.pos;
            cmp = second == OpGreater ? OpNotEqual : cmp == OpLess ? OpLessEqual : OpGreaterEqual;
        }
        bool any = false;
        do {
            const tCaseValue low = ReadCaseValue(ctx);
            if (ctx.Expect(CmdInterval)) {
                const tCaseValue high = ReadCaseValue(ctx);
                any = any || (CompareCase(selector, low) >= 0 && CompareCase(selector, high) <= 0);
            } else {
                const int order = CompareCase(selector, low);
                bool hit = false;
                switch (cmp) {
                case OpEqual: hit = order == 0; break;
                case OpLess: hit = order < 0; break;
                case OpGreater: hit = order > 0; break;
                case OpLessEqual: hit = order <= 0; break;
                case OpGreaterEqual: hit = order >= 0; break;
                default: hit = order != 0; break;
                }
                any = any || hit;
            }
        } while (ctx.Expect(ElComma));
        result = joiner == 0 ? any : joiner == OpAnd ? (result && any) : (result || any);
        const tElementCode next = ctx.Code();
        if ((next == OpAnd || next == OpOr) && IsCaseStart(ctx.CodeAt(ctx.pos + 1)) && ctx.CodeAt(ctx.pos + 1) != CmdElse) {
            joiner = next;
            ++ctx.pos;
            continue;
        }
        return result;
    }
}

// Skips case lines (header and statement) until an element that begins none.
void SkipCases(tRunContext& ctx)
{
    tModeScope measuring(ctx, ctx.MeasuringMode());
    for (;;) {
        const int mark = ctx.pos;
        ctx.SkipBlanks();
        if (!IsCaseStart(ctx.Code()) || ctx.AtEnd()) {
            ctx.pos = mark;
            break;
        }
        CaseMatches(ctx, {});
        ctx.SkipBlanks();
        SkipStatement(ctx);
    }
}

void Switch(tRunContext& ctx)
{
    ++ctx.pos;  // the second if
    const tCaseValue selector = ReadCaseValue(ctx);
    if (!ctx.evaluating) {
        SkipCases(ctx);
        return;
    }
    for (;;) {
        const int mark = ctx.pos;
        ctx.SkipBlanks();
        if (ctx.AtEnd() || !IsCaseStart(ctx.Code())) {
            ctx.pos = mark;
            return;
        }
        const bool match = CaseMatches(ctx, selector);
        ctx.SkipBlanks();
        if (match) {
            ctx.stacks.switches.Push({ctx.stacks.blocks.Depth(), ctx.stacks.helpers.Depth()}, ctx.errors);
            EnterConditionalBlock(ctx);
            return;
        }
        SkipStatement(ctx);
    }
}

void If(tRunContext& ctx)
{
    if (ctx.Code() == CmdIf) {
        Switch(ctx);
        return;
    }
    const bool holds = ConditionValue(ctx);
    if (!ctx.evaluating) {
        ctx.SkipBlanks();
        MeasureBody(ctx, false);
        const int mark = ctx.pos;
        ctx.SkipBlanks();
        if (ctx.Expect(CmdElse))
            MeasureBody(ctx, false);
        else
            ctx.pos = mark;
        return;
    }
    IfBody(ctx, holds);
}

// An executed if after its condition: the body entered, or the else part.
void IfBody(tRunContext& ctx, bool holds)
{
    ctx.SkipBlanks();
    if (holds) {
        EnterConditionalBlock(ctx);
        return;
    }
    SkipStatement(ctx);
    const int mark = ctx.pos;
    ctx.SkipBlanks();
    if (!ctx.Expect(CmdElse)) {
        ctx.pos = mark;
        return;
    }
    ctx.SkipBlanks();
    EnterConditionalBlock(ctx);
}

void Else(tRunContext& ctx, int start)
{
    if (ctx.checking)
        ctx.RaiseAt(start, tErrorKind::Program, TextStrayElse);
    ctx.SkipBlanks();
    SkipStatement(ctx);
}

void BlockEnd(tRunContext& ctx, int start)
{
    if (!ctx.evaluating) {
        if (ctx.checking)
            ctx.RaiseAt(start, tErrorKind::Program, TextMisplacedBlockEnd);
        return;
    }
    EndBlock(ctx, start);
}

// A helper definition met by the run is the end of the routine before it.
void HelperDefinition(tRunContext& ctx, int start)
{
    ctx.pos = start;
    if (ctx.evaluating)
        ctx.routineEnd = start;
}

}  // namespace kortie::runtime::statements
