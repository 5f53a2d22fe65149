// Assignments: targets (variables with keys, indices or string positions, two- and
// four-part symbols), the operator, and the values; array definitions; the helper's result
// value. A statement that begins with a symbol and assigns nothing is a number standing
// alone. Measuring reads the same elements and changes no variable.
#include "runtime/statements_internal.h"

#include "base/text.h"
#include "language/run_errors.h"
#include "language/string_ops.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"
#include "runtime/variables_store.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

namespace kortie::runtime::statements {

using namespace language;

namespace {

// Only these operators stand alone after the targets; ReadAssignmentOperator returns them
// unchanged and moves the cursor by one.
bool IsAssignmentOperator(tElementCode code)
{
    return code == OpAssign || code == OpIncrease || code == OpDecrease;
}

// These arithmetic operators make an assignment only when OpAssign follows right after them.
bool IsCompoundOperator(tElementCode code)
{
    return code == OpPlus || code == OpMinus || code == OpTimes || code == OpDivide || code == OpModulo;
}

}  // namespace

// Reads one target: a variable with its key, indices or string position.
tTarget ReadTarget(tRunContext& ctx)
{
    // The target keeps its own code and position, so errors are later reported at the target and
    // not at the value.
    tTarget t;
    t.code = ctx.Code();
    t.position = ctx.pos;
    const int bank = world::BankOf(t.code);
    const bool string = SymbolTypeOf(bank) == tSymbolType::String;
    const int number = world::IndexOf(t.code) + 1;
    // A plain string variable (not an array or keyed list) followed by an index bracket is a
    // position inside the string. The cursor skips the symbol and the bracket. The first integer,
    // 1 by default, is the position, and an optional second integer marks the position as backward
    // when it is negative.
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
        // A missing closing bracket is raised only while evaluating; measuring just leaves the
        // cursor where reading stopped.
        if (!ctx.Expect(ElIndexClose) && ctx.evaluating)
            ctx.RaiseRunErrorAt(ctx.pos, RunErrorMissingParenthesis);
        return t;
    }
    // Every other target, including a string without a bracket, is read by ReadVariableRef, which
    // also moves the cursor over its key or indices.
    t.ref = ReadVariableRef(ctx);
    return t;
}

