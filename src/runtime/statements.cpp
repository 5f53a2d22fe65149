// The statement at the cursor told apart and handed to the function named after it (the
// statements themselves live in the statements_*.cpp files); helper calls and returns; the
// driver's fetch; measuring where a statement ends; and the checking walk. Telling apart
// never moves the cursor, so every form reads its statement from the first element.
#include "runtime/statements.h"

#include "base/text.h"
#include "language/helper_labels.h"
#include "language/run_errors.h"
#include "runtime/animation.h"
#include "runtime/conditions.h"
#include "runtime/drawing.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/statements_internal.h"
#include "runtime/text_output.h"
#include "runtime/transfer.h"
#include "runtime/variables_store.h"

#include <algorithm>

namespace kortie::runtime {

using namespace language;
using namespace statements;

namespace {

// ---- helpers ----

// The number of elements a helper label takes: a number written with digits, or one element.
int LabelLength(const tRunContext& ctx, int position)
{
    if (!IsDigitLike(ctx.CodeAt(position)))
        return 1;
    tRunErrors errors;
    const tDigitNumber n = ReadDigitNumber(ctx.program.Elements().first(size_t(ctx.scanEnd)), position, errors);
    return std::max(n.used, 1);
}

// The label a call names, read as a value at the cursor.
tHelperLabel ReadCallLabel(tRunContext& ctx)
{
    tHelperLabel label;
    const tElementCode code = ctx.Code();
    if (IsItemCode(code)) {
        ++ctx.pos;
        label.kind = tHelperLabel::tKind::Item;
        label.item = code;
        return label;
    }
    if (StartsString(ctx)) {
        label.kind = tHelperLabel::tKind::String;
        label.text = ReadString(ctx, true).value_or(QByteArray());
        return label;
    }
    const int start = ctx.pos;
    const tNumberRead n = ReadNumber(ctx, false, true);
    if (n.result == NumberNone) {
        if (ctx.evaluating)
            ctx.RaiseAt(start, tErrorKind::Program, TextWrongExpression);
        if (ctx.pos == start)
            ++ctx.pos;
        return label;
    }
    label.kind = n.result == NumberReal ? tHelperLabel::tKind::Real : tHelperLabel::tKind::Integer;
    label.number = n.result == NumberReal ? n.value.number : std::trunc(n.value.number);
    return label;
}

// The basket assignments in parentheses after a call, into the new helper's baskets.
void ReadBasketAssignments(tRunContext& ctx, tVariableBlock* baskets)
{
    if (ctx.Code() != ElOpenParenthesis || !IsVariableSymbol(ctx.CodeAt(ctx.pos + 1)))
        return;
    ++ctx.pos;
    do {
        const tElementCode code = ctx.Code();
        if (!IsVariableSymbol(code))
            break;
        const int position = ctx.pos;
        // The key or indices of the target are read in the caller's scope.
        tTarget t = ReadTarget(ctx);
        const tElementCode op = ReadAssignmentOperator(ctx);
        if (op == 0 && ctx.evaluating)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorUnexpected);
        tVariableBlock& block = SymbolKindOf(world::BankOf(code)) == tSymbolKind::Basket || !ctx.evaluating
                                    ? *baskets
                                    : VariableBlockOf(ctx, code, position);
        if (StartsString(ctx)) {
            const QByteArray s = ReadString(ctx).value_or(QByteArray());
            if (ctx.evaluating)
                block.AssignString(t.ref, op, s, ctx.errors);
        } else {
            const tNumberRead n = ReadNumber(ctx);
            if (ctx.evaluating)
                block.AssignNumber(t.ref, op, n.value, ctx.errors);
        }
    } while (ctx.Expect(ElComma));
    if (!ctx.Expect(ElCloseParenthesis) && ctx.evaluating)
        ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
}

}  // namespace

int RoutineEnd(const tRunContext& ctx, int position)
{
    int i = position;
    while (i < ctx.program.Count() && ctx.program.At(i) != ElHelperDefinition)
        ++i;
    return i;
}

void PopHelper(tRunContext& ctx)
{
    const tHelperFrame& frame = ctx.stacks.helpers.Top();
    ctx.pos = frame.cursor;
    ctx.routineEnd = frame.routineEnd;
    if (frame.fromExpression) {
        ctx.expressionReturned = true;
        ctx.helperResult = frame.result;
    }
    ctx.stacks.helpers.Pop();
    ctx.ReleaseBaskets();
    while (!ctx.stacks.switches.Empty() && ctx.stacks.switches.Top().helperDepth > ctx.stacks.helpers.Depth())
        ctx.stacks.switches.Pop();
}

