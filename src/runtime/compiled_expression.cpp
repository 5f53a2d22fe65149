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
constexpr uint8_t DeferredCondition = 2;

// A comparison of two finite integers: 1 or 0; −1 for another operator or a value that is
// not finite, which the general operator handles.
inline int CompareIntegers(tElementCode op, double a, double b)
{
    bool truth = false;
    switch (op) {
    case OpEqual: truth = a == b; break;
    case OpNotEqual: truth = a != b; break;
    case OpLess: truth = a < b; break;
    case OpGreater: truth = a > b; break;
    case OpLessEqual: truth = a <= b; break;
    case OpGreaterEqual: truth = a >= b; break;
    default: return -1;
    }
    return std::isfinite(a) && std::isfinite(b) ? int(truth) : -1;
}

}  // namespace

void tCompiledExpression::Compile(const tRunContext& ctx, const std::vector<tExpStep>& steps, int depth)
{
    mSteps.clear();
    mConstantOnly = false;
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
            mSteps.push_back({number > 0 ? tOp::IntegerDrawer : tOp::RealDrawer, 0, number > 0 ? number : -number});
        } else if (size_t(at) < ctx.constantTermEnd.size() && ctx.constantTermEnd[size_t(at)] >= 0) {
            mSteps.push_back({tOp::Constant, 0, int32_t(mConstants.size())});
            mConstants.push_back(tNumber(ctx.constantTermValue[size_t(at)]));
        } else {
            mSteps.push_back({tOp::NumberTerm, 0, at});
        }
    }
    if (mSteps.size() == 1 && (mSteps[0].op == tOp::NumberTerm || mSteps[0].op == tOp::ConditionTerm))
        mSteps.clear();
    mConstantOnly = mSteps.size() == 1 && mSteps[0].op == tOp::Constant;
}

tNumber tCompiledExpression::Run(tRunContext& ctx) const
{
    // Two plain operands and their operator, the commonest condition and value of a loop,
    // are read in their order and joined without the stack.
    if (mSteps.size() == 3 && mSteps[2].op == tOp::Binary) {
        const auto plain = [&](const tStep& step, tNumber& value) {
            switch (step.op) {
            case tOp::Constant: value = mConstants[size_t(step.argument)]; return true;
            case tOp::IntegerDrawer: value = {ctx.drawers.SlotNumber(tSymbolType::Integer, step.argument), ValueInteger}; return true;
            case tOp::RealDrawer: value = {ctx.drawers.SlotNumber(tSymbolType::Real, step.argument), ValueReal}; return true;
            default: return false;
            }
        };
        tNumber left, right;
        if (plain(mSteps[0], left) && plain(mSteps[1], right)) {
            const tElementCode op = mSteps[2].code;
            if (left.kind == ValueInteger && right.kind == ValueInteger) {
                if (const int truth = CompareIntegers(op, left.number, right.number); truth >= 0) {
                    ctx.errors.lastNumber = 0;
                    return {double(truth), ValueInteger};
                }
            }
            return ApplyBinary(op, left, right, ctx.errors);
        }
    }
    tNumber stack[MaxDepth];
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
            --top;
            if (top[0].kind == ValueInteger && top[1].kind == ValueInteger) {
                // Two integers compared, the commonest loop condition: what ApplyBinary gives.
                if (const int truth = CompareIntegers(step.code, top[0].number, top[1].number); truth >= 0) {
                    ctx.errors.lastNumber = 0;
                    *top = {double(truth), ValueInteger};
                    break;
                }
            }
            *top = ApplyBinary(step.code, top[0], top[1], ctx.errors);
            break;
        case tOp::ShortCircuit:
            if ((step.code == OpAnd && top->number == 0) || (step.code == OpOr && top->number == 1)) {
                top[1] = *top;
                ++top;
                i = size_t(step.argument) - 1;
            }
            break;
        }
    }
    return *top;
}

}  // namespace kortie::runtime
