// The WAVE channel's player on this machine (with or without a sound card): a range of a
// generated file plays to its end and says so, a pause holds the end back, a stop means
// no end comes, and a file that is no WAVE plays nothing.
#include "platform/wave_range_player.h"
#include "support/media_files.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace kortie::platform {
namespace {

// Lets the application's events flow for `ms`, or until `done` holds.
template <typename F>
bool RunEvents(int ms, F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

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
    ASSERT_TRUE(player.Play(wave, 400, 550));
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
    ASSERT_TRUE(player.Play(wave, 0, 100));
    player.SetPaused(true);
    RunEvents(300, [] { return false; });
    EXPECT_EQ(finished, 0);
    player.SetPaused(false);
    EXPECT_TRUE(RunEvents(3000, [&] { return finished > 0; }));

    ASSERT_TRUE(player.Play(wave, 0, 100));
    player.Stop();
    RunEvents(300, [] { return false; });
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.Playing());
}

TEST_F(WaveRangePlayerTest, NoWaveOrEmptyRangePlaysNothing)
{
    const QString text = dir.filePath(QStringLiteral("x.wav"));
    test::Write(text, "not a sound");
    tWaveRangePlayer player;
    EXPECT_FALSE(player.Play(text, 0, 100));
    EXPECT_FALSE(player.Play(wave, 900, 900));
    EXPECT_FALSE(player.Play(wave, 2000, 3000));
    EXPECT_FALSE(player.Playing());
}

}  // namespace
}  // namespace kortie::platform
