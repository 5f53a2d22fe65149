// The run-time readers of numbers, terms and strings, read the way a running program reads
// them: values of the wizard and the scene, random numbers, times and dates from the
// calendar, strings, and the measuring rule (a term only measured moves the cursor as
// reading it would, and draws no random number).
#include "base/cp1250.h"
#include "runtime/readers.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using namespace runtime;
using language::tValue;

// One expected reading: the number EvaluateNumber must give and the kind it must report, compared
// exactly, e.g. "2024 datesep 5" must give 45413 with kind 10.
struct tTermCase {
    const char* expression;
    double value;
    int kind;
};

// Each case runs in its own started fixture, so the wizard, the scene and the calendar begin the
// same way for every expression and nothing carries over from the case before.
TEST(Readers, TermsOfTheWizardTheSceneAndTheCalendar)
{
    // The calendar stands at 2000-01-01 12:00; the wizard at column 0, row 9, facing east.
    const tTermCase cases[] = {
        {"wizardx", 0, 0},
        {"wizardy", 9, 0},
        {"direction", 1, 0},
        {"direction wizardx", 1, 0},
        {"tonumber speed", 5, 0},
        {"tonumber direction", 151, 0},  // nothing before the edge
        {"distance wizard anyitem", 14, 0},
        {"distance fieldxy 3 , 4 fieldxy 0 , 0", 5, 15},
        {"distance 1 pixelxy 30 , 40 pixelxy 0 , 0", 50, 15},
        {"objfieldx wizard + objpixely wizard", 0 + 261, 0},
        {"realfunc wizard", 1 + 2 + 0 + 0 + (9 << 9), 0},
        {"date 1", 2000, 0},
        {"date 4", 7, 0},  // 1 January 2000 was a Saturday
        {"time 1", 12, 0},
        {"datetime , \"H\"", 12, 0},
        {"2024 datesep 5", 45413, 10},
        {"12 timesep 30", 45000000, 5},
        {"12 timesep 30 timesep 15", 45015000, 6},
        {"1 timesep 2 timesep 3 timesep 4", 3723004, 7},
        {"2000 datesep 2 datesep 3", 36559, 11},
        {"2000 datesep 2 datesep 3 timesep 12 timesep 30", 36559 + 12.5 / 24, 16},
        {"2000 datesep 13", 36892, 10},  // month 13 rolls into the next year
        {"tonumber pixelxy 99999999999 , 5", 151, 0},
        // a colour's value, its numbers taken with it
        {"tonumber colour 4", 0x01000004, 0},
        {"tonumber colour", 0x0100000F, 0},
        {"tonumber colour neg 3", -3, 0},
        {"tonumber bgcolour 2", 0x01000002, 0},
        {"tonumber truecolour 65280", 65280, 0},
        {"tonumber rgbcolour 255 , 128 , 1", 0x0180FF, 0},
        {"tonumber lit\"C4\"", 0x01000004, 0},
        {"tonumber lit\"r1,2,3\"", 0x030201, 0},
        {"tonumber colour 4 + 1", 0x01000005, 0},
        {"todatetime , \"H\" 36", 1.5, 16},
        {"strlen \"Ala ma kota\"", 11, 0},
        {"strpos ( \"a\" , \"Ala ma kota\" , 1 , 2 )", 6, 0},
        {"ord \"A\"", 65, 0},
        {"escexit", 1, 0},
        {"errorno", 0, 0},
        {"power ( 2 , 10 )", 1024, 0},
        {"inverse cos real\"-0.5\"", 2.0943951023931957, 15},
        {"realfunc 4 real\"2.5\"", 2, 16},  // halves go to the even neighbour
    };
    for (const tTermCase& c : cases) {
        tRunFixture run(QString::fromUtf8(c.expression));
        tRunContext& ctx = run.Started();
        // Reading is done in the default run mode, so random numbers and helpers behave as they
        // would in a running program.
        const tValue v = EvaluateNumber(ctx, false);
        EXPECT_DOUBLE_EQ(v.number, c.value) << c.expression;
        EXPECT_EQ(v.kind, c.kind) << c.expression;
        // The cursor must stand at the program's count, so the whole expression was read and not
        // only a prefix that happens to give the right value.
        EXPECT_EQ(ctx.pos, run.program.Count()) << c.expression;
    }
}

