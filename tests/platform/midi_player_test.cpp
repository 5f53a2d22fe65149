// The MIDI channel on this machine (with or without a sound card or sound font): the
// synthesizer renders a range exact to the frame with sound in it, and the player plays a
// range of the generated tune to its end and says so, holds the end back while paused,
// and plays nothing of an empty range.
#include "formats/midi_file.h"
#include "platform/midi_player.h"
#include "platform/midi_synth.h"
#include "support/run_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

namespace kortie::platform {
namespace {

std::shared_ptr<const tMidiSequence> Tune()
{
    return std::make_shared<const tMidiSequence>(
        formats::MidiSequence(formats::ReadMidiFile(QStringLiteral(KORTIE_FIXTURES "/media/tune.mid"))));
}

using test::RunEvents;

TEST(MidiSynth, RendersARangeExactToTheFrameWithSoundInIt)
{
    std::unique_ptr<tMidiSynth> synth = tMidiSynth::Open(22050);
    if (!synth)
        GTEST_SKIP() << "no synthesizer or General MIDI sound font on this machine";
    const auto tune = Tune();
    // 1000..1250 ms: the G, after the tempo change.
    synth->Start(tune, 1'000'000, 1'250'000);
    EXPECT_EQ(synth->FramesLeft(), 5512);
    std::vector<int16_t> out(2 * 8000, 0);
    int64_t total = 0;
    for (int64_t n; (n = synth->Render(out.data() + total * 2, 1000)) > 0;)
        total += n;
    EXPECT_EQ(total, 5512);
    EXPECT_EQ(synth->Render(out.data(), 1000), 0);
    int peak = 0;
    for (int64_t i = 0; i < total * 2; ++i)
        peak = std::max(peak, std::abs(int(out[size_t(i)])));
    EXPECT_GT(peak, 300);

    // An empty range renders nothing.
    synth->Start(tune, 0, 0);
    EXPECT_EQ(synth->FramesLeft(), 0);
    EXPECT_EQ(synth->Render(out.data(), 100), 0);
}

TEST(MidiPlayer, RangePlaysToItsEndAndPauseHoldsItBack)
{
    const auto tune = Tune();
    tMidiPlayer player;
    int finished = 0;
    QObject::connect(&player, &tMidiPlayer::Finished, [&finished] { ++finished; });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(player.Play(tune, 1250, 9000));  // limited to the tune's 1500 ms
    EXPECT_TRUE(player.Playing());
    ASSERT_TRUE(RunEvents(5000, [&] { return finished > 0; }));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_FALSE(player.Playing());

    ASSERT_TRUE(player.Play(tune, 0, 150));
    player.SetPaused(true);
    RunEvents(400, [] { return false; });
    EXPECT_EQ(finished, 1);
    player.SetPaused(false);
    EXPECT_TRUE(RunEvents(5000, [&] { return finished > 1; }));

    ASSERT_TRUE(player.Play(tune, 0, 100));
    player.Stop();
    RunEvents(400, [] { return false; });
    EXPECT_EQ(finished, 2);
}

TEST(MidiPlayer, PlaysNothingOfAnEmptyRange)
{
    const auto tune = Tune();
    tMidiPlayer player;
    EXPECT_FALSE(player.Play(nullptr, 0, 1000));
    EXPECT_FALSE(player.Play(tune, 1500, 2000));
    EXPECT_FALSE(player.Play(tune, 700, 700));
    EXPECT_FALSE(player.Playing());
}

}  // namespace
}  // namespace kortie::platform
