/*
 * Tests the numeric expression tree by giving it tokens split from a space-separated string,
 * through a small subclass that answers letter operands with fixed values and records each letter
 * it evaluates. Evaluate builds a new tree for each text, runs Parse, and copies out the value,
 * the errors, the recorded letters and the number of tokens handed out. Tests use these to check
 * grouping, short-circuits, where parsing stops, malformed input and very long input. A second
 * subclass of the hint tree turns letters into text values, to check how hint text mixes computed
 * parts with written names.
 */
#include "language/exp_tree.h"

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

using namespace kortie::language;

namespace {

// Tokens from a little text: numbers (a point makes a real), operator names, parentheses,
// and letters for operands that count their evaluations.
std::vector<tExpToken> Tokens(const QByteArray& text)
{
    // Each word is compared whole against every entry, so ">>", ">>>" and ">=" never match each
    // other. The loop does not break, but the keys differ, so at most one entry matches.
    static const QList<QPair<QByteArray, tElementCode>> ops = {
        {"+", OpPlus},       {"-", OpMinus},       {"*", OpTimes},       {"/", OpDivide},     {"mod", OpModulo},
        {"=", OpEqual},      {"<", OpLess},        {">", OpGreater},     {"<=", OpLessEqual}, {">=", OpGreaterEqual},
        {"<>", OpNotEqual},  {"and", OpAnd},       {"or", OpOr},         {"xor", OpXor},      {"not", OpNot},
        {"&", OpBitAnd},     {"|", OpBitOr},       {"^", OpBitXor},      {"~", OpBitNot},     {"<<", OpShiftLeft},
        {">>", OpShiftRight}, {">>>", OpShiftRightLogical}, {"real", OpToReal},
    };
    std::vector<tExpToken> tokens;
    // Splitting on single spaces gives empty words for repeated, leading or trailing spaces, which
    // are skipped. An empty text gives only empty words and so no tokens.
    for (const QByteArray& word : text.split(' ')) {
        if (word.isEmpty())
            continue;
        tExpToken t;
        if (word == "(" || word == ")") {
            t.role = tExpToken::tRole::Parenthesis;
            t.code = word == "(" ? ElOpenParenthesis : ElCloseParenthesis;
        } else if (std::isalpha(uchar(word[0])) && word.size() == 1) {
            // A nonzero deferred makes EvaluateLeaf look up the letter kept in position instead of
            // returning the token's value.
            t.deferred = 15;
            t.position = word[0];
        } else {
            bool isOp = false;
            for (const auto& op : ops) {
                if (op.first == word) {
                    t.role = tExpToken::tRole::Operator;
                    t.code = op.second;
                    isOp = true;
                }
            }
            if (!isOp)
                t.value = word.contains('.') ? tValue::Real(word.toDouble()) : tValue::Integer(word.toDouble());
        }
        tokens.push_back(t);
    }
    return tokens;
}

// Operands a..z: a = 0, b = 1, c = 2, d = 0 but divides by zero, e = 7. Each evaluation of a
// letter is recorded.
class tTestTree : public tNumExpTree {
public:
    // The whole token list is built once here. Parse then pulls from it through NextToken.
    tTestTree(const QByteArray& text, tRunErrors& errors) : tNumExpTree(errors, true), mTokens(Tokens(text)) {}
    // Letters are appended in the order the tree evaluates them. Short-circuit tests compare this
    // string, for example "a" alone for "a and d".
    QByteArray evaluated;
    // Counts every token handed out, including one the tree pulls and then leaves unused. For "5
    // 7" it ends at 2.
    size_t used = 0;

protected:
    // Returning nullopt is the only end-of-input signal the tree gets.
    std::optional<tExpToken> NextToken() override
    {
        if (used >= mTokens.size())
            return std::nullopt;
        return mTokens[used++];
    }
    // Literal tokens return their value without being recorded. A letter is recorded before its
    // value is chosen, so a failing d still appears in evaluated.
    tValue EvaluateLeaf(const tExpToken& token) override
    {
        if (!token.deferred)
            return token.value;
        evaluated += char(token.position);
        switch (token.position) {
        case 'a': return tValue::Integer(0);
        case 'b': return tValue::Integer(1);
        case 'c': return tValue::Integer(2);
        // d fails through the real division, so the division-by-zero error is written into the
        // tree's own errors like any runtime failure.
        case 'd': return kortie::language::ApplyBinary(OpDivide, tValue::Integer(1), tValue::Integer(0), mErrors);
        // Every other letter, e included, evaluates to 7.
        default: return tValue::Integer(7);
        }
    }

private:
    std::vector<tExpToken> mTokens;
};

// A snapshot of a finished parse, so the tree can be destroyed inside Evaluate.
struct tResult {
    std::optional<tValue> value;
    tRunErrors errors;
    QByteArray evaluated;
    size_t used;
};

// singleTerm is passed straight to Parse, and true asks for a single term only. The tree shares
// r.errors, so errors written during Parse end up in the result.
tResult Evaluate(const char* text, bool singleTerm = false)
{
    tResult r;
    tTestTree tree(text, r.errors);
    r.value = tree.Parse(singleTerm);
    r.evaluated = tree.evaluated;
    r.used = tree.used;
    return r;
}

}  // namespace

