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
