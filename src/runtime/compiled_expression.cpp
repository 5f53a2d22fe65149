/*
 * Lays out an expression's evaluation-order steps once and runs them without the tree. Compile
 * resolves each operand a single time from the run's tables of drawer terms and remembered
 * constants. It also recognises three shapes that have shorter paths: a lone constant, a pair of
 * operands with one operator, and a left-to-right chain of whole operands. Number picks the path,
 * and whatever a shortcut cannot decide falls back to the general code, which is Run's small value
 * stack or ApplyBinary after IntegerBinary has been tried. Whole operands are read through
 * pointers taken at Compile time into the drawers' slots and into the object's own fields.
 */
#include "runtime/compiled_expression.h"

#include "language/operators.h"
#include "runtime/conditions.h"
#include "runtime/readers.h"
#include "runtime/run_context.h"

#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace {

// How the expression tree marks an operand read later: a numeric term or a condition term.
constexpr uint8_t DeferredNumber = 15;
// A mark of 0 means the token carries its own value; any other mark besides these two makes
// Compile give up and leave the expression a tree.
constexpr uint8_t DeferredCondition = 2;

// An operator on two integers: +, −, *, / and mod, and the comparisons. What ApplyBinary
// gives for them, or false for anything it alone decides (a value that is not finite, a
// division by zero, another operator).
inline bool IntegerBinary(tElementCode op, double a, double b, tNumber& result, tRunErrors& errors)
{
    // A value that is not finite is left to ApplyBinary.
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    double r = 0;
    switch (op) {
    case OpEqual: r = a == b; break;
    case OpNotEqual: r = a != b; break;
    case OpLess: r = a < b; break;
    case OpGreater: r = a > b; break;
    case OpLessEqual: r = a <= b; break;
    case OpGreaterEqual: r = a >= b; break;
    // Sums, differences, products and quotients are truncated toward zero: 7 / 2 gives 3, and −7 /
    // 2 gives −3.
    case OpPlus: r = Truncated(a + b); break;
    case OpMinus: r = Truncated(a - b); break;
    case OpTimes: r = Truncated(a * b); break;
    case OpDivide:
        if (b == 0)
            return false;
        r = Truncated(a / b);
        break;
    case OpModulo: {
        // Within 32 bits the saturated conversion is the plain one.
        if (!(a >= -2147483648.0 && a < 2147483648.0 && b >= -2147483648.0 && b < 2147483648.0))
            return false;
        const int64_t ia = int64_t(a);
        const int64_t ib = int64_t(b);
        if (ib == 0)
            return false;
        // Any number modulo −1 is 0, so that case is answered without the division. Otherwise the
        // remainder takes the left operand's sign: −7 mod 3 gives −1.
        r = double(ib == -1 ? 0 : ia % ib);
        break;
    }
    default: return false;
    }
    if (!std::isfinite(r))
        return false;
    // The last number is cleared as the pair and chain shortcuts clear it; adding 0.0 turns any −0
    // into 0.
    errors.lastNumber = 0;
    result = {r + 0.0, ValueInteger};
    return true;
}

}  // namespace

tCompiledExpression::tIntegerOp tCompiledExpression::IntegerOpOf(language::tElementCode code)
{
    switch (code) {
    case OpEqual: return tIntegerOp::Equal;
    case OpNotEqual: return tIntegerOp::NotEqual;
    case OpLess: return tIntegerOp::Less;
    case OpGreater: return tIntegerOp::Greater;
    case OpLessEqual: return tIntegerOp::LessEqual;
    case OpGreaterEqual: return tIntegerOp::GreaterEqual;
    case OpPlus: return tIntegerOp::Plus;
    case OpMinus: return tIntegerOp::Minus;
    case OpTimes: return tIntegerOp::Times;
    case OpDivide: return tIntegerOp::Divide;
    case OpModulo: return tIntegerOp::Modulo;
    default: return tIntegerOp::None;
    }
}

