// Checks of the small built-in font: the committed strips agree with their width tables,
// and labels are written with a transparent background, within the right limit, up to a
// full stop, and clipped to the surface.
#include "gfx/small_font.h"
#include "gfx/surface.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

using namespace kortie::gfx;

namespace {

// kPaper fills every test surface and kInk is the only colour Draw is given, so any pixel that is
// not kPaper was written by Draw.
constexpr QRgb kPaper = 0xFF123456u;
constexpr QRgb kInk = 0xFFFF0000u;

// The Polish letters in Windows-1250, small and capital.
constexpr uint8_t kPolish[] = {0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF,
                               0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};

// Counts a glyph's ink pixels by summing Ink over its Height() rows and GlyphWidth(c) columns, so
// a code with width 0 counts 0; the drawing tests compare this with the kInk pixels they find on a
// surface.
int InkCount(const tSmallFont& font, uint8_t c)
{
    int n = 0;
    for (int y = 0; y < font.Height(); ++y)
        for (int x = 0; x < font.GlyphWidth(c); ++x)
            n += font.Ink(c, x, y);
    return n;
}

// The bounding box of the pixels that are not paper; empty when there are none.
QRect Painted(const tSurface& s)
{
    // A default QRect is null, and OR-ing a 1×1 rect into it takes that rect, so the box grows
    // from the first painted pixel and stays empty on an untouched surface.
    QRect box;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != kPaper)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Counts pixels exactly equal to c; the drawing tests add the kInk and kPaper counts to show that
// no third colour was written.
int CountColour(const tSurface& s, QRgb c)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) == c;
    return n;
}

// The parameter selects one built-in font by index, and the same index names its strip in the
// resources; the suite runs for indexes 0, 1 and 2.
class SmallFontBuiltIn : public ::testing::TestWithParam<int> {
protected:
    const tSmallFont& Font() const { return tSmallFont::BuiltIn(GetParam()); }
};

}  // namespace

TEST_P(SmallFontBuiltIn, WidthsCoverTheWholeStrip)
{
    const tSmallFont& font = Font();
    const QImage strip(QStringLiteral(":/pictures/small_font_%1.png").arg(GetParam()));
    ASSERT_FALSE(strip.isNull());
    ASSERT_FALSE(font.IsNull());
    EXPECT_EQ(font.Height(), 7);
    EXPECT_EQ(font.StripWidth(), strip.width());
    // The background is the strip's lower-left pixel (x 0, row 6, the last of 7 rows) made opaque;
    // the hand-made strip test checks the same rule on a 3-row image.
    EXPECT_EQ(font.Background(), strip.pixel(0, 6) | 0xFF000000u);
    // Glyphs sit side by side in code order, so each start must equal the sum of the widths of all
    // lower codes; a code of width 0 takes no columns, and the next code starts at the same x.
    int sum = 0;
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(font.GlyphStart(uint8_t(c)), sum) << c;
        sum += font.GlyphWidth(uint8_t(c));
    }
    // The widths must add up to the strip's width, which leaves no unused columns at the right
    // end.
    EXPECT_EQ(sum, strip.width());
    // The last glyph in the strip is ó (0xF3); a table running past the strip would have cut it.
    EXPECT_EQ(font.GlyphStart(0xF3) + font.GlyphWidth(0xF3), strip.width());
    // More than 3 ink pixels shows the glyph is really drawn and not a stub.
    EXPECT_GT(InkCount(font, 0xF3), 3);
}

TEST_P(SmallFontBuiltIn, EveryPrintableCharacterAndPolishLetterHasAGlyph)
{
    const tSmallFont& font = Font();
    // Codes 33 to 126 are the printable ASCII characters other than space; each must be 2 to 10
    // columns wide and have some ink.
    for (int c = 33; c < 127; ++c) {
        EXPECT_GE(font.GlyphWidth(uint8_t(c)), 2) << c;
        EXPECT_LE(font.GlyphWidth(uint8_t(c)), 10) << c;
        EXPECT_GT(InkCount(font, uint8_t(c)), 0) << c;
    }
    // Space has a glyph that advances the pen but leaves no ink.
    EXPECT_TRUE(font.HasGlyph(' '));
    EXPECT_EQ(InkCount(font, ' '), 0);
    for (uint8_t c : kPolish) {
        ASSERT_TRUE(font.HasGlyph(c)) << int(c);
        EXPECT_GT(InkCount(font, c), 3) << int(c);
    }
    // Codes that are neither ASCII nor Polish letters have no glyph.
    for (uint8_t c : {0x00, 0x09, 0x1F, 0x7F, 0x80, 0xA0, 0xFF})
        EXPECT_FALSE(font.HasGlyph(c)) << int(c);
}

