// The painter's tools driven through the engine by scripts of mouse events, as the painter
// window drives them: shapes against hand-drawn pixels, fills, sprays, the erasers, select
// and stamp, the item tool, transparency, the item clipboard and one-level undo.
#include "painter/item_clipboard.h"
#include "painter/paint_engine.h"
#include "painter/paint_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kortie;
using namespace kortie::painter;

namespace {

// A part of the picture as text: '.' for colour 0, else the index as a hex digit.
std::string Art(const tPaintEngine& e, QRect r)
{
    // Each colour index becomes one character, so a failed comparison prints the region as rows of
    // text.
    std::string s;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const int v = e.Picture().Pixel(x, y);
            s += v == 0 ? '.' : "0123456789ABCDEFG"[v];
        }
        s += '\n';
    }
    return s;
}

// Builds the expected text in the layout Art produces, one newline after each row.
std::string Lines(std::initializer_list<const char*> rows)
{
    std::string s;
    for (const char* r : rows)
        s += std::string(r) + '\n';
    return s;
}

// Runs a script of tool, colour and mouse lines, and fails with the script's own message when a
// line is refused.
void Play(tPaintEngine& e, const char* script)
{
    const QString problem = RunPaintScript(e, QString::fromUtf8(script));
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
}

// Counts the pixels of one colour in a rectangle, with both edges included.
int Count(const tPaintEngine& e, QRect r, int colour)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += e.Picture().Pixel(x, y) == colour;
    return n;
}

// Starts from a null rectangle and unites each matching pixel into it. A colour that never appears
// gives an empty rectangle.
QRect Bounds(const tPaintEngine& e, int colour)
{
    QRect b;
    for (int y = 0; y < e.Picture().Height(); ++y)
        for (int x = 0; x < e.Picture().Width(); ++x)
            if (e.Picture().Pixel(x, y) == colour)
                b |= QRect(x, y, 1, 1);
    return b;
}

// Sprays draw from the engine's random source, so seeding it keeps their dots the same on every
// run. The default seed is 1.
std::unique_ptr<tPaintEngine> Engine(uint64_t seed = 1)
{
    auto e = std::make_unique<tPaintEngine>();
    e->SetRandomSource(std::make_shared<tSeededRandom>(seed));
    return e;
}

}  // namespace

