// Text written by programs at the output cursor: the cursor follows the text, long lines
// wrap at the last space before the scene's edge, output stops at the bottom, the
// transparent-colour override leaves the background alone, format strings choose the
// characters and the alignment, and numbers written with items store the glyphs' codes.
#include "gfx/text_font.h"
#include "runtime/colours.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kortie::test {
namespace {

using runtime::tRunStatus;

constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;

struct tTextRun {
    explicit tTextRun(const QString& program) : run(program)
    {
        const runtime::tRunOutcome& outcome = run.Run();
        status = outcome.status;
        message = outcome.message.toStdString();
    }
    runtime::tRunContext& Ctx() { return run.engine->Context(); }
    const gfx::tSurface& Layer() { return Ctx().surfaces.Layer(); }
    QPointF Cursor() { return Ctx().draw.cursor; }
    int Lit(const QRect& r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += Layer().Pixel(x, y) != Black;
        return n;
    }

    tRunFixture run;
    tRunStatus status = tRunStatus::Normal;
    std::string message;
};

const gfx::tTextFont& Fixed()
{
    static const gfx::tTextFont font(u"FixedSys", 10);
    return font;
}
const gfx::tTextFont& System()
{
    static const gfx::tTextFont font(u"System", 10);
    return font;
}

// The advance of one character of the fixed-pitch face.
int Advance()
{
    return Fixed().Width(QStringLiteral("M"));
}

TEST(TextOutput, TheCursorFollowsWhatIsWritten)
{
    tTextRun t(QStringLiteral("\"Ahoj\" nl \"!\" nl \"a\\rbc\""));
    ASSERT_EQ(t.status, tRunStatus::Normal) << t.message;
    const int height = System().LineHeight();
    // "Ahoj" and "!" continue one line; the carriage return starts the next at the left edge.
    EXPECT_EQ(t.Cursor(), QPointF(System().Width(QStringLiteral("bc")), height));
    const int first = System().Width(QStringLiteral("Ahoj!a"));
    EXPECT_GT(t.Lit(QRect(0, 0, first, height)), 20);
    EXPECT_EQ(t.Lit(QRect(first + 2, 0, 585 - first - 2, height)), 0);

    tTextRun moved(QStringLiteral("cursor pixelxy 100 , 40 nl \"x\" nl \"\\r\""));
    ASSERT_EQ(moved.status, tRunStatus::Normal) << moved.message;
    EXPECT_EQ(moved.Cursor(), QPointF(0, 40 + height));
    EXPECT_GT(moved.Lit(QRect(100, 40, System().Width(QStringLiteral("x")), height)), 0);
}

struct tWrapCase {
    const char* text;
    const char* secondLine;  // what the second line holds
};

TEST(TextOutput, LongLinesWrapAtTheLastSpaceBeforeTheEdge)
{
    const int a = Advance();
    ASSERT_GT(a, 0);
    const int start = 585 - 10 * a;  // room for exactly ten characters
    const tWrapCase cases[] = {
        {"abc defgh ijk", "ijk"},    // the space itself still fits
        {"abc defghijkl", "defghijkl"},
        {"abcdefghijkl", "kl"},      // no space: the line ends before the first that does not fit
        {"abcdefghij", ""},          // fits exactly: no second line
    };
    for (const tWrapCase& c : cases) {
        tTextRun t(QStringLiteral("cursor pixelxy %1 , 0 font \"FixedSys\" nl \"%2\"")
                       .arg(start)
                       .arg(QLatin1String(c.text)));
        ASSERT_EQ(t.status, tRunStatus::Normal) << c.text << ": " << t.message;
        const int height = Fixed().LineHeight();
        const int second = int(strlen(c.secondLine));
        if (second == 0) {
            EXPECT_EQ(t.Cursor(), QPointF(585, 0)) << c.text;
            EXPECT_EQ(t.Lit(QRect(0, height, 585, height)), 0) << c.text;
        } else {
            // The second line starts at the scene's left edge, under the first.
            EXPECT_EQ(t.Cursor(), QPointF(second * a, height)) << c.text;
            EXPECT_GT(t.Lit(QRect(0, height, a, height)), 0) << c.text;
            EXPECT_EQ(t.Lit(QRect(second * a + 1, height, 585 - second * a - 1, height)), 0) << c.text;
        }
        EXPECT_EQ(t.Lit(QRect(0, 0, start, height)), 0) << c.text;
    }
}

TEST(TextOutput, ALineStartingAtTheLeftEdgeKeepsItsFirstCharacter)
{
    // A letter wider than the scene: at x 0 it is written, clipped; anywhere else the line
    // is given up and the next one would pass the bottom.
    tTextRun atEdge(QStringLiteral("\"WW\" font \"Arial\" int\"600\""));
    ASSERT_EQ(atEdge.status, tRunStatus::Normal) << atEdge.message;
    EXPECT_GT(atEdge.Lit(QRect(0, 0, 585, 290)), 1000);
    EXPECT_EQ(atEdge.Cursor(), QPointF(585, 0));

    tTextRun inside(QStringLiteral("cursor pixelxy 10 , 0 nl \"WW\" font \"Arial\" int\"600\""));
    ASSERT_EQ(inside.status, tRunStatus::Normal) << inside.message;
    EXPECT_EQ(inside.Lit(QRect(0, 0, 585, 290)), 0);
    EXPECT_EQ(inside.Cursor(), QPointF(10, 0));
}

TEST(TextOutput, OutputStopsBeforeALineThatWouldPassTheBottom)
{
    const int height = System().LineHeight();
    const int top = 290 - 2 * height - height / 2;  // two lines fit, a third only in part
    tTextRun t(QStringLiteral("cursor pixelxy 0 , %1 nl \"a\\rb\\rc\"").arg(top));
    ASSERT_EQ(t.status, tRunStatus::Normal) << t.message;
    EXPECT_GT(t.Lit(QRect(0, top, 20, height)), 0);
    EXPECT_GT(t.Lit(QRect(0, top + height, 20, height)), 0);
    EXPECT_EQ(t.Lit(QRect(0, top + 2 * height, 585, 290 - top - 2 * height)), 0);
    EXPECT_EQ(t.Cursor(), QPointF(System().Width(QStringLiteral("b")), top + height));
}

TEST(TextOutput, TheTransparentColourOverrideLeavesTheBackground)
{
    // Spaces on a background colour: only the background could show.
    const QString write = QStringLiteral("\"    \" font \"Arial\" int\"20\" lit\"C15\" lit\"c4\"");
    const QRgb paper = runtime::ShownColour(world::PaletteColour(4), 0);
    ASSERT_NE(paper, Black);

    tTextRun opaque(write);
    ASSERT_EQ(opaque.status, tRunStatus::Normal) << opaque.message;
    EXPECT_EQ(opaque.Layer().Pixel(3, 3), paper);
    EXPECT_GT(opaque.Cursor().x(), 3);

    tTextRun transparent(QStringLiteral("transparent 1 nl ") + write);
    ASSERT_EQ(transparent.status, tRunStatus::Normal) << transparent.message;
    EXPECT_EQ(transparent.Lit(QRect(0, 0, 585, 290)), 0);
    EXPECT_EQ(transparent.Cursor(), opaque.Cursor());
}

TEST(TextOutput, TheFontElementChoosesFaceSizeStyleAndColours)
{
    tTextRun t(QStringLiteral("\"Hi\" font \"Times New Roman\" int\"24\" \"B\" const.str:kursywa lit\"R0,255,0\"  "
                              "lit\"c1\" nl \"!\""));
    ASSERT_EQ(t.status, tRunStatus::Normal) << t.message;
    const runtime::tFontSpec& font = t.Ctx().draw.font;
    EXPECT_EQ(font.face, QByteArray("Times New Roman"));
    EXPECT_EQ(font.size, 24);
    EXPECT_EQ(font.style, QByteArray("BI"));
    EXPECT_EQ(font.text, 0x00FF00);
    EXPECT_EQ(font.background, world::PaletteColour(1));
    // The font stays for the next output: "!" continues in it.
    const gfx::tTextFont used(u"Times New Roman", 24, gfx::tTextStyle{true, true, false, false});
    EXPECT_EQ(t.Cursor(), QPointF(used.Width(QStringLiteral("Hi!")), 0));
    bool green = false;
    for (int y = 0; y < used.LineHeight(); ++y)
        for (int x = 0; x < used.Width(QStringLiteral("Hi")); ++x)
            green = green || t.Layer().Pixel(x, y) == 0xFF00FF00u;
    EXPECT_TRUE(green);
}

TEST(TextOutput, MeasuringStepsOverTheWholeStatement)
{
    // Skipped by a false condition, the output and its font must be passed over exactly, so
    // that the else still belongs to the if.
    tTextRun t(QStringLiteral("speed infinity nl if 0 \"Hi\" font \"Arial\" int\"12\" \"U\" lit\"C4\" lit\"c2\" "
                              "else step nl if 0 params \"<.0\" font item:0:1 5 else step nl "
                              "if 0 cursor 500 pixelxy 5 , 5 font \"Arial\" else step"));
    ASSERT_EQ(t.status, tRunStatus::Normal) << t.message;
    EXPECT_EQ(t.Ctx().scene.wizardX - 1, 3);
    EXPECT_EQ(t.Lit(QRect(0, 0, 585, 290 - 29)), 0);
    EXPECT_EQ(t.Cursor(), QPointF(0, 0));
    EXPECT_EQ(t.Ctx().draw.font.face, QByteArray("System"));
}

TEST(TextOutput, TheOutputCursorCommandSetsBlinkPositionAndFont)
{
    tTextRun t(QStringLiteral("cursor 250 fieldxy 2 , 3 font \"Courier New\" int\"14\""));
    ASSERT_EQ(t.status, tRunStatus::Normal) << t.message;
    EXPECT_EQ(t.Ctx().draw.blinkMs, 250);
    EXPECT_EQ(t.Cursor(), QPointF(78, 87));
    EXPECT_EQ(t.Ctx().draw.font.face, QByteArray("Courier New"));
    EXPECT_EQ(t.Ctx().draw.font.size, 14);

    tTextRun steady(QStringLiteral("cursor infinity"));
    EXPECT_EQ(steady.Ctx().draw.blinkMs, -1);
    tTextRun off(QStringLiteral("cursor 300 nl cursor 0"));
    EXPECT_EQ(off.Ctx().draw.blinkMs, 0);
}

struct tFormatCase {
    const char* format;
    const char* value;     // program words of the value
    const char* expected;  // the characters written
    int alignment;         // −1 left, 0 centre, 1 right
};

TEST(TextOutput, FormatStringsChooseTheCharactersAndTheAlignment)
{
    const tFormatCase cases[] = {
        {"<.#,##0.00", "real\"1234.5\"", "1 234,50", -1},
        {"<.0*##", "7", "7", -1},
        {"<.0*##", "real\"7.25\"", "7,25", -1},
        {"<.#.###E+00", "1234", "1,234E+03", -1},
        {">.0", "42", "42", 1},
        {"+.000", "neg 5", "-005", 0},
        {"<@", "real\"12.5\"", "12.5", -1},
        {"<@", "\"tekst\"", "tekst", -1},
        // times and dates without a pattern are written as such
        {"<@", "13 timesep 5 timesep 7", "13:05:07", -1},
        {"<@", "13 timesep 5 timesep 7 timesep 9", "13:05:07,009", -1},
        {"<@", "1999 datesep 12 datesep 24", "24.12.1999", -1},
        {"<.0.0", "\" 3.25\"", "3,3", -1},  // a string holding a number is formatted too
        {"<&dd/MM/yyyy", "1999 datesep 12 datesep 24", "24.12.1999", -1},
        {"<&HH:mm", "13 timesep 5", "13:05", -1},
    };
    const int a = Advance();
    for (const tFormatCase& c : cases) {
        tTextRun run(QStringLiteral("cursor font \"FixedSys\" nl params \"%1\" %2")
                         .arg(QLatin1String(c.format), QString::fromUtf8(c.value)));
        ASSERT_EQ(run.status, tRunStatus::Normal) << c.format << ": " << run.message;
        const QString expected = QString::fromUtf8(c.expected);
        const int width = int(expected.size()) * a;
        const int x = c.alignment < 0 ? 0 : c.alignment > 0 ? 585 - width : (585 - width) / 2;
        gfx::tSurface reference(585, 290);
        reference.FillRect(QRect(x, 0, width, Fixed().LineHeight()), Black);
        Fixed().Draw(reference, QPoint(x, 0), expected, White, reference.Rect());
        int differences = 0;
        for (int py = 0; py < Fixed().LineHeight(); ++py)
            for (int px = 0; px < 585; ++px)
                differences += run.Layer().Pixel(px, py) != reference.Pixel(px, py);
        EXPECT_EQ(differences, 0) << c.format << " " << c.value;
        EXPECT_EQ(run.Cursor(), QPointF(x + width, 0)) << c.format << " " << c.value;
    }
}

struct tGlyphCase {
    const char* program;
    std::vector<std::pair<QPoint, int>> fields;  // every field that holds an item afterwards
    QPointF cursor;
};

TEST(TextOutput, NumbersWrittenWithItemsStoreTheGlyphCodes)
{
    const tGlyphCase cases[] = {
        // digits 0..9 are the font's item and the nine after it, the minus sign the 11th after
        {"params \"<.0\" neg 12 font item:0:20", {{{0, 0}, 31}, {{1, 0}, 21}, {{2, 0}, 22}}, {117, 0}},
        // the decimal separator of a number
        {"cursor fieldxy 2 , 3 nl \"1.5\" font item:0:1", {{{2, 3}, 2}, {{3, 3}, 13}, {{4, 3}, 6}}, {195, 87}},
        // right-aligned output ends at the cursor
        {"cursor fieldxy 5 , 1 nl params \">.0\" 42 font item:0:1", {{{3, 1}, 5}, {{4, 1}, 3}}, {195, 29}},
        // centred output starts half its width to the left
        {"cursor fieldxy 5 , 1 nl params \"+.0\" 42 font item:0:1", {{{4, 1}, 5}, {{5, 1}, 3}}, {234, 29}},
        // time and date separators
        {"params \"<&HH:mm\" 13 timesep 5 font item:0:1",
         {{{0, 0}, 2}, {{1, 0}, 4}, {{2, 0}, 14}, {{3, 0}, 1}, {{4, 0}, 6}},
         {195, 0}},
        // glyph codes past the bank's 150 items draw nothing
        {"\"19\" font item:0:145", {{{0, 0}, 146}}, {78, 0}},
        // cells narrower than a field only paint
        {"\"12\" font item:0:1 int\"20\"", {}, {40, 0}},
        // glyphs outside the scene are skipped
        {"cursor fieldxy 14 , 0 nl \"123\" font item:0:1", {{{14, 0}, 2}}, {585, 0}},
    };
    for (const tGlyphCase& c : cases) {
        tTextRun t(QString::fromUtf8(c.program));
        ASSERT_EQ(t.status, tRunStatus::Normal) << c.program << ": " << t.message;
        std::vector<std::pair<QPoint, int>> fields;
        for (int x = 0; x < world::SceneColumns; ++x)
            for (int y = 0; y < world::SceneRows; ++y)
                if (t.Ctx().scene.Field(x, y) > 0)
                    fields.push_back({QPoint(x, y), t.Ctx().scene.Field(x, y)});
        EXPECT_EQ(fields, c.fields) << c.program;
        EXPECT_EQ(t.Cursor(), c.cursor) << c.program;
    }
}

TEST(TextOutput, AGlyphFromABankThatCannotBeLoadedAsksWhetherToStop)
{
    // Answered no: the run goes on after the statement.
    tTextRun t(QStringLiteral("speed infinity nl \"70\" font item:3:1 nl step"));
    EXPECT_EQ(t.status, tRunStatus::Normal) << t.message;
    ASSERT_EQ(t.run.host.Messages().size(), 1);
    const QString& message = t.run.host.Messages()[0];
    EXPECT_TRUE(message.contains(QStringLiteral("b03\" nie znaleziono"))) << message.toStdString();
    EXPECT_EQ(t.Ctx().scene.wizardX - 1, 1);
    EXPECT_EQ(t.Ctx().scene.Field(0, 0), world::ClearedCode);
}

TEST(TextOutput, ParametersWithoutAValueAreAMissingParameter)
{
    tTextRun t(QStringLiteral("params \"<.0\""));
    EXPECT_EQ(t.status, tRunStatus::Error);
    EXPECT_EQ(t.message, "Brak parametru.");
}

}  // namespace
}  // namespace kortie::test

