/*
 * Tests the language's operator and number helpers one function at a time, using tables of inputs
 * and expected results. Most tests build operands with V, run each case under SCOPED_TRACE with a
 * new tRunErrors, and compare the returned kind and number with the error code and last error
 * number left in tRunErrors. The areas covered are binary and unary operators and their kind
 * rules, numbers read from digit elements and literal text, integer storage, compound assignment,
 * real formatting, math functions, powers and roots, the real-function set and its rounding
 * settings, and building, splitting and converting dates and times. The rounding test relies on
 * the real-function set keeping its settings between calls.
 */
#include "base/error.h"
#include "language/operators.h"
#include "language/run_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace kortie;
using namespace kortie::language;

namespace {

// The kind is narrowed to uint8_t, so any kind passed in must fit in a byte. The text part is left
// empty.
tValue V(double n, int kind)
{
    return {n, uint8_t(kind), {}};
}

// A sentinel no real code uses. The binary loop turns it into an expectation that the starting
// code of 99 is unchanged.
constexpr int NoCode = -1;

// One operator application and what it must leave behind.
struct tBinaryCase {
    const char* name;
    tElementCode op;
    tValue left, right;
    double number;
    int kind;
    int code;        // run error code expected, NoCode when it must stay untouched
    int lastNumber;  // last error number expected
};

}  // namespace

