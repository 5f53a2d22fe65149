/*
 * Checks DrawItem, which puts one bank item onto a surface, against fixed pixels of the fixture
 * bank and against the plain pixel-by-pixel draw from test support. The fixture holds a 60 by 40
 * cream surface, a run-time bank table with the fixture bank loaded in SetUp, and one
 * tDrawSettings whose visibility and transparency override the tests set before drawing. Draw
 * fills the item record in the order position, bank, index, transparency, transparency point and
 * draw mode; the clipped test adds a clip rectangle after the draw mode. Item 1 of the fixture has
 * green, orange, blue and strawberry at fixed places, and item 0 shows violet wherever these tests
 * look.
 */
#include "support/plain_draw.h"
#include "support/world_fixture.h"
#include "world/draw_item.h"
#include "world/scene.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::world;
using test::FixtureBank;
using test::Palette;

namespace {

// The surface is larger than one item (pixel 39,10 lies just outside it), so tests can check that
// nothing past the item changes.
struct DrawItemTest : ::testing::Test {
    tBankTable banks{tBankTable::RunTimeLastBank};
    tDrawSettings settings;
    gfx::tSurface surface{60, 40, Palette(6)};  // cream

    void SetUp() override { banks.Replace(FixtureBank, test::FixtureBankContent()); }

    // Draws at the surface origin with no mask surface; the point is read only by
    // TransparencyAtPoint.
    void Draw(int index, int transparency, int drawMode = DefaultDrawMode, QPoint point = {}, int bank = FixtureBank)
    {
        DrawItem(surface, nullptr, banks, {0, 0, bank, index, transparency, point, drawMode}, settings);
    }
};

}  // namespace

// Violet (S = AA55FF) drawn over cream (D = AAAA55) in every draw mode.
TEST_F(DrawItemTest, DrawModesCombineRealPixels)
{
    // Indexed by draw mode; only the low 24 bits of the pixel are compared, so the alpha a mode
    // leaves does not matter.
    const QRgb expected[16] = {0x000000, 0xAA0055, 0xAA55FF, 0xAAAA55, 0x0055AA, 0xAA55FF, 0x00FFAA, 0xAAFFFF,
                               0x550000, 0xAA55FF, 0x55AA00, 0xAA55FF, 0x5555AA, 0xFFAA55, 0xAA55FF, 0xFFFFFF};
    for (int mode = 0; mode < 16; ++mode) {
        // Refilled each round, so every mode combines violet with cream and not with the previous
        // mode's result.
        surface.Fill(Palette(6));
        Draw(0, TransparencyNone, mode);
        EXPECT_EQ(surface.Pixel(10, 10) & 0xFFFFFF, expected[mode]) << "draw mode " << mode;
        EXPECT_EQ(surface.Pixel(39, 10), Palette(6)) << "outside the item, mode " << mode;
    }
}

TEST_F(DrawItemTest, TransparencyModesAndTheOverride)
{
    const QRgb cream = Palette(6), green = Palette(1), orange = Palette(13), blue = Palette(2), strawberry = Palette(4);
    struct Case {
        const char* name;
        int index, transparency, override_;
        QPoint point;
        QRgb atGreen, atOrange, atBlue, atCorner;
    };
    // Each case names the pixel colours expected at four places of item 1: green (1,1), orange
    // (30,1), blue (5,5) and the lower-left corner (0,28).
    const Case cases[] = {
        {"none", 1, TransparencyNone, TransparencyNone, {}, green, orange, blue, strawberry},
        {"own colour", 1, TransparencyOwn, TransparencyNone, {}, green, cream, blue, strawberry},
        {"own colour of an item without one", 0, TransparencyOwn, TransparencyNone, {}, Palette(11), Palette(11),
         Palette(11), Palette(11)},
        {"colour at a point", 1, TransparencyAtPoint, TransparencyNone, {5, 5}, green, orange, cream, strawberry},
        {"point outside the item is opaque", 1, TransparencyAtPoint, TransparencyNone, {39, 0}, green, orange, blue,
         strawberry},
        {"lower-left corner", 1, TransparencyLowerLeft, TransparencyNone, {}, green, orange, blue, cream},
        {"palette colour", 1, PaletteColour(1), TransparencyNone, {}, cream, orange, blue, strawberry},
        {"RGB colour", 1, ColourValueOf(green), TransparencyNone, {}, cream, orange, blue, strawberry},
        {"RGB colour near but not equal", 1, ColourValueOf(green) + 1, TransparencyNone, {}, green, orange, blue,
         strawberry},
        {"override replaces none", 1, TransparencyNone, PaletteColour(13), {}, green, cream, blue, strawberry},
        {"override replaces own", 1, TransparencyOwn, PaletteColour(2), {}, green, orange, cream, strawberry},
        {"own-colour override leaves the parameter", 1, TransparencyNone, TransparencyOwn, {}, green, orange, blue,
         strawberry},
    };
    for (const Case& c : cases) {
        surface.Fill(cream);
        // Set for every case, so none inherits the last one; TransparencyNone here means no
        // override, and an own-colour override keeps the parameter.
        settings.transparencyOverride = c.override_;
        Draw(c.index, c.transparency, DefaultDrawMode, c.point);
        EXPECT_EQ(surface.Pixel(1, 1), c.atGreen) << c.name;
        EXPECT_EQ(surface.Pixel(30, 1), c.atOrange) << c.name;
        EXPECT_EQ(surface.Pixel(5, 5), c.atBlue) << c.name;
        EXPECT_EQ(surface.Pixel(0, 28), c.atCorner) << c.name;
    }
}

