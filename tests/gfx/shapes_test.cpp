// Shapes: exact pixels of small shapes drawn as text pictures ('#' painted, '.' black),
// edges and pen widths, clipping against a larger reference surface, raster operations
// combining each pixel once, and xor drawing through the scratch picture.
#include "base/random_source.h"
#include "gfx/flood_fill.h"
#include "gfx/shapes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

using namespace kortie::gfx;

namespace {

// A new tSurface starts black, so any pixel that is not Black has been painted.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;
const tPen WhitePen{White, 1, tRasterOp::Copy};

// Renders a surface as rows of text, '.' for black and '#' for any other colour, so an expected
// picture can be compared in one check.
std::vector<std::string> Picture(const tSurface& s)
{
    std::vector<std::string> rows;
    for (int y = 0; y < s.Height(); ++y) {
        std::string row;
        for (int x = 0; x < s.Width(); ++x)
            row += s.Pixel(x, y) == Black ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

int CountNot(const tSurface& s, QRgb c)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) != c;
    return n;
}

// The bounding box of the pixels that differ between two surfaces of one size.
QRect Changed(const tSurface& a, const tSurface& b)
{
    // An empty QRect grows by union with each differing pixel, so equal surfaces give an empty
    // rectangle.
    QRect r;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

tSurface Noise(int w, int h)
{
    tSurface s(w, h);
    // The fixed seed and linear congruential step give the same noise on every run, so any shape
    // drawn over it visibly changes pixels.
    uint32_t v = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            v = v * 1103515245u + 12345u;
            s.SetPixel(x, y, v >> 8);
        }
    return s;
}

bool SameImage(const tSurface& a, const tSurface& b)
{
    // Compares the whole images, every pixel and colour.
    return a.Image() == b.Image();
}

}  // namespace

TEST(PenMode, EachDrawModeCombinesRealPixelsAsItsTableSays)
{
    const QRgb pen = 0xFFCC33F0u, under = 0xFFAA5500u;
    // The expected colour of the centre pixel for each mode from 0 to 15, without alpha; the check
    // adds 0xFF000000.
    const QRgb expected[16] = {
        0x000000, 0x881100, 0x224400, 0xAA5500, 0x4422F0, 0xCC33F0, 0x6666F0, 0xEE77F0,
        0x11880F, 0x99990F, 0x33CC0F, 0xBBDD0F, 0x55AAFF, 0xDDBBFF, 0x77EEFF, 0xFFFFFF,
    };
    for (int mode = 0; mode < 16; ++mode) {
        tSurface s(3, 3, under);
        DrawPoint(s, 1, 1, {pen, 1, PenModeOp(mode)});
        EXPECT_EQ(s.Pixel(1, 1), 0xFF000000u | expected[mode]) << "mode " << mode;
        // The neighbour keeps its colour, so a width-1 point in any mode touches exactly one
        // pixel.
        EXPECT_EQ(s.Pixel(0, 1), under) << "mode " << mode;
    }
    // Modes outside 0..15 fall back to Xor.
    EXPECT_EQ(PenModeOp(-1), tRasterOp::Xor);
    EXPECT_EQ(PenModeOp(99), tRasterOp::Xor);
}

TEST(Line, ThinLinesHaveExactPixelsIncludingBothEnds)
{
    struct tCase {
        int x1, y1, x2, y2;
        std::vector<std::string> picture;
    };
    const tCase cases[] = {
        {0, 0, 4, 2, {"#....", ".##..", "...##"}},
        {4, 2, 0, 0, {"#....", ".##..", "...##"}},  // the same pixels drawn backwards
        {1, 0, 1, 2, {".#...", ".#...", ".#..."}},
        {0, 2, 4, 2, {".....", ".....", "#####"}},
        {2, 1, 2, 1, {".....", "..#..", "....."}},
        {0, 2, 2, 0, {"..#..", ".#...", "#...."}},
        {3, 0, 4, 2, {"...#.", "....#", "....#"}},
    };
    // Across these cases, both ends of a line are painted, swapping the ends gives the same
    // pixels, and a line of zero length paints one pixel.
    for (const auto& c : cases) {
        tSurface s(5, 3);
        const QRect dirty = DrawLine(s, c.x1, c.y1, c.x2, c.y2, WhitePen);
        EXPECT_EQ(Picture(s), c.picture) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        // The returned dirty rectangle must be exactly the bounding box of the changed pixels,
        // neither larger nor smaller.
        EXPECT_EQ(dirty, Changed(s, tSurface(5, 3)));
    }
}

