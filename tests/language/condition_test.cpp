/*
 * Checks two parts of running a program: when a value counts as a condition that holds at a given
 * moment, and how the run stacks refuse one entry past their limits. Numbers hold when non-zero. A
 * time or date holds when its leading parts, as many as it was built with, equal those of the
 * moment. Each overflowing push throws tError, and the error records its code or carries its exact
 * message.
 */
#include "base/error.h"
#include "language/condition.h"
#include "language/operators.h"
#include "language/run_stacks.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::language;

TEST(Condition, TimesAndDatesHoldToTheirPrecision)
{
    // The moment has every part set down to the millisecond, so each precision can be matched and
    // then missed by one unit.
    const QDateTime now(QDate(2024, 5, 17), QTime(14, 30, 15, 250));
    tRunErrors e;
    // The parts argument says how many leading components count: 1 compares the hour only, 4 goes
    // down to the millisecond.
    auto time = [&](double h, double m, double s, double ms, int parts) { return TimeValue(h, m, s, ms, parts, e); };
    auto date = [&](double y, double mo, double d, int parts) { return DateValue(y, mo, d, parts, e); };
    const struct {
        const char* name;
        tValue value;
        bool holds;
    } cases[] = {
        {"zero", tValue::Integer(0), false},
        {"two", tValue::Integer(2), true},
        {"a negative real", tValue::Real(-0.5), true},
        {"the hour", time(14, 0, 0, 0, 1), true},
        {"another hour", time(15, 0, 0, 0, 1), false},
        {"hour and minute", time(14, 30, 0, 0, 2), true},
        {"the next minute", time(14, 31, 0, 0, 2), false},
        {"to the second", time(14, 30, 15, 0, 3), true},
        {"to the millisecond", time(14, 30, 15, 250, 4), true},
        {"a millisecond later", time(14, 30, 15, 251, 4), false},
        {"the year", date(2024, 1, 1, 1), true},
        {"last year", date(2023, 1, 1, 1), false},
        {"the month", date(2024, 5, 1, 2), true},
        {"another month", date(2024, 6, 1, 2), false},
        {"the day", date(2024, 5, 17, 3), true},
        {"tomorrow", date(2024, 5, 18, 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConditionHolds(c.value, now, e), c.holds) << c.name;

    tRunErrors errors;
    // A negative minute count cannot be judged: it throws and sets RunErrorImpossibleMath in the
    // errors passed in.
    EXPECT_THROW(ConditionHolds({-5, ValueMinutes, {}}, now, errors), tError);
    EXPECT_EQ(errors.code, RunErrorImpossibleMath);
}

TEST(RunStacks, LimitsRaiseTheirMessages)
{
    tRunStacks stacks;
    tRunErrors errors;
    for (int i = 0; i < MaxOpenBlocks; ++i)
        stacks.blocks.Push({}, errors);
    try {
        stacks.blocks.Push({}, errors);
        ADD_FAILURE() << "block 1001 accepted";
    } catch (const tError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Za dużo zagnieżdżonych bloków poleceń."));
    }
    // The refused push leaves the depth at the limit.
    EXPECT_EQ(stacks.blocks.Depth(), MaxOpenBlocks);

    for (int i = 0; i < MaxNestedSwitches; ++i)
        stacks.switches.Push({i, 0}, errors);
    EXPECT_THROW(stacks.switches.Push({}, errors), tError);
    EXPECT_EQ(errors.code, RunErrorNestedSwitch);

    for (int i = 0; i < MaxHelperCalls; ++i)
        stacks.helpers.Push({}, errors);
    try {
        stacks.helpers.Push({}, errors);
        ADD_FAILURE() << "helper call 2501 accepted";
    } catch (const tError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Dozwolona liczba pomocników Kortiego została przekroczona."));
    }
}
