// The file's range, the audio output and the buffer between them live on the player's
// thread: the range is read there as whole frames (24-bit samples widened to 32 bits, which
// every output takes) and the output pulls it at the device's pace, so neither a long read
// nor a busy run window can hold the sound up. The player on the caller's thread only sends
// orders (start, pause, stop) and hears back, through its own event queue, when a range has
// been played. Each range carries a number, so word of an old range that comes after a stop
// or a new range is ignored. The silent back end counts the range's length on a timer that
// pauses with the player; it also takes over a range the thread could not read.
#include "platform/wave_range_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace kortie::platform {

namespace {

QAudioFormat FormatOf(const tSampleRange& info)
{
    using S = tSampleRange::tSample;
    QAudioFormat format;
    format.setSampleRate(info.sampleRate);
    format.setChannelCount(info.channels);
    switch (info.sample) {
    case S::UInt8: format.setSampleFormat(QAudioFormat::UInt8); break;
    case S::Int16: format.setSampleFormat(QAudioFormat::Int16); break;
    case S::Int24:
    case S::Int32: format.setSampleFormat(QAudioFormat::Int32); break;
    case S::Float32: format.setSampleFormat(QAudioFormat::Float); break;
    }
    return format;
}

// Little-endian 24-bit samples as 32-bit ones, the low byte zero.
QByteArray Widen24(const QByteArray& in)
{
    QByteArray out(in.size() / 3 * 4, '\0');
    for (qsizetype i = 0, o = 0; i + 2 < in.size(); i += 3, o += 4) {
        out[o + 1] = in[i];
        out[o + 2] = in[i + 1];
        out[o + 3] = in[i + 2];
    }
    return out;
}

// Lives on the player's thread and is touched only there.
class tWaveWorker final : public QObject {
public:
    // Word of range `number`: played to its end (true), or it could not be read (false).
    std::function<void(uint64_t number, bool played)> report;
    QAudioDevice output;

    void Start(const QString& file, const tSampleRange& info, int64_t frames, uint64_t number)
    {
        StopSound(true);
        QFile in(file);
        QByteArray samples;
        if (in.open(QIODevice::ReadOnly) && in.seek(info.offset))
            samples = in.read(frames * info.bytesPerFrame);
        samples.chop(samples.size() % info.bytesPerFrame);
        if (samples.isEmpty()) {
            report(number, false);
            return;
        }
        if (info.sample == tSampleRange::tSample::Int24)
            samples = Widen24(samples);
        mBuffer = std::make_unique<QBuffer>();
        mBuffer->setData(samples);
        mBuffer->open(QIODevice::ReadOnly);
        mSink = std::make_unique<QAudioSink>(output, FormatOf(info));
        connect(mSink.get(), &QAudioSink::stateChanged, this, [this, number](QAudio::State state) {
            const bool ended = state == QAudio::IdleState && mBuffer && mBuffer->atEnd();
            // A device that went away counts the range as played.
            const bool lost = state == QAudio::StoppedState && mSink && mSink->error() != QAudio::NoError;
            if (ended || lost) {
                StopSound(true);
                report(number, true);
            }
        });
        mSink->start(mBuffer.get());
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
            if (mBuffer)
                mBuffer.release()->deleteLater();
        } else {
            mSink.reset();
            mBuffer.reset();
        }
    }

private:
    std::unique_ptr<QAudioSink> mSink;
    std::unique_ptr<QBuffer> mBuffer;
};

}  // namespace

struct tWaveRangePlayer::tImpl {
    bool audible = false;
    QAudioDevice output;
    QThread thread;
    tWaveWorker* worker = nullptr;  // on `thread`; made at the first audible range
    uint64_t number = 0;
    bool playing = false;
    bool paused = false;
    bool timed = false;  // the range now playing is timed silently
    // The silent back end: the time still to go, and since when it runs.
    QTimer timer;
    QElapsedTimer running;
    int64_t remainingMs = 0;

    void StartSilent(int64_t ms)
    {
        timed = true;
        remainingMs = ms;
        if (paused)
            return;
        running.start();
        timer.start(int(std::min<int64_t>(remainingMs, INT32_MAX)));
    }
};

tWaveRangePlayer::tWaveRangePlayer(QObject* parent) : QObject(parent), mImpl(std::make_unique<tImpl>())
{
    tImpl& d = *mImpl;
    d.audible = !qEnvironmentVariableIsSet("KORTIE_SILENT") && !QMediaDevices::audioOutputs().isEmpty();
    if (d.audible)
        d.output = QMediaDevices::defaultAudioOutput();
    d.timer.setSingleShot(true);
    connect(&d.timer, &QTimer::timeout, this, [this] {
        mImpl->playing = false;
        Q_EMIT Finished();
    });
}

tWaveRangePlayer::~tWaveRangePlayer()
{
    Stop();
    tImpl& d = *mImpl;
    if (d.worker) {
        tWaveWorker* worker = d.worker;
        QMetaObject::invokeMethod(worker, [worker] { worker->StopSound(false); }, Qt::BlockingQueuedConnection);
        d.thread.quit();
        d.thread.wait();
        delete worker;
    }
}

bool tWaveRangePlayer::Play(const QString& file, const tSampleRange& info)
{
    Stop();
    if (info.frames <= 0 || info.bytesPerFrame <= 0 || info.sampleRate <= 0 || info.channels <= 0)
        return false;
    // Whole frames that the file really holds, at most MaxRangeBytes of them; the size is
    // all that is asked of the file here, the reading is the thread's.
    const QFileInfo found(file);
    if (!found.isFile() || info.offset < 0 || info.offset >= found.size())
        return false;
    const int64_t frames = std::min<int64_t>(
        {info.frames, MaxRangeBytes / info.bytesPerFrame, (found.size() - info.offset) / info.bytesPerFrame});
    if (frames <= 0)
        return false;
    tImpl& d = *mImpl;
    d.playing = true;
    d.paused = false;
    d.timed = false;
    const uint64_t number = ++d.number;
    d.remainingMs = frames * 1000 / info.sampleRate;
    if (!d.audible) {
        d.StartSilent(d.remainingMs);
        return true;
    }
    if (!d.worker) {
        d.worker = new tWaveWorker();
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
                p.StartSilent(p.remainingMs);  // unreadable after all: the range is timed
            }, Qt::QueuedConnection);
        };
        d.worker->moveToThread(&d.thread);
        d.thread.setObjectName(QStringLiteral("wave"));
        d.thread.start();
    }
    tWaveWorker* worker = d.worker;
    QMetaObject::invokeMethod(worker, [worker, file, info, frames, number] { worker->Start(file, info, frames, number); },
                              Qt::QueuedConnection);
    return true;
}

void tWaveRangePlayer::Stop()
{
    tImpl& d = *mImpl;
    d.playing = false;
    d.paused = false;
    d.timed = false;
    ++d.number;
    d.timer.stop();
    if (d.worker) {
        tWaveWorker* worker = d.worker;
        QMetaObject::invokeMethod(worker, [worker] { worker->StopSound(false); }, Qt::QueuedConnection);
    }
}

void tWaveRangePlayer::SetPaused(bool paused)
{
    tImpl& d = *mImpl;
    if (!d.playing || paused == d.paused)
        return;
    d.paused = paused;
    if (!d.timed && d.worker) {
        tWaveWorker* worker = d.worker;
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

bool tWaveRangePlayer::Playing() const
{
    return mImpl->playing;
}

bool tWaveRangePlayer::Audible() const
{
    return mImpl->audible;
}

}  // namespace kortie::platform