TEST(Operators, BinaryOperatorsComputeWithTheirKinds)
{
    // -2^63 is exactly representable as a double. Paired with -1 in the modulo case, it is the one
    // input where 64-bit integer division overflows, and the case expects 0 with no error.
    const double min64 = -9223372036854775808.0;
    const std::vector<tBinaryCase> cases = {
        {"7 / 2 truncates", OpDivide, V(7, 0), V(2, 0), 3, ValueInteger, NoCode, 0},
        {"7.0 / 2 is real", OpDivide, V(7, 15), V(2, 0), 3.5, ValueReal, NoCode, 0},
        {"-7 / 2 toward zero", OpDivide, V(-7, 0), V(2, 0), -3, ValueInteger, NoCode, 0},
        {"7 / 0", OpDivide, V(7, 0), V(0, 0), 0, ValueError, RunErrorDivisionByZero, -2},
        {"0 / 0", OpDivide, V(0, 0), V(0, 0), 0, ValueError, RunErrorDivisionByZero, -2},
        {"real / 0", OpDivide, V(1.5, 15), V(0, 15), 0, ValueError, RunErrorDivisionByZero, -2},
        {"-7 mod 2", OpModulo, V(-7, 0), V(2, 0), -1, ValueInteger, NoCode, 0},
        {"7 mod -2", OpModulo, V(7, 0), V(-2, 0), 1, ValueInteger, NoCode, 0},
        {"7.9 mod 2.5", OpModulo, V(7.9, 15), V(2.5, 15), 1, ValueReal, NoCode, 0},
        {"7 mod 0", OpModulo, V(7, 0), V(0, 0), 0, ValueError, RunErrorImpossibleMath, -3},
        {"7 mod 0.5", OpModulo, V(7, 0), V(0.5, 15), 0, ValueError, RunErrorImpossibleMath, -3},
        {"smallest mod -1", OpModulo, V(min64, 0), V(-1, 0), 0, ValueInteger, NoCode, 0},
        {"overflowing product", OpTimes, V(1e308, 15), V(10, 0), 0, ValueError, RunErrorImpossibleMath, -3},
        {"real product", OpTimes, V(2.5, 15), V(2, 0), 5, ValueReal, NoCode, 0},
        {"sum", OpPlus, V(2, 0), V(3, 0), 5, ValueInteger, NoCode, 0},
        {"difference", OpMinus, V(2, 0), V(3.5, 15), -1.5, ValueReal, NoCode, 0},
        {"-8 >> 1", OpShiftRight, V(-8, 0), V(1, 0), -4, ValueInteger, NoCode, 0},
        {"-8 >> 70", OpShiftRight, V(-8, 0), V(70, 0), -1, ValueInteger, NoCode, 0},
        {"8 >> -1", OpShiftRight, V(8, 0), V(-1, 0), 0, ValueInteger, NoCode, 0},
        {">> saturates to 32 bits", OpShiftRight, V(4294967301.0, 0), V(1, 0), 1073741823, ValueInteger, NoCode, 0},
        {"1 << 40", OpShiftLeft, V(1, 0), V(40, 0), 1099511627776.0, ValueInteger, NoCode, 0},
        {"1 << 64", OpShiftLeft, V(1, 0), V(64, 0), 0, ValueInteger, NoCode, 0},
        {"1 << -1", OpShiftLeft, V(1, 0), V(-1, 0), 0, ValueInteger, NoCode, 0},
        {"-1 >>> 60", OpShiftRightLogical, V(-1, 0), V(60, 0), 15, ValueInteger, NoCode, 0},
        {"-1 >>> 64", OpShiftRightLogical, V(-1, 0), V(64, 0), 0, ValueInteger, NoCode, 0},
        {"12 & 10", OpBitAnd, V(12, 0), V(10, 0), 8, ValueInteger, NoCode, 0},
        {"12 | 10", OpBitOr, V(12, 0), V(10, 0), 14, ValueInteger, NoCode, 0},
        {"12 ^ 10", OpBitXor, V(12, 0), V(10, 0), 6, ValueInteger, NoCode, 0},
        {"-1 & 255", OpBitAnd, V(-1, 0), V(255, 0), 255, ValueInteger, NoCode, 0},
        {"5.5 & 3 keeps the real kind", OpBitAnd, V(5.5, 15), V(3, 0), 1, ValueReal, NoCode, 0},
        {"reals compare as a plain number", OpLess, V(2.5, 15), V(3, 15), 1, ValueInteger, NoCode, 0},
        {"equal times", OpEqual, V(3600000, ValueMilliseconds), V(3600000, ValueHours), 1, ValueInteger, NoCode, 0},
        {"not equal", OpNotEqual, V(1, 0), V(1.0000001, 15), 1, ValueInteger, NoCode, 0},
        {"greater", OpGreater, V(1, 0), V(2, 0), 0, ValueInteger, NoCode, 0},
        {"less or equal", OpLessEqual, V(2, 0), V(2, 0), 1, ValueInteger, NoCode, 0},
        {"greater or equal", OpGreaterEqual, V(1, 0), V(2, 0), 0, ValueInteger, NoCode, 0},
        {"2 and 0", OpAnd, V(2, 0), V(0, 0), 0, ValueInteger, NoCode, 0},
        {"2 and -1", OpAnd, V(2, 0), V(-1, 0), 1, ValueInteger, NoCode, 0},
        {"2 or 0", OpOr, V(2, 0), V(0, 0), 1, ValueInteger, NoCode, 0},
        {"2 xor 3", OpXor, V(2, 0), V(3, 0), 0, ValueInteger, NoCode, 0},
        {"0 xor 0.5", OpXor, V(0, 0), V(0.5, 15), 1, ValueInteger, NoCode, 0},
        {"time + integer stays a time", OpPlus, V(1000, ValueSeconds), V(500, 0), 1500, ValueSeconds, NoCode, 0},
        {"integer + date is a date", OpPlus, V(1, 0), V(36526, ValueDay), 36527, ValueDay, NoCode, 0},
        {"date + time is an integer", OpPlus, V(10, ValueDay), V(20, ValueHours), 30, ValueInteger, NoCode, 0},
        {"nothing and a function's real", OpPlus, V(0, ValueNone), V(1.5, 16), 1.5, ValueRealFunction, NoCode, 0},
        {"two functions' reals", OpTimes, V(1.5, 16), V(2, 16), 3, ValueRealFunction, NoCode, 0},
        {"function's real and an integer", OpPlus, V(1.5, 16), V(1, 0), 2.5, ValueReal, NoCode, 0},
        {"special with nothing", OpPlus, V(4, ValueSpecial), V(0, ValueNone), 4, ValueSpecial, NoCode, 0},
        {"integer with special", OpPlus, V(4, 0), V(1, ValueSpecial), 5, ValueSpecial, NoCode, 0},
        {"nothing with a span", OpPlus, V(0, ValueNone), V(7, ValueSpan), 7, ValueSpan, NoCode, 0},
        {"left error", OpPlus, tValue::Error(), V(1, 0), 0, ValueError, NoCode, -2},
        {"right error", OpPlus, V(1, 0), tValue::Error(), 0, ValueError, NoCode, -2},
        {"text operand", OpPlus, V(1, ValueText), V(1, 0), 0, ValueError, NoCode, -2},
        {"unknown operator", 200001, V(1, 0), V(1, 0), 0, ValueError, RunErrorUnexpected, -3},
    };
    // Each case starts with code 99 and lastNumber -2. A case expecting NoCode and -2, such as an
    // error operand, shows both fields untouched, while an expected 0 shows lastNumber was reset.
    for (const tBinaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors{99, -2};
        const tValue r = ApplyBinary(c.op, c.left, c.right, errors);
        EXPECT_EQ(r.kind, c.kind);
        // An error result's number is not compared.
        if (r.kind != ValueError) {
            EXPECT_DOUBLE_EQ(r.number, c.number);
        }
        EXPECT_EQ(int(errors.code), c.code == NoCode ? 99 : c.code);
        EXPECT_EQ(errors.lastNumber, c.lastNumber);
    }
}

// The third argument of BinaryResultKind is true in every case here, and every case then expects
// ValueError. Two different date or time kinds combine to an integer. ValueNone with ValueNone
// combines to ValueNone but gives a ValueRealFunction result.
TEST(Operators, KindRulesCombineAsDocumented)
{
    struct tCase {
        int left, right, combined, result;
    };
    const tCase cases[] = {
        {ValueInteger, ValueInteger, ValueInteger, ValueInteger},
        {ValueError, ValueReal, ValueError, ValueError},
        {ValueHours, ValueYear, ValueInteger, ValueInteger},
        {ValueMonth, ValueMilliseconds, ValueInteger, ValueInteger},
        {ValueInteger, ValueNone, ValueInteger, ValueInteger},
        {ValueInteger, ValueSeconds, ValueSeconds, ValueSeconds},
        {ValueSpecial, ValueNone, ValueSpecial, ValueSpecial},
        {ValueSpecial, ValueDay, ValueDay, ValueDay},
        {ValueNone, ValueMinutes, ValueMinutes, ValueMinutes},
        {ValueNone, ValueNone, ValueNone, ValueRealFunction},
        {ValueRealFunction, ValueNone, ValueRealFunction, ValueRealFunction},
        {ValueDayCount, ValueInteger, ValueDayCount, ValueDayCount},
        {ValueReal, ValueRealFunction, ValueReal, ValueReal},
        {ValueHours, ValueReal, ValueHours, ValueReal},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " with " << c.right);
        EXPECT_EQ(CombinedIntegerKind(c.left, c.right), c.combined);
        EXPECT_EQ(BinaryResultKind(c.left, c.right, false), c.result);
        EXPECT_EQ(BinaryResultKind(c.left, c.right, true), ValueError);
    }
}

