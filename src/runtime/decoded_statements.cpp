// The decoded forms of the statements a run meets most often, and the driver's quick loop
// that runs them back to back while nothing else is pending. Each form does what the long
// way does for its statement, in the same order, with the same errors at the same elements.
#include "base/text.h"
#include "language/run_errors.h"
#include "runtime/conditions.h"
#include "runtime/readers.h"
#include "runtime/statements.h"
#include "runtime/statements_internal.h"

#include <algorithm>
#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace statements {

using tDecodedKind = tDecodedStatement::tKind;
using tQuickForm = tDecodedStatement::tQuickForm;

namespace {

// The end of a decoded assignment once its value is known: no value counts one for an
// increase or decrease and is an error otherwise; then the target takes the value.
void StoreAssigned(tRunContext& ctx, const tDecodedStatement& d, int start, tNumber value, bool none)
{
    if (none) {
        if (d.op != OpIncrease && d.op != OpDecrease)
            ctx.RaiseAt(d.value, tErrorKind::Syntax, TextWrongAssignment);
        value = {1, ValueInteger};  // an increase or decrease without a value counts one
    }
    if (d.drawer) {
        AtElement(ctx, start, [&] { ctx.drawers.AssignNumber(d.ref, d.op, value, ctx.errors); });
        return;
    }
    tTarget t;
    t.code = d.code;
    t.position = start;
    t.ref = d.ref;
    AssignNumberTo(ctx, t, d.op, value.Value());
}

// A value that a compiled expression gave: an error is told as the number reader tells it
// (which may raise), and the target takes what is left.
void StoreEvaluated(tRunContext& ctx, const tDecodedStatement& d, int start, tNumber value)
{
    bool none;
    if (value.kind == ValueError)
        none = NumberRead(ctx, d.value, value.Value(), false).result == NumberNone;  // it may raise
    else
        none = value.kind == ValueNone;
    StoreAssigned(ctx, d, start, value, none);
}

// The condition of a decoded while or if, as ConditionValue decides it.
inline bool DecodedCondition(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    ctx.pos = start;
    ctx.errors.code = RunErrorWrongCondition;
    tNumber v;
    if (d.plain && ctx.expressionDepth < MaxExpressionDepth) {
        v = EvaluatePlain(ctx, *d.plain, d.plainEnd);
    } else {
        const tRunContext::tParsedExpression* parsed = CompiledAt(ctx, start, false);
        if (!parsed)
            return ConditionOf(ctx, start, EvaluateNumber(ctx, false));
        v = EvaluateCompiled(ctx, *parsed);
    }
    if (v.kind == ValueInteger)
        return !(std::fabs(v.number) < 1.0);  // its whole part is not 0
    return ConditionOf(ctx, start, v.Value());
}

// A while loop's head with its frame pushed: the condition, then the block body entered
// as EnterBody enters it, or the loop left.
inline void LoopPass(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    bool holds;
    if (d.plain && d.plain->IsWholeComparison()) {
        // The commonest condition, as DecodedCondition finds it.
        ctx.pos = d.plainEnd;
        ctx.errors.code = RunErrorWrongCondition;
        holds = d.plain->WholeHolds(ctx.errors);
    } else {
        holds = DecodedCondition(ctx, d, start + 1);
    }
    // A condition read whole is followed by the body decoded with it.
    if (holds && d.block && ctx.pos == d.after) {
        ctx.pos = d.body + 1;
        tBlockFrame& top = ctx.stacks.blocks.Top();
        top.resume = ctx.pos;
        top.statementEnd = -1;
        return;
    }
    ContinueLoop(ctx, holds);
}

inline void PushLoopFrame(tRunContext& ctx, int start)
{
    tBlockFrame frame;
    frame.kind = tBlockKind::RepeatedStatement;
    frame.head = frame.resume = start;
    ctx.stacks.blocks.Push(frame, ctx.errors);
}

}  // namespace