TEST_F(DrawItemTest, ShadeLevelsShowTheirPatternAndResetToFull)
{
    // Level 1 shows 7 pixels in 64 and level 8 all but 8, for opaque and transparent items.
    const struct {
        int level, shown;
    } levels[] = {{1, 7}, {4, 28}, {8, 56}, {9, 64}, {0, 64}};
    // Palette colour 0 as the transparent colour must leave the same pattern as an opaque draw in
    // these pixels.
    for (int transparency : {int(TransparencyNone), int(PaletteColour(0))}) {
        for (const auto& l : levels) {
            surface.Fill(Palette(6));
            settings.visibility = l.level;
            Draw(0, transparency);
            // Every draw puts visibility back to full, so a shade level holds for a single draw
            // only.
            EXPECT_EQ(settings.visibility, gfx::FullVisibility);
            int shown = 0;
            // The 8 by 8 block at (8,8) is counted: level n shows 7n of its 64 pixels up to level
            // 8 (8 shows 56), and levels 9 and 0 show all of them.
            for (int y = 8; y < 16; ++y)
                for (int x = 8; x < 16; ++x) {
                    const bool violet = surface.Pixel(x, y) == Palette(11);
                    shown += violet;
                    EXPECT_EQ(violet, gfx::ShadeShows(l.level, x, y)) << "level " << l.level << " at " << x << "," << y;
                }
            EXPECT_EQ(shown, l.shown) << "level " << l.level;
        }
    }
    surface.Fill(Palette(6));
    // Visibility is full again after the loop, so an unshaded draw must show violet at every
    // pixel.
    Draw(0, TransparencyNone);  // back at full visibility
    EXPECT_EQ(surface.Pixel(9, 9), Palette(11));
}

TEST_F(DrawItemTest, CodesWithoutAPictureDrawBlack)
{
    const struct {
        int bank, index;
    } cases[] = {{0, -1}, {0, -2}, {0, 150}, {-1, 0}, {FixtureBank, 999}, {55, 0}, {250, 0}};
    for (const auto& c : cases) {
        surface.Fill(Palette(6));
        Draw(c.index, TransparencyNone, DefaultDrawMode, {}, c.bank);
        // The whole item box turns black: its first and last pixels (0,0) and (38,28) are black,
        // and (39,29), one past the box, keeps cream.
        EXPECT_EQ(surface.Pixel(0, 0), Palette(0)) << c.bank << "/" << c.index;
        EXPECT_EQ(surface.Pixel(38, 28), Palette(0)) << c.bank << "/" << c.index;
        EXPECT_EQ(surface.Pixel(39, 29), Palette(6)) << c.bank << "/" << c.index;
    }
    // Code 0 and −1 name bank 0 with a negative index.
    EXPECT_EQ(IndexOf(0), -1);
    EXPECT_EQ(IndexOf(-1), -2);
    EXPECT_EQ(BankOf(-1), 0);
}

TEST_F(DrawItemTest, BuiltInStandardItemsStandInForAMissingBankZero)
{
    // Bank 0 is available although no loader is set, through the built-in standard items.
    ASSERT_TRUE(banks.BankAvailable(0));
    bool anyColour = false;
    // Stops at the first item of bank 0 with any pixel that is not black.
    for (int index = 0; index < ItemsPerBank && !anyColour; ++index) {
        surface.Fill(Palette(0));
        Draw(index, TransparencyNone, DefaultDrawMode, {}, 0);
        for (int y = 0; y < ItemHeight && !anyColour; ++y)
            for (int x = 0; x < ItemWidth; ++x)
                anyColour |= surface.Pixel(x, y) != Palette(0);
    }
    EXPECT_TRUE(anyColour);
    EXPECT_FALSE(banks.BankAvailable(1)) << "without a loader only bank 0 has a fallback";
}