// Each step checks the state left by the step before, so the order matters. Error operands and
// unary operators keep the division-by-zero number, and only a binary operator on clean operands
// clears it to 0.
TEST(Operators, OnlyAnOperatorWithoutErrorOperandsResetsTheLastErrorNumber)
{
    tRunErrors errors;
    const tValue failed = ApplyBinary(OpDivide, tValue::Integer(1), tValue::Integer(0), errors);
    EXPECT_EQ(errors.lastNumber, LastErrorDivisionByZero);
    ApplyBinary(OpPlus, failed, tValue::Integer(1), errors);
    EXPECT_EQ(errors.lastNumber, LastErrorDivisionByZero);
    ApplyUnary(OpUnaryMinus, tValue::Integer(1), errors);
    EXPECT_EQ(errors.lastNumber, LastErrorDivisionByZero);
    ApplyBinary(OpPlus, tValue::Integer(1), tValue::Integer(1), errors);
    EXPECT_EQ(errors.lastNumber, 0);
}

// OpPlus and OpMinus also act as unary operators. The bit-not case gives -6 because 5.9 is first
// cut to 5 and ~5 is -6, with an integer kind. Not of 2.5 gives 0 because any nonzero operand
// counts as true.
TEST(Operators, UnaryOperators)
{
    struct tCase {
        const char* name;
        tElementCode op;
        tValue operand;
        double number;
        int kind;
    };
    const tCase cases[] = {
        {"not 0", OpNot, V(0, 0), 1, ValueInteger},
        {"not of a real", OpNot, V(2.5, 15), 0, ValueInteger},
        {"plus", OpPlus, V(3, ValueMinutes), 3, ValueMinutes},
        {"unary plus", OpUnaryPlus, V(2.5, 15), 2.5, ValueReal},
        {"minus keeps the kind", OpMinus, V(3, ValueDay), -3, ValueDay},
        {"unary minus", OpUnaryMinus, V(-2.5, 16), 2.5, ValueRealFunction},
        {"to real", OpToReal, V(7, 0), 7, ValueReal},
        {"bit not", OpBitNot, V(0, 0), -1, ValueInteger},
        {"bit not of a real", OpBitNot, V(5.9, 15), -6, ValueInteger},
        {"error stays", OpUnaryMinus, tValue::Error(), 0, ValueError},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        const tValue r = ApplyUnary(c.op, c.operand, errors);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_DOUBLE_EQ(r.number, c.number);
    }
}

TEST(Operators, NumbersWrittenWithDigitElements)
{
    const tElementCode point = ElDecimalPoint, exp = ElExponent, drawer = 203005;
    // The digit codes are built as ElDigit0 plus n, so the test relies on the ten digit codes
    // being consecutive.
    const auto d = [](int n) { return tElementCode(ElDigit0 + n); };
    struct tCase {
        const char* name;
        std::vector<tElementCode> codes;
        int index;
        double number;
        int kind;
        int used;
    };
    // drawer serves as an element that ends a number. used counts the elements consumed from
    // index. In "sign without digits stays", used is 2: the exponent mark is consumed but the sign
    // is not, and the value stays 2.
    const std::vector<tCase> cases = {
        {"integer", {d(1), d(2), d(3), drawer}, 0, 123, ValueInteger, 3},
        {"from an index", {drawer, d(4), d(0)}, 1, 40, ValueInteger, 2},
        {"layout bits are ignored", {d(7) | 0x01000000}, 0, 7, ValueInteger, 1},
        {"fraction", {d(1), point, d(2), d(5)}, 0, 1.25, ValueReal, 4},
        {"point without digits", {d(3), point, drawer}, 0, 3, ValueReal, 2},
        {"leading point", {point, d(5)}, 0, 0.5, ValueReal, 2},
        {"exponent", {d(2), exp, d(3)}, 0, 2000, ValueReal, 3},
        {"negative exponent", {d(2), exp, OpMinus, d(3)}, 0, 0.002, ValueReal, 4},
        {"unary minus exponent", {d(2), exp, OpUnaryMinus, d(1)}, 0, 0.2, ValueReal, 4},
        {"plus exponent", {d(2), exp, OpPlus, d(1)}, 0, 20, ValueReal, 4},
        {"sign without digits stays", {d(2), exp, OpMinus, drawer}, 0, 2, ValueReal, 2},
        {"underflow is 0", {d(1), exp, OpMinus, d(9), d(9), d(9)}, 0, 0, ValueReal, 6},
        {"zero with a huge exponent", {d(0), exp, d(9), d(9), d(9)}, 0, 0, ValueReal, 5},
        {"no number", {drawer, d(1)}, 0, 0, ValueNone, 0},
        {"past the end", {d(1)}, 1, 0, ValueNone, 0},
    };
    // Every table case, the underflow to 0 and zero with a huge exponent included, leaves
    // errors.code at 0.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        const tDigitNumber r = ReadDigitNumber(c.codes, c.index, errors);
        EXPECT_EQ(r.used, c.used);
        EXPECT_EQ(r.value.kind, c.kind);
        EXPECT_DOUBLE_EQ(r.value.number, c.number);
        EXPECT_EQ(errors.code, 0);
    }

    tRunErrors errors;
    // Unlike 0e999, 1e999 is an error. All five elements still count as used.
    const std::vector<tElementCode> huge = {d(1), exp, d(9), d(9), d(9)};
    const tDigitNumber r = ReadDigitNumber(huge, 0, errors);
    EXPECT_EQ(r.value.kind, ValueError);
    EXPECT_EQ(r.used, 5);
    EXPECT_EQ(errors.code, RunErrorImpossibleMath);
}

