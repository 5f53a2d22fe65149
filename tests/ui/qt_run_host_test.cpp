// The run window's host makes the channels heard: a short generated WAVE range and a short
// MIDI range played through it reach their end and say so, on this machine with or without
// a sound card, and a pause holds the end back. Run with KORTIE_EXPECT_AUDIO set (the
// null-sink test does) the players must really go through an audio output, not be timed.
#include "runtime/run_host.h"
#include "support/media_files.h"
#include "support/run_events.h"
#include "support/test_files.h"
#include "ui/qt_run_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace kortie::ui {
namespace {

using test::RunEvents;

runtime::tMediaPlay Play(int channel, const QString& file, int64_t fromMs, int64_t toMs)
{
    runtime::tMediaPlay play;
    play.channel = channel;
    play.file = file;
    play.fromMs = fromMs;
    play.toMs = toMs;
    return play;
}

TEST(QtRunHostMedia, ShortWaveAndMidiPlayToTheirEndAndPauseHoldsIt)
{
    const bool expectAudio = qEnvironmentVariableIsSet("KORTIE_EXPECT_AUDIO");
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("ton.wav"));
    test::Write(wave, test::MakeWave(600, 22050, 2, 16));
    const QString midi = QStringLiteral(KORTIE_FIXTURES "/media/tune.mid");

    tQtRunHost host;
    int waveEnds = 0, midiEnds = 0;
    QObject::connect(&host.WavePlayer(), &platform::tWaveRangePlayer::Finished, [&] { ++waveEnds; });
    QObject::connect(&host.MidiPlayer(), &platform::tMidiPlayer::Finished, [&] { ++midiEnds; });
    if (expectAudio) {
        EXPECT_TRUE(host.WavePlayer().Audible());
        EXPECT_TRUE(host.MidiPlayer().Audible());
    }

    QElapsedTimer clock;
    clock.start();
    host.MediaPlay(Play(0, wave, 100, 400));
    host.MediaPlay(Play(1, midi, 1000, 1500));
    EXPECT_LT(clock.elapsed(), 200);  // the run window is never held up by the sound
    ASSERT_TRUE(RunEvents(8000, [&] { return waveEnds > 0 && midiEnds > 0; }))
        << "WAVE ends " << waveEnds << ", MIDI ends " << midiEnds;
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(waveEnds, 1);
    EXPECT_EQ(midiEnds, 1);
    if (expectAudio) {  // still heard, not fallen back to timing
        EXPECT_TRUE(host.WavePlayer().Audible());
        EXPECT_TRUE(host.MidiPlayer().Audible());
    }

    // Paused right away, neither ends while the pause lasts; let go, both do.
    host.MediaPlay(Play(0, wave, 0, 200));
    host.MediaPlay(Play(1, midi, 0, 200));
    host.MediaPause(0, true);
    host.MediaPause(1, true);
    RunEvents(700, [] { return false; });
    EXPECT_EQ(waveEnds, 1);
    EXPECT_EQ(midiEnds, 1);
    host.MediaPause(0, false);
    host.MediaPause(1, false);
    EXPECT_TRUE(RunEvents(8000, [&] { return waveEnds == 2 && midiEnds == 2; }));

    // A stop means no end comes.
    host.MediaPlay(Play(0, wave, 0, 100));
    host.MediaPlay(Play(1, midi, 0, 100));
    host.MediaStop(0);
    host.MediaStop(1);
    RunEvents(600, [] { return false; });
    EXPECT_EQ(waveEnds, 2);
    EXPECT_EQ(midiEnds, 2);
}

// A video the AVI reader does not know is measured by the media player: a file it plays
// gives its length, one it cannot play gives none without holding the run for long, and a
// missing file none at once.
TEST(QtRunHostMedia, VideoLengthOfAFileThatIsNoAviComesFromTheMediaPlayer)
{
    QTemporaryDir dir;
    const QString playable = dir.filePath(QStringLiteral("film.mkv"));
    test::Write(playable, test::MakeMatroskaClip({Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::white, Qt::black}));
    const QString damaged = dir.filePath(QStringLiteral("film.mp4"));
    test::Write(damaged, QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(3000, '\x5a'));

    tQtRunHost host;
    const std::optional<int64_t> length = host.VideoLengthMs(playable);
    ASSERT_TRUE(length.has_value());
    EXPECT_NEAR(double(*length), 600.0, 50.0);
    EXPECT_EQ(host.VideoLengthMs(playable), length);  // asked again: the same answer

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(host.VideoLengthMs(damaged), std::nullopt);
    EXPECT_LE(clock.elapsed(), tQtRunHost::VideoProbeLimitMs + 1000);
    clock.restart();
    EXPECT_EQ(host.VideoLengthMs(dir.filePath(QStringLiteral("brak.mkv"))), std::nullopt);
    EXPECT_LT(clock.elapsed(), 100);
}

}  // namespace
}  // namespace kortie::ui