namespace kortie::test {
namespace {

// A face written as a number names that entry of the environment's font table (fonts 1..3
// have their defaults when the entry is empty); other faces and numbers past 20 stand as
// they are, and an entry without a font leaves the default face.
TEST(TextOutput, AFaceWrittenAsANumberTakesTheFontTablesEntry)
{
    struct tCase {
        const char* face;
        QStringList table;
        const char* expected;
    };
    const tCase cases[] = {
        {"2", {QString(), QStringLiteral("FixedSys")}, "FixedSys"},
        {" 2 ", {}, "Times New Roman"},
        {"1", {}, "Arial"},
        {"7", {}, "System"},
        {"21", {}, "21"},
        {"Courier", {QStringLiteral("Arial")}, "Courier"},
    };
    for (const tCase& c : cases) {
        runtime::tRunOptions options;
        options.fontTable = c.table;
        tRunFixture run(QStringLiteral("cursor font \"%1\"").arg(QLatin1String(c.face)), options);
        ASSERT_EQ(run.Run().status, tRunStatus::Normal) << c.face;
        EXPECT_EQ(run.engine->Context().draw.font.face, QByteArray(c.expected)) << c.face;
    }
}

// A tab in written text stands for as many spaces as the option says.
TEST(TextOutput, ATabIsWrittenAsTheChosenNumberOfSpaces)
{
    const int a = Advance();
    for (const int spaces : {0, 1, 4}) {
        runtime::tRunOptions options;
        options.spacesInTab = spaces;
        tRunFixture run(QStringLiteral("cursor font \"FixedSys\" nl \"a\\tb\""), options);
        ASSERT_EQ(run.Run().status, tRunStatus::Normal) << spaces;
        EXPECT_EQ(run.engine->Context().draw.cursor, QPointF((2 + spaces) * a, 0)) << spaces;
    }
}

}  // namespace
}  // namespace kortie::test
