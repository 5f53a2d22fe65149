/*
 * Drives the wizard with a hand-moved clock and a schedule, then checks timings, positions, stored
 * field codes, drawn pixels and the sound log. The fixture wires one scene, bank table, surfaces,
 * clock, schedule, recording player and sound set into a single tWizard. Time moves only when a
 * test sets or advances the clock. The clock starts at 1000, so expected times are read as Due()
 * minus 1000. RunToEnd finishes animated actions by jumping the clock to each due time and ticking
 * the wizard until it is idle.
 */
#include "support/world_fixture.h"
#include "world/wizard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::world;
using test::FixtureBank;
using test::Palette;

namespace {

// Members are built in declaration order, and later ones take earlier ones: surfaces take the
// scene, banks and settings, the schedule takes the clock, and the wizard takes surfaces, schedule
// and sounds. Reordering them would hand over objects that are not built yet.
struct WizardTest : ::testing::Test {
    tScene scene;
    tBankTable banks{tBankTable::RunTimeLastBank};
    tDrawSettings settings;
    tSceneSurfaces surfaces{scene, banks, settings};
    tManualClock clock{1000};
    tSchedule schedule{clock};
    platform::tRecordingSoundPlayer player;
    QTemporaryDir noSoundFiles;
    // The temporary folder starts empty, so sound files come from the built-in resources unless a
    // test writes one into it.
    tKorSounds sounds{&player, noSoundFiles.path()};
    tWizard wizard{surfaces, schedule, sounds};

    // The fixture bank is loaded before each test, so item 0 of FixtureBank can be conjured, while
    // another bank number such as 77 stays missing.
    void SetUp() override { banks.Replace(FixtureBank, test::FixtureBankContent()); }

    // Runs the walk or cloud in progress phase by phase, each when it is due; calls
    // `each` after every phase.
    template <typename F>
    void RunToEnd(F each)
    {
        // The guard caps the run at 100 phases, so a wizard that never finishes fails the
        // assertion below instead of hanging the test.
        for (int guard = 0; wizard.IsBusy() && guard < 100; ++guard) {
            // Jumping straight to the due time runs each phase exactly when it is scheduled, so
            // the clock reading after a phase equals its planned time.
            clock.Set(schedule.Due());
            wizard.Tick();
            each();
        }
        ASSERT_FALSE(wizard.IsBusy());
    }
    void RunToEnd()
    {
        RunToEnd([] {});
    }
    tConjure ConjureInFront(tElementCode code)
    {
        tConjure c;
        c.code = code;
        c.target = wizard.DefaultConjureTarget();
        return c;
    }
};

}  // namespace

// At speed 5 one delay is 60 ms, so the first phase is due at 1060. A step takes eight delays, 480
// ms in all. Each delay moves 39 / 8 = 4.875 pixels, which gives seven in-between offsets. After
// the last delay the offset is back to 0 and wizardX has become 2.
TEST_F(WizardTest, StepAtSpeedFiveTakesEightDelaysThroughSevenPositions)
{
    wizard.Step();
    EXPECT_EQ(schedule.Due(), 1060);
    std::vector<double> offsets{wizard.WalkX()};
    RunToEnd([&] { offsets.push_back(wizard.WalkX()); });
    EXPECT_EQ(schedule.Due() - 1000, 480);
    EXPECT_EQ(offsets, (std::vector<double>{4.875, 9.75, 14.625, 19.5, 24.375, 29.25, 34.125, 0}));
    EXPECT_EQ(scene.wizardX, 2);
    EXPECT_EQ(scene.wizardY, 10);
}

