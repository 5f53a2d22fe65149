/*
 * Tests for the animation pieces: tInterpolator's rounding and clamping, StepsFromTime, the phase
 * sequences of tPhaseRun for rotation and ping-pong, and tAnimatedItem as it steps, draws and
 * leaves trails. Each AnimatedItemTest first loads the fixture bank and starts an item at the
 * origin with picture 0 as both its first and last picture. A test then sets the start and end
 * values and the step count, and calls BeginAnimation before Step or Wind. Updates are bracketed
 * by BeginUpdate and EndUpdate, which report the changed boxes through a callback.
 */
#include "support/world_fixture.h"
#include "world/animated_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace kortie;
using namespace kortie::world;
using test::FixtureBank;
using test::Palette;

namespace {

// These extremes check that the interpolation spans the whole int range without wrapping: from
// IntMin to IntMax at the last step must give exactly IntMax.
constexpr int IntMin = std::numeric_limits<int>::min();
constexpr int IntMax = std::numeric_limits<int>::max();

}  // namespace

TEST(InterpolatorTest, RoundsTheLinearValueToNearest)
{
    // Results are rounded to nearest, and a half rounds towards `to`: -10 → -4 in 4 steps at step
    // 1 is -8.5, which gives -8, and -4 → -10 gives -5.5, which gives -6. In the same way 0 → 100
    // at step 1 of 3 is 33.3, which gives 33, and at step 2 it is 66.7, which gives 67.
    const struct {
        int from, to, steps, step, expected;
    } cases[] = {
        {0, 100, 3, 0, 0},        {0, 100, 3, 1, 33},     {0, 100, 3, 2, 67},     {0, 100, 3, 3, 100},
        {100, 0, 3, 0, 100},      {100, 0, 3, 1, 67},     {100, 0, 3, 2, 33},     {100, 0, 3, 3, 0},
        {0, 1, 2, 1, 1},          {1, 0, 2, 1, 0},        {-10, -4, 4, 1, -8},    {-4, -10, 4, 1, -6},
        {5, 5, 4, 2, 5},          {-7, 9, 1, 0, -7},      {-7, 9, 1, 1, 9},
        {0, 10, 0, 1, 10},  // no steps counts as one
        {0, 10, 4, 9, 10},  // a step beyond the end stays at the end
        {0, 10, 4, -3, 0},
        {IntMin, IntMax, IntMax, IntMax, IntMax}, {IntMax, IntMin, IntMax, IntMax, IntMin},
        {IntMin, IntMax, 2, 1, 0},                {IntMin, IntMax, IntMax, 1, IntMin + 2},
        {IntMax, IntMin, IntMax, IntMax - 1, IntMin + 2},
    };
    for (const auto& c : cases) {
        // Steps and step are clamped in the constructor, so a step count of 0 behaves as 1, and a
        // step outside 0..steps gives the end value on that side.
        const tInterpolator interpolator(c.from, c.to, c.steps, c.step);
        EXPECT_EQ(interpolator.Value(), c.expected) << c.from << " → " << c.to << " in " << c.steps << " at " << c.step;
        // Steps() reports the step count after clamping, so a requested 0 still reads back as at
        // least 1.
        EXPECT_GE(interpolator.Steps(), 1);
    }
}

