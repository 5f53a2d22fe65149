// Expressions of a running program laid out once as steps in evaluation order. An operand
// that the run has already found to be a value that never changes, or one plain numeric
// drawer, is taken straight from its value; every other operand is read by the term readers
// at its element, as the expression tree reads it. Evaluating the steps gives the same value,
// the same errors and the same reads in the same order as evaluating the tree.
#pragma once

#include "language/exp_tree.h"
#include "language/value.h"

#include <vector>

namespace kortie::runtime {

class tRunContext;

class tCompiledExpression {
public:
    bool Ready() const { return !mSteps.empty(); }
    // Ready, and its operands are constants and plain drawers only: evaluating it reads no
    // element, calls no helper and changes nothing but the run errors.
    bool Plain() const { return mPlain; }
    // The most values an expression laid out here may hold at once.
    static constexpr int MaxDepth = 32;

    // Lays out the steps of an expression, looking up which operands the run remembers;
    // `depth` is the most values the steps hold at once. An expression that is one term
    // read by the term readers, or that holds too many values, stays a tree.
    void Compile(const tRunContext& ctx, const std::vector<language::tExpStep>& steps, int depth);
    // The value, as the tree gives it.
    language::tValue Evaluate(tRunContext& ctx) const { return Number(ctx).Value(); }
    language::tNumber Number(tRunContext& ctx) const
    {
        // A number written out, the commonest operand of an assignment, needs no steps.
        return mConstantOnly ? mConstants[0] : mPair ? RunPair(ctx) : mChain.empty() ? Run(ctx) : RunChain(ctx);
    }

private:
    enum class tOp : uint8_t {
        Constant,       // argument: the index of the value
        IntegerDrawer,  // argument: the drawer's number
        RealDrawer,
        NumberTerm,     // argument: the element where the term starts
        ConditionTerm,
        Unary,
        Binary,
        ShortCircuit,  // argument: the step that applies the operator
    };
    struct tStep {
        tOp op;
        language::tElementCode code;
        int32_t argument;
    };
    language::tNumber Run(tRunContext& ctx) const;
    // Two operands that are constants or plain drawers, and a binary operator.
    language::tNumber RunPair(tRunContext& ctx) const;
    // Whole operands joined left to right by integer operators, as `a * b mod 7`.
    language::tNumber RunChain(tRunContext& ctx) const;
    language::tNumber Operand(const tRunContext& ctx, const tStep& step) const;

    std::vector<tStep> mSteps;
    bool mConstantOnly = false;  // one step, a constant
    bool mPlain = false;
    bool mPair = false;
    // A pair of whole numbers within 32 bits (integer drawers, integer constants) and an
    // operator that needs no more than the double arithmetic the general operator does.
    enum class tIntegerOp : uint8_t {
        None, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Plus, Minus, Times, Divide, Modulo
    };
    tIntegerOp mIntegerOp = tIntegerOp::None;
    // The whole-number operator of a binary operator element (None: not one).
    static tIntegerOp IntegerOpOf(language::tElementCode code);
    // An expression of three or more whole operands (integer drawers, whole constants within
    // 32 bits), each after the first followed by its operator: `a b op c op ...` in steps.
    // The operand is a drawer's number, or 0 with the constant itself; the first link's
    // operator is None.
    struct tChainLink {
        int32_t drawer;
        tIntegerOp op;
        double constant;
    };
    std::vector<tChainLink> mChain;
    std::vector<language::tNumber> mConstants;
};

}  // namespace kortie::runtime