void tCompiledExpression::Compile(const tRunContext& ctx, const std::vector<tExpStep>& steps, int depth)
{
    // Every field is reset first, so a compile that gives up leaves the expression not Ready and
    // without any shortcut, and the caller keeps the tree.
    mSteps.clear();
    mConstantOnly = false;
    mPlain = false;
    mPair = false;
    mIntegerOp = tIntegerOp::None;
    mWholeLeft = mWholeRight = nullptr;
    mChain.clear();
    mConstants.clear();
    if (depth > MaxDepth || steps.empty())
        return;
    for (const tExpStep& step : steps) {
        switch (step.kind) {
        case tExpStep::tKind::Unary: mSteps.push_back({tOp::Unary, step.code, 0}); continue;
        case tExpStep::tKind::Binary: mSteps.push_back({tOp::Binary, step.code, 0}); continue;
        case tExpStep::tKind::ShortCircuit: mSteps.push_back({tOp::ShortCircuit, step.code, step.jump}); continue;
        case tExpStep::tKind::Operand: break;
        }
        const tExpToken& token = step.operand;
        const int at = token.position;
        // Each operand is resolved once here. A token with its value becomes a constant and a
        // condition term stays a term; a numeric term becomes a drawer if one is recorded, else a
        // remembered constant, else a term read at its element.
        if (token.deferred == 0) {
            mSteps.push_back({tOp::Constant, 0, int32_t(mConstants.size())});
            mConstants.push_back(tNumber(token.value));
        } else if (token.deferred == DeferredCondition) {
            mSteps.push_back({tOp::ConditionTerm, 0, at});
        } else if (token.deferred != DeferredNumber || at < 0) {
            mSteps.clear();
            return;
        } else if (size_t(at) < ctx.drawerTermNumber.size() && ctx.drawerTermNumber[size_t(at)] != 0) {
            const int number = ctx.drawerTermNumber[size_t(at)];
            // A positive entry marks an integer drawer of that number, and a negative entry marks
            // the real drawer of the opposite number, so −3 gives real drawer 3.
            mSteps.push_back({number > 0 ? tOp::IntegerDrawer : tOp::RealDrawer, 0, number > 0 ? number : -number});
        } else if (size_t(at) < ctx.constantTermEnd.size() && ctx.constantTermEnd[size_t(at)] >= 0) {
            mSteps.push_back({tOp::Constant, 0, int32_t(mConstants.size())});
            mConstants.push_back(tNumber(ctx.constantTermValue[size_t(at)]));
        } else {
            mSteps.push_back({tOp::NumberTerm, 0, at});
        }
    }
    // A single term read by a term reader gains nothing from steps, so it stays a tree.
    if (mSteps.size() == 1 && (mSteps[0].op == tOp::NumberTerm || mSteps[0].op == tOp::ConditionTerm))
        mSteps.clear();
    mConstantOnly = mSteps.size() == 1 && mSteps[0].op == tOp::Constant;
    const auto plainOperand = [](const tStep& step) {
        return step.op == tOp::Constant || step.op == tOp::IntegerDrawer || step.op == tOp::RealDrawer;
    };
    // A pair is exactly operand, operand and binary operator, with both operands constants or
    // drawers: `a + 1` compiles to three such steps.
    mPair = mSteps.size() == 3 && plainOperand(mSteps[0]) && plainOperand(mSteps[1]) && mSteps[2].op == tOp::Binary;
    const auto wholeOperand = [&](const tStep& step) {
        if (step.op == tOp::IntegerDrawer)
            return true;
        if (step.op != tOp::Constant)
            return false;
        const tNumber& c = mConstants[size_t(step.argument)];
        return c.kind == ValueInteger && c.number >= -2147483648.0 && c.number < 2147483648.0 &&
               c.number == std::trunc(c.number);
    };
    // Where a whole operand's value is read: its drawer's slot, or `constant` set to it.
    const auto wholeValue = [&](const tStep& step, int32_t& constant) -> const int32_t* {
        if (step.op == tOp::IntegerDrawer)
            return ctx.drawers.IntegerSlot(step.argument);
        constant = int32_t(mConstants[size_t(step.argument)].number);
        return &constant;
    };
    if (mPair && wholeOperand(mSteps[0]) && wholeOperand(mSteps[1])) {
        // A pair divides and takes remainders through the general operator.
        const tIntegerOp op = IntegerOpOf(mSteps[2].code);
        // Division and remainder leave mIntegerOp None, so RunPair takes them through
        // IntegerBinary, which handles a zero divisor and −1.
        if (op != tIntegerOp::Divide && op != tIntegerOp::Modulo) {
            mIntegerOp = op;
            switch (op) {
            // The shift in WholeComparison picks bit 0 for less, bit 1 for equal and bit 2 for
            // greater. For Less with a = 3 and b = 5 the index is 0 − 1 + 1 = 0, and 0b001 gives
            // 1.
            case tIntegerOp::Equal: mComparison = 0b010; break;
            case tIntegerOp::NotEqual: mComparison = 0b101; break;
            case tIntegerOp::Less: mComparison = 0b001; break;
            case tIntegerOp::Greater: mComparison = 0b100; break;
            case tIntegerOp::LessEqual: mComparison = 0b011; break;
            case tIntegerOp::GreaterEqual: mComparison = 0b110; break;
            default: mComparison = 0; break;
            }
            mWholeLeft = wholeValue(mSteps[0], mWholeConstants[0]);
            mWholeRight = wholeValue(mSteps[1], mWholeConstants[1]);
        }
    }
    // After its first operand a chain alternates operand and binary operator, so its length is odd
    // and at least five. `a * b mod 7` is a, b, *, 7, mod and gives the links a (None), b (Times)
    // and 7 (Modulo).
    if (!mPair && mSteps.size() >= 5 && mSteps.size() % 2 == 1) {
        bool whole = wholeOperand(mSteps[0]);
        if (whole)
            mChain.push_back({nullptr, tIntegerOp::None, 0});
        for (size_t i = 1; whole && i + 1 < mSteps.size(); i += 2) {
            tIntegerOp op = tIntegerOp::None;
            // A unary operator, short circuit, term or non-whole constant anywhere ends the chain,
            // and the expression runs on the stack instead.
            if (wholeOperand(mSteps[i]) && mSteps[i + 1].op == tOp::Binary)
                op = IntegerOpOf(mSteps[i + 1].code);
            whole = op != tIntegerOp::None;
            if (whole)
                mChain.push_back({nullptr, op, 0});
        }
        if (!whole)
            mChain.clear();
        // The links stay where they are from here on, so each may point at its own constant.
        for (size_t i = 0; i < mChain.size(); ++i)
            mChain[i].value = wholeValue(mSteps[i == 0 ? 0 : 2 * i - 1], mChain[i].constant);
    }
    mPlain = !mSteps.empty();
    for (const tStep& step : mSteps) {
        if (step.op == tOp::NumberTerm || step.op == tOp::ConditionTerm)
            mPlain = false;
    }
}

