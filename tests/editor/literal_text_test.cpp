#include "editor/literal_text.h"

#include "language/operators.h"
#include "language/text_store.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;

namespace {

constexpr char I = language::MarkInteger, R = language::MarkReal, S = language::MarkString;

}  // namespace

TEST(LiteralText, TheTextDecidesTheTypeUnlessTheUserChoseOneItAllows)
{
    const struct {
        const char* typed;
        char chosen;
        QByteArray stored;
    } cases[] = {
        {"12", 0, "012"},
        {" 12 ", 0, "012"},                  // a number is stored without its spaces
        {"-7", 0, "0-7"},
        {"2.5", 0, ".2.5"},
        {"1,5", 0, ".1.5"},                  // a decimal comma reads as a point
        {"3000000000", 0, ".3000000000"},    // too big for an integer: a real
        {"abc", 0, "\"abc"},
        {" a b ", 0, "\" a b "},             // a string keeps every space
        {"", 0, "\""},
        {"inf", 0, "\"inf"},                 // words the number reader would take
        {"nan", 0, "\"nan"},
        {"-Infinity", R, "\"-Infinity"},
        {"12", S, "\"12"},
        {"5", R, ".5"},
        {"2.5", I, ".2.5"},                  // no integer: the text's own type
        {"abc", R, "\"abc"},
    };
    for (const auto& c : cases) {
        const QByteArray stored = LiteralText(QString::fromUtf8(c.typed), c.chosen);
        EXPECT_EQ(stored, c.stored) << c.typed << " chosen " << c.chosen;
        // Whatever is stored as a number, the program reads back as one.
        if (stored.front() != S) {
            EXPECT_FALSE(language::ReadLiteralNumber(stored).IsError()) << stored.constData();
        }
    }
}

TEST(LiteralText, TextOutsideTheCodePageBecomesQuestionMarks)
{
    EXPECT_EQ(LiteralText(QStringLiteral("zażółć ☺")), QByteArray("\"za\xBF\xF3\xB3\xE6 ?"));
}

TEST(LiteralText, TypesCycleInOrderAndPassOverWhatTheTextCannotBe)
{
    const struct {
        const char* typed;
        char current;
        int step;
        char next;
    } cases[] = {
        {"5", 0, 1, R},   // the text's own type is where the cycle starts
        {"5", R, 1, S},
        {"5", S, 1, I},
        {"5", 0, -1, S},
        {"2.5", 0, 1, S},
        {"2.5", S, 1, R},  // no integer
        {"abc", 0, 1, S},  // only a string
        {"abc", 0, -1, S},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextLiteralType(QString::fromUtf8(c.typed), c.current, c.step), c.next)
            << c.typed << " from " << c.current << " step " << c.step;
}