TEST(ExpTree, GroupingDecidesTheAnswer)
{
    const struct {
        const char* text;
        double value;
        int kind;
    } cases[] = {
        {"2 + 3 * 4", 14, ValueInteger},
        {"2 * 3 + 4", 10, ValueInteger},
        {"10 - 4 - 3", 3, ValueInteger},
        {"100 / 10 / 5", 2, ValueInteger},
        {"- 2 * 3", -6, ValueInteger},
        {"2 * - 3", -6, ValueInteger},
        {"- 2 - - 3", 1, ValueInteger},
        {"( 2 + 3 ) * 4", 20, ValueInteger},
        {"not 0 = 1", 1, ValueInteger},       // (not 0) = 1
        {"not 5 = 0", 1, ValueInteger},       // (not 5) = 0
        {"1 + 2 < 4", 1, ValueInteger},       // (1 + 2) < 4
        {"2 = 2 = 1", 1, ValueInteger},       // (2 = 2) = 1
        {"1 << 2 + 1", 8, ValueInteger},      // 1 << (2 + 1)
        {"- 8 >> 1", -4, ValueInteger},
        {"6 & 3 | 8", 10, ValueInteger},      // (6 & 3) | 8
        {"1 | 6 & 3", 3, ValueInteger},       // 1 | (6 & 3)
        {"5 ^ 1 & 3", 4, ValueInteger},       // 5 ^ (1 & 3)
        {"1 or 0 and 0", 1, ValueInteger},    // 1 or (0 and 0)
        {"0 and 1 or 1", 1, ValueInteger},
        {"1 xor 1 or 1", 1, ValueInteger},    // xor binds tighter than or
        {"3 <= 4", 1, ValueInteger},
        {"4 <> 4", 0, ValueInteger},
        {"7 / 2", 3, ValueInteger},
        {"7.0 / 2", 3.5, ValueReal},
        {"real 7 / 2", 3.5, ValueReal},
        {"~ 0", -1, ValueInteger},
    };
    // ASSERT stops the test before a case without a value would be dereferenced.
    for (const auto& c : cases) {
        const tResult r = Evaluate(c.text);
        ASSERT_TRUE(r.value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(r.value->number, c.value) << c.text;
        EXPECT_EQ(r.value->kind, c.kind) << c.text;
    }
}

TEST(ExpTree, ShortCircuitsNeverEvaluateTheOtherSide)
{
    const struct {
        const char* text;
        double value;
        const char* evaluated;
        int errorCode;
    } cases[] = {
        {"a and d", 0, "a", 0},
        {"b or d", 1, "b", 0},
        {"c or d", 1, "cd", 1},  // 2 is true but not 1: the right side runs, and fails
        {"b and d", 0, "bd", 1},
        {"a and ( d + d )", 0, "a", 0},
    };
    for (const auto& c : cases) {
        const tResult r = Evaluate(c.text);
        ASSERT_TRUE(r.value.has_value()) << c.text;
        EXPECT_EQ(r.evaluated, QByteArray(c.evaluated)) << c.text;
        EXPECT_EQ(r.errors.code, c.errorCode) << c.text;
        // An error value's number is not checked; only its kind is.
        if (c.errorCode == 0)
            EXPECT_EQ(r.value->number, c.value) << c.text;
        else
            EXPECT_EQ(r.value->kind, ValueError) << c.text;
    }
}

TEST(ExpTree, OneOperatorBetweenTwoOperandsRunsLikeAnyOtherTree)
{
    // "e - c" is the short shape; with a group around an operand it takes the general walk.
    for (const char* text : {"e - c", "( e ) - c", "e - ( c )"}) {
        const tResult r = Evaluate(text);
        ASSERT_TRUE(r.value.has_value()) << text;
        EXPECT_EQ(r.value->number, 5) << text;
        EXPECT_EQ(r.evaluated, QByteArray("ec")) << text;
    }
    // The failed left side does not stop the right side from being evaluated, so both letters are
    // recorded as "de".
    const tResult failed = Evaluate("d + e");
    ASSERT_TRUE(failed.value.has_value());
    EXPECT_EQ(failed.value->kind, ValueError);
    EXPECT_EQ(failed.evaluated, QByteArray("de"));
}

TEST(ExpTree, ExpressionsEndWhereTheyShould)
{
    // An operand right after a complete operand is left for the caller.
    tResult r = Evaluate("5 7");
    // Parsing ends after 5. The 7 was pulled to see whether an operator followed, so used is 2.
    EXPECT_EQ(r.value->number, 5);
    EXPECT_EQ(r.used, 2u);
    // A single term: the first operand, or one parenthesised group.
    r = Evaluate("( 2 + 3 ) 4", true);
    // used is 5 for "(", "2", "+", "3" and ")". The term ends at the close parenthesis without
    // pulling the 4.
    EXPECT_EQ(r.value->number, 5);
    EXPECT_EQ(r.used, 5u);
    // As a single term, "2 + 3" yields just the first operand, 2.
    r = Evaluate("2 + 3", true);
    EXPECT_EQ(r.value->number, 2);
    // The value 1 shows that not applies to 0 alone and the term ends before "+ 5".
    r = Evaluate("not 0 + 5", true);
    EXPECT_EQ(r.value->number, 1);
    EXPECT_FALSE(Evaluate("- 2", true).value.has_value()) << "a leading sign ends a single term";
    // A lone letter as a single term is evaluated exactly once.
    EXPECT_EQ(Evaluate("e", true).evaluated, QByteArray("e"));
}

TEST(ExpTree, MalformedExpressionsHaveNoValue)
{
    // Each text ends early, has an unmatched or empty group, or has an operator without its
    // operands.
    for (const char* text : {"", "2 +", "( 2 + 3", "( )", "*", ") 2", "2 * ( )", "-"}) {
        const tResult r = Evaluate(text);
        EXPECT_FALSE(r.value.has_value()) << "'" << text << "' gave " << (r.value ? r.value->number : 0);
    }
}

// The chain has 20000 operators and the nesting 20000 parenthesis pairs. Per the test's name, this
// depth must not need a matching call-stack depth.
TEST(ExpTree, LongExpressionsNeedNoDeepStack)
{
    QByteArray text = "1";
    for (int i = 0; i < 20000; ++i)
        text += " + 1";
    QByteArray nested;
    for (int i = 0; i < 20000; ++i)
        nested += "( ";
    nested += "3";
    for (int i = 0; i < 20000; ++i)
        nested += " )";
    // The result is 1 plus 20000 ones. The value is dereferenced without a check, so a missing
    // value fails the run here.
    EXPECT_EQ(Evaluate(text.constData()).value->number, 20001);
    EXPECT_EQ(Evaluate(nested.constData()).value->number, 3);
}

namespace {

// Hint operands: letters are unknown names, numbers known values.
class tTestHint : public tHintExpTree {
public:
    // Letters become text values holding the letter, and deferred is cleared, so the hint tree
    // sees them as unknown names while numbers stay known values.
    explicit tTestHint(const QByteArray& text) : mTokens(Tokens(text))
    {
        for (tExpToken& t : mTokens)
            if (t.deferred) {
                t.deferred = 0;
                t.value = {0, ValueText, QByteArray(1, char(t.position))};
            }
    }

protected:
    // Same end-of-input rule as the numeric test tree.
    std::optional<tExpToken> NextToken() override
    {
        if (mUsed >= mTokens.size())
            return std::nullopt;
        return mTokens[mUsed++];
    }

private:
    std::vector<tExpToken> mTokens;
    size_t mUsed = 0;
};

}  // namespace

TEST(ExpTree, HintsComputeWhatIsKnownAndWriteTheRest)
{
    const struct {
        const char* text;
        const char* hint;
    } cases[] = {
        {"( a + 1 ) * 2", "a + 1 * 2"},
        {"2 * 3 + a", "6 + a"},
        {"not a", " !!a"},
        {"- a <= 4", " -a <= 4"},
        {"1 / 0", "???"},
        {"1.5 * 2", "3"},
        {"a and b or c", "a && b || c"},
    };
    for (const auto& c : cases) {
        tTestHint tree(c.text);
        // false parses the whole expression, not a single term.
        const auto v = tree.Parse(false);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(tHintExpTree::HintText(*v), QByteArray(c.hint)) << c.text;
    }
}
