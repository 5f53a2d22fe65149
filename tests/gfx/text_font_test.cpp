// Checks of the typefaces: the face names programs use land on the right DejaVu face, sizes
// are points at 96 dots per inch, style letters are read in either case, and text is drawn
// crisp (ink or nothing), the same every time, slanted for italic and inside its clip.
#include "gfx/text_font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QRawFont>

using namespace kortie::gfx;

namespace {

// Two opaque colours that differ, so any pixel not equal to Paper was written by drawing.
constexpr QRgb Paper = 0xFF102030u;
constexpr QRgb Ink = 0xFFFFFF00u;

struct tFaceCase {
    const char* face;
    tTypeface typeface;
};

TEST(TextFont, FaceNamesMapOntoTheThreeTypefaces)
{
    // Matching ignores case and surrounding spaces, as "courier" and "  times new roman " show,
    // and "User" and the empty name come out as Sans.
    const tFaceCase cases[] = {
        {"System", tTypeface::Sans},          {"Arial", tTypeface::Sans},
        {"MS Sans Serif", tTypeface::Sans},   {"Comic Sans MS", tTypeface::Sans},
        {"Tahoma", tTypeface::Sans},          {"", tTypeface::Sans},
        {"User", tTypeface::Sans},            {"FixedSys", tTypeface::Mono},
        {"Courier New", tTypeface::Mono},     {"courier", tTypeface::Mono},
        {"Lucida Console", tTypeface::Mono},  {"Terminal", tTypeface::Mono},
        {"DejaVu Sans Mono", tTypeface::Mono}, {"Times New Roman", tTypeface::Serif},
        {"  times new roman ", tTypeface::Serif}, {"Georgia", tTypeface::Serif},
        {"MS Serif", tTypeface::Serif},       {"Book Antiqua", tTypeface::Serif},
    };
    for (const tFaceCase& c : cases)
        EXPECT_EQ(TypefaceOf(QString::fromUtf8(c.face)), c.typeface) << c.face;
}

TEST(TextFont, PointsArePixelsAt96DotsPerInch)
{
    // Pixels are points × 96 / 72 rounded to the nearest: 10 → 13.33 → 13, 8 → 10.67 → 11, 72 →
    // 96. A negative size uses its magnitude (−10 → 13), and 0 still gives 1.
    const std::pair<int, int> cases[] = {{10, 13}, {12, 16}, {8, 11}, {72, 96}, {-10, 13}, {0, 1}, {1, 1}};
    for (auto [points, pixels] : cases)
        EXPECT_EQ(PixelSizeOfPoints(points), pixels) << points;
    // Even INT32_MIN, whose magnitude does not fit in an int, must give a positive size.
    EXPECT_GT(PixelSizeOfPoints(INT32_MIN), 0);
}

TEST(TextFont, StyleLettersInEitherCase)
{
    // The letters B, I, U and S set the four fields in that order, in either case; other
    // characters are skipped, so "xB?" sets only the first field.
    EXPECT_EQ(StyleOfLetters("BI"), (tTextStyle{true, true, false, false}));
    EXPECT_EQ(StyleOfLetters("us"), (tTextStyle{false, false, true, true}));
    EXPECT_EQ(StyleOfLetters("xB?"), (tTextStyle{true, false, false, false}));
    EXPECT_EQ(StyleOfLetters(""), tTextStyle{});
    // IsStyleLetters needs a non-empty text made only of style letters, so "Bold" fails on its o,
    // l and d.
    EXPECT_TRUE(IsStyleLetters("BIUS"));
    EXPECT_TRUE(IsStyleLetters("i"));
    EXPECT_FALSE(IsStyleLetters(""));
    EXPECT_FALSE(IsStyleLetters("Bold"));
}

TEST(TextFont, TheDejaVuFacesAreUsedAtTheirPixelSize)
{
    ASSERT_TRUE(TextFontsReady());
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"System", "DejaVu Sans"}, {u"Courier New", "DejaVu Sans Mono"}, {u"Times New Roman", "DejaVu Serif"}};
    for (auto [face, family] : cases) {
        const tTextFont font(face, 10);
        ASSERT_TRUE(font.Valid());
        EXPECT_EQ(QFontInfo(font.Font()).family(), QString::fromUtf8(family));
        // Ten points give 13 pixels, as PixelSizeOfPoints computes; the line height is allowed 13
        // to 18 pixels.
        EXPECT_EQ(QFontInfo(font.Font()).pixelSize(), 13);
        EXPECT_GE(font.LineHeight(), 13);
        EXPECT_LE(font.LineHeight(), 18);
    }
    // Bold comes from the bold face; italic is never looked up among the system's faces.
    EXPECT_EQ(QRawFont::fromFont(tTextFont(u"Arial", 10, {true, false, false, false}).Font()).styleName(),
              QStringLiteral("Bold"));
    // The italic font still uses the upright Book face, so the slant must come from drawing, as
    // ItalicSlantsTheTopToTheRight measures.
    EXPECT_EQ(QRawFont::fromFont(tTextFont(u"Arial", 10, {false, true, false, false}).Font()).styleName(),
              QStringLiteral("Book"));
    const tTextFont mono(u"FixedSys", 10);
    EXPECT_EQ(mono.Width(QStringLiteral("iiii")), mono.Width(QStringLiteral("MMMM")));
    EXPECT_EQ(mono.Width(QStringLiteral("abcdef"), 2), mono.Width(QStringLiteral("ab")));
    const tTextFont sans(u"Arial", 10);
    EXPECT_LT(sans.Width(QStringLiteral("iiii")), sans.Width(QStringLiteral("MMMM")));
}

