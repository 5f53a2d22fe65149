/*
 * Checks EvaluateStatic, which computes an expression written in an assembled program and returns
 * the value, its kind and the index of the element after the expression. Each case is assembled
 * into a program and evaluated from element 0. Failures come back as a ValueError result with a
 * run error code, and that code is shown through ShowError just as a raised generic syntax error
 * would be. Deep nesting is the one case here expected to throw instead.
 */
#include "base/error.h"
#include "language/program_text.h"
#include "language/run_errors.h"
#include "language/static_expression.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::language;

namespace {

tStaticResult Eval(const char* text, bool singleTerm = false)
{
    // AssembleProgram needs the header line, so it is prepended; the expression then begins at
    // element 0.
    const tProgram program = AssembleProgram(QStringLiteral("kortie-program 1\n") + QString::fromUtf8(text));
    return EvaluateStatic(program, 0, singleTerm);
}

}  // namespace

TEST(StaticExpression, ValuesOfWrittenExpressions)
{
    // Integer division truncates toward zero and mod keeps the dividend's sign, so - 7 / 2 gives
    // -3 and - 7 mod 2 gives -1. The end counts elements, so 1.5 * 2 ends at 5 because 1.5 takes
    // three elements.
    const struct {
        const char* text;
        double value;
        int kind;
        int end;  // the element after the expression
    } cases[] = {
        {"2 + 3 * 4", 14, ValueInteger, 5},
        {"12 - 4 - 3", 5, ValueInteger, 6},          // digit words: 12 is two elements
        {"int\"12\" - 4 - 3", 5, ValueInteger, 5},
        {"- 7 / 2", -3, ValueInteger, 4},
        {"real\"7\" / 2", 3.5, ValueReal, 3},
        {"- 7 mod 2", -1, ValueInteger, 4},
        {"1.5 * 2", 3, ValueReal, 5},
        {"3 < = 4", 1, ValueInteger, 4},             // "<" and "=" written as two elements
        {"3 < > 3", 0, ValueInteger, 4},
        {"const.int:czarny + const.int:biały", 15, ValueInteger, 3},
        {"const.real:pi > 3", 1, ValueInteger, 3},
        {"( 2 + 3 ) * 4", 20, ValueInteger, 7},
        {"int\"5\" int\"7\"", 5, ValueInteger, 1},  // an operand after a complete operand ends it
        {"abs ( - 4 ) + 1", 5, ValueInteger, 7},    // a function takes a single term
        {"1 timesep 30", 5400000, ValueMinutes, 4},  // 1:30 as a time of day
        {"2000 datesep 1 datesep 1", 36526, ValueDay, 8},
    };
    // In the time case, 1:30 comes out as 90 × 60000 = 5400000 while its kind is ValueMinutes.
    for (const auto& c : cases) {
        const tStaticResult r = Eval(c.text);
        EXPECT_DOUBLE_EQ(r.value.number, c.value) << c.text;
        EXPECT_EQ(r.value.kind, c.kind) << c.text;
        EXPECT_EQ(r.end, c.end) << c.text;
    }
}

TEST(StaticExpression, FailuresShowTheirRunErrorMessage)
{
    // Both 7 / 0 and 0 / 0 report division by zero, while 7 mod 0 and ln 0 report an impossible
    // operation. A function name with no term after it, or followed by a bare minus, is a missing
    // parameter.
    const struct {
        const char* text;
        int code;
        const char* caption;
        const char* message;
    } cases[] = {
        {"7 / 0", RunErrorDivisionByZero, "Błąd wykonania programu", "Dzielenie przez zero."},
        {"0 / 0", RunErrorDivisionByZero, "Błąd wykonania programu", "Dzielenie przez zero."},
        {"7 mod 0", RunErrorImpossibleMath, "Błąd wykonania programu", "Niewykonalna operacja matematyczna."},
        {"ln 0", RunErrorImpossibleMath, "Błąd wykonania programu", "Niewykonalna operacja matematyczna."},
        {"2 +", RunErrorWrongExpression, "Błąd syntaktyczny", "Błędne wyrażenie."},
        {"( 2 + 3", RunErrorWrongExpression, "Błąd syntaktyczny", "Błędne wyrażenie."},
        {"abs", RunErrorMissingParameter, "Błąd syntaktyczny", "Brak parametru."},
        {"abs - 4", RunErrorMissingParameter, "Błąd syntaktyczny", "Brak parametru."},
    };
    for (const auto& c : cases) {
        const tStaticResult r = Eval(c.text);
        EXPECT_EQ(r.value.kind, ValueError) << c.text;
        EXPECT_EQ(r.errors.code, c.code) << c.text;
        // The generic syntax error stands for any failure here, so the caption and the message
        // come from the stored code alone.
        const tShownError shown = ShowError(tError(tErrorKind::Syntax, TextWrongExpression), r.errors);
        EXPECT_EQ(shown.caption, QString::fromUtf8(c.caption)) << c.text;
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(StaticExpression, NestedFunctionsAreCappedNotOverflowed)
{
    // Evaluation is expected to stop 5000 nested functions with the too-many-nested-blocks
    // message, checked by its text, instead of evaluating every level.
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "abs ";
    text += "1";
    try {
        Eval(text.constData());
        ADD_FAILURE() << "no error for 5000 nested functions";
    } catch (const tError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Za dużo zagnieżdżonych bloków poleceń."));
    }
    // A few levels still work: abs of -2 gives 2.
    QByteArray shallow = "abs abs abs ( - 2 )";
    EXPECT_EQ(Eval(shallow.constData()).value.number, 2);
}
