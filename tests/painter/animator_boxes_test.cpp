/*
 * Checks the animator's number boxes against an animation plan. TypeIntoBox parses typed text into
 * the plan, clamps it and stores it. BoxText shows the stored value again. StepBox moves a value
 * by the arrow step, and BoxAcceptsKey and WrapFrame decide which keys a box takes and which
 * picture comes next.
 */
#include "painter/animator_boxes.h"

#include <gtest/gtest.h>

namespace kortie::painter {
namespace {

TEST(AnimatorBoxes, TypedTextIsClampedAndShownAgain)
{
    struct tCase {
        tAnimBox box;
        const char* typed;
        const char* shown;
    };
    // Each case types into a fresh default plan and compares what the box then shows. A 20-digit
    // number still ends at the upper bound of 99999, and text with no number shows an empty box.
    const tCase cases[] = {
        {tAnimBox::Time, "150000", "99999"},
        {tAnimBox::Time, "99999999999999999999", "99999"},
        {tAnimBox::Time, "0", "1"},
        {tAnimBox::Time, "abc", ""},
        {tAnimBox::Repetitions, "", ""},
        {tAnimBox::StartVisibility, "12", "9"},
        {tAnimBox::EndPhase, "100000", "99999"},
        {tAnimBox::PlaySteps, "-3", "-3"},
        {tAnimBox::PlaySteps, "-", "-"},
        {tAnimBox::PlaySteps, "", ""},
        {tAnimBox::PlaySteps, "-1", "-1"},
        {tAnimBox::StartX, "-200000", "-99999"},
        {tAnimBox::EndY, "x", ""},
    };
    for (const tCase& c : cases) {
        tAnimationPlan s;
        TypeIntoBox(s, c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(BoxText(s, c.box), QString::fromUtf8(c.shown)) << c.typed;
    }
    // The shown text hides how play steps are stored: a sign becomes the backward flag, so "-1"
    // keeps 1 step, and a lone "-" keeps -1 steps with the flag set.
    tAnimationPlan s;
    TypeIntoBox(s, tAnimBox::PlaySteps, QStringLiteral("-1"));
    EXPECT_EQ(s.playSteps, 1);
    EXPECT_EQ(s.playBackward, 1);
    TypeIntoBox(s, tAnimBox::PlaySteps, QStringLiteral("-"));
    EXPECT_EQ(s.playSteps, -1);
    EXPECT_EQ(s.playBackward, 1);
}

TEST(AnimatorBoxes, FieldUnitsStoreAndShowPixelsDividedByTheFieldSize)
{
    tAnimationPlan s;
    // With field units on, 3 fields are stored as 117 pixels, 39 to a field, and shown as 3 again.
    s.startXInFields = 1;
    TypeIntoBox(s, tAnimBox::StartX, QStringLiteral("3"));
    EXPECT_EQ(s.startX, 117);
    EXPECT_FALSE(s.Empty(EmptyStartX));
    EXPECT_EQ(BoxText(s, tAnimBox::StartX), QStringLiteral("3"));
    // In field units the y box's -5000 is clamped to -3448 fields of 29 pixels each.
    s.endYInFields = 1;
    TypeIntoBox(s, tAnimBox::EndY, QStringLiteral("-5000"));
    EXPECT_EQ(s.endY, -3448 * 29);
    // Emptying a coordinate keeps the stored value.
    TypeIntoBox(s, tAnimBox::StartX, QString());
    EXPECT_TRUE(s.Empty(EmptyStartX));
    EXPECT_EQ(s.startX, 117);
}

TEST(AnimatorBoxes, ArrowsRoundToTheStepAndStartFromTheDefault)
{
    tAnimationPlan s;
    // An empty time starts from 1000. After that the step is added and the result rounded down to
    // a multiple of 100: 1234+100=1334 gives 1300, and 1234−100=1134 gives 1100.
    StepBox(s, tAnimBox::Time, 1);
    EXPECT_EQ(s.time, 1000);
    s.time = 1234;
    StepBox(s, tAnimBox::Time, 1);
    EXPECT_EQ(s.time, 1300);
    s.time = 1234;
    StepBox(s, tAnimBox::Time, -1);
    EXPECT_EQ(s.time, 1100);
    // An empty visibility starts from 9 even when stepping down, and stepping up stays at 9, as
    // time 1 stays at 1 when stepped down.
    StepBox(s, tAnimBox::StartVisibility, -1);
    EXPECT_EQ(s.startVisibility, 9);
    StepBox(s, tAnimBox::StartVisibility, 1);
    EXPECT_EQ(s.startVisibility, 9);
    s.time = 1;
    StepBox(s, tAnimBox::Time, -1);
    EXPECT_EQ(s.time, 1);
}

TEST(AnimatorBoxes, KeysAndFrames)
{
    EXPECT_TRUE(BoxAcceptsKey(tAnimBox::Time, QLatin1Char('7'), 2));
    EXPECT_FALSE(BoxAcceptsKey(tAnimBox::Time, QLatin1Char('-'), 0));
    EXPECT_TRUE(BoxAcceptsKey(tAnimBox::PlaySteps, QLatin1Char('-'), 0));
    EXPECT_FALSE(BoxAcceptsKey(tAnimBox::StartX, QLatin1Char('-'), 1));
    EXPECT_FALSE(BoxAcceptsKey(tAnimBox::StartX, QLatin1Char('a'), 0));
    // Items 5 to 9: five pictures; past the last comes the first again.
    EXPECT_EQ(WrapFrame(4, 1, 5), 0);
    EXPECT_EQ(WrapFrame(0, -1, 5), 4);
    EXPECT_EQ(WrapFrame(2, 1, 5), 3);
}

}  // namespace
}  // namespace kortie::painter
