// Time as the engine sees it: milliseconds on a monotonic clock. The program uses the
// system clock; tests and headless runs use a clock that moves only when told to.
#pragma once

#include <QElapsedTimer>
#include <cstdint>

namespace kortie {

class tClock {
public:
    virtual ~tClock() = default;
    virtual int64_t NowMs() const = 0;
};

class tSystemClock final : public tClock {
public:
    tSystemClock() { mTimer.start(); }
    int64_t NowMs() const override { return mTimer.elapsed(); }

private:
    QElapsedTimer mTimer;
};

class tManualClock final : public tClock {
public:
    explicit tManualClock(int64_t startMs = 0) : mNow(startMs) {}
    int64_t NowMs() const override { return mNow; }
    void Set(int64_t ms) { mNow = ms; }
    void Advance(int64_t ms) { mNow += ms; }

private:
    int64_t mNow;
};

}  // namespace kortie