TEST(Operators, LiteralNumbers)
{
    struct tCase {
        QByteArray text;
        double number;
        int kind;
    };
    // In every case the first character picks the kind, '0' for integer and '.' for real, and the
    // rest is the number. Surrounding spaces are accepted, and so is a comma as the decimal
    // separator. "0-7.9" drops the fraction to give -7. Trailing junk, inf, nan and an overflowing
    // exponent give an error.
    const tCase cases[] = {
        {"012", 12, ValueInteger},
        {"0-7.9", -7, ValueInteger},
        {"0 42 ", 42, ValueInteger},
        {"0", 0, ValueInteger},
        {".1.5", 1.5, ValueReal},
        {".1,5", 1.5, ValueReal},
        {".-2e3", -2000, ValueReal},
        {".+4", 4, ValueReal},
        {".", 0, ValueReal},
        {".abc", 0, ValueError},
        {".1.5x", 0, ValueError},
        {".inf", 0, ValueError},
        {".nan", 0, ValueError},
        {".1e999", 0, ValueError},
        {"", 0, ValueError},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text.constData());
        const tValue v = ReadLiteralNumber(c.text);
        EXPECT_EQ(v.kind, c.kind);
        if (v.kind != ValueError) {
            EXPECT_DOUBLE_EQ(v.number, c.number);
        }
    }
}

TEST(Operators, IntegerStorageTruncatesAndWraps)
{
    struct tCase {
        double value;
        std::optional<int32_t> stored;
    };
    // Values are cut toward zero and then wrapped modulo 2^32 into int32: 2147483648 becomes
    // -2^31, 4294967297 becomes 1, and -3*2^32-5 becomes -5. Non-finite values have no stored
    // integer.
    const tCase cases[] = {
        {3.99, 3},
        {-3.99, -3},
        {2147483647.0, 2147483647},
        {2147483648.0, -2147483647 - 1},
        {4294967297.0, 1},
        {-2147483649.0, 2147483647},
        {-4294967296.0 * 3 - 5, -5},
        {INFINITY, std::nullopt},
        {-INFINITY, std::nullopt},
        {NAN, std::nullopt},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(StoredInteger(c.value), c.stored);
    }
    // The saturating converters clamp at the type's limits instead of wrapping, and still cut
    // toward zero: -2.7 gives -2.
    EXPECT_EQ(SaturatedInt64(1e300), INT64_MAX);
    EXPECT_EQ(SaturatedInt64(-1e300), INT64_MIN);
    EXPECT_EQ(SaturatedInt32(-1e12), INT32_MIN);
    EXPECT_EQ(SaturatedInt32(-2.7), -2);
}

