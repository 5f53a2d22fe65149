// The event queue of a run: which event a reading statement takes, what a wait lets
// through, and how the key filter and the key table decide.
#include "runtime/message_queue.h"

#include <gtest/gtest.h>

namespace kortie::runtime {
namespace {

constexpr int KeyA = 65, KeyLeft = 37, KeyShift = 16;

TEST(MessageQueue, ReadingWithoutWaitingFindsNothingInAnEmptyQueue)
{
    tMessageQueue q;
    EXPECT_FALSE(q.TakeKeyPress());
    EXPECT_EQ(q.Current().kind, EventNone);
    EXPECT_FALSE(q.TakeMatching(WaitPressed | WaitCharacter));
    EXPECT_EQ(q.Current().kind, EventNone);
}

TEST(MessageQueue, TakingAReleaseDiscardsThePressesBeforeIt)
{
    tMessageQueue q;
    q.Post(EventPressed, KeyA);
    q.Post(EventReleased, KeyA);
    q.Post(EventPressed, KeyA);
    q.Post(EventReleased, KeyA);
    ASSERT_TRUE(q.TakeMatching(WaitReleased));
    EXPECT_EQ(q.Current(), (tEvent{EventReleased, KeyA}));
    EXPECT_EQ(q.Count(), 2);  // the second press and release are still queued
    EXPECT_EQ(q.KeyCode(), KeyA);
}

TEST(MessageQueue, AKeyPressIsACharacterOrASpecialKey)
{
    tMessageQueue q;
    q.Post(EventPressed, KeyShift);  // not special: no key press
    q.Post(EventPressed, KeyA);      // a letter counts only by its character
    q.Post(EventCharacter, 'a');
    ASSERT_TRUE(q.TakeKeyPress());
    EXPECT_TRUE(q.CharRead());
    EXPECT_EQ(q.CurrentChar(), 'a');
    q.Post(EventPressed, KeyLeft | (75 << 16));
    ASSERT_TRUE(q.TakeKeyPress());
    EXPECT_EQ(q.CurrentChar(), 0);
    EXPECT_EQ(q.KeyCode(), KeyLeft);
    EXPECT_EQ(q.ScanCode(), 75);
}

TEST(MessageQueue, ASpecialKeyTakenOnceIsNotTakenAgain)
{
    tMessageQueue q;
    q.Post(EventPressed, KeyLeft);
    ASSERT_TRUE(q.TakeMatching(WaitPressed));  // current, but not taken as a key press
    EXPECT_TRUE(q.TakeKeyPress());             // so it counts once
    EXPECT_FALSE(q.TakeKeyPress());            // and not again
    EXPECT_EQ(q.Current().kind, EventNone);
}

TEST(MessageQueue, AWaitedEventBecomesCurrentAndEndsTheWait)
{
    tMessageQueue q;
    q.Post(EventPressed, KeyA);
    q.SetWaitMask(WaitCharacter);
    q.Post(EventPressed, 66);  // not awaited: queued
    EXPECT_TRUE(q.Waiting());
    q.Post(EventCharacter, 'b');
    EXPECT_FALSE(q.Waiting());
    EXPECT_EQ(q.Current(), (tEvent{EventCharacter, 'b'}));
    EXPECT_TRUE(q.IsEmpty());  // the queue before it is discarded
}

TEST(MessageQueue, WaitsForTimeAndAnyKey)
{
    tMessageQueue q;
    q.SetWaitMask(WaitTimeout);  // a wait of −500 ms: keys do not end it
    q.Post(EventCharacter, 'x');
    EXPECT_TRUE(q.Waiting());
    q.Post(EventTimeout, -1);
    EXPECT_FALSE(q.Waiting());

    q.SetWaitMask(WaitTimeout | WaitAnyKeyPress);  // 500 ms: the first key press ends it
    const int before = q.Count();
    q.Post(EventCharacter, 'y');
    EXPECT_FALSE(q.Waiting());
    EXPECT_EQ(q.Count(), before);  // that key press is not queued
}

TEST(MessageQueue, TheKeyFilterDecidesWhichKeysCount)
{
    tMessageQueue q;
    q.SetWaitMask(WaitPressed);
    q.SetFilter({201000 + KeyNumberOfCode(KeyLeft)});
    q.Post(EventPressed, KeyA);
    EXPECT_TRUE(q.Waiting());
    q.Post(EventPressed, KeyLeft);
    EXPECT_FALSE(q.Waiting());
    EXPECT_EQ(q.KeyCode(), KeyLeft);

    q.SetFilter({'A', 'B'});
    EXPECT_TRUE(q.PassesFilter(EventCharacter, 'B'));
    EXPECT_FALSE(q.PassesFilter(EventCharacter, 'C'));
    EXPECT_TRUE(q.PassesFilter(EventTimer, 3));
}

TEST(MessageQueue, KeyTableFirstMatchWinsAndTheMouseHasItsKeys)
{
    const struct {
        int code, number;
    } cases[] = {{65, 1}, {90, 26}, {48, 30}, {53, 35}, {19, 54}, {32, 50}, {1, 76}, {4, 77}, {2, 78}, {112, 58}, {7, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyNumberOfCode(c.code), c.number) << c.code;
    EXPECT_EQ(KeyCodeOfNumber(70), 19);
    EXPECT_EQ(KeyCodeOfNumber(81), 0);
}

TEST(MessageQueue, AFullQueueDropsTheEvent)
{
    tMessageQueue q(2);
    EXPECT_TRUE(q.Post(EventCharacter, 'a'));
    EXPECT_TRUE(q.Post(EventCharacter, 'b'));
    EXPECT_FALSE(q.Post(EventCharacter, 'c'));
    EXPECT_EQ(q.Count(), 2);
}

}  // namespace
}  // namespace kortie::runtime