void AssignNumberTo(tRunContext& ctx, const tTarget& t, tElementCode op, const tValue& value)
{
    // The assignment runs at the target's element, so any error it raises points at the target.
    AtElement(ctx, t.position, [&] {
        tVariableBlock& block = VariableBlockOf(ctx, t.code, t.position);
        if (t.ref.type == tSymbolType::String) {
            // The string position is set before assigning, so the string assignment uses it.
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
            // A numeric target reads the string as a real literal. The text is trimmed and
            // prefixed with MarkReal, and an unreadable text raises impossible math before
            // anything is assigned.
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
    // For example, OpTimes then OpAssign moves the cursor by two and returns OpTimes, while OpPlus
    // then OpAssign returns OpIncrease.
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
    // String banks never take parts, whatever their number.
    return tVariableBlock::PartsOf(number) > 1 && SymbolTypeOf(world::BankOf(code)) != tSymbolType::String;
}

void AssignParts(tRunContext& ctx, const QVarLengthArray<tTarget, 4>& targets, tElementCode op)
{
    const int start = ctx.pos;
    const QPointF origin(0, 0);
    // Up to two points are read, with the origin as default; r.result is how many numbers were
    // given.
    const tRectangleRead r = ReadTwoPoints(ctx, origin, origin, origin, origin, true);
    // Measuring only moves the cursor over the numbers.
    if (!ctx.evaluating)
        return;
    tNumberParts value;
    const double all[4] = {r.first.x(), r.first.y(), r.second.x(), r.second.y()};
    // Four or more numbers give 4 and two or three give 2; three is then raised to 4 below. Zero
    // or one stays as it is.
    value.count = r.result >= 4 ? 4 : r.result >= 2 ? 2 : r.result;
    if (r.result == 3)
        value.count = 4;
    for (int i = 0; i < 4; ++i)
        value.values[size_t(i)] = all[i];
    for (const tTarget& t : targets) {
        const int number = world::IndexOf(t.code) + 1;
        const int parts = tVariableBlock::PartsOf(number);
        // An increase or decrease with no numbers leaves the target unchanged.
        if (value.count == 0 && (op == OpIncrease || op == OpDecrease))
            continue;
        // A target that needs more parts than were given is a wrong assignment. For example, two
        // numbers given to a four-part target raise here.
        if (value.count < parts)
            ctx.RaiseAt(start, tErrorKind::Syntax, TextWrongAssignment);
        tNumberParts given = value;
        // Each target takes only as many values as it has parts, so four numbers given to a
        // two-part target use the first two.
        given.count = parts;
        // The first pair keeps fields: a pixel value becomes its field number.
        if (number == 144) {
            // The value is floored after dividing by the item size, so 2.5 item widths gives field
            // 2, and negative values round down.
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
    // Skips the array symbol and the OpEqual that Assignment has already checked.
    ctx.pos += 2;
    const bool bracket = ctx.Expect(ElIndexOpen);
    std::vector<int64_t> sizes;
    // Sizes are read while commas follow. A missing integer ends the list and is raised only while
    // evaluating.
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
    // Sizes are checked only while evaluating; a size of zero or less is raised at the statement's
    // start.
    for (int64_t s : sizes) {
        if (s <= 0)
            ctx.RaiseRunErrorAt(start, RunErrorWrongExpression);
    }
    tVariableBlock& block = VariableBlockOf(ctx, code, start);
    // RunErrorUnexpected marks that nothing went wrong. If DefineArray leaves another code, that
    // code is raised at the statement.
    ctx.errors.code = RunErrorUnexpected;
    block.DefineArray(SymbolTypeOf(world::BankOf(code)), world::IndexOf(code) + 1, sizes, ctx.errors);
    if (ctx.errors.code != RunErrorUnexpected)
        ctx.RaiseRunErrorAt(start, ctx.errors.code);
}

// Returns false, with the cursor back at the statement's start, when no operator follows the
// targets; SymbolStatement then tries a repetition.
bool Assignment(tRunContext& ctx)
{
    const int start = ctx.pos;
    const tElementCode first = ctx.Code();
    // An array directly followed by OpEqual is a definition of its sizes, not an assignment.
    if (tVariableBlock::IsArray(world::IndexOf(first) + 1) && ctx.CodeAt(start + 1) == OpEqual) {
        DefineArray(ctx);
        return true;
    }
    QVarLengthArray<tTarget, 4> targets;
    // All targets in the list receive the same value.
    while (IsVariableSymbol(ctx.Code())) {
        tTarget t = ReadTarget(ctx);
        // A range: target, interval, a later target of the same bank.
        if (ctx.Code() == CmdInterval && IsVariableSymbol(ctx.CodeAt(ctx.pos + 1)) &&
            world::BankOf(ctx.CodeAt(ctx.pos + 1)) == world::BankOf(t.code)) {
            ++ctx.pos;
            const tTarget last = ReadTarget(ctx);
            // The range runs over keys only when both ends are the same keyed variable; otherwise
            // it runs over variable numbers. Either way it goes upward, so a key range from 3 to 1
            // yields keys 1, 2 and 3.
            const bool keyed = t.ref.access == tVariableAccess::Key && last.code == t.code;
            const int64_t from = keyed ? t.ref.index : t.ref.number;
            const int64_t to = keyed ? last.ref.index : last.ref.number;
            const int64_t lo = std::min(from, to), hi = std::max(from, to);
            // More than 100000 targets in a range is raised only while evaluating.
            if (hi - lo > 100000 && ctx.evaluating)
                ctx.RaiseRunErrorAt(t.position, RunErrorOutOfMemory);
            for (int64_t i = lo; i <= hi; ++i) {
                tTarget each = t;
                if (keyed) {
                    each.ref.index = i;
                } else {
                    // Variable numbers are one-based, while ItemCode takes a zero-based index,
                    // hence the minus one.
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
    // Without an operator nothing is consumed: the targets read so far are dropped and the cursor
    // returns to start.
    if (op == 0) {
        ctx.pos = start;
        return false;
    }
    // The first target alone decides whether the whole list takes parts.
    if (IsPartsTarget(first)) {
        AssignParts(ctx, targets, op);
        return true;
    }
    const bool stringTargets = SymbolTypeOf(world::BankOf(first)) == tSymbolType::String;
    // A string value is read once and given to every target; measuring returns after reading it.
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
    if (!ctx.evaluating) {
        // Checking: a value that is not a number is marked where the run raises it.
        if (ctx.checking && n.result == NumberNone && op != OpIncrease && op != OpDecrease)
            ctx.RaiseAt(valueStart, tErrorKind::Syntax, TextWrongAssignment);
        return true;
    }
    // One plain numeric variable and a number: from the next time on this statement is
    // run decoded.
    if (targets.size() == 1 && targets[0].ref.access == tVariableAccess::Slot && !stringTargets &&
        n.result != NumberNone && size_t(start) < ctx.decoded.size() &&
        ctx.decoded[size_t(start)].kind == tDecodedStatement::tKind::Unknown) {
        tDecodedStatement& d = ctx.decoded[size_t(start)];
        d.kind = tDecodedStatement::tKind::Assign;
        d.code = first;
        d.ref = targets[0].ref;
        d.op = op;
        d.value = valueStart;
        d.singleTerm = ctx.CodeAt(valueStart) == ElOpenParenthesis;
        d.drawer = SymbolKindOf(world::BankOf(first)) == tSymbolKind::Drawer;
    }
    // With no number, an increase or decrease counts one and any other operator is a wrong
    // assignment.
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

void SymbolStatement(tRunContext& ctx, int start, const tToken& token)
{
    const tElementCode code = ctx.Code();
    // An assignment is tried first; when Assignment returns false the cursor is back at the symbol
    // for the other readings.
    if (IsVariableSymbol(code) && Assignment(ctx))
        return;
    const int bank = world::BankOf(code);
    // An integer drawer, or a numeric token of a non-string bank, starts a repetition; anything
    // else is an unexpected command.
    if (bank == SymbolBank(tSymbolType::Integer, tSymbolKind::Drawer) ||
        (SymbolTypeOf(bank) != tSymbolType::String && token.cls == tTokenClass::Numeric)) {
        Repetition(ctx);
        return;
    }
    ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
}

void HelperValue(tRunContext& ctx, int start)
{
    // The operator and the number are read before the evaluating test, so measuring moves the
    // cursor over both.
    const tElementCode op = ReadAssignmentOperator(ctx);
    const tNumberRead n = ReadNumber(ctx);
    if (!ctx.evaluating)
        return;
    // A result value needs an operator and a helper call on the stack.
    if (op == 0 || ctx.stacks.helpers.Empty())
        ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
    tHelperFrame& frame = ctx.stacks.helpers.Top();
    if (op == OpAssign) {
        // A plain assignment replaces the result, kind included.
        frame.result = n.value;
    } else if (const std::optional<double> v = language::AssignNumber(frame.result.number, op, n.value, false,
                                                                        ctx.errors)) {
        // The result becomes real when the value is real and keeps its own kind otherwise, so an
        // integer increased by an integer stays integer. When AssignNumber gives nothing, the
        // result is unchanged.
        frame.result = {*v, IsRealKind(n.value.kind) ? uint8_t(ValueReal) : frame.result.kind, {}};
    }
}

}  // namespace kortie::runtime::statements
