// Expressions evaluated again and again at one element: the first evaluation walks the
// tree, the later ones run the compiled steps. Every later evaluation must give what the
// first gave: the same value and kind, the same cursor after it, the same run errors, the
// same failure at the same element, and no operand read that a short circuit skips.
#include "base/error.h"
#include "runtime/readers.h"
#include "runtime/statements.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kortie::test {
namespace {

using namespace runtime;
using language::tValue;

// What one evaluation left behind.
struct tEvaluation {
    double value = 0;
    bool negative = false;  // the sign bit: a −0 is not a 0
    int kind = -1;
    int after = -1;
    int errorCode = -1;
    int lastError = 0;
    QString failure;
    int failurePosition = -1;
    bool operator==(const tEvaluation&) const = default;
};

struct tCase {
    const char* expression;
    double value;  // of the first evaluation, when it gives one
    int kind;
};

TEST(CompiledExpression, EveryLaterEvaluationGivesWhatTheTreeGave)
{
    const tCase cases[] = {
        {"drawer.int#1 < 1000000", 1, language::ValueInteger},
        {"drawer.int#1 + drawer.real#2 * 3", 17.5, language::ValueReal},
        {"( drawer.int#1 + 2 ) * 3 mod 5", 1, language::ValueInteger},
        {"neg drawer.int#1 + not 0", -9, language::ValueInteger},
        {"2147483647 + 1", 2147483648.0, language::ValueInteger},
        // Whole numbers joined without the general operator: signs, truncation toward zero,
        // no −0, past 32 and 53 bits, and what only the general operator decides.
        {"drawer.int#1 - 10", 0, language::ValueInteger},
        {"drawer.int#3 * 0", 0, language::ValueInteger},
        {"neg drawer.int#1 * 0", 0, language::ValueInteger},
        {"drawer.int#3 mod 2", -1, language::ValueInteger},
        {"drawer.int#3 / 2", -1, language::ValueInteger},
        {"drawer.int#3 / 4 + 0", 0, language::ValueInteger},
        {"drawer.int#3 / 4", 0, language::ValueInteger},
        {"2147483647 * 2147483647 * 3", 13835058042397261827.0, language::ValueInteger},
        {"drawer.int#3 - 2147483647 - 2147483647", -4294967297.0, language::ValueInteger},
        {"drawer.int#1 * drawer.int#3 mod 7 * 1", -2, language::ValueInteger},
        {"4294967296 mod drawer.int#1", 6, language::ValueInteger},
        {"drawer.int#1 mod drawer.int#4", 0, language::ValueError},
        // Chains of whole operands, and what in them only the general operator decides.
        {"drawer.int#1 * 2 / drawer.int#4", 0, language::ValueError},
        {"drawer.int#1 * 2 mod drawer.int#4", 0, language::ValueError},
        {"drawer.int#1 * 2147483647 mod 7", 3, language::ValueInteger},
        {"drawer.int#1 * drawer.int#1 mod drawer.int#3 * drawer.int#3", -3, language::ValueInteger},
        {"drawer.int#1 < 20 = 1 + 4", 0, language::ValueInteger},
        {"drawer.int#3 * 3 / 2 - 1", -5, language::ValueInteger},
        {"drawer.int#1 < 10.5", 1, language::ValueInteger},
        {"drawer.int#1 > = drawer.int#3", 1, language::ValueInteger},
        {"drawer.int#1 / 0", 0, language::ValueError},
        {"drawer.int#1 mod 0", 0, language::ValueError},
        // The right operand of a short circuit is never read: no division by zero.
        {"0 and drawer.int#1 / 0", 0, language::ValueInteger},
        {"1 or drawer.int#1 / 0", 1, language::ValueInteger},
        {"1 and drawer.int#1 > 3 or 0", 1, language::ValueInteger},
        // Only a left value of exactly 1 cuts "or" short; 10 reads the right operand too.
        {"drawer.int#1 or 1 / 0", 0, language::ValueError},
        {"0 or 0 and 1 / 0", 0, language::ValueInteger},
        {"drawer.int#121 [ 2 ] + drawer.int#1", 10, language::ValueInteger},
        {"hide or drawer.int#1 = 10", 1, language::ValueInteger},
        {"toreal drawer.int#1 / 4", 2.5, language::ValueReal},
        {"drawer.int#1 shl 3 bitor 1", 81, language::ValueInteger},
        {"drawer.int#1 < = 10 and drawer.int#1 < > 9", 1, language::ValueInteger},
        {"( ( ( ( drawer.int#1 ) ) ) )", 10, language::ValueInteger},
        {"drawer.int#1", 10, language::ValueInteger},
        {"7", 7, language::ValueInteger},
        // An undefined array: the general reader fails, at the same element each time.
        {"1 + drawer.int#122 [ 1 ]", 0, -1},
        // Malformed: an operator with nothing after it, an unclosed parenthesis.
        {"drawer.int#1 +", 0, language::ValueError},
        {"( drawer.int#1 + 1", 0, language::ValueError},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.expression);
        tRunFixture run(QStringLiteral("drawer.int#121 = [ 3 ] nl %1 nl").arg(QLatin1String(c.expression)));
        tRunContext& ctx = run.Started();
        language::tRunErrors errors;
        ctx.drawers.Write({language::tSymbolType::Integer, 1}, 10, errors);
        ctx.drawers.Write({language::tSymbolType::Real, 2}, 2.5, errors);
        ctx.drawers.Write({language::tSymbolType::Integer, 3}, -3, errors);
        // The array is defined by the program's first statement; the expression follows it.
        ctx.pos = 0;
        FetchAndExecute(ctx);
        ctx.SkipBlanks();
        const int start = ctx.pos;
        ASSERT_GT(start, 0);
        auto evaluate = [&] {
            ctx.pos = start;
            ctx.errorPosition = -1;
            ctx.errors = {};
            tEvaluation e;
            try {
                const tValue v = EvaluateNumber(ctx, false);
                e.value = v.number;
                e.negative = std::signbit(v.number);
                e.kind = v.kind;
            } catch (const tError& error) {
                e.failure = error.Message();
                e.failurePosition = ctx.errorPosition;
            }
            e.after = ctx.pos;
            e.errorCode = ctx.errors.code;
            e.lastError = ctx.errors.lastNumber;
            return e;
        };
        const tEvaluation first = evaluate();
        if (c.kind >= 0) {
            EXPECT_EQ(first.kind, c.kind);
            if (c.kind != language::ValueError) {
                EXPECT_DOUBLE_EQ(first.value, c.value);
            }
        } else {
            EXPECT_FALSE(first.failure.isEmpty());
        }
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(evaluate(), first) << "evaluation " << again + 2;
    }
}

}  // namespace
}  // namespace kortie::test