// The definition a call finds: the first, in program order, whose label answers it. The
// labels are read once per run.
const tRunContext::tHelperEntry* FindHelperDefinition(tRunContext& ctx, const tHelperLabel& label)
{
    if (!ctx.helperLabelsRead) {
        for (int marker : HelperDefinitions(ctx.program.Program())) {
            tRunContext::tHelperEntry entry{marker, {}, true};
            try {
                entry.label = ReadHelperLabel(ctx.program.Program(), marker + 1);
            } catch (const tError&) {
                entry.readable = false;
            }
            ctx.helperLabels.push_back(entry);
        }
        ctx.helperLabelsRead = true;
    }
    for (tRunContext::tHelperEntry& entry : ctx.helperLabels) {
        if (!entry.readable)
            ctx.RaiseAt(entry.marker + 1, tErrorKind::Syntax, TextWrongExpression);
        if (LabelMatches(entry.label, label)) {
            if (entry.body < 0) {
                entry.body = entry.marker + 1 + LabelLength(ctx, entry.marker + 1);
                entry.end = RoutineEnd(ctx, entry.body);
            }
            return &entry;
        }
    }
    return nullptr;
}

namespace {

// Whether the label that starts at `labelPosition` and ends at the cursor is an item code or
// one number term that never changes its value: a call with it names the same helper every time.
bool ConstantLabel(const tRunContext& ctx, int labelPosition, const tHelperLabel& label)
{
    if (label.kind == tHelperLabel::tKind::Item)
        return ctx.pos == labelPosition + 1;
    if (label.kind != tHelperLabel::tKind::Integer && label.kind != tHelperLabel::tKind::Real)
        return false;
    const size_t at = size_t(labelPosition);
    if (at >= ctx.constantTermEnd.size() || ctx.constantTermEnd[at] != ctx.pos)
        return false;
    const tRunContext::tParsedExpression* parsed = ctx.parsedExpressions[1][at].get();
    return parsed && parsed->end == ctx.pos;
}

}  // namespace

void CallHelper(tRunContext& ctx, int labelPosition, bool fromExpression)
{
    ctx.pos = labelPosition;
    const int callPosition = labelPosition - 1;
    const tHelperLabel label = ReadCallLabel(ctx);
    const int labelEnd = ctx.pos;
    // While measuring, the assignments go nowhere; they are only read.
    std::unique_ptr<tVariableBlock> baskets = ctx.evaluating ? ctx.NewBaskets() : std::make_unique<tVariableBlock>();
    ReadBasketAssignments(ctx, baskets.get());
    if (!ctx.evaluating)
        return;
    if (ctx.stacks.helpers.Depth() >= MaxHelperCalls)
        ctx.RaiseAt(callPosition, tErrorKind::Program, TextTooManyHelpers);
    const tRunContext::tHelperEntry* definition = FindHelperDefinition(ctx, label);
    if (!definition)
        ctx.RaiseAt(callPosition, tErrorKind::Program, TextHelperUndefined);
    // A call statement of a constant label without baskets runs decoded from the next time on.
    if (!fromExpression && ctx.pos == labelEnd && size_t(callPosition) < ctx.decoded.size() &&
        ctx.decoded[size_t(callPosition)].kind == tDecodedStatement::tKind::Unknown && ConstantLabel(ctx, labelPosition, label)) {
        tDecodedStatement& d = ctx.decoded[size_t(callPosition)];
        d.kind = tDecodedStatement::tKind::Call;
        d.after = labelEnd;
        d.singleTerm = label.kind != tHelperLabel::tKind::Item;
        d.helper = int32_t(definition - ctx.helperLabels.data());
    }
    tHelperFrame frame;
    frame.cursor = ctx.pos;
    frame.routineEnd = ctx.routineEnd;
    frame.blockDepth = ctx.stacks.blocks.Depth();
    frame.switchDepth = ctx.stacks.switches.Depth();
    frame.fromExpression = fromExpression;
    ctx.stacks.helpers.Push(frame, ctx.errors);
    ctx.baskets.push_back(std::move(baskets));
    ctx.pos = definition->body;
    ctx.routineEnd = definition->end;
}