TEST(Operators, AssignmentOperators)
{
    struct tCase {
        const char* name;
        double old;
        tElementCode op;
        tValue value;
        bool integer;
        std::optional<double> result;
        int code, lastNumber;
    };
    // The integer flag marks an integer target, so results are cut and wrap at 32 bits, for
    // example 2147483647 + 1 gives -2147483648. OpPlus and OpMinus act like increase and decrease.
    // A zero or 0.5 divisor in assignment reports division by zero, unlike ApplyBinary's 7 mod
    // 0.5. An error value gives no result and sets no code.
    const std::vector<tCase> cases = {
        {"assign truncates", 0, OpAssign, V(3.99, 15), true, 3, 0, 0},
        {"assign negative", 0, OpAssign, V(-3.99, 15), true, -3, 0, 0},
        {"real keeps it", 0, OpAssign, V(-3.99, 15), false, -3.99, 0, 0},
        {"increase", 5, OpIncrease, V(2, 0), true, 7, 0, 0},
        {"plus then assign", 5, OpPlus, V(2, 0), true, 7, 0, 0},
        {"decrease", 5, OpDecrease, V(7, 0), true, -2, 0, 0},
        {"minus then assign", 5, OpMinus, V(0.5, 15), false, 4.5, 0, 0},
        {"wraps at 32 bits", 2147483647, OpIncrease, V(1, 0), true, -2147483648.0, 0, 0},
        {"times", 6, OpTimes, V(2.5, 15), true, 15, 0, 0},
        {"integer division", 10, OpDivide, V(4, 0), true, 2, 0, 0},
        {"real division", 10, OpDivide, V(4, 0), false, 2.5, 0, 0},
        {"remainder", -7, OpModulo, V(2, 0), true, -1, 0, 0},
        {"remainder of 32-bit values", 7.9, OpModulo, V(2.5, 15), false, 1, 0, 0},
        {"division by 0", 10, OpDivide, V(0, 0), true, std::nullopt, RunErrorDivisionByZero, -2},
        {"remainder by 0", 10, OpModulo, V(0, 0), true, std::nullopt, RunErrorDivisionByZero, -2},
        {"remainder by 0.5", 10, OpModulo, V(0.5, 15), false, std::nullopt, RunErrorDivisionByZero, -2},
        {"overflow", 1e308, OpTimes, V(10, 0), false, std::nullopt, RunErrorImpossibleMath, -4},
        {"infinite value", 1, OpAssign, V(INFINITY, 15), false, std::nullopt, RunErrorImpossibleMath, -4},
        {"error value", 1, OpAssign, tValue::Error(), true, std::nullopt, 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        const std::optional<double> r = AssignNumber(c.old, c.op, c.value, c.integer, errors);
        ASSERT_EQ(r.has_value(), c.result.has_value());
        if (r) {
            EXPECT_DOUBLE_EQ(*r, *c.result);
        }
        EXPECT_EQ(errors.code, c.code);
        EXPECT_EQ(errors.lastNumber, c.lastNumber);
    }
}

TEST(Operators, FormatReal)
{
    struct tCase {
        double value;
        const char* text;
    };
    // Up to 99999.5 and down to 0.00012 a value is written plainly with up to six significant
    // digits (1.23457). Outside that range it takes an exponent form with up to five significant
    // digits, trailing zeros dropped and at least two exponent digits: 100000 is "1E+05". Negative
    // zero is written "0".
    const tCase cases[] = {
        {123456.7, "1.2346E+05"},
        {-123456.7, "-1.2346E+05"},
        {100000, "1E+05"},
        {99999.5, "99999.5"},
        {0.001, "0.001"},
        {0.00012, "0.00012"},
        {0.0001, "1E-04"},
        {0.00001, "1E-05"},
        {1.5, "1.5"},
        {2.0, "2"},
        {-2.0, "-2"},
        {0, "0"},
        {-0.0, "0"},
        {1.234567, "1.23457"},
        {1e100, "1E+100"},
        {2.5e-300, "2.5E-300"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatReal(c.value), QByteArray(c.text));
    }
    // An integer kind is written whole. The same number with the other kind is written as a real,
    // "1.0486E+06".
    EXPECT_EQ(FormatNumber(V(1048576, 0)), QByteArray("1048576"));
    EXPECT_EQ(FormatNumber(V(-3, ValueSpecial)), QByteArray("-3"));
    EXPECT_EQ(FormatNumber(V(1048576, 15)), QByteArray("1.0486E+06"));
}

TEST(Operators, Functions)
{
    const double pi = std::numbers::pi;
    struct tCase {
        const char* name;
        tElementCode function;
        bool inverse;
        tValue argument;
        double number;
        int kind;
    };
    // The inverse flag turns sine, cosine and tangent into their arcs, and logarithm into e to the
    // x. Absolute keeps the operand's kind, and the integer part cuts -3.7 toward zero to -3 as an
    // integer.
    const tCase cases[] = {
        {"arc cosine of -0.5", FnCosine, true, V(-0.5, 15), 2 * pi / 3, ValueReal},
        {"arc sine", FnSine, true, V(1, 0), pi / 2, ValueReal},
        {"arc tangent", FnTangent, true, V(1, 0), pi / 4, ValueReal},
        {"e to the x", FnLogarithm, true, V(1, 0), std::numbers::e, ValueReal},
        {"sine", FnSine, false, V(pi / 6, 15), 0.5, ValueReal},
        {"cosine", FnCosine, false, V(0, 0), 1, ValueReal},
        {"tangent", FnTangent, false, V(pi / 4, 15), 1, ValueReal},
        {"logarithm", FnLogarithm, false, V(std::numbers::e, 15), 1, ValueReal},
        {"absolute keeps the kind", FnAbsolute, false, V(-3, 0), 3, ValueInteger},
        {"integer part", FnIntegerPart, false, V(-3.7, 15), -3, ValueInteger},
        {"as a real", FnToReal, false, V(4, 0), 4, ValueReal},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        const tValue r = ApplyFunction(c.function, c.argument, c.inverse, errors);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_NEAR(r.number, c.number, 1e-12);
    }

    struct tFailure {
        const char* name;
        tElementCode function;
        bool inverse;
        tValue argument;
        int code;
    };
    // Domain errors, overflow, asking for an inverse that a function lacks, and a ValueNone
    // argument all return an error value. Only the missing argument reports a different code.
    const tFailure failures[] = {
        {"logarithm of 0", FnLogarithm, false, V(0, 0), RunErrorImpossibleMath},
        {"logarithm of -1", FnLogarithm, false, V(-1, 0), RunErrorImpossibleMath},
        {"arc sine of 2", FnSine, true, V(2, 0), RunErrorImpossibleMath},
        {"e to 1000", FnLogarithm, true, V(1000, 0), RunErrorImpossibleMath},
        {"no inverse", FnAbsolute, true, V(1, 0), RunErrorImpossibleMath},
        {"missing argument", FnSine, false, V(0, ValueNone), RunErrorMissingParameter},
    };
    for (const tFailure& f : failures) {
        SCOPED_TRACE(f.name);
        tRunErrors errors;
        EXPECT_TRUE(ApplyFunction(f.function, f.argument, f.inverse, errors).IsError());
        EXPECT_EQ(errors.code, f.code);
    }
}

TEST(Operators, PowerAndRoot)
{
    struct tCase {
        const char* name;
        tValue base, exponent;
        bool root;
        double number;
        int kind;
    };
    // A ValueNone exponent means 2, for a square or a square root. An integer base with a
    // non-negative integer exponent stays an integer, while a negative exponent and every root
    // give a real. An odd root of a negative number is allowed.
    const tCase cases[] = {
        {"2 to 20 is whole", V(2, 0), V(20, 0), false, 1048576, ValueInteger},
        {"square by default", V(3, 0), V(0, ValueNone), false, 9, ValueInteger},
        {"real base", V(1.5, 15), V(2, 0), false, 2.25, ValueReal},
        {"negative exponent", V(2, 0), V(-1, 0), false, 0.5, ValueReal},
        {"square root", V(2, 0), V(0, ValueNone), true, std::sqrt(2.0), ValueReal},
        {"cube root", V(8, 0), V(3, 0), true, 2, ValueReal},
        {"cube root of a negative", V(-8, 0), V(3, 0), true, -2, ValueReal},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        const tValue r = Power(c.base, c.exponent, c.root, errors);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_NEAR(r.number, c.number, 1e-12);
    }
    const tCase failures[] = {
        {"square root of a negative", V(-4, 0), V(2, 0), true, 0, ValueError},
        {"root of degree 0", V(4, 0), V(0, 0), true, 0, ValueError},
        {"overflow", V(10, 0), V(400, 0), false, 0, ValueError},
        {"0 to -1", V(0, 0), V(-1, 0), false, 0, ValueError},
    };
    // Every failure, whether a negative square root, a root of degree 0, overflow or 0 to -1,
    // reports ImpossibleMath with LastErrorAssignment.
    for (const tCase& c : failures) {
        SCOPED_TRACE(c.name);
        tRunErrors errors;
        EXPECT_TRUE(Power(c.base, c.exponent, c.root, errors).IsError());
        EXPECT_EQ(errors.code, RunErrorImpossibleMath);
        EXPECT_EQ(errors.lastNumber, LastErrorAssignment);
    }
}

TEST(Operators, RealFunctionSet)
{
    struct tCase {
        int selector;
        double x;
        double number;
        int kind;
    };
    // The selector picks the function. In these cases 1 keeps the signed fraction (-2.75 gives
    // -0.75), 2 its size, and 3 gives x minus floor (-2.75 gives 0.25). 4 rounds ties to even (2.5
    // gives 2, 3.5 gives 4), 5 floors, 6 takes the ceiling, 7 cuts toward zero and 8 gives the
    // sign. Selectors 5 to 8 return integers.
    const tCase cases[] = {
        {1, -2.75, -0.75, ValueRealFunction},
        {2, -2.75, 0.75, ValueRealFunction},
        {3, 2.75, 0.75, ValueRealFunction},
        {3, -2.75, 0.25, ValueRealFunction},
        {3, -2, 0, ValueRealFunction},
        {4, 2.5, 2, ValueRealFunction},
        {4, 3.5, 4, ValueRealFunction},
        {4, -2.5, -2, ValueRealFunction},
        {5, -2.5, -3, ValueInteger},
        {5, 4, 4, ValueInteger},
        {6, 2.1, 3, ValueInteger},
        {6, -2.5, -2, ValueInteger},
        {6, 3, 3, ValueInteger},
        {7, -2.9, -2, ValueInteger},
        {8, -4, -1, ValueInteger},
        {8, 0, 0, ValueInteger},
        {8, 0.1, 1, ValueInteger},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selector << " of " << c.x);
        // A new set for each case, because rounding settings persist between calls on one set.
        tRealFunctions functions;
        tRunErrors errors;
        const tValue r = functions.Apply(tValue::Integer(c.selector), V(c.x, 15), errors);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_DOUBLE_EQ(r.number, c.number);
    }

    tRealFunctions functions;
    tRunErrors errors;
    // Selectors 11 and 0 are rejected, and 11 reports ImpossibleMath.
    EXPECT_TRUE(functions.Apply(tValue::Integer(11), V(1, 0), errors).IsError());
    EXPECT_EQ(errors.code, RunErrorImpossibleMath);
    EXPECT_TRUE(functions.Apply(tValue::Integer(0), V(1, 0), errors).IsError());
}

