// A range is read on the channel's thread as whole frames (24-bit samples widened to 32
// bits, which every output takes) and the output pulls it at the device's pace, so neither
// a long read nor a busy run window can hold the sound up; a range the thread could not
// read is timed silently.
#include "platform/wave_range_player.h"

#include "platform/range_output.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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

// Reads a range and hands it to the output; on the channel's thread.
class tWaveWorker final : public tRangeWorker {
public:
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
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(samples);
        buffer->open(QIODevice::ReadOnly);
        Feed(std::move(buffer), FormatOf(info), number);
    }
};

}  // namespace

struct tWaveRangePlayer::tImpl {
    tRangeOutput output;

    explicit tImpl(tWaveRangePlayer* player)
        : output(player, QStringLiteral("wave"), true, tRangeOutput::tOnFailure::TimeThisRange,
                 [player] { Q_EMIT player->Finished(); }, [] { return new tWaveWorker(); })
    {
    }
};

tWaveRangePlayer::tWaveRangePlayer(QObject* parent) : QObject(parent), mImpl(std::make_unique<tImpl>(this)) {}

tWaveRangePlayer::~tWaveRangePlayer() = default;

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
    mImpl->output.Start(frames * 1000 / info.sampleRate, [file, info, frames](tRangeWorker& worker, uint64_t number) {
        static_cast<tWaveWorker&>(worker).Start(file, info, frames, number);
    });
    return true;
}

void tWaveRangePlayer::Stop()
{
    mImpl->output.Stop();
}

void tWaveRangePlayer::SetPaused(bool paused)
{
    mImpl->output.SetPaused(paused);
}

bool tWaveRangePlayer::Playing() const
{
    return mImpl->output.Playing();
}

bool tWaveRangePlayer::Audible() const
{
    return mImpl->output.Audible();
}

}  // namespace kortie::platform