// Nine 60 ms delays make the 540 ms cloud. The field in front is first set to ClearedCode and gets
// the item code 240 ms in, after four delays. Field (1, 9) starts at pixel (39, 261), so (44, 266)
// lies inside the drawn item.
TEST_F(WizardTest, ConjureWithCloudTakes540msAndStoresTheItemAt240)
{
    wizard.Conjure(ConjureInFront(ItemCode(FixtureBank, 0)));
    EXPECT_EQ(scene.Field(1, 9), ClearedCode);
    int64_t storedAt = -1;
    RunToEnd([&] {
        if (storedAt < 0 && scene.Field(1, 9) == ItemCode(FixtureBank, 0))
            storedAt = clock.NowMs() - 1000;
    });
    EXPECT_EQ(storedAt, 240);
    EXPECT_EQ(schedule.Due() - 1000, 540);
    EXPECT_EQ(surfaces.Layer().Pixel(39 + 5, 261 + 5), Palette(11));
}

// A step at column 15 runs into the edge: it plays the bump sound and only reserves one delay.
// Nothing is animated, so the wizard is idle at once.
TEST_F(WizardTest, StepIntoTheEdgeBumpsAndCostsOneDelay)
{
    sounds.SetEnabled(true);
    scene.wizardX = 15;
    wizard.Step();
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_EQ(scene.wizardX, 15);
    EXPECT_EQ(schedule.Due(), 1060);
    EXPECT_EQ(player.Log().last(), QStringLiteral("play :/sounds/KORTIE.w03"));
}

// Speed 8 and a hidden wizard both skip the walk animation. The column changes inside Step itself
// and nothing is left to tick.
TEST_F(WizardTest, FastOrHiddenStepsMoveAtOnce)
{
    wizard.SetSpeed(8);
    wizard.Step();
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_EQ(scene.wizardX, 2);
    wizard.SetSpeed(5);
    wizard.Hide();
    wizard.Step();
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_EQ(scene.wizardX, 3);
}

// A left turn from the fixture's start gives North, and a right turn from North gives East, so
// turns cycle through the directions both ways.
TEST_F(WizardTest, TurnsWrapAround)
{
    wizard.TurnLeft();
    EXPECT_EQ(scene.direction, North);
    wizard.TurnRight();
    EXPECT_EQ(scene.direction, East);
    wizard.TurnTo(North);
    wizard.TurnRight();
    EXPECT_EQ(scene.direction, East);
}

// Speeds outside 0..9 are clamped to the nearest end. At top speed a conjure returns Done with the
// field already holding the item, because no cloud runs.
TEST_F(WizardTest, SpeedIsClampedAndTopSpeedConjuresWithoutCloud)
{
    wizard.SetSpeed(12);
    EXPECT_EQ(wizard.Speed(), 9);
    wizard.SetSpeed(-3);
    EXPECT_EQ(wizard.Speed(), 0);
    wizard.SetTopSpeed();
    EXPECT_EQ(wizard.Conjure(ConjureInFront(ItemCode(FixtureBank, 0))), tConjureResult::Done);
    EXPECT_EQ(scene.Field(1, 9), ItemCode(FixtureBank, 0));
    EXPECT_FALSE(wizard.IsBusy());
}

// At speed 0 the schedule ignores the clock: even 10 s later nothing is due until KeyPressed. The
// walk below needs a key press before each phase.
TEST_F(WizardTest, SpeedZeroWaitsForAKeyAfterEachAction)
{
    wizard.SetSpeed(0);
    wizard.TurnTo(East);
    EXPECT_TRUE(schedule.WaitingForKey());
    clock.Advance(10000);
    EXPECT_FALSE(schedule.IsDue());
    schedule.KeyPressed();
    EXPECT_TRUE(schedule.IsDue());
    wizard.Step();
    RunToEnd([&] {
        if (schedule.WaitingForKey())
            schedule.KeyPressed();
    });
    EXPECT_EQ(scene.wizardX, 2);
}

// Conjuring east from column 15 points past the grid. The result is Outside, and the scene still
// equals the copy taken before the call.
TEST_F(WizardTest, ConjuringTowardsTheEdgeDoesNothing)
{
    scene.wizardX = 15;
    const tScene before = scene;
    EXPECT_EQ(wizard.Conjure(ConjureInFront(ItemCode(FixtureBank, 0))), tConjureResult::Outside);
    EXPECT_FALSE(wizard.IsBusy());
    EXPECT_EQ(scene, before);
}

