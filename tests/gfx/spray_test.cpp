// Spray: the fixed-point tables against real sines and roots, dots inside their box or
// ellipse, uniform over the ellipse's area, the same dots for the same seed, each pixel
// combined once, and clamped counts and coordinates.
#include "gfx/shapes.h"
#include "gfx/spray.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

using namespace kortie;
using namespace kortie::gfx;

namespace {

// Surfaces made without a fill colour are compared with Black, so the tests take Black as their
// starting content.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;

// Counts the pixels that differ from c.
int CountNot(const tSurface& s, QRgb c)
{
    int n = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            n += s.Pixel(x, y) != c;
    return n;
}

using tSprayFunction = QRect (*)(tSurface&, int64_t, int64_t, int64_t, int64_t, int64_t, QRgb, tRasterOp,
                                 tRandomSource&);

struct tSprayKind {
    const char* name;
    tSprayFunction spray;
};
// Listing both kinds lets the shared tests run once for the box and once for the ellipse.
const tSprayKind SprayKinds[] = {{"box", SprayBox}, {"ellipse", SprayEllipse}};

}  // namespace

TEST(SprayTables, SineFollowsTheRealSineAtEverySixteenthOfADegree)
{
    for (int a = 0; a < AngleSteps; ++a) {
        // a × π / 2880 radians makes 2880 steps a half turn, 16 steps per degree; a result within
        // half a unit of the scaled real sine means it is rounded to nearest.
        const double real = std::sin(a * std::numbers::pi / 2880.0) * FixedOne;
        ASSERT_LE(std::abs(FixedSine(a) - real), 0.5 + 1e-9) << "angle " << a;
        // Cosine is the sine a quarter of AngleSteps later, so both share one table.
        ASSERT_EQ(FixedCosine(a), FixedSine(a + AngleSteps / 4));
    }
    EXPECT_EQ(FixedSine(1440), FixedOne);
    EXPECT_EQ(FixedCosine(0), FixedOne);
    EXPECT_EQ(FixedSine(2880), 0);
    // Negative angles and angles past a full turn wrap around.
    EXPECT_EQ(FixedSine(-1440), -FixedOne);
    EXPECT_EQ(FixedSine(AngleSteps + 100), FixedSine(100));
}

TEST(SprayTables, SquareRootIsExactAtTheTableAndCloseBetween)
{
    int previous = -1;
    // f is a fraction of 2^18 covering [0, 1). The result must never decrease. At every 256th
    // value, where the table is exact, it must be within 0.5 of the real root; in between it must
    // be within 4, except below 4096, where the curve is too steep for that bound.
    for (uint32_t f = 0; f < (1u << 18); ++f) {
        const int root = FixedSqrt(f);
        ASSERT_GE(root, previous) << "fraction " << f;
        previous = root;
        const double real = std::sqrt(f / 262144.0) * FixedOne;
        if (f % 256 == 0) {
            ASSERT_LE(std::abs(root - real), 0.5 + 1e-9) << "fraction " << f;
        } else if (f >= 4096) {
            ASSERT_LE(std::abs(root - real), 4.0) << "fraction " << f;
        }
    }
    EXPECT_EQ(FixedSqrt(0), 0);
    // 2^16 is a quarter of 2^18, and its root is a half.
    EXPECT_EQ(FixedSqrt(1u << 16), FixedOne / 2);
    EXPECT_LE(FixedSqrt((1u << 18) - 1), FixedOne);
}

TEST(Spray, DotsStayInTheirBoxWithBothBoundsIncluded)
{
    tSurface s(100, 80);
    tSeededRandom random(7);
    // The corners come in reverse order, (40, 30) then (20, 10), and still mark the box from (20,
    // 10) to (40, 30). 5000 dots on its 21×21 = 441 pixels must cover more than 396 of them.
    const QRect dirty = SprayBox(s, 40, 30, 20, 10, 5000, White, tRasterOp::Copy, random);
    const QRect box(QPoint(20, 10), QPoint(40, 30));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if (s.Pixel(x, y) != Black) {
                ASSERT_TRUE(box.contains(x, y)) << x << "," << y;
            }
    // Enough dots reach every edge of the box, including the right and bottom ones.
    EXPECT_EQ(dirty, box);
    EXPECT_GT(CountNot(s, Black), 21 * 21 * 9 / 10);

    tSurface single(5, 5);
    // A one-pixel box puts all 10 dots on (2, 3).
    SprayBox(single, 2, 3, 2, 3, 10, White, tRasterOp::Copy, random);
    EXPECT_EQ(CountNot(single, Black), 1);
    EXPECT_EQ(single.Pixel(2, 3), White);
}