// Reads the value of a constant or drawer step, the only kinds a pair is built from.
inline tNumber tCompiledExpression::Operand(const tRunContext& ctx, const tStep& step) const
{
    if (step.op == tOp::Constant)
        return mConstants[size_t(step.argument)];
    if (step.op == tOp::IntegerDrawer)
        return {ctx.drawers.SlotNumber(tSymbolType::Integer, step.argument), ValueInteger};
    return {ctx.drawers.SlotNumber(tSymbolType::Real, step.argument), ValueReal};
}

tNumber tCompiledExpression::RunPair(tRunContext& ctx) const
{
    // Two plain operands and their operator, the commonest condition and value of a loop,
    // are read in their order and joined without the stack.
    if (mIntegerOp != tIntegerOp::None)
        return WholePair(ctx.errors);
    // The left operand is read before the right, the order in which the stack reads them.
    const tNumber left = Operand(ctx, mSteps[0]);
    const tNumber right = Operand(ctx, mSteps[1]);
    tNumber result;
    if (left.kind == ValueInteger && right.kind == ValueInteger &&
        IntegerBinary(mSteps[2].code, left.number, right.number, result, ctx.errors))
        return result;
    return ApplyBinary(mSteps[2].code, left, right, ctx.errors);
}

tNumber tCompiledExpression::RunChain(tRunContext& ctx) const
{
    // What the chain leaves to the general operator runs the steps from the start, which
    // read the same drawers and change nothing before.
    double value;
    if (!ChainValue(value))
        return Run(ctx);
    // The chain's result clears the last number, as IntegerBinary does.
    ctx.errors.lastNumber = 0;
    return {value, ValueInteger};
}

tNumber tCompiledExpression::Run(tRunContext& ctx) const
{
    tNumber stack[MaxDepth];
    // The stack grows upward from one below its first slot; Compile refuses a depth beyond
    // MaxDepth, and that depth bounds the pushes.
    tNumber* top = stack - 1;
    const tStep* const steps = mSteps.data();
    const size_t count = mSteps.size();
    for (size_t i = 0; i < count; ++i) {
        const tStep& step = steps[i];
        switch (step.op) {
        case tOp::Constant: *++top = mConstants[size_t(step.argument)]; break;
        case tOp::IntegerDrawer:
            *++top = {ctx.drawers.SlotNumber(tSymbolType::Integer, step.argument), ValueInteger};
            break;
        case tOp::RealDrawer: *++top = {ctx.drawers.SlotNumber(tSymbolType::Real, step.argument), ValueReal}; break;
        case tOp::NumberTerm:
        case tOp::ConditionTerm: {
            // Read at its element; the terms of an expression leave the cursor where it was.
            const int saved = ctx.pos;
            ctx.pos = step.argument;
            const tValue v = step.op == tOp::NumberTerm ? ReadTerm(ctx) : ReadConditionTerm(ctx);
            ctx.pos = saved;
            *++top = tNumber(v);
            break;
        }
        case tOp::Unary: *top = ApplyUnary(step.code, *top, ctx.errors); break;
        case tOp::Binary:
            // The left operand is at top[0] and the right at top[1]; the result replaces the left,
            // leaving one value fewer.
            --top;
            if (top[0].kind == ValueInteger && top[1].kind == ValueInteger &&
                IntegerBinary(step.code, top[0].number, top[1].number, *top, ctx.errors))
                break;
            *top = ApplyBinary(step.code, top[0], top[1], ctx.errors);
            break;
        case tOp::ShortCircuit:
            // When the left value already decides the result, 0 for and or 1 for or, it is pushed
            // again and control jumps to the step that applies the operator. The jump sets
            // argument − 1 because the loop adds one, and it skips the right operand's steps. That
            // step then joins the value with itself: 0 and 0 gives 0, and 1 or 1 gives 1.
            if ((step.code == OpAnd && top->number == 0) || (step.code == OpOr && top->number == 1)) {
                top[1] = *top;
                ++top;
                i = size_t(step.argument) - 1;
            }
            break;
        }
    }
    // The value left at the top is the expression's value.
    return *top;
}

}  // namespace kortie::runtime
