/*
 * Checks that surface blits and fills clip to the surface, and that a blit from a surface onto
 * itself copies the source as it was before the copy. Also checks that ApplyRasterOp's 16
 * operations follow their truth tables bit by bit with opaque alpha, and that a colour mask made
 * from an indexed picture takes every palette index holding the key colour.
 */
#include "gfx/colour_mask.h"
#include "gfx/surface.h"

#include <gtest/gtest.h>

using namespace kortie::gfx;

TEST(Surface, BlitClipsAtEveryEdge)
{
    tSurface src(10, 10, 0xFFFF0000u);
    tSurface dst(20, 20, 0xFF000000u);
    dst.Blit(src, QRect(0, 0, 10, 10), -5, 15);
    EXPECT_EQ(dst.Pixel(0, 15), 0xFFFF0000u);
    EXPECT_EQ(dst.Pixel(4, 19), 0xFFFF0000u);
    EXPECT_EQ(dst.Pixel(5, 15), 0xFF000000u);
    EXPECT_EQ(dst.Pixel(0, 14), 0xFF000000u);
    // A FillRect from (-3, -3) that is 5 wide is clipped to the 2×2 block at the origin.
    dst.Blit(src, QRect(-100, -100, 1000, 1000), 1000, 1000);  // entirely outside: nothing
    dst.FillRect(QRect(-3, -3, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(dst.Pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(dst.Pixel(2, 2), 0xFF000000u);
}

TEST(Surface, OverlappingBlitWithinOneSurfaceMovesTheOriginal)
{
    tSurface s(1, 4);
    for (int y = 0; y < 4; ++y)
        s.SetPixel(0, y, 0xFF000000u | uint32_t(y + 1));
    // Each row moves down by one; copying top-down in place would repeat value 1 down the column.
    s.Blit(s, QRect(0, 0, 1, 3), 0, 1);
    EXPECT_EQ(s.Pixel(0, 1) & 0xFF, 1u);
    EXPECT_EQ(s.Pixel(0, 2) & 0xFF, 2u);
    EXPECT_EQ(s.Pixel(0, 3) & 0xFF, 3u);
}

TEST(RasterOp, EachOperationFollowsItsTruthTable)
{
    const QRgb s = 0xFF00FF0Fu, d = 0xFF0F0FF0u;
    for (int v = 0; v < 16; ++v) {
        const QRgb r = ApplyRasterOp(tRasterOp(v), s, d);
        for (int bit = 0; bit < 24; ++bit) {
            const int sb = (s >> bit) & 1, db = (d >> bit) & 1;
            // The operation number is a 4-bit truth table indexed by 2 × source bit + destination
            // bit; for example, source 1 and destination 0 take bit 2 of v.
            ASSERT_EQ((r >> bit) & 1, uint32_t((v >> (2 * sb + db)) & 1)) << "op " << v << " bit " << bit;
        }
        EXPECT_EQ(r >> 24, 0xFFu);
    }
}

TEST(ColourMask, MatchesEveryPaletteEntryOfTheKeyColour)
{
    tIndexedPicture p(4, 1, {0xFF000000u, 0xFF00AA00u, 0xFF00AA00u, 0xFFFFFFFFu});
    p.SetPixel(1, 0, 1);
    p.SetPixel(2, 0, 2);
    p.SetPixel(3, 0, 3);
    const tColourMask m = tColourMask::FromPicture(p, QRect(0, 0, 4, 1), 0xFF00AA00u);
    EXPECT_FALSE(m.IsSet(0, 0));
    EXPECT_TRUE(m.IsSet(1, 0));
    EXPECT_TRUE(m.IsSet(2, 0));
    EXPECT_FALSE(m.IsSet(3, 0));
    tSurface out(4, 1, 0xFF123456u);
    // PaintInto writes white where the mask is set and black where it is not, replacing the fill.
    m.PaintInto(out, 0, 0);
    EXPECT_EQ(out.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(out.Pixel(1, 0), 0xFFFFFFFFu);
}