TEST(Spray, EllipseDotsLieOnTheFilledEllipseAndCoverItUniformly)
{
    struct tCase {
        int x1, y1, x2, y2;
    };
    // The cases are a wide ellipse, a thin tall one, one only two rows high and a single point;
    // every sprayed pixel must fall inside DrawEllipse's filled shape for the same box.
    for (const tCase c : {tCase{10, 10, 200, 120}, tCase{50, 5, 53, 140}, tCase{0, 60, 230, 61}, tCase{99, 99, 99, 99}}) {
        tSurface sprayed(240, 150), ellipse(240, 150);
        tSeededRandom random(11);
        const QRect dirty = SprayEllipse(sprayed, c.x1, c.y1, c.x2, c.y2, 20000, White, tRasterOp::Copy, random);
        DrawEllipse(ellipse, c.x1, c.y1, c.x2, c.y2, {White, 1, tRasterOp::Copy}, true);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 240; ++x)
                if (sprayed.Pixel(x, y) != Black) {
                    ASSERT_EQ(ellipse.Pixel(x, y), White) << x << "," << y << " box " << c.x1 << "," << c.y1;
                }
        EXPECT_TRUE(QRect(QPoint(c.x1, c.y1), QPoint(c.x2, c.y2)).contains(dirty));
        EXPECT_GT(CountNot(sprayed, Black), 0);
    }

    // Uniform over the area: the inner ellipse of half the axes gets a quarter of the dots
    // (uniform radii would put half of them there).
    const int count = 4000;
    tSeededRandom random(3);
    tSurface dot(401, 201);
    int inner = 0;
    for (int i = 0; i < count; ++i) {
        // Each call sprays one dot, and its position is read from the one-pixel rectangle
        // returned, taken relative to the centre (200, 100) and scaled by the half-axes 200 and
        // 100.
        const QRect d = SprayEllipse(dot, 0, 0, 400, 200, 1, White, tRasterOp::Xor, random);
        const double ex = (d.left() - 200) / 200.0, ey = (d.top() - 100) / 100.0;
        inner += ex * ex + ey * ey <= 0.25;
    }
    EXPECT_NEAR(inner / double(count), 0.25, 0.03);
}

TEST(Spray, SameSeedSameDotsAndEachPixelCombinedOnce)
{
    for (const auto& kind : SprayKinds) {
        // Seed 42 twice must give equal images, and seed 43 a different one. NotD turns black to
        // white whatever the colour, while a pixel inverted twice would turn black again, so an
        // image equal to a means each hit pixel was inverted once. Equal next numbers from r1 and
        // r4 show that NotD used as many random numbers as Copy.
        tSurface a(120, 90), b(120, 90), c(120, 90), inverted(120, 90);
        tSeededRandom r1(42), r2(42), r3(43), r4(42);
        kind.spray(a, 5, 5, 110, 80, 3000, White, tRasterOp::Copy, r1);
        kind.spray(b, 5, 5, 110, 80, 3000, White, tRasterOp::Copy, r2);
        kind.spray(c, 5, 5, 110, 80, 3000, White, tRasterOp::Copy, r3);
        // 3000 dots on ~8000 pixels land twice on many; not D must still act once each.
        kind.spray(inverted, 5, 5, 110, 80, 3000, 0xFF123456u, tRasterOp::NotD, r4);
        EXPECT_EQ(a.Image(), b.Image()) << kind.name;
        EXPECT_NE(a.Image(), c.Image()) << kind.name;
        EXPECT_EQ(a.Image(), inverted.Image()) << kind.name;
        EXPECT_EQ(r1.Next32(), r4.Next32()) << kind.name << " draws the same numbers whatever the operation";
    }
}

TEST(Spray, ZeroNegativeHugeCountsAndHugeBoxesAreSafe)
{
    const int64_t big = int64_t(1) << 40;
    for (const auto& kind : SprayKinds) {
        tSurface s(585, 290);
        tSeededRandom random(5);
        // A count of zero or less returns an empty rectangle and paints nothing.
        EXPECT_TRUE(kind.spray(s, 0, 0, 584, 289, 0, White, tRasterOp::Copy, random).isEmpty()) << kind.name;
        EXPECT_TRUE(kind.spray(s, 0, 0, 584, 289, -100, White, tRasterOp::Copy, random).isEmpty()) << kind.name;
        EXPECT_EQ(CountNot(s, Black), 0) << kind.name;

        // The count is clamped; the dots falling off the surface are clipped.
        const auto start = std::chrono::steady_clock::now();
        // An INT64_MAX count must be clamped for the calls to finish within 2 seconds. The box
        // reaches past every edge, so the changed rectangle is the whole surface, and corners of
        // ±2^40 must not overflow.
        const QRect dirty = kind.spray(s, -600, -300, 1200, 600, INT64_MAX, White, tRasterOp::Copy, random);
        kind.spray(s, -big, -big, big, big, 1000, White, tRasterOp::Copy, random);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << kind.name;
        EXPECT_EQ(dirty, s.Rect()) << kind.name;
        // A spray wholly off the surface paints nothing.
        tSurface far(585, 290);
        // A box that lies wholly past the surface returns empty and leaves every pixel black.
        EXPECT_TRUE(kind.spray(far, big, big, big + 10, big + 10, 1000, White, tRasterOp::Copy, random).isEmpty());
        EXPECT_EQ(CountNot(far, Black), 0) << kind.name;
    }
}
