// The run mode: scopes give the mode back however they end, and a measure inside a
// described statement goes on describing.
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tMeasureScope;
using runtime::tModeScope;
using runtime::tRunMode;

// A measure scope with a describing scope nested inside it is left by an exception; the context
// must return to Executing and get back positionInPixels and the error code 7 that were set before
// the scopes, so both scopes restore the state they saved when they are unwound.
TEST(RunMode, ScopesGiveTheModeBackWhenAnErrorLeavesThem)
{
    tRunFixture run(QStringLiteral("step"));
    runtime::tRunContext& ctx = run.Started();
    ctx.positionInPixels = false;
    ctx.errors.code = 7;
    try {
        tMeasureScope measuring(ctx);
        EXPECT_EQ(ctx.Mode(), tRunMode::Measuring);
        EXPECT_FALSE(ctx.evaluating);
        ctx.positionInPixels = true;
        ctx.errors.code = 9;
        tModeScope describing(ctx, tRunMode::Describing);
        EXPECT_TRUE(ctx.checking);
        throw tError(tErrorKind::Syntax, 0);
    } catch (const tError&) {
    }
    EXPECT_EQ(ctx.Mode(), tRunMode::Executing);
    EXPECT_TRUE(ctx.evaluating);
    EXPECT_FALSE(ctx.checking);
    EXPECT_FALSE(ctx.positionInPixels);
    EXPECT_EQ(ctx.errors.code, 7);
}

// A measure scope nested in describing turns evaluating off but leaves the mode Describing and
// checking on; once it closes, the outer describing mode is still in force.
TEST(RunMode, AMeasureInsideDescribingKeepsDescribing)
{
    tRunFixture run(QStringLiteral("step"));
    runtime::tRunContext& ctx = run.Started();
    tModeScope describing(ctx, tRunMode::Describing);
    {
        tMeasureScope measuring(ctx);
        EXPECT_EQ(ctx.Mode(), tRunMode::Describing);
        EXPECT_TRUE(ctx.checking);
        EXPECT_FALSE(ctx.evaluating);
    }
    EXPECT_EQ(ctx.Mode(), tRunMode::Describing);
}

}  // namespace
}  // namespace kortie::test
