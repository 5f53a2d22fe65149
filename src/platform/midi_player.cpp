// The synthesizer renders on the channel's thread as the audio output asks for sound; when
// it cannot be opened, the range and every later one are timed silently.
#include "platform/midi_player.h"

#include "platform/midi_synth.h"

#include "platform/range_output.h"

#include <QAudioFormat>
#include <QIODevice>
#include <algorithm>

namespace kortie::platform {

namespace {

constexpr int SampleRate = 44100;
constexpr int BytesPerFrame = 4;  // 16-bit stereo

// The sound of a range, rendered as the audio output pulls it.
class tSynthDevice final : public QIODevice {
public:
    explicit tSynthDevice(tMidiSynth& synth) : mSynth(synth) {}
    bool isSequential() const override { return true; }
    bool atEnd() const override { return mSynth.FramesLeft() <= 0; }
    qint64 bytesAvailable() const override { return mSynth.FramesLeft() * BytesPerFrame + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        return mSynth.Render(reinterpret_cast<int16_t*>(data), maxSize / BytesPerFrame) * BytesPerFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    tMidiSynth& mSynth;
};

// Renders a range through the synthesizer as the output asks for it; on the channel's
// thread. The synthesizer is opened once, at the first range.
class tMidiWorker final : public tRangeWorker {
public:
    void Start(std::shared_ptr<const tMidiSequence> music, int64_t fromUs, int64_t toUs, uint64_t number)
    {
        StopSound(true);
        if (!mTried) {
            mTried = true;
            mSynth = tMidiSynth::Open(SampleRate);
        }
        if (!mSynth) {
            report(number, false);
            return;
        }
        mSynth->Start(std::move(music), fromUs, toUs);
        auto device = std::make_unique<tSynthDevice>(*mSynth);
        device->open(QIODevice::ReadOnly);
        QAudioFormat format;
        format.setSampleRate(SampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        Feed(std::move(device), format, number);
    }

    void Shutdown() override
    {
        StopSound(false);
        mSynth.reset();
    }

private:
    bool mTried = false;
    std::unique_ptr<tMidiSynth> mSynth;
};

}  // namespace

struct tMidiPlayer::tImpl {
    tRangeOutput output;

    // Without a synthesizer, this and every later range are timed.
    explicit tImpl(tMidiPlayer* player)
        : output(player, QStringLiteral("midi"), !tMidiSynth::SoundFont().isEmpty(),
                 tRangeOutput::tOnFailure::TimeFromNowOn, [player] { Q_EMIT player->Finished(); },
                 [] { return new tMidiWorker(); })
    {
    }
};

tMidiPlayer::tMidiPlayer(QObject* parent) : QObject(parent), mImpl(std::make_unique<tImpl>(this)) {}

tMidiPlayer::~tMidiPlayer() = default;

bool tMidiPlayer::Play(std::shared_ptr<const tMidiSequence> midi, int64_t fromMs, int64_t toMs)
{
    Stop();
    if (!midi)
        return false;
    const int64_t length = midi->lengthUs / 1000;
    const int64_t from = std::clamp<int64_t>(fromMs, 0, length);
    const int64_t to = std::clamp<int64_t>(toMs, 0, length);
    if (to <= from)
        return false;
    mImpl->output.Start(to - from, [midi, from, to](tRangeWorker& worker, uint64_t number) {
        static_cast<tMidiWorker&>(worker).Start(midi, from * 1000, to * 1000, number);
    });
    return true;
}

void tMidiPlayer::Stop()
{
    mImpl->output.Stop();
}

void tMidiPlayer::SetPaused(bool paused)
{
    mImpl->output.SetPaused(paused);
}

bool tMidiPlayer::Playing() const
{
    return mImpl->output.Playing();
}

bool tMidiPlayer::Audible() const
{
    return mImpl->output.Audible();
}

}  // namespace kortie::platform