// The box of the pixels that are not paper, and whether every one of them is ink.
QRect Inked(const tSurface& s, bool* onlyInk)
{
    // A default QRect is null; uniting each 1×1 pixel rect grows it into the bounding box, which
    // stays empty when nothing was drawn.
    QRect box;
    *onlyInk = true;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != Paper) {
                box |= QRect(x, y, 1, 1);
                *onlyInk = *onlyInk && s.Pixel(x, y) == Ink;
            }
    return box;
}

TEST(TextFont, TextIsCrispAndTheSameEveryTime)
{
    for (const tTextStyle style : {tTextStyle{}, tTextStyle{true, true, true, true}}) {
        const tTextFont font(u"Times New Roman", 14, style);
        tSurface a(200, 40, Paper), b(200, 40, Paper);
        // The same text drawn on two fresh surfaces must give identical images, and the returned
        // rect must cover every changed pixel.
        const QRect touched = font.Draw(a, QPoint(10, 5), QStringLiteral("Żółw ąę 123"), Ink, a.Rect());
        font.Draw(b, QPoint(10, 5), QStringLiteral("Żółw ąę 123"), Ink, b.Rect());
        bool onlyInk = false;
        const QRect inked = Inked(a, &onlyInk);
        EXPECT_TRUE(onlyInk);
        EXPECT_FALSE(inked.isEmpty());
        EXPECT_TRUE(touched.contains(inked));
        EXPECT_EQ(a.Image(), b.Image());
    }
}

TEST(TextFont, ItalicSlantsTheTopToTheRight)
{
    const tTextFont upright(u"Arial", 20);
    const tTextFont italic(u"Arial", 20, {false, true, false, false});
    tSurface a(60, 40, Paper), b(60, 40, Paper);
    // A lowercase l is one vertical stroke, so when upright its leftmost ink lies in the same
    // column on its top and bottom rows.
    upright.Draw(a, QPoint(10, 0), QStringLiteral("l"), Ink, a.Rect());
    italic.Draw(b, QPoint(10, 0), QStringLiteral("l"), Ink, b.Rect());
    bool onlyInk = false;
    const QRect straight = Inked(a, &onlyInk);
    const QRect slanted = Inked(b, &onlyInk);
    // Inked resets the flag on each call, so this checks the italic surface.
    EXPECT_TRUE(onlyInk);
    auto leftmostInk = [](const tSurface& s, int y) {
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) == Ink)
                return x;
        return -1;
    };
    const int top = straight.top(), bottom = straight.bottom();
    EXPECT_EQ(leftmostInk(a, top), leftmostInk(a, bottom));
    // The top must lean right by the stroke height times ItalicSlant, less a pixel for rounding: a
    // 20-row stroke would need 4 pixels if the slant were 0.25.
    EXPECT_GE(leftmostInk(b, top) - leftmostInk(b, bottom), int((bottom - top) * tTextFont::ItalicSlant) - 1);
    EXPECT_EQ(slanted.top(), straight.top());
}

TEST(TextFont, DrawingStaysInsideTheClip)
{
    const tTextFont font(u"Arial", 16, {false, false, true, false});
    tSurface s(100, 30, Paper);
    // Ten W's at 16 points run far past this 30×10 clip, so both the ink and the reported rect
    // show the clipping.
    const QRect clip(20, 5, 30, 10);
    const QRect touched = font.Draw(s, QPoint(0, 0), QStringLiteral("WWWWWWWWWW"), Ink, clip);
    bool onlyInk = false;
    const QRect inked = Inked(s, &onlyInk);
    EXPECT_FALSE(inked.isEmpty());
    EXPECT_TRUE(clip.contains(inked));
    EXPECT_TRUE(clip.contains(touched));
    // Far outside the surface nothing is drawn and nothing breaks.
    EXPECT_TRUE(font.Draw(s, QPoint(-100000, 5000), QStringLiteral("x"), Ink, s.Rect()).isEmpty());
}

}  // namespace