// Each case draws into a fresh engine and compares a small region around the shape. Press 1 1 and
// release 6 5 give a box over columns 1 to 5 and rows 1 to 4, so the release point itself stays
// unpainted.
TEST(PaintShapes, ShapesDrawTheHandDrawnPixels)
{
    const struct {
        const char* name;
        const char* script;
        QRect region;
        std::string expected;
    } cases[] = {
        {"rectangle, far edges exclusive", "tool rectangle\ncolour 15\npress 1 1 left\nmove 6 5\nrelease 6 5 left",
         QRect(0, 0, 7, 6),
         Lines({".......", ".FFFFF.", ".F...F.", ".F...F.", ".FFFFF.", "......."})},
        {"released up and left of the press", "tool rectangle\ncolour 2\npress 6 5 left\nmove 1 1\nrelease 1 1 left",
         QRect(0, 0, 7, 6),
         Lines({".......", ".22222.", ".2...2.", ".2...2.", ".22222.", "......."})},
        {"filled rectangle: outline foreground, inside background",
         "tool filled-rectangle\ncolour 15\nbackground 4\npress 1 1 left\nmove 6 6\nrelease 6 6 left",
         QRect(0, 0, 7, 7),
         Lines({".......", ".FFFFF.", ".F444F.", ".F444F.", ".F444F.", ".FFFFF.", "......."})},
        {"a 1-pixel rectangle", "tool rectangle\ncolour 9\npress 2 2 left\nrelease 3 3 left", QRect(1, 1, 3, 3),
         Lines({"...", ".9.", "..."})},
        {"a wide outline lies inside the box", "tool rectangle\nwidth 1\ncolour 1\npress 0 0 left\nmove 6 6\nrelease 6 6 left",
         QRect(0, 0, 7, 7),
         Lines({"111111.", "111111.", "11..11.", "11..11.", "111111.", "111111.", "......."})},
        {"circle inscribed in the box", "tool circle\ncolour 14\npress 0 0 left\nmove 7 5\nrelease 7 5 left",
         QRect(0, 0, 8, 6),
         Lines({".EEEEE..", "E.....E.", "E.....E.", "E.....E.", ".EEEEE..", "........"})},
        {"line with both end pixels", "tool line\ncolour 3\npress 1 1 left\nmove 5 1\nrelease 5 1 left", QRect(0, 0, 7, 3),
         Lines({".......", ".33333.", "......."})},
        {"line of width 2 is 3 pixels wide", "tool line\nwidth 2\ncolour 3\npress 2 2 left\nrelease 4 2 left",
         QRect(0, 0, 7, 5),
         Lines({".......", ".33333.", ".33333.", ".33333.", "......."})},
        {"freehand joins the points", "tool freehand\ncolour 5\npress 1 1 left\nmove 3 1\nmove 3 3\nrelease 3 3 left",
         QRect(0, 0, 5, 5),
         Lines({".....", ".555.", "...5.", "...5.", "....."})},
        {"rays start every line at the press", "tool rays\ncolour 6\npress 1 1 left\nmove 4 1\nmove 1 4\nrelease 1 4 left",
         QRect(0, 0, 6, 6),
         Lines({"......", ".6666.", ".6....", ".6....", ".6....", "......"})},
        {"pixels", "tool pixels\ncolour 12\npress 0 0 left\nmove 2 1\nrelease 2 1 left", QRect(0, 0, 3, 2),
         Lines({"C..", "..C"})},
        {"shapes clip at the far edges of the picture",
         "tool rectangle\ncolour 15\npress 581 286 left\nmove 600 300\nrelease 600 300 left", QRect(580, 285, 5, 5),
         Lines({".....", ".FFFF", ".F...", ".F...", ".F..."})},
        {"the other button cancels a rubber band",
         "tool rectangle\ncolour 15\npress 1 1 left\nmove 6 5\npress 6 5 right\nrelease 6 5 right\nrelease 6 5 left",
         QRect(0, 0, 7, 6), Lines({".......", ".......", ".......", ".......", ".......", "......."})},
    };
    // Every case gets its own engine, so no remembered shape size, tool or colour reaches the next
    // case.
    for (const auto& c : cases) {
        auto e = Engine();
        Play(*e, c.script);
        EXPECT_EQ(Art(*e, c.region), c.expected) << c.name;
    }
}

TEST(PaintShapes, PenWidthsRunFromOneToEighteenPixels)
{
    // Width n draws n+1 pixels across, as in the 3-pixel line of width 2. Widths above 17 are held
    // at 18 pixels.
    for (const auto& [width, pixels] : std::vector<std::pair<int, int>>{{0, 1}, {17, 18}, {40, 18}}) {
        auto e = Engine();
        e->SetTool(tTool::Line);
        e->SetLineWidth(width);
        e->Press(QPoint(100, 100), tButton::Left);
        e->Release(QPoint(140, 100), tButton::Left);
        EXPECT_EQ(Bounds(*e, 15).height(), pixels) << width;
    }
}

TEST(PaintShapes, AReleaseWithoutMovingPrintsTheRememberedSize)
{
    auto e = Engine();
    // After the 10 × 10 drag, the click at 50 5 prints a box of that size over columns 50 to 59
    // and rows 5 to 14. United with the first box over 10..19, that gives the bounds 10,5,50,15.
    Play(*e, "tool rectangle\ncolour 15\npress 10 10 left\nmove 20 20\nrelease 20 20 left\n"
            "press 50 5 left\nrelease 50 5 left");
    EXPECT_EQ(e->ShapeSize(), QSize(10, 10));
    EXPECT_EQ(Bounds(*e, 15), QRect(10, 5, 50, 15));
    // The outline of a 10 × 10 box has 4×10−4 = 36 pixels, since the corners are shared.
    EXPECT_EQ(Count(*e, QRect(50, 5, 10, 10), 15), 36);  // the outline of a 10 × 10 box
    // Choosing the tool again forgets the size: a click then draws nothing.
    Play(*e, "tool rectangle\npress 100 100 left\nrelease 100 100 left");
    EXPECT_EQ(Count(*e, QRect(95, 95, 20, 20), 15), 0);
    EXPECT_EQ(e->ShapeSize(), QSize());
}