TEST(Line, LongThinLineHasOnePixelPerStepAlongItsMajorAxis)
{
    tSurface s(100, 60);
    // From (3,57) to (91,5), dx is 88 and dy is 52, so x is the major axis: 89 pixels, exactly one
    // in each column.
    DrawLine(s, 3, 57, 91, 5, WhitePen);
    EXPECT_EQ(CountNot(s, Black), 89);
    EXPECT_EQ(s.Pixel(3, 57), White);
    EXPECT_EQ(s.Pixel(91, 5), White);
    for (int x = 3; x <= 91; ++x) {
        int inColumn = 0;
        for (int y = 0; y < 60; ++y)
            inColumn += s.Pixel(x, y) == White;
        ASSERT_EQ(inColumn, 1) << "column " << x;
    }
}

TEST(Line, WidePenIsASquareCentredOnEachPixel)
{
    tSurface s(9, 7);
    // Width 3 adds one pixel on every side: x 2..6 on row 3 becomes x 1..7 across rows 2..4.
    DrawLine(s, 2, 3, 6, 3, {White, 3, tRasterOp::Copy});
    EXPECT_EQ(Picture(s), (std::vector<std::string>{".........", ".........", ".#######.", ".#######.", ".#######.",
                                                    ".........", "........."}));
    tSurface even(6, 6);
    // With an even width the square cannot be centred: width 2 at (2,2) covers 2..3 in both axes.
    DrawLine(even, 2, 2, 2, 2, {White, 2, tRasterOp::Copy});
    EXPECT_EQ(Picture(even), (std::vector<std::string>{"......", "......", "..##..", "..##..", "......", "......"}));
    tSurface diagonal(8, 8);
    DrawLine(diagonal, 1, 1, 5, 5, {White, -3, tRasterOp::Copy});  // the width's magnitude counts
    EXPECT_EQ(Picture(diagonal), (std::vector<std::string>{"###.....", "####....", "#####...", ".#####..", "..#####.",
                                                           "...####.", "....###.", "........"}));
}

