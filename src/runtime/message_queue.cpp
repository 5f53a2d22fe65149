/*
 * Keeps the run's posted input events in arrival order, a current event, and a wait state made of
 * a bit mask and a filter of allowed entries. Post either ends a wait outright, makes a waited-for
 * event current (dropping the backlog), or appends the event when there is room. TakeMatching and
 * TakeKeyPress pull the first passing event and discard everything queued before it. KeyCode,
 * ScanCode and CurrentChar read only the current event.
 */
#include "runtime/message_queue.h"

#include <algorithm>
#include <array>

namespace kortie::runtime {

namespace {

// Key element n (1..80) stands for the key code at index n − 1; the first match wins.
constexpr std::array<int, 80> KeyCodes = {
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,
    85,  86,  87,  88,  89,  90,  144, 145, 20,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  38,
    40,  37,  39,  45,  46,  36,  35,  34,  33,  32,  8,   27,  13,  19,  16,  17,  18,  112, 113, 114,
    115, 116, 117, 118, 119, 120, 121, 122, 123, 19,  32,  32,  32,  32,  32,  1,   4,   2,   32,  32,
};

// A key listed in the table is filtered as this base plus its key number; for example the code at
// index 0 passes only if the filter holds 201001.
constexpr int FirstKeyElement = 201000;

}  // namespace

int KeyNumberOfCode(int keyCode)
{
    // A linear search: a code listed more than once always maps to its lowest number; an unlisted
    // code gives 0.
    for (size_t i = 0; i < KeyCodes.size(); ++i) {
        if (KeyCodes[i] == keyCode)
            return int(i) + 1;
    }
    return 0;
}

int KeyCodeOfNumber(int n)
{
    // Any n outside 1..80 gives 0.
    return n >= 1 && n <= int(KeyCodes.size()) ? KeyCodes[size_t(n - 1)] : 0;
}

bool IsSpecialKey(int keyCode)
{
    return keyCode == 1 || keyCode == 2 || keyCode == 4 || (keyCode >= 33 && keyCode <= 40) || keyCode == 45 ||
           keyCode == 46 || (keyCode >= 112 && keyCode <= 123);
}

bool tMessageQueue::PassesFilter(uint8_t kind, int32_t value) const
{
    // Events with no kind, kinds from EventTimer up, or any event while the filter is empty always
    // pass.
    if (kind == EventNone || kind >= EventTimer || mFilter.empty())
        return true;
    // A character event is matched by its low byte; any other by its low 16 bits, replaced by its
    // key element when the table lists it.
    int entry = value & 0xFF;
    if (kind != EventCharacter) {
        const int code = value & 0xFFFF;
        const int n = KeyNumberOfCode(code);
        entry = n ? FirstKeyElement + n : code;
    }
    return std::find(mFilter.begin(), mFilter.end(), entry) != mFilter.end();
}

bool tMessageQueue::IsKeyPress(const tEvent& e) const
{
    return e.kind == EventCharacter || (e.kind == EventPressed && IsSpecialKey(e.value & 0xFFFF));
}

void tMessageQueue::MakeCurrent(const tEvent& e, bool asKeyPress)
{
    mCurrent = e;
    mCharRead = asKeyPress;
    mCurrentChar = asKeyPress && e.kind == EventCharacter ? uint8_t(e.value & 0xFF) : 0;
}

void tMessageQueue::EndWait()
{
    mWaitMask = 0;
    mFilter.clear();
}

bool tMessageQueue::Post(uint8_t kind, int32_t value)
{
    const tEvent e{kind, value};
    // A wait for any key press ends here without the event becoming current or being queued.
    if ((mWaitMask & WaitAnyKeyPress) && IsKeyPress(e) && PassesFilter(kind, value)) {
        EndWait();
        return true;
    }
    if ((mWaitMask & WaitTimeout) && kind == EventTimeout) {
        EndWait();
        return true;
    }
    // Kinds 1..15 are tested against their bit in the wait mask; a match becomes current and
    // discards the queued backlog.
    if (kind >= 1 && kind <= 15 && (mWaitMask & (1u << kind)) && PassesFilter(kind, value)) {
        MakeCurrent(e, false);
        mQueue.clear();
        EndWait();
        return true;
    }
    // Only when the wait is exactly WaitKeyPress does a special key end it directly.
    if (mWaitMask == WaitKeyPress && kind == EventPressed && IsSpecialKey(value & 0xFFFF)) {
        MakeCurrent(e, true);
        mQueue.clear();
        EndWait();
        return true;
    }
    // A negative capacity means no limit; a full queue refuses the event and returns false.
    if (mCapacity >= 0 && int(mQueue.size()) >= mCapacity)
        return false;
    mQueue.push_back(e);
    // After queuing, a key-press wait can be met by any queued key press, not only the new one.
    if ((mWaitMask & WaitKeyPress) && TakeKeyPress())
        EndWait();
    return true;
}

bool tMessageQueue::TakeMatching(uint16_t mask)
{
    mCharRead = false;
    mCurrentChar = 0;
    for (size_t i = 0; i < mQueue.size(); ++i) {
        const tEvent e = mQueue[i];
        if (e.kind <= 15 && (mask & (1u << e.kind)) && PassesFilter(e.kind, e.value)) {
            // The taken event and everything before it leave the queue: with [A, B, C] and B
            // matching, [C] remains.
            mQueue.erase(mQueue.begin(), mQueue.begin() + qsizetype(i) + 1);
            MakeCurrent(e, false);
            return true;
        }
    }
    // With no match the current event is cleared, but the queue is left as it was.
    mCurrent = {};
    return false;
}

bool tMessageQueue::TakeKeyPress()
{
    for (size_t i = 0; i < mQueue.size(); ++i) {
        const tEvent e = mQueue[i];
        if (IsKeyPress(e) && PassesFilter(e.kind, e.value)) {
            mQueue.erase(mQueue.begin(), mQueue.begin() + qsizetype(i) + 1);
            MakeCurrent(e, true);
            return true;
        }
    }
    // A special key that is current but was not yet taken as a key press counts; once
    // taken it never counts again, or every later read would find the same key.
    if (!mCharRead && mCurrent.kind == EventPressed && IsSpecialKey(mCurrent.value & 0xFFFF)) {
        MakeCurrent(mCurrent, true);
        return true;
    }
    mCurrent = {};
    mCharRead = false;
    mCurrentChar = 0;
    return false;
}

void tMessageQueue::Clear()
{
    mQueue.clear();
    mCurrent = {};
    mCharRead = false;
    mCurrentChar = 0;
}

int tMessageQueue::KeyCode() const
{
    // The value holds the key code in its low 16 bits and the scan code in its high 16 bits.
    return mCurrent.kind == EventPressed || mCurrent.kind == EventReleased ? mCurrent.value & 0xFFFF : 0;
}

int tMessageQueue::ScanCode() const
{
    return mCurrent.kind == EventPressed || mCurrent.kind == EventReleased ? (mCurrent.value >> 16) & 0xFFFF : 0;
}

int tMessageQueue::CurrentChar() const
{
    if (mCurrent.kind == EventCharacter)
        return mCurrent.value & 0xFF;
    return mCharRead ? mCurrentChar : 0;
}

}  // namespace kortie::runtime