TEST(PaintFill, FillsTheRegionAroundAHoleAndNeverLeaksThroughDiagonals)
{
    // The fill spreads around the colour-9 hole and leaves it alone, and it stops at the colour-15
    // outline.
    auto e = Engine();
    // A closed outline with a hole of another colour inside it.
    Play(*e, "tool rectangle\ncolour 15\npress 0 0 left\nmove 8 6\nrelease 8 6 left\n"
            "tool pixels\ncolour 9\npress 4 3 left\nrelease 4 3 left\n"
            "tool fill\ncolour 4\npress 1 1 left\nrelease 1 1 left");
    EXPECT_EQ(Art(*e, QRect(0, 0, 9, 7)), Lines({"FFFFFFFF.", "F444444F.", "F444444F.", "F444944F.", "F444444F.",
                                                "FFFFFFFF.", "........."}));
    // A diamond of 1-pixel diagonal lines holds a fill.
    auto d = Engine();
    // Four diagonal strokes of one pixel each close a diamond. The fill stays inside it, over
    // 41..59, and never reaches the corner pixel.
    Play(*d, "tool line\ncolour 15\npress 50 40 left\nrelease 60 50 left\npress 60 50 left\nrelease 50 60 left\n"
            "press 50 60 left\nrelease 40 50 left\npress 40 50 left\nrelease 50 40 left\n"
            "tool fill\ncolour 2\npress 50 50 left\nrelease 50 50 left");
    EXPECT_EQ(Bounds(*d, 2), QRect(41, 41, 19, 19));
    EXPECT_EQ(d->Picture().Pixel(0, 0), 0);
    // Filling the whole black picture reaches every pixel.
    auto w = Engine();
    Play(*w, "tool fill\ncolour 7\npress 300 100 left\nrelease 300 100 left");
    // The picture is 585 × 290 pixels, and a fill on a black picture turns every one of them.
    EXPECT_EQ(Count(*w, QRect(0, 0, 585, 290), 7), 585 * 290);
}

TEST(PaintSpray, SpraysDensityPointsInsideTheShapeTheSameForOneSeed)
{
    // The drag sets the spray's shape to 40 × 30. The later click sprays once in that shape,
    // centred on 300 150, that is over 280..319 and 135..164.
    const auto spray = [](const char* tool, int density, uint64_t seed) {
        auto e = Engine(seed);
        e->SetDensitySlider(density);
        Play(*e, (QStringLiteral("tool %1\ncolour 15\npress 100 100 left\nmove 140 130\nrelease 140 130 left\n"
                                "press 300 150 left\nrelease 300 150 left")
                     .arg(QLatin1String(tool)))
                    .toUtf8()
                    .constData());
        return e;
    };
    for (const char* tool : {"rect-spray", "round-spray"}) {
        auto a = spray(tool, 1, 7);
        // Two engines with the same seed must leave the same dots.
        auto b = spray(tool, 1, 7);
        EXPECT_EQ(a->ShapeSize(), QSize(40, 30)) << tool;
        const int dots = Count(*a, QRect(0, 0, 585, 290), 15);
        EXPECT_GE(dots, 1) << tool;
        EXPECT_LE(dots, 4) << tool;  // slider 1: 4 points a step
        EXPECT_TRUE(QRect(280, 135, 40, 30).contains(Bounds(*a, 15))) << tool;
        EXPECT_EQ(Art(*a, QRect(280, 135, 40, 30)), Art(*b, QRect(280, 135, 40, 30))) << tool;
        auto many = spray(tool, 35, 7);
        EXPECT_GT(Count(*many, QRect(0, 0, 585, 290), 15), 100) << tool;  // 140 points, few on one pixel
    }
    // Holding still sprays again on every tick; the round spray is densest at the centre.
    auto e = Engine(3);
    e->SetDensitySlider(35);
    // The 100 × 100 shape is centred on 300 145, over 250..349 and 95..194. Each tick sprays
    // again, and the 50 × 50 centre region holds a quarter of that area.
    Play(*e, "tool round-spray\npress 100 100 left\nmove 200 200\nrelease 200 200 left\n"
            "press 300 145 left\ntick 200\nrelease 300 145 left");
    const int inner = Count(*e, QRect(275, 120, 50, 50), 15);
    const int whole = Count(*e, QRect(250, 95, 100, 100), 15);
    // The check needs the centre to hold more than 37.5 per cent of all dots, where an even spread
    // would give 25.
    EXPECT_GT(inner * 4, whole * 1.5);  // a quarter of the area holds far more than a quarter
    EXPECT_TRUE(QRect(250, 95, 101, 101).contains(Bounds(*e, 15)));
}

