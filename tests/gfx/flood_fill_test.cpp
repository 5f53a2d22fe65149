// Flood fill: both styles on real pixels, the four-connected rule (a one-pixel gap leaks, a
// diagonal line holds), raster operations that leave the reference colour in place, and a
// winding million-pixel region filled quickly without recursion.
#include "gfx/flood_fill.h"
#include "gfx/shapes.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace kortie::gfx;

namespace {

// Opaque colours. A new tSurface starts black, which the counts and pixel checks below depend on.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Blue = 0xFF0000FFu;

// Counts the pixels equal to c by scanning every pixel; the tests use it to check exact areas.
int Count(const tSurface& s, QRgb c)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) == c;
    return n;
}

}  // namespace

TEST(FloodFill, EmptySceneTurnsWhollyTheFillColourAndASecondFillChangesNothing)
{
    // Both styles fill an empty surface completely. The second fill starts on red, which is
    // already the fill colour, so it returns false and changes nothing.
    for (const tFillStyle style : {tFillStyle::Region, tFillStyle::ToBorder}) {
        tSurface s(585, 290);
        const std::optional<QRgb> reference = style == tFillStyle::Region ? std::nullopt : std::optional(White);
        EXPECT_TRUE(FloodFill(s, 300, 100, Red, reference, style));
        EXPECT_EQ(Count(s, Red), 585 * 290);
        EXPECT_FALSE(FloodFill(s, 0, 0, Red, reference, style));
        EXPECT_EQ(Count(s, Red), 585 * 290);
    }
}

TEST(FloodFill, NothingHappensWhenTheStartCannotBeFilled)
{
    struct tCase {
        const char* what;
        int x, y;
        std::optional<QRgb> reference;
        tFillStyle style;
    };
    const tCase cases[] = {
        {"start already has the fill colour", 5, 5, std::nullopt, tFillStyle::Region},
        {"start already has the fill colour, border style", 5, 5, White, tFillStyle::ToBorder},
        {"start is not the reference colour", 15, 5, White, tFillStyle::Region},
        {"start is on the border", 10, 5, White, tFillStyle::ToBorder},
        {"no reference: the start's own colour is the border", 15, 5, std::nullopt, tFillStyle::ToBorder},
        {"outside the surface", -1, 5, std::nullopt, tFillStyle::Region},
        {"outside the surface, far", 1 << 30, 5, std::nullopt, tFillStyle::Region},
    };
    for (const auto& c : cases) {
        tSurface s(20, 10);
        // The left half is red, column 10 is white and the right half stays black. Each case
        // starts where no fill may begin, and the image must stay identical.
        s.FillRect(QRect(0, 0, 10, 10), Red);
        s.FillRect(QRect(10, 0, 1, 10), White);
        const QImage before = s.Image();
        EXPECT_FALSE(FloodFill(s, c.x, c.y, Red, c.reference, c.style)) << c.what;
        EXPECT_EQ(s.Image(), before) << c.what;
    }
}

TEST(FloodFill, RegionStyleRepaintsOnlyTheConnectedReferenceColour)
{
    tSurface s(30, 20);
    s.FillRect(QRect(0, 0, 30, 20), Blue);
    DrawRectangle(s, 5, 5, 15, 12, {White, 1, tRasterOp::Copy}, false);
    s.SetPixel(10, 8, Red);  // an island inside stays
    ASSERT_TRUE(FloodFill(s, 8, 8, Black, Blue, tFillStyle::Region));
    // The interior of the outline is x 6..14 by y 6..11, which is 9 by 6 = 54 pixels; less the red
    // island, that leaves 53.
    EXPECT_EQ(Count(s, Black), 9 * 6 - 1);
    EXPECT_EQ(s.Pixel(10, 8), Red);
    EXPECT_EQ(s.Pixel(5, 8), White);
    EXPECT_EQ(s.Pixel(4, 8), Blue);
    EXPECT_EQ(s.Pixel(6, 6), Black);
    EXPECT_EQ(s.Pixel(14, 11), Black);
}

TEST(FloodFill, ToBorderPaintsOverOtherColoursAndStopsAtTheBorder)
{
    tSurface s(40, 30);
    DrawRectangle(s, 5, 5, 30, 20, {White, 1, tRasterOp::Copy}, false);
    s.FillRect(QRect(10, 10, 5, 5), Blue);
    ASSERT_TRUE(FloodFill(s, 7, 7, Red, White, tFillStyle::ToBorder));
    // The interior, x 6..29 by y 6..19, is 24 by 14 pixels. It includes the blue square, because
    // ToBorder paints over every colour except the border.
    EXPECT_EQ(Count(s, Red), 24 * 14);
    EXPECT_EQ(s.Pixel(12, 12), Red);
    EXPECT_EQ(s.Pixel(4, 7), Black);
    EXPECT_EQ(s.Pixel(31, 21), Black);
    // The top and bottom edges are 26 pixels each and the sides add 14 each; every border pixel
    // survives the fill.
    EXPECT_EQ(Count(s, White), 2 * 26 + 2 * 14);
}

