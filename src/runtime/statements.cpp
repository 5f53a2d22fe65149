#include "runtime/statements.h"

#include "base/text.h"
#include "formats/bank_file.h"
#include "language/helper_labels.h"
#include "language/run_errors.h"
#include "language/string_ops.h"
#include "runtime/animation.h"
#include "runtime/colours.h"
#include "runtime/conditions.h"
#include "runtime/drawing.h"
#include "runtime/file_entry.h"
#include "runtime/file_table.h"
#include "runtime/text_output.h"
#include "runtime/transfer.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/variables_store.h"

#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace {

bool IsItemCode(tElementCode code)
{
    return code > 0 && world::BankOf(code) <= world::LastUserBank;
}

bool IsVariableSymbol(tElementCode code)
{
    const int bank = world::BankOf(code);
    return code > 0 && IsSymbolBank(bank) && !IsConstantBank(bank);
}

bool IsAssignmentOperator(tElementCode code)
{
    return code == OpAssign || code == OpIncrease || code == OpDecrease;
}

bool IsCompoundOperator(tElementCode code)
{
    return code == OpPlus || code == OpMinus || code == OpTimes || code == OpDivide || code == OpModulo;
}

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

// ---- assignment ----

struct tTarget {
    tElementCode code = 0;
    int position = 0;
    tVariableRef ref;
    tStringPosition stringPosition;
};

// Reads one target: a variable with its key, indices or string position.
tTarget ReadTarget(tRunContext& ctx)
{
    tTarget t;
    t.code = ctx.Code();
    t.position = ctx.pos;
    const int bank = world::BankOf(t.code);
    const bool string = SymbolTypeOf(bank) == tSymbolType::String;
    const int number = world::IndexOf(t.code) + 1;
    if (string && !tVariableBlock::IsArray(number) && !tVariableBlock::IsKeyedList(number) &&
        ctx.CodeAt(ctx.pos + 1) == ElIndexOpen) {
        ++ctx.pos;
        ++ctx.pos;
        t.ref.type = tSymbolType::String;
        t.ref.number = number;
        t.stringPosition.given = true;
        t.stringPosition.position = ReadIntegerOr(ctx, 1);
        if (ctx.Expect(ElComma))
            t.stringPosition.backward = ReadIntegerOr(ctx, 0) < 0;
        if (!ctx.Expect(ElIndexClose) && ctx.evaluating)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
        return t;
    }
    t.ref = ReadVariableRef(ctx);
    return t;
}

void AssignNumberTo(tRunContext& ctx, const tTarget& t, tElementCode op, const tValue& value)
{
    AtElement(ctx, t.position, [&] {
        tVariableBlock& block = VariableBlockOf(ctx, t.code, t.position);
        if (t.ref.type == tSymbolType::String) {
            if (t.stringPosition.given)
                block.SetStringPosition(t.ref.number, t.stringPosition);
            block.AssignString(t.ref, op, value.number, ctx.errors);
            return;
        }
        block.AssignNumber(t.ref, op, value, ctx.errors);
    });
}

void AssignStringTo(tRunContext& ctx, const tTarget& t, tElementCode op, const QByteArray& value)
{
    AtElement(ctx, t.position, [&] {
        tVariableBlock& block = VariableBlockOf(ctx, t.code, t.position);
        if (t.ref.type != tSymbolType::String) {
            const tValue v = ReadLiteralNumber(QByteArray(1, MarkReal) + value.trimmed());
            if (v.IsError())
                ctx.RaiseRunErrorAt(t.position, RunErrorImpossibleMath);
            block.AssignNumber(t.ref, op, v, ctx.errors);
            return;
        }
        if (t.stringPosition.given)
            block.SetStringPosition(t.ref.number, t.stringPosition);
        block.AssignString(t.ref, op, value, ctx.errors);
    });
}

// The operator after a target list: 200085, 200094, 200095, or an arithmetic operator
// followed by 200085; 0 when there is none (the cursor is then left where it was).
tElementCode ReadAssignmentOperator(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    if (IsAssignmentOperator(code)) {
        ++ctx.pos;
        return code;
    }
    if (IsCompoundOperator(code) && ctx.CodeAt(ctx.pos + 1) == OpAssign) {
        ctx.pos += 2;
        if (code == OpPlus)
            return OpIncrease;
        if (code == OpMinus)
            return OpDecrease;
        return code;
    }
    return 0;
}

// Two- and four-part targets take a pair or quadruple of numbers.
bool IsPartsTarget(tElementCode code)
{
    const int number = world::IndexOf(code) + 1;
    return tVariableBlock::PartsOf(number) > 1 && SymbolTypeOf(world::BankOf(code)) != tSymbolType::String;
}