void DecodedAssignment(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    ctx.statementStart = start;
    ctx.pos = d.value;
    ctx.errors.code = RunErrorUnexpected;
    if (d.plain && ctx.expressionDepth < MaxExpressionDepth)
        return StoreEvaluated(ctx, d, start, EvaluatePlain(ctx, *d.plain, d.plainEnd));
    if (const tRunContext::tParsedExpression* parsed = CompiledAt(ctx, d.value, d.singleTerm))
        return StoreEvaluated(ctx, d, start, EvaluateCompiled(ctx, *parsed));
    const tNumberRead n = ReadNumber(ctx);
    StoreAssigned(ctx, d, start, tNumber(n.value), n.result == NumberNone);
}

void DecodedWhile(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    ctx.statementStart = start;
    PushLoopFrame(ctx, start);
    LoopPass(ctx, d, start);
}

void DecodedIf(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    ctx.statementStart = start;
    const bool holds = DecodedCondition(ctx, d, start + 1);
    if (holds && ctx.pos == d.after) {
        ctx.pos = d.body;
        EnterConditionalBlock(ctx);
        return;
    }
    IfBody(ctx, holds);
}

void DecodedBlockEnd(tRunContext& ctx, int start)
{
    ctx.statementStart = start;
    ctx.pos = start + 1;
    // The end of a while loop's body, the commonest: its frame goes and the loop's head
    // comes again, as EndBlock does it.
    const int floor = ctx.stacks.helpers.Empty() ? 0 : ctx.stacks.helpers.Top().blockDepth;
    if (ctx.stacks.blocks.Depth() > floor) {
        const tBlockFrame& top = ctx.stacks.blocks.Top();
        if (top.kind == tBlockKind::RepeatedStatement && top.count == 0) {
            ctx.pos = top.head;
            ctx.forContinuing = false;
            ctx.stacks.blocks.Pop();
            return;
        }
    }
    EndBlock(ctx, start);
}

// A call decoded by CallHelper: what CallHelper does for it, or false (nothing done) when
// reading its label would go past the depth of nested evaluations, which the long way reports.
bool DecodedCall(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    if (d.singleTerm && ctx.expressionDepth >= MaxExpressionDepth)
        return false;
    ctx.statementStart = start;
    if (d.singleTerm)
        ctx.errors.code = RunErrorUnexpected;  // as the number reader leaves it
    ctx.pos = d.after;
    if (ctx.stacks.helpers.Depth() >= MaxHelperCalls)
        ctx.RaiseAt(start, tErrorKind::Program, TextTooManyHelpers);
    const tRunContext::tHelperEntry& definition = ctx.helperLabels[size_t(d.helper)];
    tHelperFrame frame;
    frame.cursor = ctx.pos;
    frame.routineEnd = ctx.routineEnd;
    frame.blockDepth = ctx.stacks.blocks.Depth();
    frame.switchDepth = ctx.stacks.switches.Depth();
    ctx.stacks.helpers.Push(frame, ctx.errors);
    // No baskets are given: the helper's block comes when it first names one.
    ctx.baskets.emplace_back();
    ctx.pos = definition.body;
    ctx.routineEnd = definition.end;
    return true;
}

bool RunDecoded(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    switch (d.kind) {
    case tDecodedKind::Assign: DecodedAssignment(ctx, d, start); return true;
    case tDecodedKind::While: DecodedWhile(ctx, d, start); return true;
    case tDecodedKind::If: DecodedIf(ctx, d, start); return true;
    case tDecodedKind::BlockEnd: DecodedBlockEnd(ctx, start); return true;
    case tDecodedKind::Call: return DecodedCall(ctx, d, start);
    case tDecodedKind::Unknown:
    case tDecodedKind::LongWay: break;
    }
    return false;
}

}  // namespace statements