TEST_F(DrawItemTest, SpritesIgnoreDrawModeVisibilityAndOverride)
{
    gfx::tSurface plain(60, 40, Palette(6));
    tDrawSettings full;
    // The reference sprite draw uses default settings on its own surface.
    DrawItem(plain, nullptr, banks, {0, 0, SpriteBankNumber, 0, TransparencyNone, {}, DefaultDrawMode}, full);
    settings.visibility = 1;
    settings.transparencyOverride = PaletteColour(6);
    // Mode 0, shade level 1 and a cream override would each change an ordinary item; the sprite
    // must still match the reference exactly.
    Draw(0, TransparencyNone, 0, {}, SpriteBankNumber);
    EXPECT_EQ(surface.Image(), plain.Image());
    // The sprite is drawn through its mask: the background shows around the wizard.
    EXPECT_EQ(plain.Pixel(0, 0), Palette(6));
    bool drawn = false;
    for (int y = 0; y < ItemHeight; ++y)
        for (int x = 0; x < ItemWidth; ++x)
            drawn |= plain.Pixel(x, y) != Palette(6);
    EXPECT_TRUE(drawn);
    // Indices beyond the pictures draw nothing.
    gfx::tSurface untouched = plain;
    DrawItem(plain, nullptr, banks, {0, 0, SpriteBankNumber, 45, TransparencyNone, {}, DefaultDrawMode}, full);
    DrawItem(plain, nullptr, banks, {0, 0, SpriteBankNumber, -1, TransparencyNone, {}, DefaultDrawMode}, full);
    EXPECT_EQ(plain.Image(), untouched.Image());
}

TEST_F(DrawItemTest, MaskSurfaceReceivesTheItemShape)
{
    gfx::tSurface mask(60, 40, Palette(12));
    // The mask gets black where the item is opaque, palette colour 15 where it is transparent, and
    // is left alone outside the item.
    DrawItem(surface, &mask, banks, {0, 0, FixtureBank, 1, TransparencyOwn, {}, DefaultDrawMode}, settings);
    EXPECT_EQ(mask.Pixel(1, 1), Palette(0));    // opaque green
    EXPECT_EQ(mask.Pixel(30, 1), Palette(15));  // transparent orange
    EXPECT_EQ(mask.Pixel(45, 1), Palette(12));  // outside the item
    DrawItem(surface, &mask, banks, {0, 0, FixtureBank, 1, TransparencyNone, {}, DefaultDrawMode}, settings);
    // Without transparency the whole item is opaque in the mask, its orange included.
    EXPECT_EQ(mask.Pixel(30, 1), Palette(0));
}

TEST_F(DrawItemTest, ItemPixelReadsColoursInsideTheItemOnly)
{
    // ItemPixel returns the colour value as ColourValueOf gives it, or -1 for a point outside the
    // 39 by 29 box or a bank that is not loaded.
    const tElementCode code = ItemCode(FixtureBank, 1);
    EXPECT_EQ(ItemPixel(banks, code, {5, 5}), ColourValueOf(Palette(2)));
    EXPECT_EQ(ItemPixel(banks, code, {38, 28}), ColourValueOf(Palette(13)));
    EXPECT_EQ(ItemPixel(banks, code, {39, 0}), -1);
    EXPECT_EQ(ItemPixel(banks, code, {0, -1}), -1);
    EXPECT_EQ(ItemPixel(banks, ItemCode(55, 1), {0, 0}), -1);
}