void AssignParts(tRunContext& ctx, const QVarLengthArray<tTarget, 4>& targets, tElementCode op)
{
    const int start = ctx.pos;
    const QPointF origin(0, 0);
    const tRectangleRead r = ReadTwoPoints(ctx, origin, origin, origin, origin, true);
    if (!ctx.evaluating)
        return;
    tNumberParts value;
    const double all[4] = {r.first.x(), r.first.y(), r.second.x(), r.second.y()};
    value.count = r.result >= 4 ? 4 : r.result >= 2 ? 2 : r.result;
    if (r.result == 3)
        value.count = 4;
    for (int i = 0; i < 4; ++i)
        value.values[size_t(i)] = all[i];
    for (const tTarget& t : targets) {
        const int number = world::IndexOf(t.code) + 1;
        const int parts = tVariableBlock::PartsOf(number);
        if (value.count == 0 && (op == OpIncrease || op == OpDecrease))
            continue;
        if (value.count < parts)
            ctx.RaiseAt(start, tErrorKind::Syntax, TextWrongAssignment);
        tNumberParts given = value;
        given.count = parts;
        // The first pair keeps fields: a pixel value becomes its field number.
        if (number == 144) {
            given.values[0] = std::floor(given.values[0] / world::ItemWidth);
            given.values[1] = std::floor(given.values[1] / world::ItemHeight);
        }
        AtElement(ctx, t.position, [&] {
            tVariableBlock& block = VariableBlockOf(ctx, t.code, t.position);
            block.AssignParts(SymbolTypeOf(world::BankOf(t.code)), number, t.ref.index, op, given, ctx.errors);
        });
    }
}

// An array definition: the array, "=", optionally "[", sizes separated by commas, "]".
void DefineArray(tRunContext& ctx)
{
    const int start = ctx.pos;
    const tElementCode code = ctx.Code();
    ctx.pos += 2;
    const bool bracket = ctx.Expect(ElIndexOpen);
    std::vector<int64_t> sizes;
    do {
        const std::optional<int64_t> n = ReadInteger(ctx);
        if (!n) {
            if (ctx.evaluating)
                ctx.RaiseRunErrorAt(ctx.pos, RunErrorWrongExpression);
            break;
        }
        sizes.push_back(*n);
    } while (ctx.Expect(ElComma));
    if (bracket && !ctx.Expect(ElIndexClose) && ctx.evaluating)
        ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
    if (!ctx.evaluating)
        return;
    for (int64_t s : sizes) {
        if (s <= 0)
            ctx.RaiseRunErrorAt(start, RunErrorWrongExpression);
    }
    tVariableBlock& block = VariableBlockOf(ctx, code, start);
    ctx.errors.code = RunErrorUnexpected;
    block.DefineArray(SymbolTypeOf(world::BankOf(code)), world::IndexOf(code) + 1, sizes, ctx.errors);
    if (ctx.errors.code != RunErrorUnexpected)
        ctx.RaiseRunErrorAt(start, ctx.errors.code);
}

// An assignment at the cursor, or false (cursor unchanged) when the targets are followed
// by no assignment operator.
bool Assignment(tRunContext& ctx)
{
    const int start = ctx.pos;
    const tElementCode first = ctx.Code();
    if (tVariableBlock::IsArray(world::IndexOf(first) + 1) && ctx.CodeAt(start + 1) == OpEqual) {
        DefineArray(ctx);
        return true;
    }
    QVarLengthArray<tTarget, 4> targets;
    while (IsVariableSymbol(ctx.Code())) {
        tTarget t = ReadTarget(ctx);
        // A range: target, interval, a later target of the same bank.
        if (ctx.Code() == CmdInterval && IsVariableSymbol(ctx.CodeAt(ctx.pos + 1)) &&
            world::BankOf(ctx.CodeAt(ctx.pos + 1)) == world::BankOf(t.code)) {
            ++ctx.pos;
            const tTarget last = ReadTarget(ctx);
            const bool keyed = t.ref.access == tVariableAccess::Key && last.code == t.code;
            const int64_t from = keyed ? t.ref.index : t.ref.number;
            const int64_t to = keyed ? last.ref.index : last.ref.number;
            const int64_t lo = std::min(from, to), hi = std::max(from, to);
            if (hi - lo > 100000 && ctx.evaluating)
                ctx.RaiseRunErrorAt(t.position, RunErrorOutOfMemory);
            for (int64_t i = lo; i <= hi; ++i) {
                tTarget each = t;
                if (keyed) {
                    each.ref.index = i;
                } else {
                    each.code = world::ItemCode(world::BankOf(t.code), int(i) - 1);
                    each.ref.number = int(i);
                }
                targets.push_back(each);
            }
            continue;
        }
        targets.push_back(t);
    }
    const tElementCode op = ReadAssignmentOperator(ctx);
    if (op == 0) {
        ctx.pos = start;
        return false;
    }
    if (IsPartsTarget(first)) {
        AssignParts(ctx, targets, op);
        return true;
    }
    const bool stringTargets = SymbolTypeOf(world::BankOf(first)) == tSymbolType::String;
    if (StartsString(ctx)) {
        const QByteArray value = ReadString(ctx).value_or(QByteArray());
        if (!ctx.evaluating)
            return true;
        for (const tTarget& t : targets)
            AssignStringTo(ctx, t, op, value);
        return true;
    }
    const int valueStart = ctx.pos;
    const tNumberRead n = ReadNumber(ctx);
    if (!ctx.evaluating)
        return true;
    // One plain numeric variable and a number: the next time this statement runs it goes
    // straight to its value.
    if (targets.size() == 1 && targets[0].ref.access == tVariableAccess::Slot && !stringTargets &&
        n.result != NumberNone && start < int(ctx.simpleAssignments.size())) {
        tRunContext::tSimpleAssignment& simple = ctx.simpleAssignments[size_t(start)];
        simple.code = first;
        simple.ref = targets[0].ref;
        simple.op = op;
        simple.valuePosition = valueStart;
    }
    if (n.result == NumberNone) {
        if (op == OpIncrease || op == OpDecrease) {
            // An increase or decrease without a value counts one.
            for (const tTarget& t : targets)
                AssignNumberTo(ctx, t, op, tValue::Integer(1));
            return true;
        }
        ctx.RaiseAt(valueStart, tErrorKind::Syntax, TextWrongAssignment);
    }
    for (const tTarget& t : targets)
        AssignNumberTo(ctx, t, op, n.value);
    return true;
}