TEST(FloodFill, FourConnectedAGapLeaksAndADiagonalHolds)
{
    struct tCase {
        const char* what;
        bool gap;
        bool leaks;
    };
    for (const tCase c : {tCase{"closed frame", false, false}, tCase{"one-pixel gap", true, true}}) {
        tSurface s(40, 30);
        DrawRectangle(s, 5, 5, 30, 20, {White, 1, tRasterOp::Copy}, false);
        if (c.gap)
            s.SetPixel(30, 12, Black);
        FloodFill(s, 10, 10, Red, White, tFillStyle::ToBorder);
        EXPECT_EQ(s.Pixel(0, 0) == Red, c.leaks) << c.what;
        EXPECT_EQ(s.Pixel(10, 10), Red) << c.what;
    }
    // A thin diagonal line touches its neighbours only at corners; it still divides.
    tSurface s(50, 50);
    DrawLine(s, 0, 49, 49, 0, {White, 1, tRasterOp::Copy});
    ASSERT_TRUE(FloodFill(s, 0, 0, Red, std::nullopt, tFillStyle::Region));
    // The pixels with x + y below 49 number 1 + 2 + ... + 49 = 1225, the triangle above the
    // diagonal. The corner below it stays black.
    EXPECT_EQ(Count(s, Red), 50 * 49 / 2);
    EXPECT_EQ(s.Pixel(49, 49), Black);
}

TEST(FloodFill, RasterOperationsCombineEachPixelOnceAndAlwaysEnd)
{
    struct tCase {
        tRasterOp op;
        QRgb expected;
        bool changed;
    };
    // The reference colour is 0x336699; the fill colour 0x0F0F0F.
    const tCase cases[] = {
        {tRasterOp::Xor, 0xFF3C6996u, true},
        {tRasterOp::Keep, 0xFF336699u, false},  // leaves the reference colour: must still end
        {tRasterOp::Or, 0xFF3F6F9Fu, true},
        {tRasterOp::NotD, 0xFFCC9966u, true},
    };
    // Worked values per channel: Xor gives 0x33 ^ 0x0F = 0x3C; Or gives 0x3F; NotD inverts the
    // reference to 0xCC9966 regardless of the fill colour. Keep changes nothing, so FloodFill
    // returns false, yet it must still finish.
    for (const auto& c : cases) {
        tSurface s(60, 40, 0xFF336699u);
        // A white line on row 20 splits the surface in two: (59,19) is the last pixel above it and
        // (30,30) lies below it.
        DrawLine(s, 0, 20, 59, 20, {White, 1, tRasterOp::Copy});
        EXPECT_EQ(FloodFill(s, 5, 5, 0xFF0F0F0Fu, std::nullopt, tFillStyle::Region, c.op), c.changed);
        EXPECT_EQ(s.Pixel(30, 10), c.expected) << int(c.op);
        EXPECT_EQ(s.Pixel(59, 19), c.expected) << int(c.op);
        EXPECT_EQ(s.Pixel(30, 30), 0xFF336699u) << "below the line stays, op " << int(c.op);
    }
}

TEST(FloodFill, MillionPixelWindingRegionFillsFast)
{
    // Walls every other column, open alternately at the top and bottom: a single path that
    // winds through the whole surface, the worst case for a recursive fill.
    const int size = 1001;
    tSurface s(size, size);
    for (int x = 1; x < size; x += 2) {
        // The odd columns are walls. Since x / 2 alternates parity, column 1 opens on the bottom
        // row, column 3 on the top row, and so on, linking the 501 open columns into one path.
        const int gapRow = (x / 2) % 2 ? 0 : size - 1;
        DrawLine(s, x, 0, x, size - 1, {White, 1, tRasterOp::Copy});
        s.SetPixel(x, gapRow, Black);
    }
    // Every black pixel is open and must end up red: 501 full columns of 1001 pixels plus 500 gap
    // pixels.
    const int open = Count(s, Black);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(FloodFill(s, 0, 0, Red, std::nullopt, tFillStyle::Region));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Count(s, Red), open);
    EXPECT_EQ(s.Pixel(size - 1, size - 1), Red);
    // The timing bound catches a fill that revisits pixels or slows down on long winding paths.
    EXPECT_LT(elapsed, std::chrono::seconds(1));

    tSurface plain(1000, 1000);
    const auto plainStart = std::chrono::steady_clock::now();
    // A plain surface filled from its far corner must also finish within half a second.
    ASSERT_TRUE(FloodFill(plain, 999, 999, Red, std::nullopt, tFillStyle::Region));
    EXPECT_LT(std::chrono::steady_clock::now() - plainStart, std::chrono::milliseconds(500));
    EXPECT_EQ(Count(plain, Red), 1000 * 1000);
}