// An item placed across any edge of the surface shows exactly its part inside, pixel for
// pixel as the item reads, transparent or not, and nothing wraps to another line.
TEST_F(DrawItemTest, ItemsAcrossTheEdgesShowTheirInsidePartOnly)
{
    const QRgb cream = Palette(6);
    // Partly off each edge and corner; (59,39) leaves one pixel inside, and (-39,0) and (60,0)
    // miss the surface altogether.
    const QPoint places[] = {{-5, -3}, {40, 25}, {-38, 10}, {30, -28}, {59, 39}, {-39, 0}, {60, 0}};
    for (const int transparency : {int(TransparencyNone), int(TransparencyOwn)}) {
        for (const QPoint at : places) {
            surface.Fill(cream);
            DrawItem(surface, nullptr, banks, {at.x(), at.y(), FixtureBank, 1, transparency, {}, DefaultDrawMode},
                     settings);
            const QRgb own = Palette(13);  // the fixture item's own transparent colour is orange
            for (int y = 0; y < surface.Height(); ++y) {
                for (int x = 0; x < surface.Width(); ++x) {
                    const QPoint inItem(x - at.x(), y - at.y());
                    QRgb expected = cream;
                    if (inItem.x() >= 0 && inItem.x() < ItemWidth && inItem.y() >= 0 && inItem.y() < ItemHeight) {
                        QRgb c = 0;
                        // ResolveColour turns the item's colour value back into an RGB; the alpha
                        // byte is then set so it compares equal to surface pixels.
                        ASSERT_TRUE(ResolveColour(ItemPixel(banks, ItemCode(FixtureBank, 1), inItem), &c));
                        c |= 0xFF000000u;
                        expected = transparency == TransparencyOwn && c == own ? cream : c;
                    }
                    ASSERT_EQ(surface.Pixel(x, y), expected)
                        << "item at " << at.x() << "," << at.y() << " pixel " << x << "," << y;
                }
            }
        }
    }
}

// A clipped draw changes the clip and nothing else, and inside it is the whole draw: for
// opaque, transparent, shaded and xor items, a code without a picture (black) and the
// wizard's sprite, with clips inside, across the edges of the item and the surface, and
// empty.
TEST_F(DrawItemTest, ClippedDrawsChangeOnlyTheClipAndAreWholeInsideIt)
{
    const struct {
        const char* what;
        int bank, index, transparency, drawMode, level;
    } draws[] = {
        {"opaque", FixtureBank, 1, TransparencyNone, DefaultDrawMode, gfx::FullVisibility},
        {"own transparency", FixtureBank, 1, TransparencyOwn, DefaultDrawMode, gfx::FullVisibility},
        {"shaded", FixtureBank, 1, TransparencyNone, DefaultDrawMode, 3},
        {"xor", FixtureBank, 1, TransparencyNone, XorDrawMode, gfx::FullVisibility},
        {"no picture", 55, 0, TransparencyNone, DefaultDrawMode, gfx::FullVisibility},
        {"sprite", SpriteBankNumber, 0, TransparencyNone, DefaultDrawMode, gfx::FullVisibility},
    };
    // Clips inside the item, along the left, reaching past the right edge, across the top-left
    // corner, empty, and wholly off the surface.
    const QRect clips[] = {QRect(15, 10, 12, 9), QRect(0, 0, 20, 40), QRect(25, 5, 100, 3), QRect(-10, -10, 30, 25),
                           QRect(5, 5, 0, 0),    QRect(200, 0, 10, 10)};
    const QPoint places[] = {{10, 6}, {-12, -4}, {40, 25}};
    for (const auto& d : draws) {
        for (const QPoint at : places) {
            gfx::tSurface whole(60, 40, Palette(6));
            // A varied background makes xor and transparent draws show where they wrote.
            for (int y = 0; y < 40; ++y)  // a background that differs pixel by pixel
                for (int x = 0; x < 60; ++x)
                    whole.SetPixel(x, y, Palette((x / 3 + y / 2) % 16));
            const gfx::tSurface before = whole;
            tDrawSettings full;
            full.visibility = d.level;
            // The unclipped draw from the same background is the reference for the pixels inside
            // each clip.
            DrawItem(whole, nullptr, banks, {at.x(), at.y(), d.bank, d.index, d.transparency, {}, d.drawMode}, full);
            for (const QRect& clip : clips) {
                gfx::tSurface clipped = before;
                tDrawSettings s;
                s.visibility = d.level;
                DrawItem(clipped, nullptr, banks,
                         {at.x(), at.y(), d.bank, d.index, d.transparency, {}, d.drawMode, clip}, s);
                // Visibility is reset even when the clip leaves nothing to draw.
                EXPECT_EQ(s.visibility, gfx::FullVisibility);
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 60; ++x)
                        ASSERT_EQ(clipped.Pixel(x, y), clip.contains(x, y) ? whole.Pixel(x, y) : before.Pixel(x, y))
                            << d.what << " at " << at.x() << "," << at.y() << " clipped to " << clip.x() << ","
                            << clip.y() << " " << clip.width() << "x" << clip.height() << ", pixel " << x << "," << y;
            }
        }
    }
}