// ---- the wizard ----

// "Files n" with nothing after the number: the file table's entry n is started with its
// parameters; a number that addresses no file slot is run error code 10. False, with the
// cursor left where it was, for the other forms of the element.
bool OpenFileEntry(tRunContext& ctx, int start)
{
    const int after = ctx.pos;
    if (!StartsNumber(ctx))
        return false;
    const int64_t n = ReadIntegerOr(ctx, 0, true);
    const tElementCode next = ctx.pos < ctx.scanEnd ? ctx.Code() : ElLineEnd;
    if (!(IsLineEnd(next) || next == ElBlockEnd || ctx.IsBlank(next))) {
        ctx.pos = after;
        return false;
    }
    if (!ctx.evaluating)
        return true;
    const std::optional<int> slot = FileSlot(n, ctx.currentFileSlot);
    if (!slot)
        ctx.RaiseRunErrorAt(start, RunErrorTableFile);
    // The named-file slot holds no file: no statement of this version names one.
    const QString text = *slot < NamedFileSlot
                             ? EntryText(ctx.program.Program().FileTable(), tTableCategory::Files, *slot + 1)
                             : QString();
    const QString folder = ctx.documentPrefix.isEmpty() ? QDir::currentPath() : QFileInfo(ctx.documentPrefix).absolutePath();
    const QString temporary = text.contains(QStringLiteral("?\\")) ? ctx.writeGuard.TempFolder() : QString();
    const std::optional<tLaunch> launch = PrepareLaunch(text, folder, temporary);
    // The outcome is what the run error number reads: 0, or −103 for an entry without a file.
    if (!launch) {
        ctx.errors.lastNumber = LastErrorFileNotFound;
        return true;
    }
    ctx.errors.lastNumber = 0;
    AtElement(ctx, start, [&] {
        // Another program starts only when the user allows it; refused, the statement is
        // passed over like any step the user said no to.
        if (!StartsProgram(*launch) || ctx.host.AllowStart(CommandLine(*launch)))
            ctx.host.Launch(*launch);
        return 0;
    });
    return true;
}

}  // namespace

int ReadTransparency(tRunContext& ctx, int transparency, QPoint& point)
{
    if (!ctx.Expect(CmdTransparent))
        return transparency;
    if (ctx.Expect(CmdTransparent))
        return world::TransparencyLowerLeft;
    if (StartsNumber(ctx)) {
        const int64_t n = ReadIntegerOr(ctx, 1, true);
        return n == 0 ? world::TransparencyNone : n == -1 ? world::TransparencyLowerLeft : world::TransparencyOwn;
    }
    if (StartsColour(ctx))
        return ReadColour(ctx).value;
    if (ctx.Scan().cls == tTokenClass::Coordinate) {
        const tPositionRead p = ReadPosition(ctx, QPointF(0, 28), QPointF(0, 28));
        point = QPoint(SaturatedInt32(p.point.x()), SaturatedInt32(p.point.y()));
        return world::TransparencyAtPoint;
    }
    return world::TransparencyOwn;
}