namespace {

using namespace statements;

// Whether the decoded statement at `start` may run in the quick loop, and how; told once its
// expression is compiled.
bool Quick(tRunContext& ctx, tDecodedStatement& d, int start)
{
    if (d.quick != 0) [[likely]]
        return d.quick == 1;
    const tRunContext::tParsedExpression* parsed = nullptr;
    switch (d.kind) {
    case tDecodedKind::BlockEnd:
        // A do-while after a plain block's end reads a condition of any kind.
        d.quick = ctx.CodeAt(start + 1) == CmdDoWhile ? 2 : 1;
        if (d.quick == 1)
            d.quickForm = tQuickForm::BlockEnd;
        return d.quick == 1;
    case tDecodedKind::Call:
        d.quick = 1;
        d.quickForm = tQuickForm::Call;
        return true;
    case tDecodedKind::Assign: {
        const auto& cache = ctx.parsedExpressions[d.singleTerm ? 1 : 0];
        parsed = size_t(d.value) < cache.size() ? cache[size_t(d.value)].get() : nullptr;
        break;
    }
    case tDecodedKind::While:
    case tDecodedKind::If: {
        const auto& cache = ctx.parsedExpressions[0];
        parsed = size_t(start + 1) < cache.size() ? cache[size_t(start + 1)].get() : nullptr;
        break;
    }
    case tDecodedKind::Unknown:
    case tDecodedKind::LongWay: return false;
    }
    if (!parsed || !parsed->compiled.Ready()) {
        // An expression evaluated twice and still not compiled stays a tree.
        if (parsed && parsed->evaluations >= 2)
            d.quick = 2;
        return false;
    }
    d.quick = parsed->compiled.Plain() ? 1 : 2;
    if (d.quick != 1)
        return false;
    d.plain = &parsed->compiled;
    d.plainEnd = parsed->end;
    if (d.kind == tDecodedKind::Assign && d.drawer && d.ref.access == tVariableAccess::Slot &&
        d.ref.type == tSymbolType::Integer && d.ref.number >= 1 && d.ref.number <= tVariableBlock::Numbers &&
        (d.op == OpAssign || d.op == OpIncrease || d.op == OpDecrease)) {
        d.quickForm = tQuickForm::IntegerStore;
        const tNumber c = d.plain->IsConstant() ? d.plain->Constant() : tNumber{0.5, ValueReal};
        if (c.kind == ValueInteger && c.number >= -2147483648.0 && c.number < 2147483648.0 &&
            c.number == std::trunc(c.number)) {
            d.quickForm = tQuickForm::IntegerStep;
            d.step = int32_t(c.number);
        }
    }
    if (d.kind == tDecodedKind::While && d.block && d.after >= 0 && d.plainEnd == d.after)
        d.quickForm = tQuickForm::LoopHead;
    return true;
}

// The quick loop's own state: the cursor and the statement count are kept here while its
// shorter ways run, and handed to the run (`Hand`) before anything else reads them.
struct tQuickRun {
    tRunContext& ctx;
    int pos;
    int64_t statements;
    void Hand() const
    {
        ctx.pos = pos;
        ctx.statements = statements;
    }
    void Take() { pos = ctx.pos; }
};

// A while loop's head whose frame is on top, by the quick loop's shorter way when its
// condition compares two whole operands; true when that way entered the body, leaving the
// loop's frame on top.
[[gnu::always_inline]] inline bool QuickLoopPass(tQuickRun& q, const tDecodedStatement& d, int start)
{
    tRunContext& ctx = q.ctx;
    if (d.plain->IsWholeComparison()) [[likely]] {
        q.pos = d.plainEnd;
        ctx.errors.code = RunErrorWrongCondition;
        if (d.plain->WholeHolds(ctx.errors)) {
            q.pos = d.body + 1;
            tBlockFrame& top = ctx.stacks.blocks.Top();
            top.resume = q.pos;
            top.statementEnd = -1;
            return true;
        }
        q.Hand();
        ContinueLoop(ctx, false);
        q.Take();
        return false;
    }
    q.Hand();
    LoopPass(ctx, d, start);
    q.Take();
    return false;
}

// Reads the statements of a trace from `pos` up to a block end (`end` −1) or up to a
// helper's `end`, as the quick loop fetches them: 1 read, 0 not all told yet, −1 never.
int ReadTrace(tRunContext& ctx, tLoopTrace& trace, int pos, int end)
{
    const int count = int(ctx.decoded.size());
    const auto add = [&trace](int start, tLoopTrace::tStep step) {
        if (trace.count == tLoopTrace::MaxSteps)
            return false;
        trace.starts[trace.count] = start;
        trace.steps[trace.count++] = step;
        return true;
    };
    for (;;) {
        if (end >= 0 && pos >= end)
            return pos == end && add(end, tLoopTrace::tStep::Return) ? 1 : -1;
        if (pos < 0 || pos >= count || size_t(pos) >= ctx.steppedOver.size())
            return -1;
        const int8_t over = ctx.steppedOver[size_t(pos)];
        if (over == 1) {
            ++pos;
            continue;
        }
        const tDecodedStatement& s = ctx.decoded[size_t(pos)];
        if (over < 0 || (s.quick == 0 && s.kind != tDecodedKind::LongWay))
            return 0;
        if (s.quick != 1)
            return -1;
        switch (s.quickForm) {
        case tQuickForm::BlockEnd:
            if (end >= 0)
                return -1;
            trace.blockEnd = pos;
            return 1;
        case tQuickForm::IntegerStep:
        case tQuickForm::IntegerStore:
            // A value of another kind would leave every pass to the quick loop.
            if ((s.quickForm == tQuickForm::IntegerStore && !s.plain->IsWhole()) ||
                !add(pos, tLoopTrace::tStep::Statement))
                return -1;
            pos = s.plainEnd;
            break;
        case tQuickForm::Call: {
            // A helper called by the loop, not by another helper.
            if (end >= 0 || !add(pos, tLoopTrace::tStep::Call))
                return -1;
            const tRunContext::tHelperEntry& helper = ctx.helperLabels[size_t(s.helper)];
            if (const int read = ReadTrace(ctx, trace, helper.body, helper.end); read != 1)
                return read;
            pos = s.after;
            break;
        }
        case tQuickForm::Decoded:
        case tQuickForm::LoopHead: return -1;
        }
    }
}

// Tells the trace of the loop whose head `d` is. Untold statements or line ends leave it
// untold for a later pass, a limited number of times.
int32_t TellTrace(tRunContext& ctx, tDecodedStatement& d)
{
    if (!d.plain->IsWholeComparison())
        return -1;
    tLoopTrace trace;
    const int read = ReadTrace(ctx, trace, d.body + 1, -1);
    if (read == 0)
        return ++d.traceTries < tDecodedStatement::MaxTraceTries ? 0 : -1;
    if (read < 0)
        return -1;
    trace.statements = 2;
    for (int k = 0; k < trace.count; ++k) {
        if (trace.steps[k] == tLoopTrace::tStep::Return)
            ++trace.returns;
        else
            ++trace.statements;
    }
    ctx.loopTraces.push_back(trace);
    return int32_t(ctx.loopTraces.size());
}

// Where a traced pass stops at the statement of step `k` that it cannot run, after
// `passes` whole passes: the quick loop goes on just before that statement, with the run
// as the steps before it leave it, inside the helper whose call has not returned yet.
bool LeaveTrace(tQuickRun& q, const tLoopTrace& trace, int k, int64_t passes, int64_t& offset)
{
    tRunContext& ctx = q.ctx;
    q.statements += passes * trace.statements;
    offset += passes * trace.returns;
    if (passes > 0)
        ctx.forContinuing = false;
    int inside = -1;
    for (int j = 0; j < k; ++j) {
        if (trace.steps[j] == tLoopTrace::tStep::Call)
            inside = j;
        else if (trace.steps[j] == tLoopTrace::tStep::Return)
            inside = -1;
    }
    for (int j = 0; j < k; ++j) {
        const int start = trace.starts[j];
        switch (trace.steps[j]) {
        case tLoopTrace::tStep::Statement:
            ++q.statements;
            ctx.statementStart = start;
            ctx.errors.code = RunErrorUnexpected;
            break;
        case tLoopTrace::tStep::Call:
            ++q.statements;
            if (j == inside) {
                q.Hand();
                DecodedCall(ctx, ctx.decoded[size_t(start)], start);
            } else {
                // What the call left once its helper has returned.
                ctx.statementStart = start;
                if (ctx.decoded[size_t(start)].singleTerm)
                    ctx.errors.code = RunErrorUnexpected;
            }
            break;
        case tLoopTrace::tStep::Return: ++offset; break;
        }
    }
    q.pos = trace.starts[k];
    return true;
}

// Where the quick loop stands: its cursor, its statement count and its offset of steps.
struct tQuickStand {
    int pos;
    int64_t statements;
    int64_t offset;
};

// The passes of a loop whose head at `headStart` has just entered its body with the loop's
// frame on top: when the block end would run the head again at once (see the block end in
// the quick loop), whole passes (the body, its block end, the head again) while the run
// has room for one, each as the quick loop would run it step by step. A helper's return
// is a step that counts no statement, which `offset` counts as the quick loop does. True
// while the loop is in its body again (as after its head entered it); false when it was
// left. A statement that cannot be run here (its result would not fit, or its value needs
// the general operator) is left to the quick loop, which goes on just before it, inside
// the helper that holds it.
bool Passes(tQuickRun& q, tDecodedStatement& head, int headStart, int steps, int64_t limit, int64_t& offset,
            int fetchEnd, int floor)
{
    tRunContext& ctx = q.ctx;
    if (head.trace == 0)
        head.trace = TellTrace(ctx, head);
    if (head.trace <= 0)
        return true;
    const tLoopTrace& trace = ctx.loopTraces[size_t(head.trace - 1)];
    const auto& blocks = ctx.stacks.blocks;
    const int depth = blocks.Depth();
    if (unsigned(trace.blockEnd) >= unsigned(fetchEnd) || depth <= floor ||
        (depth >= 2 && blocks.At(depth - 2).statementEnd == headStart) ||
        blocks.Top().kind != tBlockKind::RepeatedStatement || blocks.Top().count != 0 ||
        (trace.returns > 0 && ctx.stacks.helpers.Depth() + 1 >= MaxHelperCalls))
        return true;
    // The body's statements as the passes need them, apart from the run's tables (calls and
    // returns change nothing that a whole pass leaves): an increase by a number written
    // out, a number written out stored, or a compiled value; and the statement's step.
    struct tBodyStatement {
        enum class tWay : uint8_t { Add, Set, Store } way;
        int8_t step;
        tElementCode op;
        int32_t number;
        int32_t value;
        int64_t delta;
        const tCompiledExpression* compiled;
    };
    tBodyStatement body[tLoopTrace::MaxSteps];
    int count = 0;
    for (int k = 0; k < trace.count; ++k) {
        if (trace.steps[k] != tLoopTrace::tStep::Statement)
            continue;
        const tDecodedStatement& s = ctx.decoded[size_t(trace.starts[k])];
        tBodyStatement& t = body[count++];
        t = {tBodyStatement::tWay::Store, int8_t(k), s.op, s.ref.number, s.step, 0, s.plain};
        if (s.quickForm == tQuickForm::IntegerStep) {
            t.way = s.op == OpAssign ? tBodyStatement::tWay::Set : tBodyStatement::tWay::Add;
            t.delta = s.op == OpDecrease ? -int64_t(s.step) : int64_t(s.step);
        }
    }
    // The passes there is room for: each ends where the quick loop would stop after it, if
    // it would, by the statement limit or by the steps it may take.
    const int64_t passStatements = trace.statements;
    const int64_t passReturns = trace.returns;
    const int64_t first = q.statements;
    const int64_t passes =
        std::min((limit - first) / passStatements, (steps - offset - first) / (passStatements + passReturns));
    if (passes <= 0)
        return true;
    const tCompiledExpression& condition = *head.plain;
    tVariableBlock& drawers = ctx.drawers;
    // The head's condition and the body's values leave the run's last number at 0, where
    // the head that entered the body left it.
    for (int64_t pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < count; ++i) {
            const tBodyStatement& t = body[i];
            double value;
            bool done;
            switch (t.way) {
            case tBodyStatement::tWay::Add: done = drawers.AddToIntegerSlot(t.number, t.delta); break;
            case tBodyStatement::tWay::Set: done = drawers.StepIntegerSlot(t.number, OpAssign, t.value); break;
            default: done = t.compiled->WholeValue(value) && drawers.ChangeIntegerSlot(t.number, t.op, value); break;
            }
            if (!done) [[unlikely]]
                return LeaveTrace(q, trace, t.step, pass, offset);
        }
        if (!condition.WholeComparison()) {
            // The loop is left as the fused head leaves it.
            q.statements = first + (pass + 1) * passStatements;
            offset += (pass + 1) * passReturns;
            ctx.forContinuing = false;
            ctx.statementStart = headStart;
            ctx.errors.code = RunErrorWrongCondition;
            tBlockFrame& top = ctx.stacks.blocks.Top();
            top.resume = headStart;
            top.statementEnd = -1;
            q.pos = head.plainEnd;
            q.Hand();
            ContinueLoop(ctx, false);
            q.Take();
            return false;
        }
    }
    q.statements = first + passes * passStatements;
    offset += passes * passReturns;
    ctx.forContinuing = false;
    ctx.statementStart = headStart;
    ctx.errors.code = RunErrorWrongCondition;
    return true;
}

