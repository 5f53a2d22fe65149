// The range is read into memory as whole frames and played from a buffer: the audio output
// pulls it at the device's pace and goes idle when it is used up, which is the end. 24-bit
// samples are widened to 32 bits, which every output takes. The silent back end counts the
// range's length on a timer that pauses with the player.
#include "platform/wave_range_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

namespace kortie::platform {

struct tWaveRangePlayer::tImpl {
    bool audible = false;
    std::unique_ptr<QAudioSink> sink;
    QBuffer buffer;
    QByteArray samples;
    // The silent back end: the time still to go, and since when it runs.
    QTimer timer;
    QElapsedTimer running;
    int64_t remainingMs = 0;
    bool playing = false;
    bool paused = false;
};

tWaveRangePlayer::tWaveRangePlayer(QObject* parent) : QObject(parent), mImpl(std::make_unique<tImpl>())
{
    mImpl->audible = !qEnvironmentVariableIsSet("KORTIE_SILENT") && !QMediaDevices::audioOutputs().isEmpty();
    mImpl->timer.setSingleShot(true);
    connect(&mImpl->timer, &QTimer::timeout, this, [this] {
        mImpl->playing = false;
        Q_EMIT Finished();
    });
}

tWaveRangePlayer::~tWaveRangePlayer()
{
    Stop();
}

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

}  // namespace

bool tWaveRangePlayer::Play(const QString& file, const tSampleRange& info)
{
    Stop();
    if (info.frames <= 0 || info.bytesPerFrame <= 0 || info.sampleRate <= 0 || info.channels <= 0)
        return false;
    // Whole frames that the file really holds, at most MaxRangeBytes of them.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || info.offset < 0 || info.offset >= in.size())
        return false;
    const int64_t frames = std::min<int64_t>({info.frames, MaxRangeBytes / info.bytesPerFrame,
                                     (in.size() - info.offset) / info.bytesPerFrame});
    if (frames <= 0)
        return false;
    tImpl& d = *mImpl;
    d.playing = true;
    d.paused = false;
    if (!d.audible) {
        d.remainingMs = frames * 1000 / info.sampleRate;
        d.running.start();
        d.timer.start(int(std::min<int64_t>(d.remainingMs, INT32_MAX)));
        return true;
    }
    if (!in.seek(info.offset)) {
        d.playing = false;
        return false;
    }
    d.samples = in.read(frames * info.bytesPerFrame);
    d.samples.chop(d.samples.size() % info.bytesPerFrame);
    if (d.samples.isEmpty()) {
        d.playing = false;
        return false;
    }
    if (info.sample == tSampleRange::tSample::Int24)
        d.samples = Widen24(d.samples);
    d.buffer.setData(d.samples);
    d.buffer.open(QIODevice::ReadOnly);
    d.sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), FormatOf(info));
    connect(d.sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        tImpl& p = *mImpl;
        if (state == QAudio::IdleState && p.playing && p.buffer.atEnd()) {
            p.playing = false;
            p.sink->stop();
            Q_EMIT Finished();
        } else if (state == QAudio::StoppedState && p.playing && p.sink->error() != QAudio::NoError) {
            p.playing = false;  // the device went away: the range counts as played
            Q_EMIT Finished();
        }
    });
    d.sink->start(&d.buffer);
    return true;
}

void tWaveRangePlayer::Stop()
{
    tImpl& d = *mImpl;
    d.playing = false;
    d.paused = false;
    d.timer.stop();
    if (d.sink) {
        d.sink->disconnect(this);
        d.sink->stop();
        d.sink.reset();
    }
    d.buffer.close();
    d.samples.clear();
}

void tWaveRangePlayer::SetPaused(bool paused)
{
    tImpl& d = *mImpl;
    if (!d.playing || paused == d.paused)
        return;
    d.paused = paused;
    if (d.sink) {
        if (paused)
            d.sink->suspend();
        else
            d.sink->resume();
        return;
    }
    if (paused) {
        d.remainingMs = std::max<int64_t>(0, d.remainingMs - d.running.elapsed());
        d.timer.stop();
    } else {
        d.running.start();
        d.timer.start(int(std::min<int64_t>(d.remainingMs, INT32_MAX)));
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