TEST(PaintErasers, ErasersWorkInsideTheCentredShape)
{
    // Colours 4 and 7 side by side; the colour eraser turns only the 4s into the background.
    auto e = Engine();
    // The drag gives the colour eraser a 40 × 40 shape. The click centred on 10 5 covers both
    // rectangles, yet only the 4s turn to the background 0.
    Play(*e, "tool filled-rectangle\ncolour 4\nbackground 4\npress 0 0 left\nmove 10 10\nrelease 10 10 left\n"
            "colour 7\nbackground 7\npress 10 0 left\nmove 20 10\nrelease 20 10 left\n"
            "tool colour-eraser\ncolour 4\nbackground 0\npress 0 0 left\nmove 40 40\nrelease 40 40 left\n"
            "press 10 5 left\nrelease 10 5 left");
    EXPECT_EQ(Count(*e, QRect(0, 0, 10, 10), 4), 0);
    EXPECT_EQ(Count(*e, QRect(10, 0, 10, 10), 7), 100);
    // The rectangular eraser clears its rectangle, the round one its ellipse.
    auto r = Engine();
    // erase-all paints the whole picture in the background 15. The 4 × 2 eraser clicked at 10 10
    // then clears columns 8..11 of rows 9 and 10.
    Play(*r, "background 15\nerase-all\nbackground 0\ntool rect-eraser\npress 0 0 left\nmove 4 2\nrelease 4 2 left\n"
            "press 10 10 left\nrelease 10 10 left");
    EXPECT_EQ(Art(*r, QRect(7, 8, 6, 4)), Lines({"FFFFFF", "F....F", "F....F", "FFFFFF"}));
    auto o = Engine();
    Play(*o, "background 15\nerase-all\nbackground 0\ntool round-eraser\npress 0 0 left\nmove 4 4\nrelease 4 4 left\n"
            "press 10 10 left\nrelease 10 10 left");
    // The 4 × 4 round eraser leaves its corners, so its cleared pixels form an ellipse rather than
    // a square.
    EXPECT_EQ(Art(*o, QRect(7, 7, 7, 7)),
              Lines({"FFFFFFF", "FF...FF", "F.....F", "F.....F", "F.....F", "FF...FF", "FFFFFFF"}));
}