TEST(InterpolatorTest, StepsFromTimeRoundsToTicksOfAtLeastOne)
{
    // Rounding to nearest sets the boundary between 82 ms (one step) and 83 ms (two). Durations of
    // zero or less, or too short for one step, give 1, and the int64 maximum saturates at IntMax.
    const struct {
        int64_t ms;
        int steps;
    } cases[] = {
        {0, 1},         {-500, 1},          {1, 1},     {27, 1}, {82, 1}, {83, 2}, {1000, 18},
        {IntMax, 39045157}, {std::numeric_limits<int64_t>::max(), IntMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepsFromTime(c.ms), c.steps) << c.ms << " ms";
}

TEST(PhaseRunTest, TheDefaultRotationMakesExactlyTheRepetitions)
{
    // With first phase 0 and last phase 2 over three pictures, each round runs one whole cycle, so
    // there are exactly 3 × rounds phases and picture p is p % 3.
    for (int rounds : {1, 2, 5}) {
        const tPhaseRun run(ItemCode(3, 0), ItemCode(3, 2), RotationStyle, rounds, 0, 2);
        ASSERT_EQ(run.Total(), 3 * rounds);
        for (int p = 0; p < run.Total(); ++p)
            EXPECT_EQ(run.PictureAt(p), ItemCode(3, p % 3)) << rounds << " rounds, phase " << p;
    }
}

TEST(PhaseRunTest, PingPongReflectsAtTheEnds)
{
    // Three pictures bounce as 0,1,2,1, which makes a cycle of 4. One round from phase 0 to phase
    // 0 then takes five phases, and IndexAt keeps reflecting past Total, as the nine expected
    // values show.
    const tPhaseRun run(ItemCode(3, 0), ItemCode(3, 2), PingPongStyle, 1, 0, 0);
    EXPECT_EQ(run.Cycle(), 4);
    EXPECT_EQ(run.Total(), 5);
    const std::vector<int64_t> expected = {0, 1, 2, 1, 0, 1, 2, 1, 0};
    for (size_t p = 0; p < expected.size(); ++p)
        EXPECT_EQ(run.IndexAt(int64_t(p)), expected[p]) << "phase " << p;
}

TEST(PhaseRunTest, TotalsAndEndsOfRuns)
{
    // Each case builds pictures 10 to 10+count-1 in bank 3. It pins Count, Total, and the index of
    // the first and the last phase after the start and end phases are clamped to 0..cycle-1.
    const struct {
        const char* name;
        int style, count, rounds, start, end;
        int64_t total, startIndex, endIndex;
    } cases[] = {
        {"single picture, rotation", RotationStyle, 1, 3, 0, 0, 3, 0, 0},
        {"single picture, ping-pong", PingPongStyle, 1, 3, 0, 0, 4, 0, 0},
        {"phases limited to cycle - 1", RotationStyle, 3, 1, 7, 9, 4, 2, 2},
        {"negative phases count as 0", RotationStyle, 3, 1, -4, -1, 4, 0, 0},
        {"end before start, ping-pong adds a cycle", PingPongStyle, 3, 1, 2, 1, 8, 2, 1},
        {"end before start, rotation wraps once", RotationStyle, 4, 1, 2, 1, 4, 2, 1},
        {"end before start, rotation, two rounds", RotationStyle, 4, 2, 2, 1, 8, 2, 1},
        {"rotation partial run", RotationStyle, 4, 1, 1, 2, 6, 1, 2},
        {"repetitions below 1 count as 1", RotationStyle, 3, 0, 0, 2, 3, 0, 2},
    };
    for (const auto& c : cases) {
        const tPhaseRun run(ItemCode(3, 10), ItemCode(3, 10 + c.count - 1), c.style, c.rounds, c.start, c.end);
        EXPECT_EQ(run.Count(), c.count) << c.name;
        EXPECT_EQ(run.Total(), c.total) << c.name;
        EXPECT_EQ(run.IndexAt(0), c.startIndex) << c.name;
        EXPECT_EQ(run.IndexAt(run.Total() - 1), c.endIndex) << c.name;
    }
}

TEST(PhaseRunTest, LastBelowFirstRunsDownwards)
{
    // When the last code is below the first one, Count is still the span, 4 here, and the phases
    // walk the pictures 9, 8, 7, 6.
    const tPhaseRun run(ItemCode(3, 9), ItemCode(3, 6), RotationStyle, 1, 0, 3);
    ASSERT_EQ(run.Count(), 4);
    ASSERT_EQ(run.Total(), 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(run.PictureAt(p), ItemCode(3, 9 - p)) << "phase " << p;
}

namespace {

// The surface is filled with cream, Palette(6), so drawn pixels stand out. `layer` receives only
// the trails, and `dirty` records every box that EndUpdate reports.
struct AnimatedItemTest : ::testing::Test {
    tBankTable banks{tBankTable::RunTimeLastBank};
    tDrawSettings settings;
    gfx::tSurface surface{120, 90, Palette(6)};  // cream
    gfx::tSurface layer{120, 90, Palette(6)};
    std::vector<QRect> dirty;
    tAnimatedItem item;

    void SetUp() override
    {
        // The bank must be loaded before any draw, because the pictures of the item are looked up
        // in it.
        banks.Replace(FixtureBank, test::FixtureBankContent());
        item.Initialise({0, 0});
        item.SetPictures(ItemCode(FixtureBank, 0), ItemCode(FixtureBank, 0));
    }

    void EndUpdate()
    {
        // The lambda captures this, so each box that EndUpdate reports is appended to `dirty` in
        // the order it arrives.
        item.EndUpdate(layer, banks, settings, [this](const QRect& box) { dirty.push_back(box); });
    }

    int CountPixels(const gfx::tSurface& s, QRect box, QRgb colour) const
    {
        int n = 0;
        // The loops include the bottom and right edges because QRect::bottom() and right() are
        // inclusive, so exactly box.width() × box.height() pixels are tested.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += s.Pixel(x, y) == colour;
        return n;
    }
};

}  // namespace

TEST_F(AnimatedItemTest, AMoveOverEighteenStepsEndsExactlyAtTheEnd)
{
    item.end.position = {39, 29};
    // A 1000 ms time maps to 18 steps. Each step must land on the interpolated value for step k,
    // so rounding never drifts and step 18 reaches (39, 29) exactly.
    item.SetTime(1000);
    ASSERT_EQ(item.steps, 18);
    item.BeginAnimation();
    EXPECT_EQ(item.current.position, QPoint(0, 0));
    for (int k = 1; k <= 18; ++k) {
        ASSERT_TRUE(item.Step(+1)) << "step " << k;
        EXPECT_EQ(item.current.position, QPoint(tInterpolator(0, 39, 18, k).Value(), tInterpolator(0, 29, 18, k).Value()))
            << "step " << k;
    }
    EXPECT_EQ(item.current.position, QPoint(39, 29));
    EXPECT_TRUE(item.AtEnd());
    // At the end, Step returns false and leaves the position unchanged.
    EXPECT_FALSE(item.Step(+1));
    EXPECT_EQ(item.current.position, QPoint(39, 29));
}

TEST_F(AnimatedItemTest, BackwardPlayReturnsToTheStart)
{
    item.start.position = {10, 5};
    item.end.position = {-30, 60};
    item.start.visibility = 2;
    item.end.visibility = 8;
    item.steps = 7;
    item.BeginAnimation();
    const tAnimatedValues atStart = item.current;
    // Wind clamps its count to the steps that remain and returns how many it took. From step 0 of
    // 7, asking for 100 moves 7, and winding -3 then leaves step 4.
    EXPECT_EQ(item.Wind(100), 7);
    EXPECT_EQ(item.current.position, QPoint(-30, 60));
    EXPECT_EQ(item.Wind(-3), 3);
    EXPECT_EQ(item.CurrentStep(), 4);
    while (item.Step(-1)) {
    }
    EXPECT_TRUE(item.AtBeginning());
    // After stepping all the way back, every animated value must equal the snapshot taken at
    // BeginAnimation, not just nearly match it.
    EXPECT_EQ(item.current, atStart);
    EXPECT_EQ(item.current.visibility, 2);
    EXPECT_EQ(item.Wind(-1), 0);
}

TEST_F(AnimatedItemTest, PhasesFollowThePictureRun)
{
    item.SetPictures(ItemCode(FixtureBank, 4), ItemCode(FixtureBank, 6));
    item.repetitions = 2;
    item.steps = 5;
    // Pictures 4 to 6 twice over give six phases. Five steps interpolate the phase from 0 to 5, so
    // each step advances one phase, wraps through 0,1,2 twice, and ends on picture 6.
    item.BeginAnimation();
    std::vector<int> phases = {item.current.phase};
    while (item.Step(+1))
        phases.push_back(item.current.phase);
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(item.PictureOf(item.current.phase), ItemCode(FixtureBank, 6));
}

TEST_F(AnimatedItemTest, VisibilityInterpolatesAndTheDrawUsesItsShadeLevel)
{
    item.start.visibility = 0;
    item.end.visibility = 9;
    item.steps = 3;
    item.BeginAnimation();
    const QRect box = item.Box();
    // Visibility 0 is treated as "not shown": the draw returns false and every pixel in the item's
    // box stays cream.
    EXPECT_FALSE(DrawAnimatedItem(surface, banks, item, settings)) << "visibility 0 is not drawn";
    EXPECT_EQ(CountPixels(surface, box, Palette(6)), ItemWidth * ItemHeight);

    const int levels[] = {3, 6, 9};
    for (int level : levels) {
        ASSERT_TRUE(item.Step(+1));
        EXPECT_EQ(item.current.visibility, level);
        surface.Fill(Palette(6));
        settings.visibility = 4;  // whatever was left behind is replaced by the item's level
        ASSERT_TRUE(DrawAnimatedItem(surface, banks, item, settings));
        // The draw sets the shared settings' visibility to the item's own level and then leaves it
        // at FullVisibility, so a stale value in the settings has no effect on the next draw.
        EXPECT_EQ(settings.visibility, gfx::FullVisibility);
        for (int y = 0; y < ItemHeight; ++y)
            for (int x = 0; x < ItemWidth; ++x)
                ASSERT_EQ(surface.Pixel(x, y) == Palette(11), gfx::ShadeShows(level, x, y))
                    << "level " << level << " at " << x << "," << y;
        // The pixel just right of the item stays cream, so the shade pattern never draws outside
        // the item's box.
        EXPECT_EQ(surface.Pixel(ItemWidth, 0), Palette(6));
    }
}

TEST_F(AnimatedItemTest, TheRunOverrideAppliesToItemsWithoutTheirOwnTransparency)
{
    item.SetPictures(ItemCode(FixtureBank, 1), ItemCode(FixtureBank, 1));
    const struct {
        int itemTransparency, override_;
        QRgb atOrange;
    } cases[] = {
        {TransparencyNone, TransparencyNone, Palette(13)},
        {TransparencyNone, TransparencyOwn, Palette(6)},
        {TransparencyOwn, TransparencyNone, Palette(6)},
        {PaletteColour(1), TransparencyNone, Palette(13)},
    };
    // The run-wide override takes effect only when the item itself has TransparencyNone; an item's
    // own setting, even a palette colour, wins. Pixel (30, 1) is opaque in picture 1, so it shows
    // Palette(13) unless transparency removes it.
    for (const auto& c : cases) {
        surface.Fill(Palette(6));
        item.transparency = c.itemTransparency;
        settings.transparencyOverride = c.override_;
        ASSERT_TRUE(DrawAnimatedItem(surface, banks, item, settings));
        EXPECT_EQ(surface.Pixel(30, 1), c.atOrange) << c.itemTransparency << "/" << c.override_;
    }
}

TEST_F(AnimatedItemTest, ItemsThatCannotBeShownAreNotDrawn)
{
    tAnimatedItem unused;
    EXPECT_FALSE(DrawAnimatedItem(surface, banks, unused, settings)) << "uninitialised";
    item.SetPictures(ItemCode(55, 0), ItemCode(55, 0));
    // Bank 55 cannot be loaded, so the draw fails and returns false. The whole surface stays
    // cream.
    EXPECT_FALSE(DrawAnimatedItem(surface, banks, item, settings)) << "bank that cannot be loaded";
    EXPECT_EQ(CountPixels(surface, surface.Rect(), Palette(6)), surface.Width() * surface.Height());
}

TEST_F(AnimatedItemTest, MovingLeavesATrailAtTheTrailLevel)
{
    for (int trail : {0, 4, 9}) {
        layer.Fill(Palette(6));
        dirty.clear();
        item.Initialise({0, 0});
        item.start.trail = item.end.trail = trail;
        item.end.position = {60, 40};
        item.steps = 1;
        item.BeginAnimation();
        // The updates nest, so only the EndUpdate matching the first BeginUpdate stamps the trail
        // and reports the boxes.
        item.BeginUpdate();
        item.BeginUpdate();
        ASSERT_TRUE(item.Step(+1));
        EndUpdate();
        EXPECT_TRUE(dirty.empty()) << "only the outermost bracket finishes the update";
        EndUpdate();

        const QRect oldBox(0, 0, ItemWidth, ItemHeight), newBox(60, 40, ItemWidth, ItemHeight);
        // Trail 0 leaves nothing and trail 9 leaves a full copy. Level 4 only needs a partial
        // shade, so it is checked as a strict range rather than an exact count.
        const int expectedViolet = trail == 0 ? 0 : trail == 9 ? ItemWidth * ItemHeight : -1;
        const int violet = CountPixels(layer, oldBox, Palette(11));
        if (expectedViolet >= 0)
            EXPECT_EQ(violet, expectedViolet) << "trail " << trail;
        else
            EXPECT_TRUE(violet > 0 && violet < ItemWidth * ItemHeight) << "trail " << trail << ": " << violet;
        EXPECT_EQ(CountPixels(layer, newBox, Palette(11)), 0) << "the item itself is never drawn into the layer";
        EXPECT_NE(std::find(dirty.begin(), dirty.end(), oldBox), dirty.end()) << "trail " << trail;
        EXPECT_NE(std::find(dirty.begin(), dirty.end(), newBox), dirty.end()) << "trail " << trail;
    }
}

TEST_F(AnimatedItemTest, AnUnchangedItemMarksNothing)
{
    item.end.trail = item.start.trail = 9;
    item.BeginAnimation();
    item.BeginUpdate();
    // Stepping backwards from the beginning changes nothing, so the update reports no box and
    // stamps no trail.
    EXPECT_FALSE(item.Step(-1));
    EndUpdate();
    EXPECT_TRUE(dirty.empty());
    EXPECT_EQ(CountPixels(layer, layer.Rect(), Palette(6)), layer.Width() * layer.Height());
}

TEST_F(AnimatedItemTest, ResetForgetsTheItem)
{
    item.transparency = PaletteColour(3);
    item.end.position = {5, 5};
    // Reset returns the item to its defaults: not initialised, no transparency, a transparency
    // point at the bottom-left pixel, end values at the origin and 18 steps.
    item.Reset();
    EXPECT_FALSE(item.initialised);
    EXPECT_EQ(item.transparency, TransparencyNone);
    EXPECT_EQ(item.transparencyPoint, QPoint(0, ItemHeight - 1));
    EXPECT_EQ(item.end.position, QPoint(0, 0));
    EXPECT_EQ(item.steps, 18);
    // ClampLevel limits levels to the range 0..9 at both ends.
    EXPECT_EQ(ClampLevel(12), 9);
    EXPECT_EQ(ClampLevel(-1), 0);
}
