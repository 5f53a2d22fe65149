// The events of a run: key presses and releases, typed characters, expired timers and the
// end of a timed wait, queued in order, and the one current event that the program's event
// terms read. A wait state says which events end a reading statement that waits; an event
// it is waiting for becomes current at once and ends the wait instead of being queued. A
// key filter limits which keys and characters count. Nothing here waits: the run driver
// lets the application live until the wait state is clear.
#pragma once

#include "language/element_codes.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <vector>

namespace kortie::runtime {

enum tEventKind : uint8_t {
    EventNone = 0,
    EventPressed = 1,    // D: a key or mouse button pressed; value: key code | scan code << 16
    EventReleased = 2,   // U
    EventCharacter = 3,  // C: a character typed; value: its code 0..255
    EventTimer = 4,      // T: a named timer expired; value: the timer's id
    EventTimeout = 6,    // the timeout of a wait expired; value −1
};

struct tEvent {
    uint8_t kind = EventNone;
    int32_t value = 0;
    bool operator==(const tEvent&) const = default;
};

// Bits of the wait state.
enum : uint16_t {
    WaitPressed = 1 << 1,
    WaitReleased = 1 << 2,
    WaitCharacter = 1 << 3,
    WaitTimer = 1 << 4,
    WaitKeyPress = 32,       // a character or a special key
    WaitAnyKeyPress = 128,   // ends on any key press, which is not queued
    WaitTimeout = 256,       // ends when the wait's timeout expires
};

// The key element (1..80 of the key bank) of a key code, or 0 when none stands for it.
int KeyNumberOfCode(int keyCode);
// The key code that key element n (1..80) stands for, or 0.
int KeyCodeOfNumber(int n);
// Keys that count as a key press when they produce no character: mouse buttons, the
// cursor and paging keys, Insert, Delete and F1..F12.
bool IsSpecialKey(int keyCode);

class tMessageQueue {
public:
    // −1: no limit on the number of queued events.
    explicit tMessageQueue(int capacity = -1) : mCapacity(capacity) {}

    // An event from the run window or a timer; false when it was dropped (the queue full).
    bool Post(uint8_t kind, int32_t value);
    // The first queued event of a kind in `mask` that passes the filter becomes current; it
    // and everything before it leave the queue. None: the current event becomes kind 0.
    bool TakeMatching(uint16_t mask);
    // The first queued key press (a special key pressed, or a character) that passes the
    // filter becomes current, as a key press taken.
    bool TakeKeyPress();
    // Empties the queue; the current event becomes kind 0.
    void Clear();
    // An event that did not pass through the queue becomes current (the key that closed
    // the keyboard input window).
    void SetCurrent(uint8_t kind, int32_t value) { MakeCurrent({kind, value}, false); }

    bool IsEmpty() const { return mQueue.empty(); }
    int Count() const { return int(mQueue.size()); }
    const tEvent& Current() const { return mCurrent; }
    bool CharRead() const { return mCharRead; }

    // The key code of a current press or release (0 otherwise), and its scan code.
    int KeyCode() const;
    int ScanCode() const;
    // The character of the current event: a typed one, or a key press taken as one.
    int CurrentChar() const;

    // The wait state and its key filter: key elements (201001..201080, or the raw key code
    // where no key element stands for one) for presses and releases, character codes for
    // characters. An empty filter lets everything pass.
    uint16_t WaitMask() const { return mWaitMask; }
    void SetWaitMask(uint16_t mask) { mWaitMask = mask; }
    void SetFilter(std::vector<int> keys) { mFilter = std::move(keys); }
    bool PassesFilter(uint8_t kind, int32_t value) const;
    // The wait is over: no mask, no filter.
    void EndWait();
    bool Waiting() const { return mWaitMask != 0; }

private:
    std::deque<tEvent> mQueue;
    int mCapacity;
    tEvent mCurrent;
    bool mCharRead = false;
    uint8_t mCurrentChar = 0;
    uint16_t mWaitMask = 0;
    std::vector<int> mFilter;

    bool IsKeyPress(const tEvent& e) const;
    void MakeCurrent(const tEvent& e, bool asKeyPress);
};

}  // namespace kortie::runtime