namespace {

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
    std::unique_ptr<tVariableBlock> baskets = ctx.NewBaskets();
    if (ctx.stacks.helpers.Depth() >= MaxHelperCalls)
        ctx.RaiseAt(start, tErrorKind::Program, TextTooManyHelpers);
    const tRunContext::tHelperEntry& definition = ctx.helperLabels[size_t(d.helper)];
    tHelperFrame frame;
    frame.cursor = ctx.pos;
    frame.routineEnd = ctx.routineEnd;
    frame.blockDepth = ctx.stacks.blocks.Depth();
    frame.switchDepth = ctx.stacks.switches.Depth();
    ctx.stacks.helpers.Push(frame, ctx.errors);
    ctx.baskets.push_back(std::move(baskets));
    ctx.pos = definition.body;
    ctx.routineEnd = definition.end;
    return true;
}

}  // namespace

int StatementEndAt(tRunContext& ctx, int position)
{
    if (position >= 0 && position < int(ctx.statementEnd.size()) && ctx.statementEnd[size_t(position)] >= 0)
        return ctx.statementEnd[size_t(position)];
    const int saved = ctx.pos;
    const int errorPosition = ctx.errorPosition;
    int end = position + 1;
    {
        tMeasureScope measuring(ctx);
        ctx.pos = position;
        try {
            Statement(ctx);
        } catch (...) {
            ctx.pos = saved;  // the error's own position stays for the message
            throw;
        }
        end = std::max(ctx.pos, end);
    }
    ctx.errorPosition = errorPosition;
    ctx.pos = saved;
    if (position >= 0 && position < int(ctx.statementEnd.size()))
        ctx.statementEnd[size_t(position)] = end;
    return end;
}

void SkipStatement(tRunContext& ctx)
{
    ctx.SkipSpaces();
    if (ctx.AtEnd())
        return;
    ctx.pos = StatementEndAt(ctx, ctx.pos);
}