// Random items of every kind of row (runs of 1..12 pixels, colours repeated, without
// alpha, past the palette), drawn anywhere on and off a scene-sized surface, transparent
// in many colours or opaque, in every draw mode and shade level: every pixel is as the
// plain pixel-by-pixel draw makes it. Some items are drawn in more transparent colours
// than an item keeps runs for.
TEST(DrawItemAgainstPlainDraw, RandomDrawsMatchPixelForPixel)
{
    // A fixed seed makes every run draw the same sequence, so a failure can be repeated.
    std::mt19937 random(20261213);
    const auto picture = test::RandomBankPicture(random);
    tBankTable banks(tBankTable::RunTimeLastBank);
    tItemBank bank(FixtureBank);
    bank.picture = picture;
    for (int i = 0; i < ItemsPerBank; ++i)
        bank.transparent[size_t(i)] = uint8_t(i % 3 == 0 ? NoTransparentColour : i % 17);
    banks.Replace(FixtureBank, bank);

    gfx::tSurface drawn(SceneWidth, SceneHeight, Palette(6));
    gfx::tSurface expected = drawn;
    // The keys include one with no alpha byte, which must still match pixel colours.
    const QRgb keys[] = {Palette(0), Palette(1), Palette(2), Palette(5), Palette(13), 0x00123456u, Palette(15)};
    tDrawSettings settings;
    for (int n = 0; n < 3000; ++n) {
        const int index = int(random() % 8);  // few items, so each meets many keys
        // The ranges reach more than a whole item past every edge, so some items fall entirely off
        // the surface.
        const int x = std::uniform_int_distribution<int>(-45, SceneWidth + 5)(random);
        const int y = std::uniform_int_distribution<int>(-35, SceneHeight + 5)(random);
        const int kind = int(random() % 4);
        const int drawMode = random() % 3 == 0 ? int(random() % 16) : DefaultDrawMode;
        const int level = random() % 6 == 0 ? int(random() % 10) : gfx::FullVisibility;
        int transparency = TransparencyNone;
        std::optional<QRgb> key;
        if (kind == 1) {
            const QRgb k = keys[random() % std::size(keys)];
            transparency = ColourValueOf(k);
            key = k;
        } else if (kind == 2) {
            transparency = TransparencyOwn;
            const uint8_t own = bank.transparent[size_t(index)];
            // An item without its own colour is drawn opaque, so the plain draw gets no key for
            // it.
            if (own != NoTransparentColour)
                key = Palette(own);
        }
        settings.visibility = level;
        DrawItem(drawn, nullptr, banks, {x, y, FixtureBank, index, transparency, {}, drawMode}, settings);
        test::PlainDrawItem(expected, *picture, index, x, y, key, drawMode, level);
        // Draws pile up on the same surfaces, so an early wrong pixel stays visible;
        // FirstDifference gives an empty string when the surfaces agree.
        if (n % 100 == 99) {
            ASSERT_EQ(test::FirstDifference(drawn, expected), "") << "after draw " << n;
        }
    }
}

// A bank that gets another picture shows the new one at the next draw, whether the table
// replaced it or its slot was written directly.
TEST_F(DrawItemTest, AnotherPictureInABankShowsAtOnce)
{
    const auto key = PaletteColour(13);
    Draw(1, key);
    EXPECT_EQ(surface.Pixel(1, 1), Palette(1));

    tItemBank other = test::FixtureBankContent();
    // A copy, so the picture the table held before is not changed and only replacing it can make
    // the change show.
    auto picture = std::make_shared<gfx::tIndexedPicture>(*other.picture);
    // Blue over the first 20 columns of item 1 covers pixel (1,1).
    picture->FillRect(CellX(1), CellY(1), 20, ItemHeight, 2);
    other.picture = picture;
    banks.Replace(FixtureBank, other);
    Draw(1, key);
    EXPECT_EQ(surface.Pixel(1, 1), Palette(2));

    auto third = std::make_shared<gfx::tIndexedPicture>(*picture);
    third->FillRect(CellX(1), CellY(1), ItemWidth, ItemHeight, 9);
    // Writing the slot directly bypasses Replace; the next draw must still use the new picture.
    banks.Slot(FixtureBank)->picture = third;
    Draw(1, key);
    EXPECT_EQ(surface.Pixel(1, 1), Palette(9));
    // The whole item is now colour 9, so key 13 has nothing left to leave out.
    EXPECT_EQ(surface.Pixel(30, 1), Palette(9)) << "no orange left to leave out";
    Draw(1, TransparencyNone);
    EXPECT_EQ(surface.Pixel(30, 1), Palette(9));
}