TEST(PaintSelect, ASelectionMovesStampsAndPutsDown)
{
    auto e = Engine();
    e->SetZoom(1);
    // Selecting lifts the 4 × 4 block into a floating picture, and the same pixels still show in
    // the picture underneath.
    Play(*e, "tool filled-rectangle\ncolour 4\nbackground 4\npress 10 10 left\nmove 14 14\nrelease 14 14 left\n"
            "tool select\nbackground 0\npress 10 10 left\nmove 14 14\nrelease 14 14 left");
    ASSERT_TRUE(e->HasSelection());
    EXPECT_EQ(e->Floating()->rect, QRect(10, 10, 4, 4));
    EXPECT_EQ(Count(*e, QRect(10, 10, 4, 4), 4), 16);  // lifted but not moved: still there
    // Drag it 20 pixels right, stamp a copy on the way with the right button, put it down.
    Play(*e, "press 12 12 left\nmove 22 12\npress 22 12 right\nrelease 22 12 right\nmove 32 12\nrelease 32 12 left\n"
            "put-down");
    EXPECT_FALSE(e->HasSelection());
    EXPECT_EQ(Count(*e, QRect(10, 10, 4, 4), 0), 16);
    EXPECT_EQ(Count(*e, QRect(20, 10, 4, 4), 4), 16);
    EXPECT_EQ(Count(*e, QRect(30, 10, 4, 4), 4), 16);
    // Exactly two blocks of 16 remain, the stamp and the block put down.
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 4), 32);
}

TEST(PaintSelect, TransparentPlacingFlipsAndRotationsActOnTheFloatingPicture)
{
    auto e = Engine();
    // A 3 × 2 pattern: 1 2 . / 3 . .
    Play(*e, "tool pixels\ncolour 1\npress 0 0 left\nrelease 0 0 left\ncolour 2\npress 1 0 left\nrelease 1 0 left\n"
            "colour 3\npress 0 1 left\nrelease 0 1 left\n"
            "tool filled-rectangle\ncolour 9\nbackground 9\npress 10 0 left\nmove 20 5\nrelease 20 5 left\n"
            "tool select\nbackground 0\ntransparent on\npress 0 0 left\nmove 3 2\nrelease 3 2 left\n"
            "rotate-left\npress 0 0 left\nmove 10 0\nrelease 10 0 left\nput-down");
    // Turned left: the right column on top; the background colour (0) lets the 9s through.
    EXPECT_EQ(Art(*e, QRect(10, 0, 3, 4)), Lines({"999", "299", "139", "999"}));
    // Lifting a selection clears its old place, so nothing of the pattern stays at 0 0.
    EXPECT_EQ(Art(*e, QRect(0, 0, 3, 2)), Lines({"...", "..."}));

    auto f = Engine();
    Play(*f, "tool pixels\ncolour 1\npress 0 0 left\nrelease 0 0 left\ncolour 2\npress 1 0 left\nrelease 1 0 left\n"
            "tool select\npress 0 0 left\nmove 3 1\nrelease 3 1 left\nflip-h\nput-down");
    // A horizontal flip mirrors the selected row "12." into ".21".
    EXPECT_EQ(Art(*f, QRect(0, 0, 3, 1)), Lines({".21"}));
}

TEST(PaintSelect, DeleteClearsTheSelectionToTheBackground)
{
    auto e = Engine();
    // Delete clears the 3 × 2 selection to the current background 2 and ends the selection.
    Play(*e, "background 15\nerase-all\ntool select\nbackground 2\npress 5 5 left\nmove 8 7\nrelease 8 7 left\n"
            "key Delete");
    EXPECT_FALSE(e->HasSelection());
    EXPECT_EQ(Art(*e, QRect(4, 4, 5, 4)), Lines({"FFFFF", "F222F", "F222F", "FFFFF"}));
}