namespace {

void Conjure(tRunContext& ctx, tElementCode code, int transparency, int position)
{
    world::tConjure c;
    c.target = ctx.wizard.DefaultConjureTarget();
    if (ctx.evaluating)
        ctx.schedule.ScheduleNow();
    if (ctx.Scan().cls == tTokenClass::Coordinate) {
        const QPointF front = ctx.InFrontPixel();
        const tPositionRead p = ReadPosition(ctx, front, ctx.WizardPixel());
        if (p.result > 0) {
            c.target = QPoint(SaturatedInt32(p.point.x()), SaturatedInt32(p.point.y()));
            c.paintOnly = ctx.positionInPixels;
        }
    }
    c.drawMode = world::DefaultDrawMode;
    for (int i = 0; i < 2; ++i) {
        if (ctx.Expect(CmdXorMode))
            c.drawMode = ReadDrawMode(ctx);
        transparency = ReadTransparency(ctx, transparency, c.point);
    }
    if (!ctx.evaluating)
        return;
    if (code < 0) {
        code = -code;
        if (transparency == world::TransparencyNone)
            transparency = world::TransparencyOwn;
    }
    c.code = code;
    c.transparency = transparency;
    const int number = world::IndexOf(code) + 1;
    if (code != 0 && world::BankOf(code) <= world::LastUserBank && (number < 1 || number > world::ItemsPerBank)) {
        const QString quoted = QStringLiteral("\"%1\"").arg(code);
        ctx.RaiseQuestionAt(position, Text(TextItemsCaption) + QString::number(code),
                            Text(TextNoSuchItem) + quoted + Text(TextNoSuchItemEnd));
    }
    if (ctx.wizard.Conjure(c) == world::tConjureResult::MissingBank) {
        const int bank = world::BankOf(code);
        const QString name = (ctx.documentPrefix + formats::BankFileExtension(bank)).toLower();
        ctx.RaiseQuestionAt(position, ResourceCaption(tResourceFamily::Bank) + QString::number(bank),
                            Text(TextNoSuchBankFile) + QStringLiteral("\"%1\"").arg(name) + Text(TextNoSuchBankFileEnd));
    }
}

void WizardState(tRunContext& ctx)
{
    if (StartsNumber(ctx)) {
        const int64_t n = ReadIntegerOr(ctx, 0);
        if (ctx.evaluating)
            ctx.wizard.SetState(int(n));
        return;
    }
    if (ctx.evaluating)
        ctx.wizard.BeginStateChange();
    for (;;) {
        const tElementCode code = ctx.Code();
        if (code == CmdCloud) {
            ++ctx.pos;
            const tElementCode item = ctx.Code();
            if (IsItemCode(item)) {
                ++ctx.pos;
                if (ctx.evaluating)
                    ctx.wizard.SetFirstCloudPicture(item);
            }
            if (ctx.evaluating)
                ctx.wizard.SetCloud(true);
        } else if (code == CmdNoCloud) {
            ++ctx.pos;
            if (ctx.evaluating)
                ctx.wizard.SetCloud(false);
        } else if (code == CmdHide || code == CmdShow) {
            ++ctx.pos;
            if (ctx.evaluating)
                ctx.wizard.SetVisibleQuietly(code == CmdShow);
        } else if (code >= CmdEast && code <= CmdNorth) {
            ++ctx.pos;
            if (ctx.evaluating)
                ctx.scene.direction = int16_t(code - CmdEast + 1);
        } else if (IsItemCode(code)) {
            ++ctx.pos;
            if (ctx.evaluating)
                ctx.wizard.SetFirstWizardPicture(code);
        } else if (ctx.Scan().cls == tTokenClass::Coordinate) {
            const tPositionRead p = ReadPosition(ctx, ctx.WizardPixel(), ctx.WizardPixel());
            const int64_t x = FieldColumn(p.point.x()), y = FieldRow(p.point.y());
            if (ctx.evaluating && x >= 0 && y >= 0 && x < world::SceneColumns && y < world::SceneRows) {
                ctx.scene.wizardX = int16_t(x + 1);
                ctx.scene.wizardY = int16_t(y + 1);
            }
        } else {
            break;
        }
    }
    if (ctx.evaluating)
        ctx.wizard.EndStateChange();
}

void Speed(tRunContext& ctx)
{
    if (ctx.Expect(CmdInfinity)) {
        if (ctx.evaluating)
            ctx.wizard.SetTopSpeed();
        return;
    }
    const int64_t n = ReadIntegerOr(ctx, 0);
    if (ctx.evaluating)
        ctx.wizard.SetSpeed(int(std::clamp<int64_t>(n, -1, 100)));
}

// The transparency of a conjured item that a prefix before it chose: −1 after the minus
// element, the complement of the override after the transparency element (black while no
// override is set), otherwise the override.
int PrefixTransparency(const tRunContext& ctx, int itemPosition)
{
    const int override = ctx.drawSettings.transparencyOverride;
    switch (ctx.CodeAt(itemPosition - 1)) {
    case OpMinus: return world::TransparencyNone;
    case CmdTransparent: return override == world::TransparencyNone ? 0 : ~override;
    default: return override;
    }
}

// Whether a colour element or literal stands at `position`.
bool StartsColourAt(tRunContext& ctx, int position)
{
    const int saved = ctx.pos;
    ctx.pos = position;
    const bool colour = StartsColour(ctx);
    ctx.pos = saved;
    return colour;
}

// ---- input ----

// A reading statement: which events it takes (characters, presses, the kinds of a "DUCT"
// string, or a key press), for the waiting form an optional timeout, then the keys and
// characters that count (key elements, strings by their last character, ranges).
void ReadEvents(tRunContext& ctx, bool waiting)
{
    uint16_t mask = 0;
    std::vector<int> filter;
    if (ctx.Expect(CmdInputChar)) {
        mask = WaitCharacter;
    } else if (ctx.Expect(CmdAnyKey)) {
        mask = WaitPressed;
    } else if (StartsString(ctx)) {
        const int mark = ctx.pos;
        const QByteArray kinds = ReadString(ctx, true).value_or(QByteArray()).toUpper();
        const char* letters = "DUCT";
        for (int k = 0; k < 4; ++k) {
            if (kinds.contains(letters[k]))
                mask |= uint16_t(1u << (k + 1));
        }
        if (mask == 0)
            ctx.pos = mark;  // not kinds: a key for the filter
    }
    if (mask == 0)
        mask = WaitKeyPress;
    int64_t timeout = -1;
    if (waiting && StartsNumber(ctx)) {
        timeout = std::max<int64_t>(ReadIntegerOr(ctx, 1), 1);
        mask |= WaitTimeout;
    }
    // The filter: a key element or a string's last character, or a range of them.
    auto entry = [&]() -> std::optional<int> {
        const tElementCode code = ctx.Code();
        if (code > 0 && world::BankOf(code) == KeyBank) {
            ++ctx.pos;
            return int(code);
        }
        if (code >= MouseLeft && code <= MouseRight) {
            ++ctx.pos;
            return 201076 + int(code - MouseLeft);  // the mouse buttons' key elements
        }
        if (StartsString(ctx)) {
            const QByteArray text = ReadString(ctx, true).value_or(QByteArray());
            return text.isEmpty() ? 0 : int(uint8_t(text.back()));
        }
        return std::nullopt;
    };
    for (;;) {
        const std::optional<int> first = entry();
        if (!first)
            break;
        if (ctx.Expect(CmdInterval)) {
            const int last = entry().value_or(*first);
            const bool keys = *first > 255;
            const int lo = std::min(*first, last), hi = std::max(*first, last);
            for (int k = lo; k <= hi && k - lo < 256; ++k)
                filter.push_back(k);
            // A range of keys awaits presses, a range of characters characters.
            mask = uint16_t((mask & ~(WaitKeyPress | WaitPressed)) | (keys ? WaitPressed : WaitCharacter));
        } else {
            filter.push_back(*first);
        }
        ctx.Expect(ElComma);
    }
    if (!ctx.evaluating)
        return;
    tMessageQueue& events = ctx.events;
    events.SetFilter(filter);
    events.SetWaitMask(mask);
    const bool found = (mask & ~WaitTimeout) == WaitKeyPress ? events.TakeKeyPress()
                                                            : events.TakeMatching(uint16_t(mask & ~WaitTimeout));
    if (found || !waiting) {
        events.EndWait();
        return;
    }
    if (timeout >= 0) {
        ctx.waitTimeoutAt = ctx.clock.NowMs() + timeout;
        ctx.schedule.ScheduleNow();
        ctx.schedule.AddDelayMs(timeout);
    }
}

// The stopwatch: reset (stopped, or running), set to a value, or started and stopped in turn.
void Stopwatch(tRunContext& ctx, bool reset, bool run)
{
    const int64_t now = ctx.clock.NowMs();
    if (reset) {
        if (ctx.evaluating) {
            ctx.stopwatchMs = 0;
            ctx.stopwatchStart = run ? now : -1;
        }
        return;
    }
    if (ctx.Expect(OpAssign)) {
        const tNumberRead n = ReadNumber(ctx);
        if (!ctx.evaluating)
            return;
        // A time or a span counts in milliseconds, any other value in days.
        const int kind = n.value.kind;
        const bool milliseconds = IsTimeKind(kind) || kind == ValueSpan;
        const double ms = milliseconds ? n.value.number : n.value.number * 86400000.0;
        ctx.stopwatchMs = SaturatedInt64(std::round(ms));
        if (ctx.stopwatchStart >= 0)
            ctx.stopwatchStart = now;
        return;
    }
    if (!ctx.evaluating)
        return;
    if (ctx.stopwatchStart >= 0) {
        ctx.stopwatchMs += now - ctx.stopwatchStart;
        ctx.stopwatchStart = -1;
    } else {
        ctx.stopwatchStart = now;
    }
}

// Waiting for a key or for time: for ever (the run pauses), for a number of milliseconds
// that keys end (a negative number: only the time ends it), or for any key.
void WaitForKey(tRunContext& ctx)
{
    if (ctx.Expect(CmdInfinity)) {
        if (ctx.evaluating)
            ctx.clock.Pause();
        return;
    }
    if (ctx.Expect(CmdStopwatch)) {
        if (ctx.evaluating)
            ctx.waitReference = ctx.clock.NowMs();  // the start of a paced wait
        return;
    }
    if (StartsNumber(ctx)) {
        const int64_t n = ReadIntegerOr(ctx, 0);
        if (!ctx.evaluating)
            return;
        const int64_t ms = std::max<int64_t>(ctx.PacedWait(n < 0 ? -n : n), 1);
        ctx.events.SetFilter({});
        ctx.events.SetWaitMask(uint16_t(n < 0 ? WaitTimeout : WaitTimeout | WaitAnyKeyPress));
        ctx.waitTimeoutAt = ctx.clock.NowMs() + ms;
        ctx.schedule.ScheduleNow();
        ctx.schedule.AddDelayMs(ms);
        return;
    }
    if (ctx.evaluating) {
        ctx.events.SetFilter({});
        ctx.events.SetWaitMask(WaitAnyKeyPress);
    }
}

// ---- control statements ----

void If(tRunContext& ctx);
void Switch(tRunContext& ctx);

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
            const tNumberRead r = ReadNumber(ctx, true, true);
            if (r.result == NumberNone && ctx.evaluating)
                ctx.RaiseRunErrorAt(ctx.pos, RunErrorWrongExpression);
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
    ctx.SkipBlanks();
    if (!ctx.evaluating) {
        MeasureBody(ctx, false);
        const int mark = ctx.pos;
        ctx.SkipBlanks();
        if (ctx.Expect(CmdElse))
            MeasureBody(ctx, false);
        else
            ctx.pos = mark;
        return;
    }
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
    const tHelperFrame frame = ctx.stacks.helpers.Top();
    ctx.stacks.helpers.Pop();
    ctx.ReleaseBaskets();
    ctx.pos = frame.cursor;
    ctx.routineEnd = frame.routineEnd;
    while (!ctx.stacks.switches.Empty() && ctx.stacks.switches.Top().helperDepth > ctx.stacks.helpers.Depth())
        ctx.stacks.switches.Pop();
    if (frame.fromExpression) {
        ctx.expressionReturned = true;
        ctx.helperResult = frame.result;
    }
}