// Passes for the quick loop, which keeps its own state where nothing else can reach it: it
// gives where it stands and takes back where the passes left it.
[[gnu::noinline]] bool TracedPasses(tRunContext& ctx, tQuickStand& stand, tDecodedStatement& head, int headStart,
                                    int steps, int64_t limit, int fetchEnd, int floor)
{
    tQuickRun q{ctx, stand.pos, stand.statements};
    const bool inBody = Passes(q, head, headStart, steps, limit, stand.offset, fetchEnd, floor);
    stand.pos = q.pos;
    stand.statements = q.statements;
    return inBody;
}

inline int FetchEnd(const tRunContext& ctx, int decodedCount)
{
    return std::min(ctx.routineEnd, decodedCount);
}

inline int Floor(const tRunContext& ctx)
{
    return ctx.stacks.helpers.Empty() ? 0 : ctx.stacks.helpers.Top().blockDepth;
}

inline int TopEnd(const tRunStack<tBlockFrame>& blocks)
{
    return blocks.Empty() ? -2 : blocks.Top().statementEnd;
}

}  // namespace

// The quick loop. Most statements run by their decoded forms; an integer drawer changed by
// a number written out and a while loop's head have shorter ways of their own, and a block
// end that sends a loop back to its head runs the head at once when the loop has room for
// it, keeping the loop's frame for the new pass instead of dropping it and pushing an equal
// one.
void QuickFetches(tRunContext& ctx, int& step, int steps, int64_t limit)
{
    // A switch whose case runs is looked at by every fetch; no statement of this loop opens
    // one, so without one now there is none until the loop stops.
    if (!ctx.stacks.switches.Empty())
        return;
    const int decodedCount = int(ctx.decoded.size());
    tDecodedStatement* const decoded = ctx.decoded.data();
    auto& blocks = ctx.stacks.blocks;
    tQuickRun q{ctx, ctx.pos, ctx.statements};
    // What a fetch looks at, told again whenever a statement may have changed it: where the
    // routine ends (within the decoded table), and where the top block frame's single
    // repeated statement ends (−2 without a frame).
    int fetchEnd = FetchEnd(ctx, decodedCount);
    int topEnd = TopEnd(blocks);
    // The block frames below this depth belong to the routines that called this one.
    int floor = Floor(ctx);
    // Each statement run here is one step of the driver; the driver's other steps (the end
    // of a pass, a helper's return) count no statement. So the steps done are the
    // statements counted plus `offset`, and the loop stops when the count reaches `stop`:
    // all steps done, or the statement limit reached.
    if (step >= steps)
        return;
    int64_t offset = step - q.statements;
    int64_t stop = std::min(steps - offset, limit);
    try {
        for (;;) {
            // What the driver's step sets before each fetch.
            ctx.errorPosition = -1;
            int start = q.pos;
            // The commonest fetch: blanks and line ends stepped over up to a statement that
            // runs here already. Statements are decoded only where fetches stop, so none is
            // a blank; the end of a single repeated statement goes the way below.
            tDecodedStatement* d = nullptr;
            if (unsigned(start) < unsigned(fetchEnd) && start != topEnd && decoded[start].quick == 1) [[likely]] {
                d = &decoded[start];
            } else {
                while (unsigned(start) < unsigned(fetchEnd) && start != topEnd) {
                    if (decoded[start].quick == 1) {
                        d = &decoded[start];
                        break;
                    }
                    if (!ctx.SteppedOver(start))
                        break;
                    q.pos = ++start;
                }
            }
            if (!d) {
                ctx.statementStart = start;
                q.Hand();
                for (;;) {
                    if (!blocks.Empty() && blocks.Top().statementEnd == start && start >= 0 &&
                        statements::OwnTopFrame(ctx)) {
                        start = -1;
                        break;
                    }
                    if (start >= ctx.routineEnd || !ctx.SteppedOver(start))
                        break;
                    ctx.pos = ++start;
                }
                q.Take();
                if (start < 0 || start >= ctx.routineEnd) {
                    if (start < 0) {
                        // The end of a pass of a single repeated statement: a plain block's
                        // do-while reads a condition of any kind, so that goes the long way.
                        if (blocks.Top().kind == tBlockKind::PlainBlock)
                            break;
                    } else {
                        // The end of a helper called by a statement: back to the caller. A
                        // block left open there is an error, which the long way raises.
                        if (ctx.stacks.helpers.Empty())
                            break;
                        const tHelperFrame& frame = ctx.stacks.helpers.Top();
                        if (frame.fromExpression || blocks.Depth() != frame.blockDepth)
                            break;
                    }
                    // A step of the driver that counts no statement.
                    ++offset;
                    if (start < 0)
                        statements::EndBlock(ctx, ctx.pos);
                    else
                        PopHelper(ctx);
                    q.Take();
                    fetchEnd = FetchEnd(ctx, decodedCount);
                    floor = Floor(ctx);
                    topEnd = TopEnd(blocks);
                    stop = std::min(steps - offset, limit);
                    if (q.statements >= stop)
                        break;
                    continue;
                }
                if (start >= decodedCount)
                    break;
                d = &decoded[start];
                if (d->quick != 1 && !Quick(ctx, *d, start))
                    break;
            }
            ++q.statements;
            ctx.statementStart = start;
            switch (d->quickForm) {
            case tQuickForm::IntegerStep: {
                q.pos = d->plainEnd;
                ctx.errors.code = RunErrorUnexpected;
                if (!ctx.drawers.StepIntegerSlot(d->ref.number, d->op, d->step)) [[unlikely]] {
                    q.Hand();
                    StoreEvaluated(ctx, *d, start, d->plain->Constant());
                    q.Take();
                    break;
                }
                // A counting step is most often the last statement of a loop's body: the
                // block end after it, past line ends told already, is fetched here at once,
                // as the fetch above would fetch it.
                if (q.statements >= stop)
                    break;
                int next = q.pos;
                while (unsigned(next) < unsigned(fetchEnd) && next != topEnd) {
                    if (decoded[next].quick == 1) {
                        if (decoded[next].quickForm != tQuickForm::BlockEnd)
                            break;
                        ctx.errorPosition = -1;
                        start = next;
                        ++q.statements;
                        ctx.statementStart = start;
                        goto blockEnd;
                    }
                    if (ctx.steppedOver[size_t(next)] != 1)
                        break;
                    q.pos = ++next;
                }
                break;
            }
            case tQuickForm::LoopHead:
                q.Hand();
                PushLoopFrame(ctx, start);
                if (QuickLoopPass(q, *d, start)) {
                    if (d->trace >= 0) {
                        tQuickStand stand{q.pos, q.statements, offset};
                        const bool inBody = TracedPasses(ctx, stand, *d, start, steps, limit, fetchEnd, floor);
                        q.pos = stand.pos;
                        q.statements = stand.statements;
                        offset = stand.offset;
                        stop = std::min(steps - offset, limit);
                        if (!inBody) {
                            topEnd = TopEnd(blocks);
                            break;
                        }
                    }
                    // In the body, or in a helper it calls.
                    fetchEnd = FetchEnd(ctx, decodedCount);
                    floor = Floor(ctx);
                    topEnd = TopEnd(blocks);
                    break;
                }
                // Only the block frames change here.
                topEnd = TopEnd(blocks);
                break;
            case tQuickForm::BlockEnd:
            blockEnd: {
                // The end of a while loop's body, the commonest, as DecodedBlockEnd does it.
                const int depth = blocks.Depth();
                tBlockFrame* top = depth > floor ? &blocks.Top() : nullptr;
                if (top && top->kind == tBlockKind::RepeatedStatement && top->count == 0) {
                    const int head = top->head;
                    q.pos = head;
                    ctx.forContinuing = false;
                    // The head is fetched next as the frame below would let it be fetched.
                    // Only a statement told quick has a quick form other than Decoded.
                    if (unsigned(head) < unsigned(fetchEnd) && q.statements < stop &&
                        decoded[head].quickForm == tQuickForm::LoopHead &&
                        (depth < 2 || blocks.At(depth - 2).statementEnd != head)) {
                        ctx.errorPosition = -1;
                        ctx.statementStart = head;
                        ++q.statements;
                        top->resume = head;
                        top->statementEnd = -1;
                        // The same as for a loop's head above; the quick loop's own state
                        // stays where only it can reach it.
                        bool inBody = QuickLoopPass(q, decoded[head], head);
                        if (inBody && decoded[head].trace >= 0) {
                            tQuickStand stand{q.pos, q.statements, offset};
                            inBody = TracedPasses(ctx, stand, decoded[head], head, steps, limit, fetchEnd, floor);
                            q.pos = stand.pos;
                            q.statements = stand.statements;
                            offset = stand.offset;
                            stop = std::min(steps - offset, limit);
                        }
                        if (inBody) {
                            // Into the body again under the loop's own frame, or into a
                            // helper it calls.
                            fetchEnd = FetchEnd(ctx, decodedCount);
                            floor = Floor(ctx);
                            topEnd = TopEnd(blocks);
                            break;
                        }
                    } else {
                        blocks.Pop();
                    }
                } else if (top && top->kind == tBlockKind::ConditionalBlock && top->count == 1) {
                    // The end of a block entered by a true condition: its frame goes.
                    q.pos = start + 1;
                    blocks.Pop();
                } else {
                    q.Hand();
                    DecodedBlockEnd(ctx, start);
                    q.Take();
                }
                topEnd = TopEnd(blocks);
                break;
            }
            case tQuickForm::IntegerStore: {
                double value;
                if (d->plain->WholeValue(value)) {
                    // As DecodedAssignment evaluates and stores it.
                    ctx.errors.code = RunErrorUnexpected;
                    ctx.errors.lastNumber = 0;
                    q.pos = d->plainEnd;
                    if (!ctx.drawers.ChangeIntegerSlot(d->ref.number, d->op, value)) [[unlikely]] {
                        q.Hand();
                        StoreEvaluated(ctx, *d, start, {value, ValueInteger});
                        q.Take();
                    }
                    break;
                }
                q.Hand();
                DecodedAssignment(ctx, *d, start);
                q.Take();
                break;
            }
            case tQuickForm::Call:
            case tQuickForm::Decoded:
                q.Hand();
                if (!RunDecoded(ctx, *d, start)) {
                    // Left to the long way, which counts it.
                    --q.statements;
                    ctx.statements = q.statements;
                    step = int(q.statements + offset);
                    return;
                }
                q.Take();
                fetchEnd = FetchEnd(ctx, decodedCount);
                floor = Floor(ctx);
                topEnd = TopEnd(blocks);
                break;
            }
            if (q.statements >= stop)
                break;
        }
    } catch (...) {
        // What threw was handed the cursor; the step it was in is not done (the steps that
        // count no statement add theirs to `offset` before they start).
        ctx.statements = q.statements;
        step = int(q.statements + offset - 1);
        throw;
    }
    q.Hand();
    step = int(q.statements + offset);
}

}  // namespace kortie::runtime
