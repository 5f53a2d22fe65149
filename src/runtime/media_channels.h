// The player channels of a run (0 WAVE, 1 MIDI, 2 CD, 3 the AVI player). A channel plays one medium a
// number of times (the count still to go; Endless never runs out) and is timed on the run's
// clock by the medium's length, so completions, repeats, waits and the media conditions
// behave the same with a sound card, without one, and on the headless host's virtual
// clock. The host is told each playing, stop and pause only to make them heard. A paused
// channel's time stands still; a medium that ends at once stops its channel instead of
// being repeated.
#pragma once

#include "runtime/run_host.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace kortie::runtime {

class tMediaChannels {
public:
    static constexpr int Count = 4;
    static constexpr int64_t Endless = std::numeric_limits<int32_t>::max();

    // Plays `play` (its range is `play.toMs - play.fromMs` long) `count` times, replacing
    // what the channel played; a count of 0 or less, or an empty range, plays nothing.
    void Start(tRunHost& host, int64_t nowMs, const tMediaPlay& play, int64_t count);
    void Stop(tRunHost& host, int channel);
    void StopAll(tRunHost& host);
    // Pauses a playing channel, or resumes a paused one.
    void TogglePause(tRunHost& host, int64_t nowMs, int channel);
    // Holds what plays while the whole run is paused, and lets it go on after; a channel the
    // program paused stays paused.
    void HoldAll(tRunHost& host, bool held);
    // Counts down the playings that have ended by `nowMs` and starts the repeats (each at
    // the moment the one before it ended).
    void Update(tRunHost& host, int64_t nowMs);
    // Whether the channel still has playings to go (a paused one does).
    bool Playing(int channel) const { return mChannels[size_t(channel)].count > 0; }
    // Whether any channel plays: Update has nothing to do otherwise.
    bool AnyPlaying() const
    {
        static_assert(Count == 4);
        return mChannels[0].count > 0 || mChannels[1].count > 0 || mChannels[2].count > 0 || mChannels[3].count > 0;
    }
    // When the channel's last playing ends; nothing when that never comes by itself (an
    // endless or paused channel); `nowMs` when it is idle.
    std::optional<int64_t> EndMs(int channel, int64_t nowMs) const;

private:
    struct tChannel {
        tMediaPlay play;
        int64_t count = 0;
        int64_t startedMs = 0;  // when the current playing began, paused time left out
        int64_t pausedAtMs = -1;
    };
    std::array<tChannel, Count> mChannels;
    bool mHeld = false;
};

}  // namespace kortie::runtime