TEST(Operators, RoundingSettingsLastForTheRun)
{
    tRealFunctions f;
    tRunErrors errors;
    const auto round = [&](double x) { return f.Apply(tValue::Integer(4), tValue::Real(x), errors).number; };

    // Selector 9 sets the digits that selector 4 keeps and returns the previous setting: 0 at
    // first, then 2. With 2 digits, 0.125 gives 0.12 and 0.375 gives 0.38, so ties at the last
    // kept digit go to even.
    EXPECT_EQ(f.Apply(tValue::Integer(9), tValue::Integer(2), errors), tValue::Integer(0));
    EXPECT_DOUBLE_EQ(round(3.14159), 3.14);
    EXPECT_DOUBLE_EQ(round(0.125), 0.12);
    EXPECT_DOUBLE_EQ(round(0.375), 0.38);

    // Negative digits round to tens: 25 gives 20, 35 gives 40 and -34 gives -30.
    EXPECT_EQ(f.Apply(tValue::Integer(9), tValue::Integer(-1), errors), tValue::Integer(2));
    EXPECT_DOUBLE_EQ(round(25), 20);
    EXPECT_DOUBLE_EQ(round(35), 40);
    EXPECT_DOUBLE_EQ(round(-34), -30);

    f.Apply(tValue::Integer(9), tValue::Integer(-30), errors);  // counts as -10
    EXPECT_DOUBLE_EQ(round(2.6e10), 3e10);

    // Selector 10 turns on significant-digit rounding and returns -30, the value last passed to 9
    // even though it counted as -10. With 3 significant digits, 123456 gives 123000.
    EXPECT_EQ(f.Apply(tValue::Integer(10), tValue::Integer(3), errors), tValue::Integer(-30));
    EXPECT_TRUE(f.SignificantDigits());
    EXPECT_DOUBLE_EQ(round(123456), 123000);
    EXPECT_DOUBLE_EQ(round(0.0012345), 0.00123);
    EXPECT_DOUBLE_EQ(round(-98765), -98800);

    // Reset brings back 0 digits and plain rounding, so 2.5 again rounds to the even 2.
    f.Reset();
    EXPECT_EQ(f.Rounding(), 0);
    EXPECT_FALSE(f.SignificantDigits());
    EXPECT_DOUBLE_EQ(round(2.5), 2);
}