TEST(Readers, RandomNumbersCoverTheWholeRangeAskedFor)
{
    // One fixture is used for all draws; resetting pos to 0 reads the same term again, and each
    // read takes the next number from the host's generator.
    tRunFixture run(QStringLiteral("random 100000"));
    tRunContext& ctx = run.Started();
    double highest = 0;
    for (int i = 0; i < 2000; ++i) {
        ctx.pos = 0;
        const tValue v = EvaluateNumber(ctx, false);
        ASSERT_GE(v.number, 0);
        ASSERT_LT(v.number, 100000);
        highest = std::max(highest, v.number);
    }
    // All 2000 draws are below 100000, so the chance that none passes 65535 by luck is about
    // 0.65535 to the power 2000, which is negligible.
    EXPECT_GT(highest, 65535);  // no longer cut short at 65534

    // Bounds are inclusive on both sides (GE and LE below): "random 6" must stay within 0..5 and
    // "random 3 interval 1" within 1..3.
    const struct {
        const char* expression;
        double low, high;
        int kind;
    } ranges[] = {
        {"random 6", 0, 5, 0},
        {"random 3 interval 1", 1, 3, 0},
        {"random ( neg 2 interval 2 )", -2, 2, 0},
        {"random", 0, 0.999999999, 15},
    };
    for (const auto& r : ranges) {
        tRunFixture one(QString::fromUtf8(r.expression));
        tRunContext& c = one.Started();
        // Each range is drawn 200 times from one fixture, with pos put back to 0 before each read.
        for (int i = 0; i < 200; ++i) {
            c.pos = 0;
            const tValue v = EvaluateNumber(c, false);
            ASSERT_GE(v.number, r.low) << r.expression;
            ASSERT_LE(v.number, r.high) << r.expression;
            ASSERT_EQ(v.kind, r.kind) << r.expression;
        }
    }
}

// Each expression contains something that would draw a number, call a helper, index a drawer or
// compare strings if it were executed; measuring must skip the effect yet still move the cursor
// past it.
TEST(Readers, MeasuringMovesTheCursorAndDrawsNothing)
{
    const char* expressions[] = {
        "random ( 1 interval 6 ) + 2 * sin 3",
        "\"a\" + \"b\" = \"ab\"",
        "drawer.int#121 [ 2 , 3 ] + 1",
        "helpervalue 4 ( basket.int#1 assign 2 ) + 1",
        "distance fieldxy 3 , 4 pixelxy 1 , 1",
    };
    for (const char* e : expressions) {
        tRunFixture run(QString::fromUtf8(e));
        tRunContext& ctx = run.Started();
        // The comparison assumes the host's generator starts from the same seed as this reference;
        // if both give the same next number, measuring drew nothing from the host.
        tSeededRandom reference(1);
        // The mode is switched after Started and before reading, so only the reading itself is
        // measured.
        ctx.SetMode(runtime::tRunMode::Measuring);
        EvaluateNumber(ctx, false);
        // The end is saved before Next32 is called on the host below, which does not move the
        // cursor but keeps the checks apart.
        const int measuredEnd = ctx.pos;
        EXPECT_EQ(run.host.Random().Next32(), reference.Next32()) << e << ": measuring drew a number";
        EXPECT_EQ(measuredEnd, run.program.Count()) << e;
        // The helper stack must be empty once measuring returns, even though the expression asks
        // for a helper value.
        EXPECT_TRUE(ctx.stacks.helpers.Empty()) << e << ": measuring called a helper";
    }
}

TEST(Readers, StringsConcatenateIndexAndConvert)
{
    const struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"\"Ala\" \" ma\" + \" kota\"", "Ala ma kota"},
        {"\"Kortie\" [ 1 , 6 interval 5 ]", "Kei"},
        {"tostring ( 7 / 2 )", "3"},
        {"tostring real\"1.5\"", "1.5"},
        {"upper \"zażółć\"", "ZAŻÓŁĆ"},
        {"chr 65 lower \"B\"", "Ab"},
    };
    for (const auto& c : cases) {
        tRunFixture run(QString::fromUtf8(c.expression));
        tRunContext& ctx = run.Started();
        // ReadString returns an empty optional on failure, so presence is asserted before the
        // value is dereferenced.
        const std::optional<QByteArray> s = ReadString(ctx);
        ASSERT_TRUE(s.has_value()) << c.expression;
        // The bytes read are in CP1250; converting them back lets the Polish letters in "zażółć"
        // be compared with a UTF-8 literal.
        EXPECT_EQ(FromCp1250(*s), QString::fromUtf8(c.text)) << c.expression;
        EXPECT_EQ(ctx.pos, run.program.Count()) << c.expression;
    }
}

}  // namespace
}  // namespace kortie::test
