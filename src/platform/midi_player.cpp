// The synthesizer, the audio output and the device between them live on the player's
// thread; the player on the caller's thread only sends them orders (start, pause, stop)
// and hears back, through its own event queue, when a range has been played. Each range
// carries a number, so word of an old range that comes after a stop or a new range is
// ignored. The silent back end counts the range's length on a timer that pauses with the
// player; it also takes over when the synthesizer cannot be opened.
#include "platform/midi_player.h"

#include "platform/midi_synth.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>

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

// Lives on the player's thread and is touched only there.
class tMidiWorker final : public QObject {
public:
    // Word of range `number`: played to its end (true), or no synthesizer to play it (false).
    std::function<void(uint64_t number, bool played)> report;
    QAudioDevice output;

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
        mDevice = std::make_unique<tSynthDevice>(*mSynth);
        mDevice->open(QIODevice::ReadOnly);
        QAudioFormat format;
        format.setSampleRate(SampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        mSink = std::make_unique<QAudioSink>(output, format);
        connect(mSink.get(), &QAudioSink::stateChanged, this, [this, number](QAudio::State state) {
            const bool ended = state == QAudio::IdleState && mDevice && mDevice->atEnd();
            // A device that went away counts the range as played.
            const bool lost = state == QAudio::StoppedState && mSink && mSink->error() != QAudio::NoError;
            if (ended || lost) {
                StopSound(true);
                report(number, true);
            }
        });
        mSink->start(mDevice.get());
    }

    void SetPaused(bool paused)
    {
        if (!mSink)
            return;
        if (paused)
            mSink->suspend();
        else
            mSink->resume();
    }

    // Silences the output; `later` while one of its own signals may be running.
    void StopSound(bool later)
    {
        if (mSink) {
            mSink->disconnect(this);
            mSink->stop();
        }
        if (later) {
            if (mSink)
                mSink.release()->deleteLater();
            if (mDevice)
                mDevice.release()->deleteLater();
        } else {
            mSink.reset();
            mDevice.reset();
        }
    }

    void Shutdown()
    {
        StopSound(false);
        mSynth.reset();
    }

private:
    bool mTried = false;
    std::unique_ptr<tMidiSynth> mSynth;
    std::unique_ptr<QAudioSink> mSink;
    std::unique_ptr<tSynthDevice> mDevice;
};

}  // namespace

struct tMidiPlayer::tImpl {
    bool audible = false;
    QAudioDevice output;
    QThread thread;
    tMidiWorker* worker = nullptr;  // on `thread`; made at the first audible range
    uint64_t number = 0;
    bool playing = false;
    bool paused = false;
    // The silent back end: the time still to go, and since when it runs.
    QTimer timer;
    QElapsedTimer running;
    int64_t remainingMs = 0;

    void StartSilent(int64_t ms)
    {
        remainingMs = ms;
        if (paused)
            return;
        running.start();
        timer.start(int(std::min<int64_t>(remainingMs, INT32_MAX)));
    }
};

tMidiPlayer::tMidiPlayer(QObject* parent) : QObject(parent), mImpl(std::make_unique<tImpl>())
{
    tImpl& d = *mImpl;
    d.audible = !qEnvironmentVariableIsSet("KORTIE_SILENT") && !tMidiSynth::SoundFont().isEmpty() &&
                !QMediaDevices::audioOutputs().isEmpty();
    if (d.audible)
        d.output = QMediaDevices::defaultAudioOutput();
    d.timer.setSingleShot(true);
    connect(&d.timer, &QTimer::timeout, this, [this] {
        mImpl->playing = false;
        Q_EMIT Finished();
    });
}

tMidiPlayer::~tMidiPlayer()
{
    Stop();
    tImpl& d = *mImpl;
    if (d.worker) {
        tMidiWorker* worker = d.worker;
        QMetaObject::invokeMethod(worker, [worker] { worker->Shutdown(); }, Qt::BlockingQueuedConnection);
        d.thread.quit();
        d.thread.wait();
        delete worker;
    }
}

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
    tImpl& d = *mImpl;
    d.playing = true;
    d.paused = false;
    const uint64_t number = ++d.number;
    if (!d.audible) {
        d.StartSilent(to - from);
        return true;
    }
    if (!d.worker) {
        d.worker = new tMidiWorker();
        d.worker->output = d.output;
        d.worker->report = [this](uint64_t n, bool played) {
            QMetaObject::invokeMethod(this, [this, n, played] {
                tImpl& p = *mImpl;
                if (n != p.number || !p.playing)
                    return;
                if (played) {
                    p.playing = false;
                    Q_EMIT Finished();
                    return;
                }
                p.audible = false;  // no synthesizer: this and every later range are timed
                p.StartSilent(p.remainingMs);
            }, Qt::QueuedConnection);
        };
        d.worker->moveToThread(&d.thread);
        d.thread.setObjectName(QStringLiteral("midi"));
        d.thread.start();
    }
    d.remainingMs = to - from;
    tMidiWorker* worker = d.worker;
    QMetaObject::invokeMethod(worker, [worker, midi, from, to, number] { worker->Start(midi, from * 1000, to * 1000, number); },
                              Qt::QueuedConnection);
    return true;
}

void tMidiPlayer::Stop()
{
    tImpl& d = *mImpl;
    d.playing = false;
    d.paused = false;
    ++d.number;
    d.timer.stop();
    if (d.worker) {
        tMidiWorker* worker = d.worker;
        QMetaObject::invokeMethod(worker, [worker] { worker->StopSound(false); }, Qt::QueuedConnection);
    }
}

void tMidiPlayer::SetPaused(bool paused)
{
    tImpl& d = *mImpl;
    if (!d.playing || paused == d.paused)
        return;
    d.paused = paused;
    if (d.audible && d.worker) {
        tMidiWorker* worker = d.worker;
        QMetaObject::invokeMethod(worker, [worker, paused] { worker->SetPaused(paused); }, Qt::QueuedConnection);
        return;
    }
    if (paused) {
        d.remainingMs = std::max<int64_t>(0, d.remainingMs - d.running.elapsed());
        d.timer.stop();
    } else {
        d.StartSilent(d.remainingMs);
    }
}

bool tMidiPlayer::Playing() const
{
    return mImpl->playing;
}

bool tMidiPlayer::Audible() const
{
    return mImpl->audible;
}

}  // namespace kortie::platform