TEST(Operators, DateAndTimeLiterals)
{
    struct tCase {
        const char* name;
        tValue value;
        double number;
        int kind;
    };
    tRunErrors e;
    // Days count from 1899-12-30 as 0, so 2000-01-01 is 36526. The cases pair the last argument of
    // DateValue, 1, 2 and 3, with the year, month and day kinds. Out-of-range parts roll over:
    // month 13 of 2000 is 2001-01-01 (36892), and day 0 of March is 2000-02-29 (36585). Times are
    // in milliseconds, so 13 hours is 46800000.
    const tCase cases[] = {
        {"epoch", DateValue(1899, 12, 30, 3, e), 0, ValueDay},
        {"2000-01-01", DateValue(2000, 1, 1, 3, e), 36526, ValueDay},
        {"year only", DateValue(2000, 1, 1, 1, e), 36526, ValueYear},
        {"year and month", DateValue(2000, 2, 1, 2, e), 36557, ValueMonth},
        {"month 13 rolls over", DateValue(2000, 13, 1, 3, e), 36892, ValueDay},
        {"month 0 borrows", DateValue(2000, 0, 1, 3, e), 36495, ValueDay},
        {"day 0 borrows", DateValue(2000, 3, 0, 3, e), 36585, ValueDay},
        {"day 32 rolls over", DateValue(2000, 1, 32, 3, e), 36557, ValueDay},
        {"hours", TimeValue(13, 0, 0, 0, 1, e), 46800000, ValueHours},
        {"minutes", TimeValue(13, 30, 0, 0, 2, e), 48600000, ValueMinutes},
        {"hour 25 wraps", TimeValue(25, 0, 0, 0, 1, e), 3600000, ValueHours},
        {"carries", TimeValue(0, 0, 59, 1500, 4, e), 60500, ValueMilliseconds},
        {"borrows", TimeValue(1, -1, 0, 0, 2, e), 3540000, ValueMinutes},
        {"negative hours", TimeValue(-1, 0, 0, 0, 1, e), -3600000, ValueHours},
        {"rounded to a millisecond", TimeValue(0, 0, 1.0004, 0, 3, e), 1000, ValueSeconds},
        {"date and time", DateTimeValue(tValue::Integer(36526), tValue::Integer(43200000)), 36526.5, ValueRealFunction},
        {"before the epoch", DateTimeValue(tValue::Integer(-1), tValue::Integer(21600000)), -1.25, ValueRealFunction},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.kind, c.kind);
        EXPECT_DOUBLE_EQ(c.value.number, c.number);
    }
    // Negative years mirror positive ones, and year 0 mirrors year 1. All valid constructions
    // share e, so its code must stay 0 through all of them.
    EXPECT_EQ(DateValue(-5, 3, 10, 3, e).number, -DateValue(5, 3, 10, 3, e).number);
    EXPECT_EQ(DateValue(0, 3, 10, 3, e).number, -DateValue(1, 3, 10, 3, e).number);
    EXPECT_EQ(e.code, 0);

    // Returns true only when a syntax tError with TextWrongExpression is thrown and the errors it
    // was given already hold ImpossibleMath. If nothing is thrown it returns false, and other
    // exception types are not caught.
    const auto raisesImpossible = [](auto make) {
        tRunErrors errors;
        try {
            make(errors);
        } catch (const tError& error) {
            return error.Kind() == tErrorKind::Syntax && error.TextNo() == TextWrongExpression
                && errors.code == RunErrorImpossibleMath;
        }
        return false;
    };
    EXPECT_TRUE(raisesImpossible([](tRunErrors& r) { TimeValue(INFINITY, 0, 0, 0, 1, r); }));
    EXPECT_TRUE(raisesImpossible([](tRunErrors& r) { TimeValue(1e20, 0, 0, 0, 1, r); }));
    EXPECT_TRUE(raisesImpossible([](tRunErrors& r) { DateValue(2000, NAN, 1, 3, r); }));
    EXPECT_TRUE(raisesImpossible([](tRunErrors& r) { DateValue(1e12, 1, 1, 3, r); }));
}

