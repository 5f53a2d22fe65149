// Keys reaching a running program: reading statements that wait or do not, the current
// event in conditions and terms, keys held down, timed waits that keys end or not.
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tRunStatus;
using Key = runtime::tScriptedKey;

int Drawer(tRunFixture& run, int number)
{
    language::tRunErrors errors;
    language::tVariableRef ref;
    ref.number = number;
    return int(run.engine->Context().drawers.Read(ref, errors).number);
}

Key Stroke(int64_t at, int code)
{
    Key k;
    k.atMs = at;
    k.action = Key::tAction::Stroke;
    k.code = code;
    return k;
}

Key Typed(int64_t at, int character)
{
    Key k;
    k.atMs = at;
    k.action = Key::tAction::Character;
    k.code = character;
    return k;
}

TEST(Input, ReadingWaitsForAKeyAndTheConditionsSeeIt)
{
    // Right (39) twice, then Up (38): the loop counts the rights and stops at up.
    tRunFixture run(QStringLiteral("speed infinity nl 00 begin readkey nl drawer.int#1 inc 1 nl "
                                   "if key#43 drawer.int#2 inc 1 nl if key#40 break nl end nl "
                                   "drawer.int#3 assign tonumber anykey"));
    run.host.SetKeys({Stroke(100, 39), Stroke(250, 39), Stroke(400, 38)});
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 3);
    EXPECT_EQ(Drawer(run, 2), 2);
    EXPECT_EQ(Drawer(run, 3), 40);  // Up is key 40 of the key table
    EXPECT_EQ(run.host.NowMs(), 400);
}

TEST(Input, PeekingNeverWaitsAndClearingForgetsTheKeys)
{
    tRunFixture run(QStringLiteral("peekkey nl drawer.int#1 assign tonumber anykey nl wait 500 nl "
                                   "clearkeys nl peekkey nl drawer.int#2 assign tonumber anykey nl "
                                   "wait 500 nl peekkey nl drawer.int#3 assign tonumber anykey"));
    run.host.SetKeys({Stroke(100, 37), Stroke(700, 37)});
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 0);   // nothing yet
    EXPECT_EQ(Drawer(run, 2), 0);   // the key at 100 ms was cleared
    EXPECT_EQ(Drawer(run, 3), 42);  // Left
}

TEST(Input, CharactersAndTheirCodes)
{
    tRunFixture run(QStringLiteral("readkey inputchar nl drawer.int#1 assign charcode nl "
                                   "if inputchar 97 drawer.int#2 assign 1"));
    run.host.SetKeys({Stroke(50, 37), Typed(60, 'a')});
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 'a');
    EXPECT_EQ(Drawer(run, 2), 1);
}

TEST(Input, TimedWaitsEndByTimeAndByKeys)
{
    // 500 ms that a key ends; −500 ms that only the time ends.
    tRunFixture keys(QStringLiteral("waitkey 500 nl drawer.int#1 assign 1"));
    keys.host.SetKeys({Stroke(60, 65), Stroke(120, 37)});  // a letter types nothing; Left is a key press
    ASSERT_EQ(keys.Run().status, tRunStatus::Normal);
    EXPECT_EQ(keys.host.NowMs(), 120);

    tRunFixture time(QStringLiteral("waitkey neg 500 nl drawer.int#1 assign 1"));
    time.host.SetKeys({Stroke(120, 65)});
    ASSERT_EQ(time.Run().status, tRunStatus::Normal);
    EXPECT_EQ(time.host.NowMs(), 500);

    tRunFixture read(QStringLiteral("readkey 300 nl drawer.int#1 assign tonumber anykey"));
    ASSERT_EQ(read.Run().status, tRunStatus::Normal);  // no key: the timeout ends the read
    EXPECT_EQ(read.host.NowMs(), 300);
    EXPECT_EQ(Drawer(read, 1), 0);
}

TEST(Input, KeysHeldDownAndTheNumericKeypad)
{
    tRunFixture run(QStringLiteral("wait 100 nl if pressed key#1 drawer.int#1 assign 1 nl "
                                   "wait 100 nl if pressed key#1 drawer.int#2 assign 1 nl "
                                   "clearkeys readkey anykey nl drawer.int#3 assign tonumber anykey"));
    Key press;
    press.atMs = 50;
    press.action = Key::tAction::Press;
    press.code = 65;
    Key release = press;
    release.atMs = 150;
    release.action = Key::tAction::Release;
    run.host.SetKeys({press, release, Stroke(250, 101)});  // keypad 5
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 1);
    EXPECT_EQ(Drawer(run, 2), 0);
    EXPECT_EQ(Drawer(run, 3), 35);  // the main keyboard's 5
}

TEST(Input, ToggleKeysAreAskedForTheirLightNotForTheEvent)
{
    // Caps Lock struck once turns its light on, twice off again; Num Lock stays off.
    tRunFixture run(QStringLiteral("wait 100 nl if key#29 drawer.int#1 assign 1 nl if key#27 drawer.int#2 assign 1 nl "
                                   "wait 100 nl if key#29 drawer.int#3 assign 1"));
    run.host.SetKeys({Stroke(50, 20), Stroke(150, 20)});
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 1);
    EXPECT_EQ(Drawer(run, 2), 0);
    EXPECT_EQ(Drawer(run, 3), 0);
}