TEST(Rectangle, OutlineFilledAndWideOutlineCoverTheBoxWithBothCorners)
{
    struct tCase {
        int x1, y1, x2, y2, width;
        bool filled;
        std::vector<std::string> picture;
    };
    const tCase cases[] = {
        {1, 1, 5, 4, 1, false, {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
        {5, 4, 1, 1, 1, false, {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
        {1, 1, 5, 4, 0, true, {".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}},
        {1, 1, 5, 4, 9, true, {".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}},
        {0, 0, 6, 5, 2, false, {"#######", "#######", "##...##", "##...##", "#######", "#######"}},
        {1, 1, 5, 4, 99, false, {".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}},
        {3, 2, 3, 2, 1, false, {".......", ".......", "...#...", ".......", ".......", "......."}},
    };
    // Corners may come in either order, and width 0 paints like width 1. A filled box ignores its
    // width. A wide outline grows inward, staying inside the box, so width 99 fills it. A box of
    // one point paints one pixel.
    for (const auto& c : cases) {
        tSurface s(7, 6);
        DrawRectangle(s, c.x1, c.y1, c.x2, c.y2, {White, c.width, tRasterOp::Copy}, c.filled);
        EXPECT_EQ(Picture(s), c.picture) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " w" << c.width;
    }
}

TEST(Ellipse, SmallEllipsesHaveExactPixels)
{
    tSurface filled(9, 7);
    // The box corners are inclusive, so 0..8 by 0..6 gives a 9 by 7 disc touching all four sides.
    DrawEllipse(filled, 0, 0, 8, 6, WhitePen, true);
    const std::vector<std::string> disc{"..#####..", ".#######.", "#########", "#########", "#########",
                                        ".#######.", "..#####.."};
    EXPECT_EQ(Picture(filled), disc);
    tSurface outline(9, 7);
    // Corners given in reverse order give the same ellipse.
    DrawEllipse(outline, 8, 6, 0, 0, WhitePen, false);
    EXPECT_EQ(Picture(outline), (std::vector<std::string>{"..#####..", ".#.....#.", "#.......#", "#.......#",
                                                          "#.......#", ".#.....#.", "..#####.."}));
}

TEST(Ellipse, TouchesEverySideOfItsBoxAndStaysInside)
{
    struct tCase {
        int x1, y1, x2, y2;
    };
    const tCase cases[] = {{5, 5, 6, 60}, {2, 10, 90, 11}, {10, 10, 50, 30}, {0, 0, 99, 69}, {7, 7, 7, 7}, {3, 4, 40, 45}};
    for (const auto& c : cases) {
        for (const bool filled : {false, true}) {
            tSurface s(100, 70);
            // The dirty rectangle equals the box, and the painted pixels reach every side of it,
            // including for the one-pixel box (7,7).
            const QRect dirty = DrawEllipse(s, c.x1, c.y1, c.x2, c.y2, WhitePen, filled);
            const QRect box(QPoint(c.x1, c.y1), QPoint(c.x2, c.y2));
            EXPECT_EQ(dirty, box) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " filled " << filled;
            EXPECT_EQ(Changed(s, tSurface(100, 70)), box);
            // Symmetric about both axes of the box.
            for (int y = c.y1; y <= c.y2; ++y)
                for (int x = c.x1; x <= c.x2; ++x) {
                    ASSERT_EQ(s.Pixel(x, y), s.Pixel(c.x1 + c.x2 - x, y));
                    ASSERT_EQ(s.Pixel(x, y), s.Pixel(x, c.y1 + c.y2 - y));
                }
        }
    }
}

TEST(Ellipse, OutlinesOfEveryWidthHoldAFourConnectedFill)
{
    for (const int width : {1, 2, 3, 7}) {
        tSurface s(80, 60);
        DrawEllipse(s, 5, 4, 74, 55, {White, width, tRasterOp::Copy}, false);
        const tSurface before = s;
        // Fills are four-connected, so a fill from the centre must stay inside the ring; a
        // diagonal-only step in the ring would let it leak to the corners.
        ASSERT_TRUE(FloodFill(s, 40, 30, 0xFF00FF00u, std::nullopt, tFillStyle::Region));
        EXPECT_EQ(s.Pixel(0, 0), Black) << "width " << width;
        EXPECT_EQ(s.Pixel(79, 59), Black) << "width " << width;
        EXPECT_EQ(s.Pixel(40, 30), 0xFF00FF00u);
        // The ring is as thick as the pen at the ends of the axes.
        for (int x = 5; x < 5 + width; ++x)
            EXPECT_EQ(before.Pixel(x, 30), White) << "width " << width << " x " << x;
        // The pixel at 5 + width is inside the ring and black, so at this point the ring is
        // exactly the pen width thick.
        EXPECT_EQ(before.Pixel(5 + width, 30), Black) << "width " << width;
    }
}

TEST(Shapes, EachPixelIsCombinedOnceWhateverTheShape)
{
    // Not D applied twice would leave a pixel black; applied once it turns black to white,
    // exactly where a copy in white paints.
    const tShape shapes[] = {
        {tShapeKind::Line, 3, 40, 70, 2},           {tShapeKind::Rectangle, 5, 5, 60, 40, false},
        {tShapeKind::Rectangle, 5, 5, 60, 40, true}, {tShapeKind::Ellipse, 2, 3, 77, 45, false},
        {tShapeKind::Ellipse, 2, 3, 77, 45, true},   {tShapeKind::Point, 30, 20},
    };
    for (const auto& shape : shapes) {
        for (const int width : {1, 4, 9}) {
            tSurface copied(80, 50), inverted(80, 50);
            DrawShape(copied, shape, {White, width, tRasterOp::Copy});
            // The pen colour 0xFF123456 must have no effect in this mode; the result must match a
            // plain white copy.
            DrawShape(inverted, shape, {0xFF123456u, width, PenModeOp(12)});
            EXPECT_TRUE(SameImage(copied, inverted)) << int(shape.kind) << " width " << width;
        }
    }
}

TEST(Point, WidthOneSetsOnePixelAndWiderPensPaintADisc)
{
    tSurface one(9, 9);
    // Width 1 returns the one-pixel rectangle, and width 0 below paints the same single pixel.
    EXPECT_EQ(DrawPoint(one, 4, 4, {White, 1, tRasterOp::Copy}), QRect(4, 4, 1, 1));
    EXPECT_EQ(CountNot(one, Black), 1);
    tSurface zero(9, 9);
    DrawPoint(zero, 4, 4, {White, 0, tRasterOp::Copy});
    EXPECT_EQ(CountNot(zero, Black), 1);

    tSurface five(9, 9);
    // Width 5 gives a 4 by 4 disc from (2,2) with its corners cut, and the returned rectangle is
    // exactly its box.
    EXPECT_EQ(DrawPoint(five, 4, 4, {White, 5, tRasterOp::Copy}), QRect(2, 2, 4, 4));
    EXPECT_EQ(Picture(five), (std::vector<std::string>{".........", ".........", "...##....", "..####...", "..####...",
                                                       "...##....", ".........", ".........", "........."}));
}

TEST(Clipping, ShapesCrossingEveryEdgeMatchTheSameShapesOnALargerSurface)
{
    // The 30×20 surface is the window (20, 20)..(49, 39) of a 70×60 one.
    const tShape shapes[] = {
        {tShapeKind::Line, -7, 3, 12, 25},         {tShapeKind::Line, 25, -9, 40, 11},
        {tShapeKind::Line, 2, 5, 44, 16},          {tShapeKind::Line, 29, 30, -5, -6},
        {tShapeKind::Rectangle, -4, -3, 33, 22},   {tShapeKind::Rectangle, -4, 5, 10, 25, true},
        {tShapeKind::Ellipse, -10, -8, 40, 30},    {tShapeKind::Ellipse, 20, 10, 38, 26, true},
        {tShapeKind::Ellipse, -15, 2, 12, 17},     {tShapeKind::Point, 0, 19},
        {tShapeKind::Point, 29, 0},                {tShapeKind::Rectangle, 28, -2, 31, 21},
    };
    for (const auto& shape : shapes) {
        for (const int width : {1, 3, 6}) {
            // The small surface is the window (20,20)..(49,39) of the large one. Each shape is
            // shifted by 20 on the large surface, so both should paint the same pixels.
            tSurface small(30, 20), large(70, 60);
            const QRect dirty = DrawShape(small, shape, {White, width, tRasterOp::Copy});
            tShape moved = shape;
            moved.x1 += 20, moved.x2 += 20, moved.y1 += 20, moved.y2 += 20;
            DrawShape(large, moved, {White, width, tRasterOp::Copy});
            tSurface window(30, 20);
            // Copies that window of the large surface to the origin of a 30 by 20 surface for
            // comparison.
            window.Blit(large, QRect(20, 20, 30, 20), 0, 0);
            EXPECT_TRUE(SameImage(small, window)) << int(shape.kind) << " " << shape.x1 << "," << shape.y1
                                                  << " width " << width;
            EXPECT_EQ(dirty, Changed(small, tSurface(30, 20)));
        }
    }
}

TEST(Clipping, HugeCoordinatesAndWidthsStayBoundedAndInside)
{
    // 2^40 lies far beyond the int range, so shape coordinates must hold larger values without
    // wrapping.
    const int64_t big = int64_t(1) << 40;
    struct tCase {
        tShape shape;
        int width;
        int expectedPainted;  // -1: some but not all
    };
    const tCase cases[] = {
        {{tShapeKind::Line, -big, 145, big, 145}, 1, 585},
        {{tShapeKind::Line, INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1, -1},
        {{tShapeKind::Line, -big, -big, big, big}, INT_MAX, 585 * 290},
        {{tShapeKind::Line, 100, 100, 100, 100}, INT_MIN, 585 * 290},
        {{tShapeKind::Ellipse, -big, -big, big, big, true}, 1, 585 * 290},
        {{tShapeKind::Ellipse, -big, -big, big, big, false}, 1, 0},
        {{tShapeKind::Ellipse, -big, -big, big, big, false}, INT_MAX, 585 * 290},
        {{tShapeKind::Ellipse, -big, 100, big, 101, false}, 1, 2 * 585},
        {{tShapeKind::Rectangle, -big, -big, big, big, false}, 1, 0},
        {{tShapeKind::Rectangle, -big, 10, big, 20, false}, 1, 2 * 585},
        {{tShapeKind::Rectangle, big, big, big + 5, big + 5, true}, 1, 0},
        {{tShapeKind::Point, 300, 150}, INT_MAX, 585 * 290},
        {{tShapeKind::Point, -big, -big}, INT_MAX, 0},
    };
    const auto start = std::chrono::steady_clock::now();
    // On a 585 by 290 surface: a huge horizontal line paints its whole row. A width of INT_MAX, or
    // INT_MIN by magnitude, covers everything. A huge outline ellipse or rectangle passes outside
    // the surface and paints nothing. Thin boxes on rows 100..101, or with edges on rows 10 and
    // 20, paint two rows. A wide point centred at -2^40 never reaches the surface.
    for (const auto& c : cases) {
        tSurface s(585, 290);
        const QRect dirty = DrawShape(s, c.shape, {White, c.width, tRasterOp::Copy});
        const int painted = CountNot(s, Black);
        if (c.expectedPainted >= 0)
            EXPECT_EQ(painted, c.expectedPainted) << int(c.shape.kind) << " width " << c.width;
        else
            EXPECT_GT(painted, 0) << int(c.shape.kind);
        EXPECT_EQ(dirty, Changed(s, tSurface(585, 290)));
        EXPECT_TRUE(s.Rect().contains(dirty) || dirty.isEmpty());
        // White xored over the copied white turns each painted pixel back to black. A clean result
        // therefore shows that the xor touched exactly the pixels the copy did.
        XorShape(s, c.shape, White, c.width);
        EXPECT_EQ(CountNot(s, Black), 0) << "xor over the copy clears it, kind " << int(c.shape.kind);
    }
    // All thirteen cases must finish within two seconds, so drawing cannot walk the huge
    // coordinate ranges pixel by pixel.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(Xor, DrawingAShapeTwiceRestoresTheSurface)
{
    const tShape shapes[] = {
        {tShapeKind::Line, 10, 10, 500, 250},      {tShapeKind::Line, -50, 300, 700, -20},
        {tShapeKind::Rectangle, 20, 20, 200, 100}, {tShapeKind::Rectangle, 550, 250, 700, 400, true},
        {tShapeKind::Ellipse, 100, 50, 400, 280},  {tShapeKind::Ellipse, -100, -60, 80, 70, true},
        {tShapeKind::Point, 584, 289},             {tShapeKind::Point, 0, 0},
    };
    // Noise means any pixel a shape touches is likely to change, so a shape that draws nothing is
    // caught.
    const tSurface original = Noise(585, 290);
    for (const auto& shape : shapes) {
        for (const int width : {1, 2, 11}) {
            tSurface s = original;
            const QRect dirty = XorShape(s, shape, 0xFF55AA33u, width);
            EXPECT_FALSE(SameImage(s, original)) << int(shape.kind) << " width " << width;
            // The returned rectangle must cover every changed pixel; only containment is required
            // here.
            EXPECT_TRUE(dirty.contains(Changed(s, original)));
            // The scratch rule gives the same pixels as drawing with the xor pen mode.
            tSurface direct = original;
            // PenModeOp(6) must give the same pixels as XorShape.
            DrawShape(direct, shape, {0xFF55AA33u, width, PenModeOp(6)});
            EXPECT_TRUE(SameImage(s, direct)) << int(shape.kind) << " width " << width;
            // A second xor with the same colour restores every pixel of the noise.
            XorShape(s, shape, 0xFF55AA33u, width);
            EXPECT_TRUE(SameImage(s, original)) << int(shape.kind) << " width " << width;
        }
    }
}

// The scratch picture is kept from one xor shape to the next, whatever their sizes and
// surfaces; nothing a shape left on it may reach the next one.
TEST(Xor, KeptScratchNeverCarriesPixelsIntoTheNextShape)
{
    // A fixed seed, so the 400 shapes are the same on every run.
    kortie::tSeededRandom random(7);
    tSurface big = Noise(585, 290), small = Noise(50, 40);
    tSurface bigDirect = big, smallDirect = small;
    const tShapeKind kinds[] = {tShapeKind::Point, tShapeKind::Line, tShapeKind::Rectangle, tShapeKind::Ellipse};
    for (int i = 0; i < 400; ++i) {
        const bool onBig = random.Below(2) == 0;
        tSurface& s = onBig ? big : small;
        tSurface& direct = onBig ? bigDirect : smallDirect;
        // Coordinates fall in [-size, 2 * size), so shapes may lie inside, across or wholly
        // outside either surface.
        auto coordinate = [&](int size) { return int64_t(random.Below(uint32_t(3 * size))) - size; };
        const tShape shape{kinds[random.Below(4)], coordinate(600), coordinate(300), coordinate(600), coordinate(300),
                           random.Below(2) == 0};
        // Widths range over 0..19, and fill or outline is chosen at random.
        const int width = int(random.Below(20));
        const QRgb colour = 0xFF000000u | random.Next32();
        XorShape(s, shape, colour, width);
        DrawShape(direct, shape, {colour, width, tRasterOp::Xor});
        // The check runs after every shape, so a pixel carried over on the scratch picture is
        // caught at the first shape it reaches.
        ASSERT_TRUE(SameImage(s, direct)) << "shape " << i;
    }
}

TEST(Xor, ShapeWhollyOutsideTouchesNothing)
{
    tSurface s = Noise(50, 40);
    const tSurface before = s;
    // An ellipse from (100,100) on a 50 by 40 surface gives an empty rectangle and changes no
    // pixel.
    EXPECT_TRUE(XorShape(s, {tShapeKind::Ellipse, 100, 100, 200, 200, true}, White, 5).isEmpty());
    EXPECT_TRUE(ShapeArea(s, {tShapeKind::Ellipse, 100, 100, 200, 200, true}, 5).isEmpty());
    EXPECT_TRUE(SameImage(s, before));
    // ShapeArea grows the line's box (10,10)..(20,12) by 3 on every side, the same as the width
    // passed, giving (7,7)..(23,15).
    EXPECT_EQ(ShapeArea(s, {tShapeKind::Line, 10, 10, 20, 12}, 3), QRect(QPoint(7, 7), QPoint(23, 15)));
}