// With the cloud off, each target is the top-left pixel of a 39 by 29 item, and the result is Done
// while any pixel overlaps the scene. At x = -38 one column still shows; at x = -39 none does. At
// y = -28 one row still shows, and x = 585 is past the right edge.
TEST_F(WizardTest, ConjuresNeverStoreOutsideTheGrid)
{
    wizard.SetCloud(false);
    const struct {
        QPoint target;
        tConjureResult result;
    } cases[] = {
        {{0, -28}, tConjureResult::Done},   {{0, -29}, tConjureResult::Outside}, {{-38, 0}, tConjureResult::Done},
        {{-39, 0}, tConjureResult::Outside}, {{584, 289}, tConjureResult::Done}, {{585, 0}, tConjureResult::Outside},
    };
    for (const auto& c : cases) {
        tConjure conj = ConjureInFront(ItemCode(FixtureBank, 0));
        conj.target = c.target;
        EXPECT_EQ(wizard.Conjure(conj), c.result) << c.target.x() << "," << c.target.y();
    }
    // Only (584, 289) lies in a field: the bottom-right one.
    tScene expected;
    expected.SetField(14, 9, ItemCode(FixtureBank, 0));
    EXPECT_EQ(scene.fields, expected.fields);
    // The item at (0, −28) shows its bottom row in the top row of the scene.
    EXPECT_EQ(surfaces.Layer().Pixel(0, 0), Palette(11));
}

// paintOnly draws the item at any pixel position without touching the field codes, so the fields
// stay as they are in a fresh scene.
TEST_F(WizardTest, PaintingOnlyLeavesTheCodes)
{
    tConjure c = ConjureInFront(ItemCode(FixtureBank, 0));
    c.target = QPoint(100, 100);
    c.paintOnly = true;
    EXPECT_EQ(wizard.Conjure(c), tConjureResult::Done);  // no cloud when painting only
    EXPECT_EQ(scene.fields, tScene().fields);
    EXPECT_EQ(surfaces.Layer().Pixel(101, 101), Palette(11));
}

TEST_F(WizardTest, ConjuringFromAMissingBankIsReported)
{
    EXPECT_EQ(wizard.Conjure(ConjureInFront(ItemCode(77, 0))), tConjureResult::MissingBank);
    EXPECT_FALSE(wizard.IsBusy());
}

// 1611 splits as (3 << 9) + (2 << 5) + (1 << 3) + 3, using the shifts below, with row and column
// stored one less than wizardY and wizardX. Enabling sounds adds 4, giving 1615.
TEST_F(WizardTest, StateNumberPacksTheWizard)
{
    scene.direction = South;
    scene.wizardX = 3;
    scene.wizardY = 4;
    EXPECT_EQ(wizard.StateNumber(), 1611);
    sounds.SetEnabled(true);
    EXPECT_EQ(wizard.StateNumber(), 1615);

    tScene other;
    scene = other;
    wizard.Hide();
    wizard.SetState(1611 | 4);
    EXPECT_TRUE(wizard.Visible());
    EXPECT_TRUE(wizard.CloudOn());
    EXPECT_EQ(scene.direction, South);
    EXPECT_EQ(scene.wizardX, 3);
    EXPECT_EQ(scene.wizardY, 4);
    // A column of 16 or a row of 11 is ignored, the rest applies.
    wizard.SetState((15 << 5) | (10 << 9) | (3 << 3));
    EXPECT_FALSE(wizard.Visible());
    EXPECT_EQ(scene.direction, North);
    EXPECT_EQ(scene.wizardX, 3);
    EXPECT_EQ(scene.wizardY, 4);
}