TEST(Input, AClickIsAButtonKeyWithItsPoint)
{
    tRunFixture run(QStringLiteral("speed infinity nl readkey mouseleft nl drawer.int#1 assign tonumber mouseany nl "
                                   "item:0:12 fieldx mousex mouseleft fieldy mousey mouseleft"));
    Key click;
    click.atMs = 300;
    click.action = Key::tAction::Click;
    click.point = QPointF(200, 100);
    run.host.SetKeys({click});
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 76);
    EXPECT_EQ(run.engine->Context().scene.Field(5, 3), 12);  // the field under the click
}

TEST(Input, TheStopwatchRunsStopsAndIsSet)
{
    tRunFixture run(QStringLiteral("pressed pressed stopwatch nl wait 1500 nl drawer.int#1 assign stopwatch 0 nl "
                                   "stopwatch nl wait 1000 nl drawer.int#2 assign stopwatch 0 nl "
                                   "if pressed stopwatch drawer.int#3 assign 1 nl "
                                   "stopwatch assign 2 timesep 0 nl drawer.int#4 assign stopwatch 1 nl "
                                   "stopwatch nl wait 250 nl drawer.int#5 assign stopwatch 4"));
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 1500);  // running
    EXPECT_EQ(Drawer(run, 2), 1500);  // stopped, so the second wait adds nothing
    EXPECT_EQ(Drawer(run, 3), 0);
    EXPECT_EQ(Drawer(run, 4), 2);     // set to two hours
    EXPECT_EQ(Drawer(run, 5), 250);   // started again: its milliseconds
}

TEST(Input, TheProgramMovesThePointer)
{
    tRunFixture run(QStringLiteral("pointer pixelxy 100 , 50 nl drawer.int#1 assign mousex nl "
                                   "drawer.int#2 assign mousey nl pointer fieldxy 3 , 2 nl drawer.int#3 assign mousex"));
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(run, 1), 100);
    EXPECT_EQ(Drawer(run, 2), 50);
    EXPECT_EQ(Drawer(run, 3), 3 * 39);
}

TEST(Input, NamedTimersPostTheirEventsInTime)
{
    tRunFixture run(QStringLiteral("wait \"tik\" , 300 nl wait \"tak\" , 100 nl "
                                   "readkey \"T\" nl drawer.str#1 assign event nl "
                                   "readkey \"T\" nl drawer.str#2 assign event nl "
                                   "readkey \"T\" 1000 nl drawer.str#3 assign event"));
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    language::tRunErrors errors;
    language::tVariableRef ref;
    ref.type = language::tSymbolType::String;
    const auto text = [&](int number) {
        ref.number = number;
        return run.engine->Context().drawers.ReadString(ref, errors);
    };
    EXPECT_EQ(text(1), QByteArray("tak"));  // the shorter timer first
    EXPECT_EQ(text(2), QByteArray("tik"));
    EXPECT_EQ(text(3), QByteArray());       // no timer left: the read timed out
    EXPECT_EQ(run.host.NowMs(), 1300);
}

TEST(Input, APacedWaitKeepsASteadyBeat)
{
    // Each pass marks the start, takes 480 ms for its step, then waits out the rest of
    // 1000 ms: three passes take exactly three seconds.
    tRunFixture run(QStringLiteral("3 begin wait stopwatch nl step nl wait 1000 end"));
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_EQ(run.host.NowMs(), 3000);
    EXPECT_EQ(run.engine->Context().scene.wizardX - 1, 3);

    tRunFixture unpaced(QStringLiteral("3 begin step nl wait 1000 end"));
    ASSERT_EQ(unpaced.Run().status, tRunStatus::Normal);
    EXPECT_EQ(unpaced.host.NowMs(), 3 * 1480);
}

TEST(Input, JoysticksOneAndTwo)
{
    // No joystick on a test machine: (−1, −1). Any number but 1 and 2 is a wrong parameter.
    tRunFixture none(QStringLiteral("drawer.int#1 assign objpixelx joystick 2"));
    ASSERT_EQ(none.Run().status, tRunStatus::Normal);
    EXPECT_EQ(Drawer(none, 1), -1);

    tRunFixture wrong(QStringLiteral("step nl drawer.int#1 assign objpixelx joystick 3"));
    EXPECT_EQ(wrong.Run().message, QStringLiteral("Błędny parametr."));
    EXPECT_EQ(wrong.engine->Outcome().element, 5);  // the joystick element
}

TEST(Input, AReadThatNoKeyEndsBlocksAHeadlessRun)
{
    tRunFixture run(QStringLiteral("readkey nl step"));
    EXPECT_EQ(run.Run().status, tRunStatus::Blocked);
    EXPECT_EQ(run.engine->Context().scene.wizardX, 1);
}

}  // namespace
}  // namespace kortie::test