namespace statements {
namespace {

void StatementBody(tRunContext& ctx);

// What the statement at the cursor is, by its first element and, for a few elements, by
// what follows it.
enum class tForm : uint8_t {
    PrefixedItem,  // minus or the transparency element before an item
    Item,          // an item to conjure
    Symbol,        // a variable or part symbol: an assignment, or a number standing alone
    TextOutput,    // a literal, string, time or date written at the output cursor
    Store,         // the store element: its statement, or the rest of this list
    Repetition,    // a count, a wait time, or a number standing alone
    KeyItem,       // an item of the key bank to conjure
    CommentEnd,    // the end of a block comment that never began
    Command,       // a command, told apart by its code
};

// Value elements that are also statements of their own.
bool IsValueStatement(const tRunContext& ctx, tElementCode code, int start)
{
    return code == CmdStopwatch || code == CmdHelperValue || code == CmdHelperValue2 || code == CmdHelperValue3 ||
           code == CmdEscExit || code == CmdErrorNumber || code == CmdPixel ||
           (code == CmdDirection && ctx.CodeAt(start + 1) != CmdWizardX && ctx.CodeAt(start + 1) != CmdWizardY);
}

// The form of the statement at the cursor; with `storeDeclined` the store element's own
// statement is ruled out.
tForm Classify(tRunContext& ctx, int start, bool storeDeclined)
{
    const tElementCode code = ctx.Code();
    if ((code == OpMinus || code == CmdTransparent) &&
        (IsItemCode(ctx.CodeAt(start + 1)) || ctx.CodeAt(start + 1) == CmdAnyItem))
        return tForm::PrefixedItem;
    if (IsItemCode(code))
        return tForm::Item;
    if (IsVariableSymbol(code) || IsTwoPart(code) || IsFourPart(code))
        return tForm::Symbol;
    if (code == CmdTime || code == ElTimeSeparator || code == CmdDate || code == ElDateSeparator ||
        code == ElDateTime)
        return tForm::TextOutput;
    if (code == ElStore && !storeDeclined)
        return tForm::Store;
    if (!IsValueStatement(ctx, code, start) && (InfinityLength(ctx, start) || StartsNumber(ctx)))
        return tForm::Repetition;
    if (world::BankOf(code) == KeyBank && code > 0)
        return tForm::KeyItem;
    if ((IsLiteral(code) && !IsColourLiteral(code, ctx.program.Texts())) || StartsString(ctx) ||
        code == CmdFormat || code == CmdFont)
        return tForm::TextOutput;
    if (code == ElBlockCommentEnd)
        return tForm::CommentEnd;
    return tForm::Command;
}

// The form of the statement at `start` (the cursor), told once per position and kept for
// the run: until a store element declines, Classify reads nothing but the program's
// elements (their codes, their tokens and the literals' texts). What a declined store
// element's statement is gets told apart again each time.
tForm FormAt(tRunContext& ctx, int start)
{
    if (start < 0 || start >= int(ctx.statementForm.size())) [[unlikely]]
        return Classify(ctx, start, false);
    uint8_t& known = ctx.statementForm[size_t(start)];
    if (known == 0)
        known = uint8_t(uint8_t(Classify(ctx, start, false)) + 1);
    return tForm(known - 1);
}

// A command: the cursor steps past its element and the function named after it reads the rest.
void Command(tRunContext& ctx, tElementCode code, int start, const tToken& token)
{
    ++ctx.pos;
    switch (code) {
    case CmdStep: return Step(ctx);
    case CmdTurnLeft: return TurnLeft(ctx);
    case CmdTurnRight: return TurnRight(ctx);
    case CmdEast: case CmdSouth: case CmdWest: case CmdNorth: return TurnTo(ctx, code);
    case CmdHide: return Hide(ctx);
    case CmdShow: return Show(ctx);
    case CmdCloud: case CmdNoCloud: return Cloud(ctx, code == CmdCloud);
    case CmdSpeed: return Speed(ctx);
    case CmdStopwatch: return Stopwatch(ctx, false, false);
    case CmdPressed: return Pressed(ctx, start);
    case CmdReadKey: case CmdPeekKey: return ReadEvents(ctx, code == CmdReadKey);
    case CmdWaitKey: return WaitForKey(ctx);
    case CmdClearKeys: return ClearKeys(ctx);
    case CmdEllipse: case CmdRectangle: case CmdLine: case CmdPixel: case CmdFill: case CmdSpray:
        return ShapeCommand(ctx, code, start);
    case CmdFreeze: return GraphicsOutputCommand(ctx, start);
    case CmdScreen: case CmdPicture: case CmdBuildScene: return TransferCommand(ctx, code, start);
    case CmdCursor: return OutputCursorCommand(ctx, start);
    case CmdPointer: return Pointer(ctx);
    case CmdDirection: return Direction(ctx);
    case CmdWizard: return WizardState(ctx);
    case CmdAnimated: return AnimatedItemStatement(ctx, start);
    case CmdAnyItem: return AnyItem(ctx, start);
    case CmdIf: return If(ctx);
    case CmdElse: return Else(ctx, start);
    case CmdWhile: return While(ctx);
    case CmdFor: return For(ctx);
    case ElBlockBegin: return BlockBegin(ctx);
    case ElBlockEnd: return BlockEnd(ctx, start);
    case CmdBreak: return Break(ctx);
    case CmdExit: return Exit(ctx);
    case ElHelperCall: return CallHelper(ctx, ctx.pos, false);
    case ElHelperDefinition: return HelperDefinition(ctx, start);
    case CmdBeep: return Beep(ctx);
    case CmdWave: case CmdMidi: case CmdCdTrack: case CmdVideo: return Media(ctx, code, start, 1);
    case CmdWait: return Wait(ctx, start);
    case CmdErrorNumber: return ErrorNumber(ctx);
    case CmdNoKeys: return NoKeys(ctx);
    case CmdEscExit: return EscExit(ctx);
    case CmdXorMode: return XorMode(ctx);
    case CmdTransparent: return Transparent(ctx);
    case CmdSceneItems: return SceneItems(ctx, start);
    case CmdHelperValue: case CmdHelperValue2: case CmdHelperValue3: return HelperValue(ctx, start);
    case ElLineEnd: case ElLineSplit: case ElEmpty: case ElLiteralPlaceholder: return;
    case ElFile: return Files(ctx, start, token);
    case CmdFolder: return Folder(ctx, start);
    default: return NotAvailableOrUnexpected(ctx, code, start, token);
    }
}

// The statement of the given form at `start`.
void Dispatch(tRunContext& ctx, tForm form, int start, const tToken& token)
{
    const tElementCode code = ctx.Code();
    switch (form) {
    case tForm::PrefixedItem:
        ++ctx.pos;
        return StatementBody(ctx);  // "- tree" stays one statement in the log
    case tForm::Item:
        ++ctx.pos;
        return Conjure(ctx, code, PrefixTransparency(ctx, start), start);
    case tForm::Symbol: return SymbolStatement(ctx, start, token);
    case tForm::TextOutput: return TextOutputStatement(ctx, start);
    case tForm::Store:
        if (StoreStatement(ctx))
            return;
        return Dispatch(ctx, Classify(ctx, start, true), start, token);
    case tForm::Repetition: return Repetition(ctx);
    case tForm::KeyItem:
        ++ctx.pos;
        return Conjure(ctx, code, ctx.drawSettings.transparencyOverride, start);
    case tForm::CommentEnd: return ctx.RaiseAt(start, tErrorKind::Syntax, TextMisplacedCommentEnd);
    case tForm::Command: return Command(ctx, code, start, token);
    }
}

using tDecodedKind = tDecodedStatement::tKind;

// A statement executed the long way so many times without being decoded stays the long way.
constexpr int MostDecodeAttempts = 4;

// ---- the decoded forms ----

void DecodedAssignment(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    ctx.statementStart = start;
    ctx.pos = d.value;
    ctx.errors.code = RunErrorUnexpected;
    tNumber value;
    bool none = false;
    const tRunContext::tParsedExpression* parsed = nullptr;
    const bool plain = d.plain && ctx.expressionDepth < MaxExpressionDepth;
    if (plain || (parsed = CompiledAt(ctx, d.value, d.singleTerm))) {
        value = plain ? EvaluatePlain(ctx, *d.plain, d.plainEnd) : EvaluateCompiled(ctx, *parsed);
        if (value.kind == ValueError)
            none = NumberRead(ctx, d.value, value.Value(), false).result == NumberNone;  // it may raise
        else
            none = value.kind == ValueNone;
    } else {
        const tNumberRead n = ReadNumber(ctx);
        value = tNumber(n.value);
        none = n.result == NumberNone;
    }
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

void DecodedWhile(tRunContext& ctx, const tDecodedStatement& d, int start)
{
    ctx.statementStart = start;
    tBlockFrame frame;
    frame.kind = tBlockKind::RepeatedStatement;
    frame.head = frame.resume = start;
    ctx.stacks.blocks.Push(frame, ctx.errors);
    const bool holds = DecodedCondition(ctx, d, start + 1);
    // A condition read whole is followed by the body decoded with it; a block is entered
    // as EnterBody enters it.
    if (holds && d.block && ctx.pos == d.after) {
        ctx.pos = d.body + 1;
        tBlockFrame& top = ctx.stacks.blocks.Top();
        top.resume = ctx.pos;
        top.statementEnd = -1;
        return;
    }
    ContinueLoop(ctx, holds);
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

// Runs the statement decoded at `start`; false when the long way must run it.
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

// After the long way has executed the statement at `start` of `form`: the control statements
// that need nothing of the run are decoded by their element; assignments and calls decoded
// themselves while they ran.
void Decode(tRunContext& ctx, tDecodedStatement& d, int start, tForm form)
{
    if (d.kind != tDecodedKind::Unknown)
        return;
    if (form == tForm::Command) {
        const tElementCode code = ctx.CodeAt(start);
        if (code == CmdWhile)
            d.kind = tDecodedKind::While;
        else if (code == CmdIf && ctx.CodeAt(start + 1) != CmdIf)
            d.kind = tDecodedKind::If;
        else if (code == ElBlockEnd)
            d.kind = tDecodedKind::BlockEnd;
        if (d.kind != tDecodedKind::Unknown) {
            // Where the condition ends when it is read whole, and the body after it.
            const size_t condition = size_t(start + 1);
            if (d.kind != tDecodedKind::BlockEnd && condition < ctx.parsedExpressions[0].size() &&
                ctx.parsedExpressions[0][condition]) {
                d.after = ctx.parsedExpressions[0][condition]->end;
                d.body = d.after;
                while (d.body < ctx.scanEnd && ctx.SteppedOver(d.body))
                    ++d.body;
                d.block = ctx.CodeAt(d.body) == ElBlockBegin;
            }
            return;
        }
    }
    if (++d.attempts >= MostDecodeAttempts)
        d.kind = tDecodedKind::LongWay;
}

// The statement at the cursor; `Statement` adds the statement log around it.
void StatementBody(tRunContext& ctx)
{
    const int start = ctx.pos;
    const bool decoding = ctx.evaluating && size_t(start) < ctx.decoded.size();
    if (decoding && ctx.decoded[size_t(start)].kind > tDecodedKind::LongWay &&
        RunDecoded(ctx, ctx.decoded[size_t(start)], start))
        return;
    ctx.statementStart = start;
    const tToken token = ctx.Scan();
    const tForm form = FormAt(ctx, start);
    Dispatch(ctx, form, start, token);
    if (decoding)
        Decode(ctx, ctx.decoded[size_t(start)], start, form);
}

}  // namespace
}  // namespace statements

void Statement(tRunContext& ctx)
{
    if (!ctx.statementLog) [[likely]] {
        statements::StatementBody(ctx);
        return;
    }
    const int start = ctx.pos;
    statements::StatementBody(ctx);
    ctx.statementLog->emplace_back(start, ctx.pos);
}

void FetchAndExecute(tRunContext& ctx)
{
    // The walking sound stops when the next statement comes; the same sound may then play
    // again. Nothing to do when the last sound was already the stop.
    if (ctx.sounds.LastPlayed() != world::SoundStopWalking)
        ctx.sounds.Play(world::SoundStopWalking);
    for (;;) {
        // The end of a pass through a single repeated statement, or of a loop's body. Only
        // a frame of the current routine ends one: the top frame when it is not a caller's.
        if (!ctx.stacks.blocks.Empty() && ctx.stacks.blocks.Top().statementEnd == ctx.pos && ctx.pos >= 0 &&
            OwnTopFrame(ctx)) {
            EndBlock(ctx, ctx.pos);
            return;
        }
        // A switch whose case ran is over when something other than a case follows.
        while (!ctx.stacks.switches.Empty()) {
            const tSwitchLevel level = ctx.stacks.switches.Top();
            if (level.helperDepth != ctx.stacks.helpers.Depth() || level.blockDepth != ctx.stacks.blocks.Depth())
                break;
            const int mark = ctx.pos;
            ctx.SkipBlanks();
            const bool caseFollows = !ctx.AtEnd() && IsCaseStart(ctx.Code());
            ctx.pos = mark;
            ctx.stacks.switches.Pop();
            if (caseFollows) {
                ctx.pos = mark;
                SkipCases(ctx);
                return;
            }
        }
        if (ctx.pos >= ctx.routineEnd) {
            if (!ctx.stacks.helpers.Empty()) {
                const tHelperFrame& frame = ctx.stacks.helpers.Top();
                if (ctx.stacks.blocks.Depth() != frame.blockDepth)
                    ctx.RaiseAt(ctx.stacks.blocks.Top().head, tErrorKind::Program, TextMissingBlockEnd);
                PopHelper(ctx);
                return;
            }
            if (!ctx.stacks.blocks.Empty() && !ctx.endedByExit)
                ctx.RaiseAt(ctx.stacks.blocks.Top().head, tErrorKind::Program, TextMissingBlockEnd);
            ctx.finished = true;
            return;
        }
        if (ctx.SteppedOver(ctx.pos)) {
            ++ctx.pos;
            continue;
        }
        break;
    }
    ++ctx.statements;
    // A decoded statement goes straight to its form; nothing logs the driver's statements.
    if (size_t(ctx.pos) < ctx.decoded.size() && !ctx.statementLog && ctx.evaluating) {
        const tDecodedStatement& d = ctx.decoded[size_t(ctx.pos)];
        if (d.kind > tDecodedStatement::tKind::LongWay && statements::RunDecoded(ctx, d, ctx.pos))
            return;
    }
    Statement(ctx);
}

namespace {

// Whether the decoded statement at `start` may run in the quick loop; told once its
// expression is compiled.
bool Quick(tRunContext& ctx, tDecodedStatement& d, int start)
{
    if (d.quick != 0) [[likely]]
        return d.quick == 1;
    const tRunContext::tParsedExpression* parsed = nullptr;
    switch (d.kind) {
    case tDecodedStatement::tKind::BlockEnd:
        // A do-while after a plain block's end reads a condition of any kind.
        d.quick = ctx.CodeAt(start + 1) == CmdDoWhile ? 2 : 1;
        return d.quick == 1;
    case tDecodedStatement::tKind::Call: d.quick = 1; return true;
    case tDecodedStatement::tKind::Assign: {
        const auto& cache = ctx.parsedExpressions[d.singleTerm ? 1 : 0];
        parsed = size_t(d.value) < cache.size() ? cache[size_t(d.value)].get() : nullptr;
        break;
    }
    case tDecodedStatement::tKind::While:
    case tDecodedStatement::tKind::If: {
        const auto& cache = ctx.parsedExpressions[0];
        parsed = size_t(start + 1) < cache.size() ? cache[size_t(start + 1)].get() : nullptr;
        break;
    }
    case tDecodedStatement::tKind::Unknown:
    case tDecodedStatement::tKind::LongWay: return false;
    }
    if (!parsed || !parsed->compiled.Ready()) {
        // An expression evaluated twice and still not compiled stays a tree.
        if (parsed && parsed->evaluations >= 2)
            d.quick = 2;
        return false;
    }
    d.quick = parsed->compiled.Plain() ? 1 : 2;
    if (d.quick == 1) {
        d.plain = &parsed->compiled;
        d.plainEnd = parsed->end;
    }
    return d.quick == 1;
}

}  // namespace

void QuickFetches(tRunContext& ctx, int& step, int steps, int64_t limit)
{
    // A switch whose case runs is looked at by every fetch; no statement of this loop opens
    // one, so without one now there is none until the loop stops.
    if (!ctx.stacks.switches.Empty())
        return;
    const size_t decodedCount = ctx.decoded.size();
    int done = step;
    try {
        while (done < steps) {
            // What the driver's step sets before each fetch.
            ctx.errorPosition = -1;
            int start = ctx.pos;
            ctx.statementStart = start;
            // The commonest fetch: blanks and line ends stepped over up to a statement that
            // runs here already. Statements are decoded only where fetches stop, so none is
            // a blank; the end of a single repeated statement goes the way below.
            tDecodedStatement* quick = nullptr;
            while (size_t(start) < decodedCount && start < ctx.routineEnd &&
                   (ctx.stacks.blocks.Empty() || ctx.stacks.blocks.Top().statementEnd != start)) {
                tDecodedStatement& d = ctx.decoded[size_t(start)];
                if (d.quick == 1) {
                    quick = &d;
                    break;
                }
                if (!ctx.SteppedOver(start))
                    break;
                ctx.pos = ++start;
            }
            if (quick) {
                ++ctx.statements;
                switch (quick->kind) {
                case tDecodedStatement::tKind::Assign: statements::DecodedAssignment(ctx, *quick, start); break;
                case tDecodedStatement::tKind::While: statements::DecodedWhile(ctx, *quick, start); break;
                case tDecodedStatement::tKind::If: statements::DecodedIf(ctx, *quick, start); break;
                case tDecodedStatement::tKind::BlockEnd: statements::DecodedBlockEnd(ctx, start); break;
                default: statements::RunDecoded(ctx, *quick, start); break;
                }
                ++done;
                if (ctx.statements >= limit)
                    break;
                continue;
            }
            for (;;) {
                if (!ctx.stacks.blocks.Empty() && ctx.stacks.blocks.Top().statementEnd == start && start >= 0 &&
                    statements::OwnTopFrame(ctx)) {
                    start = -1;
                    break;
                }
                if (start >= ctx.routineEnd || !ctx.SteppedOver(start))
                    break;
                ctx.pos = ++start;
            }
            if (start < 0) {
                // The end of a pass of a single repeated statement: a plain block's do-while
                // reads a condition of any kind, so that goes the long way.
                if (ctx.stacks.blocks.Top().kind == tBlockKind::PlainBlock)
                    break;
                statements::EndBlock(ctx, ctx.pos);
            } else {
                if (start >= ctx.routineEnd) {
                    // The end of a helper called by a statement: back to the caller. A block
                    // left open there is an error, which the long way raises.
                    if (ctx.stacks.helpers.Empty())
                        break;
                    const tHelperFrame& frame = ctx.stacks.helpers.Top();
                    if (frame.fromExpression || ctx.stacks.blocks.Depth() != frame.blockDepth)
                        break;
                    PopHelper(ctx);
                    ++done;
                    if (ctx.statements >= limit)
                        break;
                    continue;
                }
                if (size_t(start) >= decodedCount)
                    break;
                tDecodedStatement& d = ctx.decoded[size_t(start)];
                if (d.quick != 1 && !Quick(ctx, d, start))
                    break;
                ++ctx.statements;
                switch (d.kind) {
                case tDecodedStatement::tKind::Assign: statements::DecodedAssignment(ctx, d, start); break;
                case tDecodedStatement::tKind::While: statements::DecodedWhile(ctx, d, start); break;
                case tDecodedStatement::tKind::If: statements::DecodedIf(ctx, d, start); break;
                case tDecodedStatement::tKind::BlockEnd: statements::DecodedBlockEnd(ctx, start); break;
                default: statements::RunDecoded(ctx, d, start); break;
                }
            }
            ++done;
            if (ctx.statements >= limit)
                break;
        }
    } catch (...) {
        step = done;
        throw;
    }
    step = done;
}

namespace {

// The first helper definition whose label cannot be read; its label's position.
int UnreadableLabel(const tRunContext& ctx)
{
    for (int marker : HelperDefinitions(ctx.program.Program())) {
        try {
            ReadHelperLabel(ctx.program.Program(), marker + 1);
        } catch (const tError&) {
            return marker + 1;
        }
    }
    return 0;
}

// The checking walk: the helper labels, then every routine's statements measured with
// mistakes reported. Without a listener the first error is thrown; with one, each error
// is handed to it, what the failed measure left behind is reset, and the walk goes on
// where the listener says.
void CheckRoutines(tRunContext& ctx, tCheckListener* listener)
{
    tModeScope describing(ctx, tRunMode::Describing);
    tHelperCheck labels;
    try {
        labels = CheckHelperLabels(ctx.program.Program());
    } catch (const tError&) {
        if (!listener)
            throw;
        labels = {false, UnreadableLabel(ctx), TextWrongExpression};
    }
    if (!labels.ok) {
        if (!listener) {
            ctx.errors.code = labels.textNo == TextHelperTwice ? RunErrorHelperTwice : RunErrorTooManyHelpers;
            ctx.RaiseAt(labels.position, tErrorKind::Syntax, TextWrongExpression);
        }
        listener->LabelError(labels.position);
    }
    // What a statement that fails may leave changed.
    const tRunErrors errors = ctx.errors;
    const bool pixels = ctx.positionInPixels;
    const tCoordinateContext coordinate = ctx.coordinate;
    const int expressionDepth = ctx.expressionDepth;
    const bool literalPart = ctx.literalPart;
    ctx.pos = 0;
    while (ctx.pos < ctx.program.Count()) {
        const bool helper = ctx.program.At(ctx.pos) == ElHelperDefinition;
        if (helper) {
            ctx.pos += 1 + LabelLength(ctx, ctx.pos + 1);
            ctx.baskets.push_back(std::make_unique<tVariableBlock>());
        }
        ctx.routineEnd = RoutineEnd(ctx, ctx.pos);
        for (;;) {
            ctx.SkipBlanks();
            if (ctx.pos >= ctx.routineEnd)
                break;
            if (!listener) {
                Statement(ctx);
                continue;
            }
            const int start = ctx.pos;
            try {
                Statement(ctx);
            } catch (const tError&) {
                const int at = ctx.errorPosition >= 0 ? ctx.errorPosition : ctx.statementStart;
                const int resume = listener->StatementError(ctx, start, at);
                ctx.errors = errors;
                ctx.positionInPixels = pixels;
                ctx.coordinate = coordinate;
                ctx.expressionDepth = expressionDepth;
                ctx.literalPart = literalPart;
                ctx.checkLoopDepth = 0;
                ctx.errorPosition = -1;
                ctx.pos = std::clamp(resume, start + 1, ctx.routineEnd);
            }
        }
        if (helper)
            ctx.baskets.pop_back();
        ctx.pos = ctx.routineEnd;
    }
}

}  // namespace

void CheckProgram(tRunContext& ctx)
{
    CheckRoutines(ctx, nullptr);
}

void CheckProgram(tRunContext& ctx, tCheckListener& listener)
{
    CheckRoutines(ctx, &listener);
}

}  // namespace kortie::runtime
