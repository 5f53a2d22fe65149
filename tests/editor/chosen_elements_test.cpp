/*
 * Checks the helpers that turn a font, colour or format chosen in a dialog into element codes and
 * the literal texts that go with them. Each test is a table of cases checked in a loop, and the
 * case's code or face is streamed into any failure.
 */
#include "editor/chosen_elements.h"

#include "language/element_codes.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;

namespace {

// These are the codes the helpers must recognise or emit; a colour given as red, green and blue
// becomes the Rgb element.
constexpr tElementCode Font = 200130, Colour = 200078, Format = 200079, Rgb = 200225;
constexpr tElementCode D0 = language::ElDigit0, Comma = language::ElComma, Lit = language::ElLiteralPlaceholder;

}  // namespace

TEST(ChosenElements, OnlyTheFontColourAndParametersElementsAskFirst)
{
    const struct {
        tElementCode code;
        tAskedChoice asked;
    } cases[] = {
        {Font, tAskedChoice::Font},         {Colour, tAskedChoice::Colour},
        {Format, tAskedChoice::Format},     {Font | 0x1000000, tAskedChoice::Font},  // flag bits above the code
        {Rgb, tAskedChoice::None},          {200001, tAskedChoice::None},
        {Lit, tAskedChoice::None},          {Font + 1000, tAskedChoice::None},
    };
    // Bits above the code are ignored, so a flagged Font still asks for a font, while a different
    // code such as Font + 1000 asks nothing.
    for (const auto& c : cases)
        EXPECT_EQ(AskedChoiceOf(c.code), c.asked) << c.code;
}

TEST(ChosenElements, AFontBecomesItsElementAndTheLiteralsThatSaySomething)
{
    // 300 bytes is more than a literal holds. The expected text keeps 254 of them after the quote,
    // 255 bytes in all.
    const QByteArray longFace(300, 'x');
    const struct {
        tFontChoice choice;
        bool withElement;
        std::vector<QByteArray> literals;
    } cases[] = {
        {{QStringLiteral("Courier New"), 14, "BI", QColor(255, 0, 0)}, true, {"\"Courier New", "014", "\"BI", "T255"}},
        // White and no style are left out; blue sits in the third byte.
        {{QStringLiteral("Arial"), 10, "", Qt::white}, true, {"\"Arial", "010"}},
        {{QStringLiteral("Arial"), 10, "", QColor(0, 0, 255)}, true, {"\"Arial", "010", "T16711680"}},
        {{QStringLiteral("Arial"), 10, "", QColor()}, true, {"\"Arial", "010"}},
        // Sizes out of reach are brought to the nearest the run time takes.
        {{QStringLiteral("Arial"), 0, "BIUS", Qt::white}, true, {"\"Arial", "01", "\"BIUS"}},
        {{QStringLiteral("Arial"), 5000, "", Qt::black}, false, {"\"Arial", "0999", "T0"}},
        // The face in the program's code page, cut to what a literal holds.
        {{QStringLiteral("Łódź"), 12, "", Qt::white}, false, {"\"\xA3\xF3\x64\x9F", "012"}},
        {{QString::fromLatin1(longFace), 12, "", Qt::white}, false, {'"' + longFace.left(254), "012"}},
    };
    for (const auto& c : cases) {
        // A colour literal is T and a decimal with red in the lowest byte, so pure red gives T255
        // and black T0. White or an invalid colour adds no literal.
        const tChosenElements got = FontElements(c.choice, c.withElement);
        std::vector<tElementCode> codes(c.literals.size(), Lit);
        std::vector<QByteArray> texts = c.literals;
        // Codes and texts stay index for index, so the leading Font element gets an empty text.
        if (c.withElement) {
            codes.insert(codes.begin(), Font);
            texts.insert(texts.begin(), QByteArray());
        }
        EXPECT_EQ(got.codes, codes) << c.choice.face.left(20).toStdString();
        EXPECT_EQ(got.texts, texts) << c.choice.face.left(20).toStdString();
    }
}

TEST(ChosenElements, AColourBecomesDigitsAfterItsElement)
{
    const struct {
        tColourChoice choice;
        std::vector<tElementCode> codes;
    } cases[] = {
        {{0, {}}, {Colour, D0}},
        {{12, {}}, {Colour, D0 + 1, D0 + 2}},
        {{99, {}}, {Colour, D0 + 1, D0 + 6}},  // past the palette: its last colour
        {{-1, QColor(10, 200, 3)}, {Rgb, D0 + 1, D0, Comma, D0 + 2, D0, D0, Comma, D0 + 3}},
        {{-1, QColor(0, 0, 0)}, {Rgb, D0, Comma, D0, Comma, D0}},
        {{-1, QColor(255, 255, 255)}, {Rgb, D0 + 2, D0 + 5, D0 + 5, Comma, D0 + 2, D0 + 5, D0 + 5, Comma, D0 + 2, D0 + 5, D0 + 5}},
    };
    for (const auto& c : cases) {
        // A palette index becomes its decimal digits after Colour, so 12 gives D0+1, D0+2, and 99
        // is clamped to 16. An index of -1 switches to Rgb with the three components separated by
        // Comma. No literal is made, so texts stay empty.
        const tChosenElements got = ColourElements(c.choice);
        EXPECT_EQ(got.codes, c.codes) << c.choice.palette;
        EXPECT_TRUE(got.texts.empty());
    }
}

TEST(ChosenElements, AFormatBecomesTheParametersElementAndAStringCutTo255Bytes)
{
    tChosenElements got = FormatElements("+.#,##0.00");
    EXPECT_EQ(got.codes, (std::vector<tElementCode>{Format, Lit}));
    EXPECT_EQ(got.texts, (std::vector<QByteArray>{{}, "\"+.#,##0.00"}));
    // The cut is the same 255-byte limit as for font faces: 254 bytes after the leading quote.
    // texts[0] is the Format element's empty text.
    got = FormatElements(QByteArray(400, '#'));
    EXPECT_EQ(got.texts.at(1), '"' + QByteArray(254, '#'));
}