// The definition a call finds: the first, in program order, whose label answers it. The
// labels are read once per run.
int FindHelperDefinition(tRunContext& ctx, const tHelperLabel& label)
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
    for (const tRunContext::tHelperEntry& entry : ctx.helperLabels) {
        if (!entry.readable)
            ctx.RaiseAt(entry.marker + 1, tErrorKind::Syntax, TextWrongExpression);
        if (LabelMatches(entry.label, label))
            return entry.marker;
    }
    return -1;
}

void CallHelper(tRunContext& ctx, int labelPosition, bool fromExpression)
{
    ctx.pos = labelPosition;
    const int callPosition = labelPosition - 1;
    const tHelperLabel label = ReadCallLabel(ctx);
    // While measuring, the assignments go nowhere; they are only read.
    std::unique_ptr<tVariableBlock> baskets = ctx.evaluating ? ctx.NewBaskets() : std::make_unique<tVariableBlock>();
    ReadBasketAssignments(ctx, baskets.get());
    if (!ctx.evaluating)
        return;
    if (ctx.stacks.helpers.Depth() >= MaxHelperCalls)
        ctx.RaiseAt(callPosition, tErrorKind::Program, TextTooManyHelpers);
    const int marker = FindHelperDefinition(ctx, label);
    if (marker < 0)
        ctx.RaiseAt(callPosition, tErrorKind::Program, TextHelperUndefined);
    tHelperFrame frame;
    frame.cursor = ctx.pos;
    frame.routineEnd = ctx.routineEnd;
    frame.blockDepth = ctx.stacks.blocks.Depth();
    frame.switchDepth = ctx.stacks.switches.Depth();
    frame.fromExpression = fromExpression;
    ctx.stacks.helpers.Push(frame, ctx.errors);
    ctx.baskets.push_back(std::move(baskets));
    ctx.pos = marker + 1 + LabelLength(ctx, marker + 1);
    ctx.routineEnd = RoutineEnd(ctx, ctx.pos);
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

// An assignment seen before as one plain numeric variable and a number.
bool SimpleAssignment(tRunContext& ctx, int start)
{
    const tRunContext::tSimpleAssignment& simple = ctx.simpleAssignments[size_t(start)];
    ctx.pos = simple.valuePosition;
    const tNumberRead n = ReadNumber(ctx);
    if (n.result == NumberNone) {
        ctx.pos = start;
        return false;  // the long way raises what is wrong
    }
    tTarget t;
    t.code = simple.code;
    t.position = start;
    t.ref = simple.ref;
    AssignNumberTo(ctx, t, simple.op, n.value);
    return true;
}

namespace {

// The statement at the cursor; `Statement` adds the statement log around it.
void StatementBody(tRunContext& ctx)
{
    const int start = ctx.pos;
    if (ctx.evaluating && start < int(ctx.simpleAssignments.size()) && ctx.simpleAssignments[size_t(start)].code != 0 &&
        SimpleAssignment(ctx, start))
        return;
    ctx.statementStart = start;
    const tElementCode code = ctx.Code();
    const int bank = world::BankOf(code);
    const tToken token = ctx.Scan();

    // Conjuring prefixes: minus, or the transparency element, before an item.
    if ((code == OpMinus || code == CmdTransparent) &&
        (IsItemCode(ctx.CodeAt(start + 1)) || ctx.CodeAt(start + 1) == CmdAnyItem)) {
        ++ctx.pos;
        StatementBody(ctx);  // "- tree" stays one statement in the log
        return;
    }
    if (IsItemCode(code)) {
        ++ctx.pos;
        Conjure(ctx, code, PrefixTransparency(ctx, start), start);
        return;
    }
    if (IsVariableSymbol(code) || IsTwoPart(code) || IsFourPart(code)) {
        if (IsVariableSymbol(code) && Assignment(ctx))
            return;
        const tSymbolType type = SymbolTypeOf(bank);
        if (bank == SymbolBank(tSymbolType::Integer, tSymbolKind::Drawer) ||
            (type != tSymbolType::String && token.cls == tTokenClass::Numeric)) {
            // A number standing alone or a repetition count.
            Repetition(ctx);
            return;
        }
        ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
    }
    // Times and dates standing as statements are written at the output cursor.
    if (code == CmdTime || code == ElTimeSeparator || code == CmdDate || code == ElDateSeparator ||
        code == ElDateTime) {
        TextOutputStatement(ctx, start);
        return;
    }
    if (code == ElStore && StoreStatement(ctx))
        return;
    // Value elements that are also statements of their own.
    const bool valueStatement = code == CmdStopwatch || code == CmdHelperValue || code == CmdHelperValue2 || code == CmdHelperValue3 ||
                                code == CmdEscExit || code == CmdErrorNumber || code == CmdPixel ||
                                (code == CmdDirection && ctx.CodeAt(start + 1) != CmdWizardX &&
                                 ctx.CodeAt(start + 1) != CmdWizardY);
    if (!valueStatement && (InfinityLength(ctx, start) || StartsNumber(ctx))) {
        Repetition(ctx);
        return;
    }
    if (bank == KeyBank && code > 0) {
        ++ctx.pos;
        Conjure(ctx, code, ctx.drawSettings.transparencyOverride, start);
        return;
    }
    if ((IsLiteral(code) && !IsColourLiteral(code, ctx.program.Texts())) || StartsString(ctx) ||
        code == CmdFormat || code == CmdFont) {
        TextOutputStatement(ctx, start);
        return;
    }
    if (code == ElBlockCommentEnd)
        ctx.RaiseAt(start, tErrorKind::Syntax, TextMisplacedCommentEnd);

    ++ctx.pos;
    switch (code) {
    case CmdStep:
        if (ctx.evaluating)
            ctx.wizard.Step();
        return;
    case CmdTurnLeft:
        if (ctx.evaluating)
            ctx.wizard.TurnLeft();
        return;
    case CmdTurnRight:
        if (ctx.evaluating)
            ctx.wizard.TurnRight();
        return;
    case CmdEast: case CmdSouth: case CmdWest: case CmdNorth:
        if (ctx.evaluating)
            ctx.wizard.TurnTo(code - CmdEast + 1);
        return;
    case CmdHide:
        if (ctx.evaluating)
            ctx.wizard.Hide();
        return;
    case CmdShow:
        if (ctx.evaluating)
            ctx.wizard.Show();
        return;
    case CmdCloud:
    case CmdNoCloud:
        if (ctx.evaluating)
            ctx.wizard.SetCloud(code == CmdCloud);
        return;
    case CmdSpeed:
        Speed(ctx);
        return;
    case CmdStopwatch:
        Stopwatch(ctx, false, false);
        return;
    case CmdPressed: {
        // "pressed stopwatch" resets it stopped, "pressed pressed stopwatch" resets it running.
        const bool twice = ctx.Expect(CmdPressed);
        if (!ctx.Expect(CmdStopwatch)) {
            if (ctx.evaluating || ctx.checking)
                ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
            return;
        }
        Stopwatch(ctx, true, twice);
        return;
    }
    case CmdReadKey:
    case CmdPeekKey:
        ReadEvents(ctx, code == CmdReadKey);
        return;
    case CmdWaitKey:
        WaitForKey(ctx);
        return;
    case CmdClearKeys:
        if (ctx.evaluating)
            ctx.events.Clear();
        return;
    case CmdEllipse:
    case CmdRectangle:
    case CmdLine:
    case CmdPixel:
    case CmdFill:
    case CmdSpray:
        ShapeCommand(ctx, code, start);
        return;
    case CmdFreeze:
        GraphicsOutputCommand(ctx, start);
        return;
    case CmdScreen:
    case CmdPicture:
    case CmdBuildScene:
        TransferCommand(ctx, code, start);
        return;
    case CmdCursor:
        OutputCursorCommand(ctx, start);
        return;
    case CmdPointer: {
        // The mouse pointer moved to a position, which the program's mouse reads at once.
        const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
        if (ctx.evaluating && p.result > 0) {
            ctx.mouse.pointer = p.point;
            ctx.host.MovePointer(p.point);
        }
        return;
    }
    case CmdDirection: {
        // Turning to a direction given by its number, 1 east .. 4 north.
        const int64_t direction = ReadIntegerOr(ctx, 0);
        if (ctx.evaluating && direction >= world::East && direction <= world::North)
            ctx.wizard.TurnTo(int(direction));
        return;
    }
    case CmdWizard:
        WizardState(ctx);
        return;
    case CmdAnimated:
        AnimatedItemStatement(ctx, start);
        return;
    case CmdAnyItem: {
        int64_t item = 0;
        if (StartsNumber(ctx))
            item = ReadIntegerOr(ctx, 0, true);
        Conjure(ctx, tElementCode(item), PrefixTransparency(ctx, start), start);
        return;
    }
    case CmdIf:
        If(ctx);
        return;
    case CmdElse:
        if (ctx.checking)
            ctx.RaiseAt(start, tErrorKind::Program, TextStrayElse);
        ctx.SkipBlanks();
        SkipStatement(ctx);
        return;
    case CmdWhile:
        While(ctx);
        return;
    case CmdFor:
        For(ctx);
        return;
    case ElBlockBegin:
        BlockBegin(ctx);
        return;
    case ElBlockEnd:
        if (!ctx.evaluating) {
            if (ctx.checking)
                ctx.RaiseAt(start, tErrorKind::Program, TextMisplacedBlockEnd);
            return;
        }
        EndBlock(ctx, start);
        return;
    case CmdBreak:
        Break(ctx);
        return;
    case CmdExit:
        Exit(ctx);
        return;
    case ElHelperCall:
        CallHelper(ctx, ctx.pos, false);
        return;
    case ElHelperDefinition:
        ctx.pos = start;
        if (ctx.evaluating)
            ctx.routineEnd = start;
        return;
    case CmdBeep: {
        const int64_t kind = ReadIntegerOr(ctx, 0);
        if (ctx.evaluating)
            ctx.host.Beep(int(kind));
        return;
    }
    case CmdWait: {
        if (ctx.Expect(CmdInfinity)) {
            if (ctx.evaluating)
                ctx.clock.Pause();
            return;
        }
        if (StartsString(ctx)) {
            // A named timer: its event comes after the interval (55 ms when none is given).
            const QByteArray name = ReadString(ctx).value_or(QByteArray());
            ctx.Expect(ElComma);
            const int64_t interval = ReadIntegerOr(ctx, 55);
            if (ctx.evaluating) {
                tRunContext::tTimer timer;
                timer.id = name.isEmpty() ? -1 : ctx.nextTimerId++;
                timer.name = name;
                timer.dueMs = ctx.clock.NowMs() + std::max<int64_t>(interval, 1);
                // Timers that have fired are kept only while their event is the current one,
                // so a program that sets timers in a loop never gathers them without end.
                const int32_t current = ctx.events.Current().kind == EventTimer ? ctx.events.Current().value : -2;
                std::erase_if(ctx.timers, [&](const tRunContext::tTimer& t) { return t.dueMs < 0 && t.id != current; });
                ctx.timers.insert(ctx.timers.begin(), timer);
            }
            return;
        }
        if (ctx.Expect(CmdStopwatch)) {
            if (ctx.evaluating)
                ctx.waitReference = ctx.clock.NowMs();  // the start of a paced wait
            return;
        }
        const int64_t ms = ReadIntegerOr(ctx, 0);
        if (ctx.evaluating) {
            if (ms < 0)
                ctx.RaiseAt(start, tErrorKind::Syntax, TextNegativeWait);
            ctx.schedule.ScheduleNow();
            ctx.schedule.AddDelayMs(ctx.PacedWait(ms));
        }
        return;
    }
    case CmdErrorNumber: {
        const int64_t n = ReadIntegerOr(ctx, 1);
        if (ctx.evaluating)
            ctx.showRunErrors = n != 0;
        return;
    }
    case CmdNoKeys: {
        const int64_t n = ReadIntegerOr(ctx, 1);
        if (ctx.evaluating)
            ctx.keyboardEnabled = n == 0;
        return;
    }
    case CmdEscExit: {
        ctx.Expect(OpAssign);
        const int64_t n = ReadIntegerOr(ctx, 1);
        if (ctx.evaluating)
            ctx.escEnds = n != 0;
        return;
    }
    case CmdXorMode: {
        const int mode = ReadDrawMode(ctx, false);
        if (ctx.evaluating)
            ctx.drawMode = mode;
        return;
    }
    case CmdTransparent: {
        // The override: a colour, "−" and a colour to cancel it, or a number (1 when none).
        int value = world::TransparencyOwn;
        if (ctx.Code() == OpMinus && StartsColourAt(ctx, ctx.pos + 1)) {
            ++ctx.pos;
            ReadColour(ctx);
            value = world::TransparencyNone;
        } else if (StartsColour(ctx)) {
            value = ReadColour(ctx).value;
        } else if (StartsNumber(ctx)) {
            value = ReadIntegerOr(ctx, 1) != 0 ? world::TransparencyOwn : world::TransparencyNone;
        }
        if (ctx.evaluating)
            ctx.drawSettings.transparencyOverride = value;
        return;
    }
    case CmdSceneItems: {
        // The bank operand of a transfer when an assignment follows its number, else the
        // item picker.
        int i = ctx.pos;
        while (IsDigitLike(ctx.CodeAt(i)) || ctx.CodeAt(i) == ElComma || ctx.CodeAt(i) == OpMinus)
            ++i;
        if (ctx.CodeAt(i) == OpAssign) {
            TransferCommand(ctx, code, start);
            return;
        }
        ReadIntegerOr(ctx, 0, true);
        if (ctx.evaluating)
            ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
        return;
    }
    case CmdHelperValue:
    case CmdHelperValue2:
    case CmdHelperValue3: {
        const tElementCode op = ReadAssignmentOperator(ctx);
        const tNumberRead n = ReadNumber(ctx);
        if (!ctx.evaluating)
            return;
        if (op == 0 || ctx.stacks.helpers.Empty())
            ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
        tHelperFrame& frame = ctx.stacks.helpers.Top();
        if (op == OpAssign) {
            frame.result = n.value;
        } else if (const std::optional<double> v = language::AssignNumber(frame.result.number, op, n.value, false,
                                                                            ctx.errors)) {
            frame.result = {*v, IsRealKind(n.value.kind) ? uint8_t(ValueReal) : frame.result.kind, {}};
        }
        return;
    }
    case ElLineEnd:
    case ElLineSplit:
    case ElEmpty:
    case ElLiteralPlaceholder:
        return;
    case ElFile:
        if (OpenFileEntry(ctx, start))
            return;
        break;
    default:
        break;
    }
    if (bank == 200 || IsSymbolBank(bank)) {
        // Commands of the drawing, input, media and file families: their arguments are
        // numbers, strings and positions; this version cannot carry them out yet.
        if (token.cls == tTokenClass::Command || token.cls == tTokenClass::Query || token.cls == tTokenClass::ItemLike ||
            token.cls == tTokenClass::Coordinate || token.cls == tTokenClass::String) {
            const bool known = language::FindElement(code) != nullptr;
            if (known && code != ElComma && code != CmdInterval && code != OpAssign && code != OpIncrease &&
                code != OpDecrease && code != CmdDoWhile && code != ElIndexOpen && code != ElIndexClose) {
                for (;;) {
                    if (StartsNumber(ctx))
                        ReadNumber(ctx);
                    else if (StartsString(ctx))
                        ReadString(ctx);
                    else if (ctx.Scan().cls == tTokenClass::Coordinate)
                        ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
                    else if (ctx.Code() == ElComma || ctx.Code() == CmdInterval ||
                             language::IsColourLiteral(ctx.Code(), ctx.program.Texts()))
                        ++ctx.pos;
                    else
                        break;
                }
                if (ctx.evaluating)
                    ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
                return;
            }
        }
    }
    ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
}

}  // namespace

void Statement(tRunContext& ctx)
{
    if (!ctx.statementLog) [[likely]] {
        StatementBody(ctx);
        return;
    }
    const int start = ctx.pos;
    StatementBody(ctx);
    ctx.statementLog->emplace_back(start, ctx.pos);
}

void FetchAndExecute(tRunContext& ctx)
{
    ctx.sounds.Play(world::SoundStopWalking);
    for (;;) {
        // The end of a pass through a single repeated statement, or of a loop's body.
        if (tBlockFrame* top = OwnTopFrame(ctx); top && top->statementEnd >= 0 && ctx.pos == top->statementEnd) {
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
        const tElementCode code = ctx.Code();
        if (ctx.IsBlank(code) || IsLineEnd(code)) {
            ++ctx.pos;
            continue;
        }
        break;
    }
    ++ctx.statements;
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
