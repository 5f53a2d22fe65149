// A channel's playings follow one another without a gap: the next begins when the one before
// it ends on the run's clock, whenever the engine comes to notice it.
#include "runtime/media_channels.h"

namespace kortie::runtime {

void tMediaChannels::Start(tRunHost& host, int64_t nowMs, const tMediaPlay& play, int64_t count)
{
    tChannel& c = mChannels[size_t(play.channel)];
    if (c.count > 0)
        host.MediaStop(play.channel);
    c = tChannel();
    if (count <= 0 || play.toMs <= play.fromMs)
        return;
    c.play = play;
    c.count = count;
    c.startedMs = nowMs;
    c.play.atMs = nowMs;
    host.MediaPlay(c.play);
}

void tMediaChannels::Stop(tRunHost& host, int channel)
{
    tChannel& c = mChannels[size_t(channel)];
    if (c.count > 0)
        host.MediaStop(channel);
    c = tChannel();
}

void tMediaChannels::StopAll(tRunHost& host)
{
    for (int i = 0; i < Count; ++i)
        Stop(host, i);
}

void tMediaChannels::TogglePause(tRunHost& host, int64_t nowMs, int channel)
{
    tChannel& c = mChannels[size_t(channel)];
    if (c.count <= 0)
        return;
    if (c.pausedAtMs < 0) {
        c.pausedAtMs = nowMs;
        if (!mHeld)
            host.MediaPause(channel, true);
    } else {
        c.startedMs += nowMs - c.pausedAtMs;
        c.pausedAtMs = -1;
        if (!mHeld)
            host.MediaPause(channel, false);
    }
}

void tMediaChannels::HoldAll(tRunHost& host, bool held)
{
    if (held == mHeld)
        return;
    mHeld = held;
    for (int i = 0; i < Count; ++i) {
        const tChannel& c = mChannels[size_t(i)];
        if (c.count > 0 && c.pausedAtMs < 0)
            host.MediaPause(i, held);
    }
}

void tMediaChannels::Update(tRunHost& host, int64_t nowMs)
{
    for (int i = 0; i < Count; ++i) {
        tChannel& c = mChannels[size_t(i)];
        const int64_t length = c.play.toMs - c.play.fromMs;
        while (c.count > 0 && c.pausedAtMs < 0 && nowMs >= c.startedMs + length) {
            if (c.count != Endless)
                --c.count;
            if (c.count == 0) {
                c = tChannel();
                break;
            }
            c.startedMs += length;
            // An endless medium the host has long left behind is not caught up playing by
            // playing: only the playing now due is started.
            if (c.count == Endless && nowMs - c.startedMs >= length)
                c.startedMs += (nowMs - c.startedMs) / length * length;
            c.play.atMs = c.startedMs;
            host.MediaPlay(c.play);
        }
    }
}

std::optional<int64_t> tMediaChannels::EndMs(int channel, int64_t nowMs) const
{
    const tChannel& c = mChannels[size_t(channel)];
    if (c.count <= 0)
        return nowMs;
    if (c.count == Endless || c.pausedAtMs >= 0)
        return std::nullopt;
    return c.startedMs + c.count * (c.play.toMs - c.play.fromMs);
}

}  // namespace kortie::runtime
