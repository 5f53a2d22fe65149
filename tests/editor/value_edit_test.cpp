/*
 * Checks how a value is found around a program element, how typed text is checked against the
 * value's kind, and how a change is written back as a single undoable edit. ValueElementAt gives
 * the kind, element range and shown text. CheckValueText judges new text for a kind.
 * ApplyValueChange takes the found value and the new text and rewrites the elements or the
 * literal's text.
 */
#include "editor/value_edit.h"

#include "base/text.h"
#include "editor/undo.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

// D0 + n is the digit n; the fixture builds digit runs that way.
constexpr tElementCode D0 = ElDigit0, Nl = ElLineEnd, Pt = ElDecimalPoint, Ex = ElExponent;
// Lit's text is stored under key 10007 in the fixture; Wait serves as a command that has no value
// of its own.
constexpr tElementCode Wait = 200031, Lit = FirstLiteral + 7;

std::vector<tElementCode> Codes(const tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

struct tFixture {
    tProgram program;
    tProgramEdit edit{program};
    // wait 12.5E-3 ⏎ item 1025, key 3, literal "0" 7, colour literal
    tFixture()
    {
        // Indices 0 to 12: the command, the run 1..7 ("12.5E-3", with its exponent sign at 6), a
        // line end at 8, then the item, the key, Lit and the colour literal at 12.
        program.SetElements({Wait, D0 + 1, D0 + 2, Pt, D0 + 5, Ex, OpUnaryMinus, D0 + 3, Nl, 1025, 201003, Lit,
                             FirstLiteral + 8});
        // The text's first character is the literal's mark, so "07" is shown as "7".
        program.Texts().AddText(10007, "07");
        program.Texts().AddText(10008, "C4");
    }
};

}  // namespace

TEST(ValueEdit, FindsTheValueAroundAnElement)
{
    tFixture f;
    struct tCase {
        int index;
        tValueForm kind;
        tBlock range;
        QByteArray text;
    } cases[] = {
        {0, tValueForm::None, {}, ""},                  // a command
        {2, tValueForm::Digits, {1, 8}, "12.5E-3"},      // from the middle of the run
        {7, tValueForm::Digits, {1, 8}, "12.5E-3"},      // from the exponent's digit
        {9, tValueForm::Item, {9, 10}, "1025"},
        {10, tValueForm::Key, {10, 11}, "3"},
        {11, tValueForm::Literal, {11, 12}, "7"},
        {12, tValueForm::None, {}, ""},                 // a colour has its chooser
        {13, tValueForm::None, {}, ""},                 // past the end
    };
    // The range is half-open: {1, 8} covers indices 1 to 7, the whole digit run, whichever of its
    // elements is asked.
    for (const tCase& c : cases) {
        const tValueElement v = ValueElementAt(f.program, c.index);
        EXPECT_EQ(v.kind, c.kind) << c.index;
        if (c.kind != tValueForm::None) {
            EXPECT_EQ(v.range, c.range) << c.index;
            EXPECT_EQ(v.text, c.text) << c.index;
        }
    }
}

TEST(ValueEdit, ChecksTextsAgainstTheirKind)
{
    struct tCase {
        tValueForm kind;
        char mark;
        QByteArray text;
        bool ok;
    } cases[] = {
        {tValueForm::Digits, 0, "-3", true},        {tValueForm::Digits, 0, "2.5", true},
        {tValueForm::Digits, 0, "5E32", true},      {tValueForm::Digits, 0, "1e", false},
        {tValueForm::Digits, 0, "1.2.3", false},    {tValueForm::Digits, 0, "abc", false},
        {tValueForm::Digits, 0, "", false},         {tValueForm::Item, 0, "1025", true},
        {tValueForm::Item, 0, "1151", false},       {tValueForm::Item, 0, "200001", false},
        {tValueForm::Item, 0, "1000", false},       {tValueForm::Key, 0, "68", true},
        {tValueForm::Key, 0, "0", false},           {tValueForm::Key, 0, "81", false},
        {tValueForm::Literal, '0', "2147483647", true}, {tValueForm::Literal, '0', "2147483648", false},
        {tValueForm::Literal, '.', "-2,5", true},   {tValueForm::Literal, '.', "x", false},
        {tValueForm::Literal, '"', "Cześć!", true},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(CheckValueText(c.kind, c.mark, c.text) == 0, c.ok) << c.text.constData();
}

TEST(ValueEdit, ADigitRunIsRewrittenAndOneUndoBringsItBack)
{
    tFixture f;
    const std::vector<tElementCode> before = Codes(f.program);
    // Asking from the decimal point at index 3 gives the whole run 1..7. It is replaced by a minus
    // and the digits 4 and 0, leaving nine elements.
    ASSERT_TRUE(ApplyValueChange(f.edit, ValueElementAt(f.program, 3), 0, "-40"));
    EXPECT_EQ(Codes(f.program),
              (std::vector<tElementCode>{Wait, OpUnaryMinus, D0 + 4, D0, Nl, 1025, 201003, Lit, FirstLiteral + 8}));
    EXPECT_TRUE(f.edit.Modified());
    // Read back from its sign, the run is the same value.
    EXPECT_EQ(ValueElementAt(f.program, 2).text, "-40");
    EXPECT_TRUE(UndoCommand(f.edit));
    EXPECT_EQ(Codes(f.program), before);
    // A text that is no number changes nothing.
    EXPECT_FALSE(ApplyValueChange(f.edit, ValueElementAt(f.program, 3), 0, "4x"));
    EXPECT_EQ(Codes(f.program), before);
}

TEST(ValueEdit, ItemsKeysAndLiteralsTakeTheirNewValue)
{
    tFixture f;
    ASSERT_TRUE(ApplyValueChange(f.edit, ValueElementAt(f.program, 9), 0, "2003"));
    EXPECT_EQ(f.program.ElementAt(9), 2003);
    ASSERT_TRUE(ApplyValueChange(f.edit, ValueElementAt(f.program, 10), 0, "12"));
    // The key's shown "3" is 201003, so "12" gives 201012.
    EXPECT_EQ(f.program.ElementAt(10), 201012);
    // The element stays Lit; only its text changes, to the mark '.' followed by the value with the
    // comma turned into a point.
    ASSERT_TRUE(ApplyValueChange(f.edit, ValueElementAt(f.program, 11), '.', "2,5"));
    EXPECT_EQ(f.program.ElementAt(11), Lit);
    EXPECT_EQ(f.program.Texts().TextOf(10007), ".2.5");
    // One undo takes back only the newest change, the literal's; the item and the key keep 2003
    // and 201012.
    EXPECT_TRUE(UndoCommand(f.edit));
    EXPECT_EQ(f.program.Texts().TextOf(10007), "07");
    // The same value again is no change.
    EXPECT_FALSE(ApplyValueChange(f.edit, ValueElementAt(f.program, 9), 0, "2003"));
}