TEST_P(SmallFontBuiltIn, PolishLettersDifferFromTheirBaseLetters)
{
    const tSmallFont& font = Font();
    const struct {
        uint8_t polish;
        char base;
    } pairs[] = {{0xB9, 'a'}, {0xE6, 'c'}, {0xEA, 'e'}, {0xB3, 'l'}, {0xF1, 'n'}, {0xF3, 'o'}, {0x9C, 's'},
                 {0x9F, 'z'}, {0xBF, 'z'}, {0xA5, 'A'}, {0xC6, 'C'}, {0xCA, 'E'}, {0xA3, 'L'}, {0xD1, 'N'},
                 {0xD3, 'O'}, {0x8C, 'S'}, {0x8F, 'Z'}, {0xAF, 'Z'}, {0x9F, 0}, {0xAF, 0}};
    for (const auto& p : pairs) {
        // A base of 0 compares ź with ż (and Ź with Ż), which must differ too.
        const uint8_t other = p.base ? uint8_t(p.base) : uint8_t(p.polish == 0x9F ? 0xBF : 0x8F);
        // Different widths settle it at once; otherwise the widths are equal, the inner loop
        // covers both glyphs' columns, and the row loop stops as soon as one cell differs.
        bool differs = font.GlyphWidth(p.polish) != font.GlyphWidth(other);
        for (int y = 0; y < font.Height() && !differs; ++y)
            for (int x = 0; x < font.GlyphWidth(p.polish); ++x)
                differs = differs || font.Ink(p.polish, x, y) != font.Ink(other, x, y);
        EXPECT_TRUE(differs) << int(p.polish) << " vs " << int(other);
    }
}

INSTANTIATE_TEST_SUITE_P(SmallFont, SmallFontBuiltIn, ::testing::Values(0, 1, 2));

TEST(SmallFont, DrawsAlaInsideItsBoxOnly)
{
    const tSmallFont& font = tSmallFont::BuiltIn();
    tSurface s(60, 20, kPaper);
    // TextWidth of a plain string is the sum of its glyph widths.
    const int width = font.TextWidth("Ala");
    EXPECT_EQ(width, font.GlyphWidth('A') + font.GlyphWidth('l') + font.GlyphWidth('a'));
    // Draw returns the pen position after the last glyph, here 5 plus the text width, with the
    // limit of 1000 well beyond it.
    EXPECT_EQ(font.Draw(s, 5, 3, "Ala", 1000, kInk), 5 + width);
    const QRect box = Painted(s);
    ASSERT_FALSE(box.isEmpty());
    // All ink lies in the text's box: from (5, 3), TextWidth wide and Height() tall.
    EXPECT_TRUE(QRect(5, 3, width, font.Height()).contains(box)) << box.x() << "," << box.y() << " "
                                                                << box.width() << "x" << box.height();
    // Every glyph leaves ink in its own columns, and nothing but the ink colour is written.
    int x = 5;
    for (char c : QByteArray("Ala")) {
        // Painted(s) is the box around all ink, so each check asks that this box overlaps the
        // glyph's column range starting at x.
        EXPECT_TRUE(Painted(s).intersects(QRect(x, 3, font.GlyphWidth(uint8_t(c)), 7))) << c;
        x += font.GlyphWidth(uint8_t(c));
    }
    // The ink and paper counts add up to all 60×20 pixels, so no glyph background colour reaches
    // the surface.
    EXPECT_EQ(CountColour(s, kInk) + CountColour(s, kPaper), 60 * 20);
}

TEST(SmallFont, BackgroundStaysTransparent)
{
    const tSmallFont& font = tSmallFont::BuiltIn();
    tSurface s(80, 10, kPaper);
    const QByteArray text("Kot_3 x");
    // The limit of 80 equals the surface width, so the limit cuts nothing off.
    font.Draw(s, 0, 0, text, 80, kInk);
    int ink = 0;
    // The expected ink is the sum of each glyph's ink; the space adds nothing. Glyphs advance by
    // their own widths and so never overlap, which lets the counts match one to one.
    for (char c : text)
        ink += InkCount(font, uint8_t(c));
    EXPECT_GT(ink, 0);
    EXPECT_EQ(CountColour(s, kInk), ink);
    EXPECT_EQ(CountColour(s, kPaper), 80 * 10 - ink);
    // Each written pixel is exactly a glyph pixel.
    int x = 0;
    for (char c : text) {
        // Rows 0 to 6 are the 7 rows of the font, drawn at y 0.
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < font.GlyphWidth(uint8_t(c)); ++gx)
                EXPECT_EQ(s.Pixel(x + gx, gy) == kInk, font.Ink(uint8_t(c), gx, gy)) << c << gx << gy;
        x += font.GlyphWidth(uint8_t(c));
    }
}