TEST(PaintItems, DraggingItemsSwapsWithTheLeftButtonAndCopiesWithTheRight)
{
    // Each run starts from a picture where item 0 has a pixel of colour 4 and the transparency
    // byte 4.
    const auto marked = [] {
        auto e = Engine();
        Play(*e, "tool pixels\ncolour 4\npress 0 0 left\nrelease 0 0 left\n"
                "tool transparency\ncolour 4\npress 1 1 left\nrelease 1 1 left\ntool items");
        return e;
    };
    // Items are 39 × 29 pixels, so 585 / 39 = 15 columns and 290 / 29 = 10 rows give items 0 to
    // 149. Item 149 is the last.
    const QPoint last = tPaintEngine::ItemRect(149).topLeft();
    auto s = marked();
    // Dragging with the left button swaps items 0 and 149, both their pixels and their
    // transparency bytes. 255 marks an item with no transparent colour.
    Play(*s, "press 1 1 left\nmove 200 100\nmove 580 288\nrelease 580 288 left");
    EXPECT_EQ(s->Picture().Pixel(0, 0), 0);
    EXPECT_EQ(s->Picture().Pixel(last.x(), last.y()), 4);
    EXPECT_EQ(s->Transparency()[0], 255);
    EXPECT_EQ(s->Transparency()[149], 4);
    // Only one pixel of colour 4 is left, so any item passed over during the drag is put back as
    // it was.
    EXPECT_EQ(Count(*s, QRect(0, 0, 585, 290), 4), 1);  // the item passed on the way is back

    auto c = marked();
    // The right button copies: item 0 keeps its pixel and byte, and item 149 receives both.
    Play(*c, "press 1 1 right\nmove 200 100\nmove 580 288\nrelease 580 288 right");
    EXPECT_EQ(c->Picture().Pixel(0, 0), 4);
    EXPECT_EQ(c->Picture().Pixel(last.x(), last.y()), 4);
    EXPECT_EQ(c->Transparency()[149], 4);
    EXPECT_EQ(Count(*c, QRect(0, 0, 585, 290), 4), 2);

    // The other button cancels; a click zooms onto the item and chooses freehand.
    auto x = marked();
    // The right press during a left drag cancels it, so item 0 stays as it was.
    Play(*x, "press 1 1 left\nmove 580 288\npress 580 288 right\nrelease 580 288 right\nrelease 580 288 left");
    EXPECT_EQ(x->Picture().Pixel(0, 0), 4);
    EXPECT_EQ(x->Transparency()[0], 4);
    // 45 / 39 = 1 and 35 / 29 = 1 give column 1 of row 1, which is item 15 + 1 = 16. A click there
    // asks the window to zoom onto that item and switches to freehand with the item frame on.
    Play(*x, "press 45 35 left\nrelease 46 36 left");
    const tRequest zoom = x->TakeRequest();
    EXPECT_EQ(zoom.kind, tRequest::tKind::Zoom);
    EXPECT_EQ(zoom.area, tPaintEngine::ItemRect(16));
    EXPECT_EQ(x->Tool(), tTool::Freehand);
    EXPECT_TRUE(x->ItemFrame());
}

TEST(PaintItems, TransparencyMarkersToggleAndPickColours)
{
    // Clicking in item 1 with the foreground colour 6 makes 6 that item's transparent colour.
    auto e = Engine();
    Play(*e, "tool transparency\ncolour 6\npress 40 1 left\nrelease 40 1 left");
    EXPECT_EQ(e->Transparency()[1], 6);
    // A second click with the same colour toggles the item back to opaque (255).
    Play(*e, "press 41 2 left\nrelease 41 2 left");
    EXPECT_EQ(e->Transparency()[1], 255);  // the same colour twice: opaque again
    // The right button picks the item's transparent colour 6 as the foreground, replacing the
    // chosen 2.
    Play(*e, "press 41 2 left\nrelease 41 2 left\ncolour 2\npress 41 2 right\nrelease 41 2 right");
    EXPECT_EQ(e->Foreground(), 6);
    Play(*e, "press 700 2 left\nrelease 700 2 left");  // outside the picture: nothing
    // The click outside the picture changes no item, so only item 1 is marked and the other 149
    // stay opaque.
    EXPECT_EQ(std::count(e->Transparency().begin(), e->Transparency().end(), 255), 149);
}

