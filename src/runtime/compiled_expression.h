// Expressions of a running program laid out once as steps in evaluation order. An operand
// that the run has already found to be a value that never changes, or one plain numeric
// drawer, is taken straight from its value; every other operand is read by the term readers
// at its element, as the expression tree reads it. Evaluating the steps gives the same value,
// the same errors and the same reads in the same order as evaluating the tree.
#pragma once

#include "language/exp_tree.h"
#include "language/value.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace kortie::runtime {

class tRunContext;

// A number's whole part: numbers below 2^52 in size truncate by a conversion to 64 bits;
// larger ones are whole already.
inline double Truncated(double v)
{
    return std::fabs(v) < 4503599627370496.0 ? double(int64_t(v)) : std::trunc(v);
}

class tCompiledExpression {
public:
    tCompiledExpression() = default;
    // Whole operands are read through pointers into the expression itself and into the
    // run's drawers, so an expression stays where it was compiled.
    tCompiledExpression(const tCompiledExpression&) = delete;
    tCompiledExpression& operator=(const tCompiledExpression&) = delete;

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
    // One number written out: Number gives Constant.
    bool IsConstant() const { return mConstantOnly; }
    language::tNumber Constant() const { return mConstants[0]; }
    // Two whole operands joined by a comparison, +, − or *: the commonest condition of a
    // loop. WholePair evaluates it as Number does; for a comparison, WholeHolds tells whether
    // that value is 1.
    bool IsWholePair() const { return mIntegerOp != tIntegerOp::None; }
    bool IsWholeComparison() const
    {
        return mIntegerOp >= tIntegerOp::Equal && mIntegerOp <= tIntegerOp::GreaterEqual;
    }
    bool WholeHolds(language::tRunErrors& errors) const
    {
        errors.lastNumber = 0;
        return WholeComparison();
    }
    // The same without the last number, which is 0 already.
    bool WholeComparison() const
    {
        const int32_t a = *mWholeLeft;
        const int32_t b = *mWholeRight;
        // The comparison's answers for less, equal and greater, one bit each.
        return (mComparison >> ((a > b) - (a < b) + 1)) & 1;
    }
    language::tNumber WholePair(language::tRunErrors& errors) const
    {
        errors.lastNumber = 0;
        return {WholePairValue(), language::ValueInteger};
    }
    // An expression of whole operands and operators (a pair or a chain), and its value as
    // Number gives it (Number also sets the run's last number to 0, which is left to the
    // caller); false when the general operator must decide or the expression is of another
    // kind. It changes nothing.
    bool IsWhole() const { return mIntegerOp != tIntegerOp::None || !mChain.empty(); }
    bool WholeValue(double& value) const
    {
        if (mIntegerOp != tIntegerOp::None) {
            value = WholePairValue();
            return true;
        }
        return !mChain.empty() && ChainValue(value);
    }

private:
    double WholePairValue() const
    {
        // Both whole and within 32 bits: every result below is finite and whole, as the
        // general operator finds it.
        double r = 0;
        PlainWholeOp(mIntegerOp, *mWholeLeft, *mWholeRight, r);  // a pair never divides
        return r + 0.0;
    }
    // The chain's operators as the general operator applies them to whole numbers, one value
    // carried from link to link; false for what only the general operator decides (a
    // division by zero, a remainder of a number beyond 32 bits, a result that is not finite).
    bool ChainValue(double& value) const;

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
    // A comparison, sum, difference or product of two whole numbers; false for the other
    // operators.
    static bool PlainWholeOp(tIntegerOp op, double a, double b, double& r)
    {
        switch (op) {
        case tIntegerOp::Equal: r = a == b; return true;
        case tIntegerOp::NotEqual: r = a != b; return true;
        case tIntegerOp::Less: r = a < b; return true;
        case tIntegerOp::Greater: r = a > b; return true;
        case tIntegerOp::LessEqual: r = a <= b; return true;
        case tIntegerOp::GreaterEqual: r = a >= b; return true;
        case tIntegerOp::Plus: r = a + b; return true;
        case tIntegerOp::Minus: r = a - b; return true;
        case tIntegerOp::Times: r = a * b; return true;
        case tIntegerOp::Divide:
        case tIntegerOp::Modulo:
        case tIntegerOp::None: break;
        }
        return false;
    }
    tIntegerOp mIntegerOp = tIntegerOp::None;
    // The whole pair's operands: an integer drawer's slot, or one of the constants below.
    const int32_t* mWholeLeft = nullptr;
    const int32_t* mWholeRight = nullptr;
    int32_t mWholeConstants[2] = {0, 0};
    // A whole comparison's answers: bit 0 when the left operand is less, bit 1 when equal,
    // bit 2 when greater.
    uint8_t mComparison = 0;
    // The whole-number operator of a binary operator element (None: not one).
    static tIntegerOp IntegerOpOf(language::tElementCode code);
    // An expression of three or more whole operands (integer drawers, whole constants within
    // 32 bits), each after the first followed by its operator: `a b op c op ...` in steps.
    // The operand is read from a drawer's slot or from the link's own constant; the first
    // link's operator is None.
    struct tChainLink {
        const int32_t* value;
        tIntegerOp op;
        int32_t constant;
    };
    std::vector<tChainLink> mChain;
    std::vector<language::tNumber> mConstants;
};

inline bool tCompiledExpression::ChainValue(double& value) const
{
    // Every operand is whole and within 32 bits, so every value carried is whole: sums,
    // differences and products of whole numbers need no truncation, and a −0 becomes 0
    // when it is carried on.
    const tChainLink* link = mChain.data();
    const tChainLink* const end = link + mChain.size();
    double a = *link->value;
    for (++link; link != end; ++link) {
        const double b = *link->value;
        double r = 0;
        if (!PlainWholeOp(link->op, a, b, r)) {
            switch (link->op) {
            case tIntegerOp::Divide:
                if (b == 0)
                    return false;
                r = Truncated(a / b);
                break;
            case tIntegerOp::Modulo: {
                if (!(a >= -2147483648.0 && a < 2147483648.0) || b == 0)
                    return false;
                // Both within 32 bits; −1 divides everything, the one case 32 bits cannot take.
                const int32_t ib = int32_t(b);
                r = ib == -1 ? 0.0 : double(int32_t(a) % ib);
                break;
            }
            default: return false;
            }
        }
        if (!std::isfinite(r)) [[unlikely]]
            return false;
        a = r + 0.0;
    }
    value = a;
    return true;
}

}  // namespace kortie::runtime