TEST(SmallFont, RightLimitStopsBeforeTheCharacterThatWouldPassIt)
{
    const tSmallFont& font = tSmallFont::BuiltIn();
    const int a = font.GlyphWidth('A');
    const int l = font.GlyphWidth('l');
    const int all = font.TextWidth("Ala");
    // A glyph is drawn only if its right edge stays within the limit. Example: with limit 10 + all
    // - 1, 'A' ends at 10 + a and 'l' at 10 + a + l, but 'a' would end at 10 + all, so writing
    // stops and returns 10 + a + l. A limit below the start, such as 0, draws nothing and returns
    // 10.
    const struct {
        int limit;
        int end;
    } cases[] = {
        {10 + all + 5, 10 + all}, {10 + all, 10 + all},      {10 + all - 1, 10 + a + l},
        {10 + a + l, 10 + a + l}, {10 + a, 10 + a},          {10 + a - 1, 10},
        {10, 10},                 {0, 10},
    };
    for (const auto& c : cases) {
        tSurface s(60, 10, kPaper);
        EXPECT_EQ(font.Draw(s, 10, 1, "Ala", c.limit, kInk), c.end) << c.limit;
        const QRect box = Painted(s);
        // An end of 10 means no glyph was drawn, so nothing may be painted.
        if (c.end == 10)
            EXPECT_TRUE(box.isEmpty()) << c.limit;
        else
            EXPECT_TRUE(QRect(10, 1, c.end - 10, 7).contains(box)) << c.limit;
    }
}

TEST(SmallFont, FullStopEndsWriting)
{
    const tSmallFont& font = tSmallFont::BuiltIn();
    // The full stop is measured and drawn itself; everything after it is ignored.
    const int upToStop = font.GlyphWidth('a') + font.GlyphWidth('b') + font.GlyphWidth('.');
    EXPECT_EQ(font.TextWidth("ab.cd"), upToStop);
    EXPECT_EQ(font.TextWidth("ab."), upToStop);
    tSurface s(60, 10, kPaper);
    EXPECT_EQ(font.Draw(s, 2, 0, "ab.cd", 60, kInk), 2 + upToStop);
    EXPECT_TRUE(QRect(2, 0, upToStop, 7).contains(Painted(s)));
    tSurface reference(60, 10, kPaper);
    font.Draw(reference, 2, 0, "ab.", 60, kInk);
    // The same image as drawing "ab." shows that "cd" left no ink anywhere.
    EXPECT_EQ(s.Image(), reference.Image());
}

TEST(SmallFont, ClipsAtEverySurfaceEdge)
{
    const tSmallFont& font = tSmallFont::BuiltIn();
    const QByteArray text("WMAj\xB3");  // ends with ł
    const int width = font.TextWidth(text);
    // The origins push the text past each edge in turn. At (-width, 0) it ends exactly at the left
    // edge, and at (12, 9) it starts at the far corner of the 12×9 surface, so both leave it
    // blank.
    const QPoint origins[] = {{-3, -2}, {-width + 1, 0}, {4, 6}, {10, -6}, {-width, 0}, {12, 9}, {0, 0}, {-1, 2}};
    for (QPoint o : origins) {
        // The same text drawn whole on a large surface says what each pixel must be.
        const int margin = 40;
        // The 40-pixel margin gives the reference drawing room around the 12×9 window that is
        // compared, and the limit of 10000 keeps the limit from cutting anything.
        tSurface whole(12 + 2 * margin, 9 + 2 * margin, kPaper);
        font.Draw(whole, o.x() + margin, o.y() + margin, text, 10000, kInk);
        tSurface small(12, 9, kPaper);
        // Clipping does not change the advance, so the return is o.x() + width even for negative
        // origins or text that is wholly off the surface.
        EXPECT_EQ(font.Draw(small, o.x(), o.y(), text, 10000, kInk), o.x() + width);
        for (int y = 0; y < small.Height(); ++y)
            for (int x = 0; x < small.Width(); ++x)
                ASSERT_EQ(small.Pixel(x, y), whole.Pixel(x + margin, y + margin)) << o.x() << "," << o.y();
    }
    // A default-constructed surface still lets Draw measure the text and return the full advance
    // from x 0.
    tSurface empty;
    EXPECT_EQ(font.Draw(empty, 0, 0, text, 100, kInk), width);
}