TEST(PaintItems, TheItemClipboardCarriesPictureAndTransparency)
{
    auto e = Engine();
    Play(*e, "tool filled-rectangle\ncolour 12\nbackground 3\npress 2 2 left\nmove 30 20\nrelease 30 20 left\n"
            "tool transparency\ncolour 3\npress 1 1 left\nrelease 1 1 left");
    // The clip holds item 0's pixels and transparency byte. Item 0's byte is 3, set by the click
    // at 1 1.
    const QByteArray clip = e->CopyItem(0);
    ASSERT_EQ(clip.size(), ItemClipSize);
    ASSERT_TRUE(e->PasteItem(5, clip, false));
    const QRect five = tPaintEngine::ItemRect(5);
    // The paste into item 5 reproduces every one of item 0's 39 × 29 pixels.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 39; ++x)
            ASSERT_EQ(e->Picture().Pixel(five.x() + x, y), e->Picture().Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(e->Transparency()[5], 3);

    // A transparent paste leaves out the item's transparent colour (3) over a white item.
    Play(*e, "tool filled-rectangle\ncolour 15\nbackground 15\npress 39 0 left\nmove 78 29\nrelease 78 29 left");
    // A transparent paste skips the clip's colour-3 pixels, so item 1's white shows through. The
    // target keeps its own opaque byte.
    ASSERT_TRUE(e->PasteItem(1, clip, true));
    EXPECT_EQ(e->Picture().Pixel(39 + 10, 10), 15);  // was 3 in the clip
    EXPECT_EQ(e->Picture().Pixel(39 + 2, 2), 12);
    EXPECT_EQ(e->Transparency()[1], 255);

    // With no transparent colour the transparent paste is opaque.
    QByteArray opaque = clip;
    // Setting byte 0 of the clip to 255 clears its transparent colour, so even a transparent paste
    // copies the 3s.
    opaque[0] = char(255);
    ASSERT_TRUE(e->PasteItem(2, opaque, true));
    EXPECT_EQ(e->Picture().Pixel(78 + 10, 10), 3);

    // Damaged payloads change nothing.
    const QByteArray before = e->CopyItem(7);
    // A truncated clip, an empty one and two clips with a changed byte must all be refused, and
    // item 7 keeps its bytes.
    for (QByteArray bad : {clip.left(300), QByteArray(), QByteArray(clip).replace(5, 1, "\x28"),
                           QByteArray(clip).replace(15, 1, "\x08")}) {
        EXPECT_FALSE(e->PasteItem(7, bad, false));
    }
    EXPECT_EQ(e->CopyItem(7), before);
    // Deleting an item clears all 39 × 29 of its pixels to colour 0.
    e->DeleteItem(0);
    EXPECT_EQ(Count(*e, tPaintEngine::ItemRect(0), 0), 39 * 29);
}

TEST(PaintUndo, OneLevelUndoCoversPictureAndTransparencyAndRedoesOnASecondUndo)
{
    auto e = Engine();
    EXPECT_FALSE(e->CanUndo());
    // Both strokes are made with one tool choice, so they form one undo step. Together they are
    // two lines of 11 pixels (0..10).
    Play(*e, "tool line\ncolour 15\npress 0 0 left\nrelease 10 0 left\npress 0 5 left\nrelease 10 5 left");
    EXPECT_TRUE(e->CanUndo());
    Play(*e, "undo");
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 15), 0);  // both strokes of one tool
    // A second undo brings back the state the first undo replaced, so it acts as a redo.
    Play(*e, "undo");
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 15), 22);
    // Choosing a tool starts a new step; transparency bytes are part of it.
    Play(*e, "tool transparency\ncolour 4\npress 1 1 left\nrelease 1 1 left\nundo");
    EXPECT_EQ(e->Transparency()[0], 255);
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 15), 22);
    // erase-all is a step of its own, so the next undo brings back the 22 line pixels.
    Play(*e, "background 2\nerase-all");
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 2), 585 * 290);
    Play(*e, "undo");
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 15), 22);
}

