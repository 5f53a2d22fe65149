// The WAVE channel's player on this machine (with or without a sound card): a range of a
// generated file plays to its end and says so, a pause holds the end back, a stop means
// no end comes, and a missing file or a range with nothing in it plays nothing.
#include "platform/wave_range_player.h"
#include "support/media_files.h"
#include "support/run_events.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace kortie::platform {
namespace {

// The range `fromMs`..`toMs` of a 16-bit mono 22050 Hz file made by MakeWave.
tSampleRange Range(int64_t fromMs, int64_t toMs)
{
    tSampleRange r;
    r.sample = tSampleRange::tSample::Int16;
    r.sampleRate = 22050;
    r.bytesPerFrame = 2;
    r.offset = 44 + fromMs * 22050 / 1000 * 2;
    r.frames = std::max<int64_t>(0, (toMs - fromMs) * 22050 / 1000);
    return r;
}

// Lets the application's events flow for `ms`, or until `done` holds.
using test::RunEvents;

struct WaveRangePlayerTest : ::testing::Test {
    QTemporaryDir dir;
    QString wave = dir.filePath(QStringLiteral("ton.wav"));
    void SetUp() override { test::Write(wave, test::MakeWave(1000, 22050, 1, 16)); }
};

TEST_F(WaveRangePlayerTest, RangePlaysToItsEndAndSaysSo)
{
    tWaveRangePlayer player;
    int finished = 0;
    QObject::connect(&player, &tWaveRangePlayer::Finished, [&finished] { ++finished; });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(player.Play(wave, Range(400, 550)));
    EXPECT_TRUE(player.Playing());
    ASSERT_TRUE(RunEvents(3000, [&] { return finished > 0; }));
    EXPECT_GE(clock.elapsed(), 100);  // 150 ms of sound, give or take the device
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(finished, 1);
}

TEST_F(WaveRangePlayerTest, PauseHoldsTheEndAndStopCancelsIt)
{
    tWaveRangePlayer player;
    int finished = 0;
    QObject::connect(&player, &tWaveRangePlayer::Finished, [&finished] { ++finished; });
    ASSERT_TRUE(player.Play(wave, Range(0, 100)));
    player.SetPaused(true);
    RunEvents(300, [] { return false; });
    EXPECT_EQ(finished, 0);
    player.SetPaused(false);
    EXPECT_TRUE(RunEvents(3000, [&] { return finished > 0; }));

    ASSERT_TRUE(player.Play(wave, Range(0, 100)));
    player.Stop();
    RunEvents(300, [] { return false; });
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.Playing());
}

TEST_F(WaveRangePlayerTest, MissingFileOrEmptyRangePlaysNothing)
{
    tWaveRangePlayer player;
    EXPECT_FALSE(player.Play(dir.filePath(QStringLiteral("brak.wav")), Range(0, 100)));
    EXPECT_FALSE(player.Play(wave, Range(900, 900)));
    EXPECT_FALSE(player.Play(wave, Range(2000, 3000)));
    EXPECT_FALSE(player.Playing());
}

}  // namespace
}  // namespace kortie::platform