TEST(SmallFont, BytesWithoutGlyphsAreSkipped)
{
    const tSmallFont& font = tSmallFont::BuiltIn();
    const QByteArray plain("Ab");
    // The length 7 keeps the embedded \x00 in the array. The literals are split so that 'A' and
    // 'b', both hex digits, are not read as part of the \x01 and \xFF escapes.
    const QByteArray mixed("\x01" "A\x80\x00\xFF" "b\x7F", 7);
    // Codes without a glyph neither advance the pen nor draw, so the mixed string measures and
    // draws exactly like "Ab".
    EXPECT_EQ(font.TextWidth(mixed), font.TextWidth(plain));
    tSurface a(30, 9, kPaper);
    tSurface b(30, 9, kPaper);
    EXPECT_EQ(font.Draw(a, 1, 1, plain, 30, kInk), font.Draw(b, 1, 1, mixed, 30, kInk));
    EXPECT_EQ(a.Image(), b.Image());
}

TEST(SmallFont, AnyColourBesidesTheLowerLeftOneIsInk)
{
    // A hand-made strip: background green from (0, 2); glyph 'x' two columns, glyph 'y' one.
    QImage strip(3, 3, QImage::Format_RGB32);
    // The strip is 3 rows tall, so the background comes from (0, 2), which keeps the fill green.
    strip.fill(0xFF00FF00u);
    strip.setPixel(0, 0, 0xFF000000u);
    strip.setPixel(1, 1, 0xFFFFFFFFu);
    strip.setPixel(2, 2, 0xFF0000FFu);
    // Every other code has width 0 and so no glyph. 'x' takes columns 0 and 1 and 'y' takes column
    // 2.
    std::array<uint8_t, 256> widths{};
    widths['x'] = 2;
    widths['y'] = 1;
    const tSmallFont font(strip, widths);
    EXPECT_EQ(font.Background(), 0xFF00FF00u);
    tSurface s(5, 4, kPaper);
    // Drawn at (1, 1): 'x' puts the black (0, 0) at (1, 1) and the white (1, 1) at (2, 2), and 'y'
    // puts the blue (2, 2) at (3, 3). The return is 1 + 2 + 1 = 4, within the limit of 5.
    EXPECT_EQ(font.Draw(s, 1, 1, "xy", 5, kInk), 4);
    EXPECT_EQ(s.Pixel(1, 1), kInk);
    EXPECT_EQ(s.Pixel(2, 2), kInk);
    EXPECT_EQ(s.Pixel(3, 3), kInk);
    EXPECT_EQ(CountColour(s, kInk), 3);
}

TEST(SmallFont, WidthTableIsCutToTheStrip)
{
    QImage strip(10, 7, QImage::Format_RGB32);
    strip.fill(0xFF000000u);
    std::array<uint8_t, 256> widths{};
    widths['A'] = 6;
    widths['B'] = 255;
    widths['C'] = 3;
    // The strip is 10 columns wide: 'A' takes columns 0 to 5, and 'B' asks for 255 but only 4
    // columns remain. 'C' would start at 10, past the strip, so it loses its glyph.
    const tSmallFont font(strip, widths);
    EXPECT_EQ(font.GlyphWidth('A'), 6);
    EXPECT_EQ(font.GlyphWidth('B'), 4);
    EXPECT_FALSE(font.HasGlyph('C'));
    for (int c = 0; c < 256; ++c)
        EXPECT_LE(font.GlyphStart(uint8_t(c)) + font.GlyphWidth(uint8_t(c)), 10) << c;
    tSurface s(40, 8, kPaper);
    // Draw advances 6 + 4 = 10 for "ABC"; 'C' has no glyph and adds nothing.
    EXPECT_EQ(font.Draw(s, 0, 0, "ABC", 40, kInk), 10);
}

TEST(SmallFont, NullFontWritesNothing)
{
    // A default-constructed font is null: it measures every text as 0 wide, and Draw returns x
    // unchanged without painting.
    const tSmallFont font;
    tSurface s(10, 10, kPaper);
    EXPECT_EQ(font.TextWidth("Ala"), 0);
    EXPECT_EQ(font.Draw(s, 3, 3, "Ala", 10, kInk), 3);
    EXPECT_TRUE(Painted(s).isEmpty());
}