TEST(Operators, DateTimeParts)
{
    tRunErrors e;
    const tValue evening = {36526.75, ValueRealFunction, {}};  // 2000-01-01 18:00, a Saturday
    struct tCase {
        tValue value;
        char selector;
        double number;
        int kind;
    };
    // The selectors give the 24-hour and 12-hour hour, an afternoon flag, year, month, day and
    // weekday, with Sunday 1 and Saturday 7. '/' and ':' split off the date and time parts, while
    // 'x' and 0 return the whole value. Noon on the 12-hour clock is 12 and midnight is 0.
    const tCase cases[] = {
        {evening, 'H', 18, ValueInteger},
        {evening, 'h', 6, ValueInteger},
        {evening, 'a', 1, ValueInteger},
        {evening, 'y', 2000, ValueInteger},
        {evening, 'M', 1, ValueInteger},
        {evening, 'd', 1, ValueInteger},
        {evening, 'w', 7, ValueInteger},
        {evening, '/', 36526, ValueRealFunction},
        {evening, ':', 0.75, ValueRealFunction},
        {evening, 'x', 36526.75, ValueRealFunction},
        {evening, 0, 36526.75, ValueRealFunction},
        {V(0.5, 16), 'h', 12, ValueInteger},
        {V(0.5, 16), 'a', 1, ValueInteger},
        {V(0, 16), 'h', 0, ValueInteger},
        {V(0, 16), 'w', 7, ValueInteger},
        {V(1, 16), 'w', 1, ValueInteger},
        {DateValue(2024, 5, 15, 3, e), 'w', 4, ValueInteger},
        {V(45000.0 + (13 * 3600 + 14 * 60 + 15.25) / 86400, 16), 'm', 14, ValueInteger},
        {V(45000.0 + (13 * 3600 + 14 * 60 + 15.25) / 86400, 16), 's', 15, ValueInteger},
        {V(45000.0 + (13 * 3600 + 14 * 60 + 15.25) / 86400, 16), 't', 250, ValueInteger},
        {V(-1.25, 16), 'd', 29, ValueInteger},
        {V(-1.25, 16), 'H', 6, ValueInteger},
        {V(0.9999999999, 16), 'd', 31, ValueInteger},
        {TimeValue(14, 30, 0, 0, 2, e), 'H', 14, ValueInteger},
        {TimeValue(14, 30, 0, 0, 2, e), 'm', 30, ValueInteger},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.number << " " << c.selector);
        tRunErrors errors;
        const tValue r = DateTimePart(c.value, c.selector, errors);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_NEAR(r.number, c.number, 1e-9);
    }

    // Values far outside the supported range and NaN give an error value with ImpossibleMath.
    for (double invalid : {1e9, -1e9, double(NAN)}) {
        tRunErrors errors;
        EXPECT_EQ(DateTimePart(V(invalid, 16), 'd', errors), V(0, ValueError));
        EXPECT_EQ(errors.code, RunErrorImpossibleMath);
    }

    const std::optional<tDateTimeParts> epoch = DecodeDateTime(0);
    ASSERT_TRUE(epoch);
    EXPECT_EQ(epoch->year, 1899);
    EXPECT_EQ(epoch->month, 12);
    EXPECT_EQ(epoch->day, 30);
    // Decoding accepts years 1 through 9999. Day 10000-01-01 has no parts.
    EXPECT_TRUE(DecodeDateTime(DateValue(9999, 12, 31, 3, e).number));
    EXPECT_FALSE(DecodeDateTime(DateValue(10000, 1, 1, 3, e).number));
    EXPECT_TRUE(DecodeDateTime(DateValue(1, 1, 1, 3, e).number));
}

TEST(Operators, NumbersToDateTime)
{
    struct tCase {
        char unit;
        double x, days;
    };
    // Hours, minutes, seconds and milliseconds convert to fractions of a day, so 12 hours is 0.5.
    // A month counts as 30 days and a year as 360, and 'x' takes the number as days.
    const tCase cases[] = {
        {'H', 12, 0.5}, {'h', 6, 0.25}, {'m', 720, 0.5},   {'s', 43200, 0.5},
        {'t', 43200000, 0.5}, {'M', 2, 60}, {'y', 1, 360}, {'x', 3, 3},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.unit);
        tRunErrors errors;
        EXPECT_EQ(NumberToDateTime(V(c.x, 0), c.unit, errors), V(c.days, ValueRealFunction));
    }
    tRunErrors errors;
    // 1e308 years overflows and reports ImpossibleMath.
    EXPECT_TRUE(NumberToDateTime(V(1e308, 15), 'y', errors).IsError());
    EXPECT_EQ(errors.code, RunErrorImpossibleMath);
}