TEST(PaintProtocol, TheRightButtonPicksColoursAndTheItemFrameClips)
{
    auto e = Engine();
    // A right click picks the colour under the pointer as the foreground and paints nothing.
    Play(*e, "tool pixels\ncolour 9\npress 5 5 left\nrelease 5 5 left\ncolour 1\n"
            "press 5 5 right\nrelease 5 5 right");
    EXPECT_EQ(e->Foreground(), 9);
    // With the right button held, a left press picks the colour as the background and leaves the
    // foreground at 1.
    Play(*e, "colour 1\npress 5 5 right\npress 5 5 left\nrelease 5 5 left\nrelease 5 5 right");
    EXPECT_EQ(e->Background(), 9);
    EXPECT_EQ(e->Foreground(), 1);
    EXPECT_EQ(e->Picture().Pixel(5, 5), 9);  // picking draws nothing

    auto f = Engine();
    // With the item frame on, drawing is clipped to item 0, columns 0 to 38. Width 3 gives a
    // 4-pixel line over rows 9..12, so it spans columns 29..38.
    Play(*f, "frame on\ntool line\ncolour 15\nwidth 3\npress 30 10 left\nrelease 100 10 left");
    EXPECT_EQ(Bounds(*f, 15), QRect(29, 9, 10, 4));  // stops at the item's right edge, column 38
}

TEST(PaintScript, WrongLinesAreNamedAndChangeNothing)
{
    // Each bad line follows a comment line, a blank line and a good colour line, so the message
    // must name the fourth line of the script.
    for (const char* bad : {"tool brush", "press 1 2", "press x 2 left", "colour", "key F13", "frame maybe",
                            "tick -1", "undo now"}) {
        tPaintEngine e;
        const QString problem = RunPaintScript(e, QStringLiteral("# a comment\n\ncolour 4\n%1").arg(QLatin1String(bad)));
        EXPECT_TRUE(problem.contains(QStringLiteral("wiersz 4"))) << bad << ": " << problem.toStdString();
        // A refused script leaves the engine unmodified, even though its good colour line comes
        // before the bad one.
        EXPECT_FALSE(e.Modified()) << bad;
    }
    // Every tool's name must map back to the same tool.
    for (int i = 0; i < ToolCount; ++i)
        EXPECT_EQ(ToolFromName(ToolName(tTool(i))), tTool(i));
}

TEST(PaintText, ATextFloatsInTheForegroundColourOverATransparentBackground)
{
    auto e = Engine();
    // The text tool does not draw; it asks the window for a text request.
    Play(*e, "background 9\nerase-all\ncolour 14\ntool text\npress 100 100 left\nrelease 100 100 left");
    EXPECT_EQ(e->TakeRequest().kind, tRequest::tKind::Text);
    // The placed text floats as a selection, so none of its colour-14 ink reaches the picture yet.
    e->PlaceText(QStringLiteral("Ala ma kota"), QFont(QStringLiteral("DejaVu Sans"), 12), QPoint(100, 100));
    ASSERT_TRUE(e->HasSelection());
    const QRect r = e->Floating()->rect;
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 14), 0);  // floating, not yet in the picture
    // A right click on the floating text asks for a context menu, not a colour pick.
    Play(*e, "press 102 102 right\nrelease 102 102 right");
    EXPECT_EQ(e->TakeRequest().kind, tRequest::tKind::ContextMenu);
    // The drag moves the text 50 pixels right, and Return puts it down.
    Play(*e, "press 102 102 left\nmove 152 102\nrelease 152 102 left\nkey Return");
    EXPECT_FALSE(e->HasSelection());
    const QRect moved = r.translated(50, 0);
    const int ink = Count(*e, moved, 14);
    EXPECT_GT(ink, 20);
    // The text's background is transparent, so every pixel of the moved rectangle is either ink 14
    // or the erased background 9.
    EXPECT_EQ(ink + Count(*e, moved, 9), moved.width() * moved.height());
    EXPECT_EQ(Count(*e, QRect(0, 0, 585, 290), 14), ink);
}