// The cases run in order on the same wizard, so each expected log depends on the case before it.
// The second step finds the walking sound already playing and logs nothing. A stop only acts after
// a walking sound, and every new sound is preceded by a stop.
TEST_F(WizardTest, EachActionPlaysItsSound)
{
    sounds.SetEnabled(true);
    const struct {
        const char* name;
        std::function<void()> action;
        QStringList log;
    } cases[] = {
        {"step", [&] { wizard.Step(); }, {"stop", "play :/sounds/KORTIE.w00"}},
        {"second step keeps the walking sound", [&] { wizard.Step(); }, {}},
        {"statement after walking", [&] { wizard.PlaySound(SoundStopWalking); }, {"stop"}},
        {"turn", [&] { wizard.TurnLeft(); }, {"stop", "play :/sounds/KORTIE.w01"}},
        {"conjure", [&] { wizard.Conjure(ConjureInFront(ItemCode(FixtureBank, 0))); },
         {"stop", "play :/sounds/KORTIE.w02"}},
        {"stop after a non-walking sound does nothing", [&] { wizard.PlaySound(SoundStopWalking); }, {}},
        {"hide", [&] { wizard.Hide(); }, {"stop", "play :/sounds/KORTIE.w04"}},
        {"hide again is silent", [&] { wizard.Hide(); }, {}},
        {"show", [&] { wizard.Show(); }, {"stop", "play :/sounds/KORTIE.w05"}},
        {"bump", [&] { scene.direction = South; wizard.Step(); }, {"stop", "play :/sounds/KORTIE.w03"}},
    };
    for (const auto& c : cases) {
        player.ClearLog();
        c.action();
        // Any walk or cloud a case started is finished here, so the next case begins with the
        // wizard idle.
        RunToEnd();
        EXPECT_EQ(player.Log(), c.log) << c.name;
    }
    sounds.SetEnabled(false);
    player.ClearLog();
    wizard.TurnLeft();
    EXPECT_TRUE(player.Log().isEmpty());
}

// A file written into the program folder as kortie.W01 is returned for the turn sound, although
// the built-in name is cased KORTIE.w01. Sounds without such a file fall back to the resource
// path, and a number with no sound gives an empty path.
TEST_F(WizardTest, SoundFilesInTheProgramFolderComeFirst)
{
    QFile f(noSoundFiles.filePath(QStringLiteral("kortie.W01")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(sounds.FileFor(SoundTurn), noSoundFiles.filePath(QStringLiteral("kortie.W01")));
    EXPECT_EQ(sounds.FileFor(SoundStep), QStringLiteral(":/sounds/KORTIE.w00"));
    EXPECT_TRUE(sounds.FileFor(7).isEmpty());
}

// DrawWizard changes the surface only when the wizard is visible, and at speed 9 only while
// waiting. drawnAt compares the result with an untouched copy of the plain background.
TEST_F(WizardTest, WizardIsDrawnWithHisPoseAndOnlyWhenVisible)
{
    gfx::tSurface blank(SceneWidth, SceneHeight, Palette(6));
    auto drawnAt = [&](int speed, bool visible, bool waiting) {
        gfx::tSurface s = blank;
        wizard.SetSpeed(speed);
        wizard.SetVisibleQuietly(visible);
        wizard.DrawWizard(s, waiting);
        return s.Image() != blank.Image();
    };
    EXPECT_TRUE(drawnAt(5, true, false));
    EXPECT_FALSE(drawnAt(5, false, false));
    EXPECT_FALSE(drawnAt(9, true, false));
    EXPECT_TRUE(drawnAt(9, true, true));

    // Walking east he is drawn at his sub-field offset, in walking poses.
    wizard.SetSpeed(5);
    wizard.SetVisibleQuietly(true);
    wizard.Step();
    wizard.SetFirstWizardPicture(ItemCode(FixtureBank, 0));  // plain pictures show the pose number
    gfx::tSurface s = blank;
    wizard.DrawWizard(s, false);
    // Offset 4.875 rounds to 5: the item starts at x = 5 on row 9.
    EXPECT_EQ(s.Pixel(4, 261), Palette(6));
    EXPECT_EQ(s.Pixel(5, 261), Palette(0));  // pose 2 is item 2 of the fixture bank: black
}
