// The schedule that paces what the wizard does: the time at which the next action may
// run. Every visible action pushes it later by the delay of the current speed; at speed 0
// an action ends by waiting for a key press instead.
#pragma once

#include "base/clock.h"

#include <array>
#include <cstdint>

namespace kortie::world {

// Milliseconds per phase of an action, by speed 0..10 (8, 9 and top speed 10 wait not at all).
inline constexpr std::array<int, 11> SpeedDelay = {110, 250, 180, 120, 80, 60, 40, 30, 0, 0, 0};

inline int SpeedDelayOf(int speed)
{
    return speed >= 0 && speed <= 10 ? SpeedDelay[size_t(speed)] : 0;
}

class tSchedule {
public:
    explicit tSchedule(const tClock& clock) : mClock(clock), mDue(clock.NowMs()) {}

    int64_t Due() const { return mDue; }
    bool IsDue() const { return !mWaitingForKey && mClock.NowMs() >= mDue; }
    int64_t NowMs() const { return mClock.NowMs(); }

    // The next action may run at once.
    void ScheduleNow() { mDue = mClock.NowMs(); }
    void AddDelay(int speed) { mDue += SpeedDelayOf(speed); }
    // A wait of the program's own: the next action runs `ms` later.
    void AddDelayMs(int64_t ms) { mDue += ms; }
    // The end of an action: at speed 0 wait for a key, otherwise one more delay.
    void EndAction(int speed)
    {
        if (speed == 0)
            mWaitingForKey = true;
        else
            AddDelay(speed);
    }

    bool WaitingForKey() const { return mWaitingForKey; }
    // A key ends the wait of speed 0; the program goes on at once.
    void KeyPressed()
    {
        if (mWaitingForKey) {
            mWaitingForKey = false;
            ScheduleNow();
        }
    }

private:
    const tClock& mClock;
    int64_t mDue;
    bool mWaitingForKey = false;
};

}  // namespace kortie::world
