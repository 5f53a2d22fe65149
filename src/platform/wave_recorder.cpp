/*
 * Gathers PCM from an input device in memory and, on Stop, writes it as one WAVE file through
 * SaveFileAtomically. Start opens the default input, mono 16-bit at 22050 Hz or the device's
 * preferred rate, and hands its device to StartFrom. StartFrom stores the layout and connects
 * readyRead, which appends bytes up to MaxBytes. Stop drains what is still buffered, takes the
 * bytes and path, and calls Abandon before encoding. Start and the destructor also call Abandon,
 * which disconnects the reader and stops the source.
 */
#include "platform/wave_recorder.h"

#include "base/byte_writer.h"
#include "base/safe_save.h"
#include "base/text.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QPointer>

namespace kortie::platform {

QByteArray EncodeWave(QByteArrayView samples, int sampleRate, int channels, int bitsPerSample)
{
    // Bytes per frame: mono 16-bit gives 1 * 16 / 8 = 2, so 5 gathered bytes become a 4-byte data
    // chunk.
    const int blockAlign = channels * bitsPerSample / 8;
    // Only whole frames are written; a frame cut off by the stop is dropped.
    const qsizetype size = blockAlign > 0 ? samples.size() / blockAlign * blockAlign : 0;
    tByteWriter w(44 + size);
    w.Bytes("RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
    // data.
    w.U32(uint32_t(36 + size));
    w.Bytes("WAVE");
    w.Bytes("fmt ");
    w.U32(16);
    w.U16(1);  // integer PCM
    w.U16(uint16_t(channels));
    w.U32(uint32_t(sampleRate));
    // Byte rate: 22050 Hz * 2 bytes per frame = 44100 bytes a second.
    w.U32(uint32_t(sampleRate * blockAlign));
    w.U16(uint16_t(blockAlign));
    w.U16(uint16_t(bitsPerSample));
    w.Bytes("data");
    w.U32(uint32_t(size));
    w.Bytes(samples.first(size));
    return w.Take();
}

struct tWaveRecorder::tImpl {
    std::unique_ptr<QAudioSource> source;
    // A QPointer, so it reads as null once the device is destroyed; the reader and Stop check it
    // before reading.
    QPointer<QIODevice> input;
    QMetaObject::Connection reading;
    QByteArray samples;
    QString path;
    QString error;
    int sampleRate = 22050;
    int channels = 1;
    int bits = 16;
    bool recording = false;
};

tWaveRecorder::tWaveRecorder(QObject* parent) : QObject(parent), mImpl(std::make_unique<tImpl>()) {}

tWaveRecorder::~tWaveRecorder()
{
    Abandon();
}

bool tWaveRecorder::HasInput()
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool tWaveRecorder::Start(const QString& path)
{
    Abandon();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        mImpl->error = Text(TextNoSoundInput);
        return false;
    }
    QAudioFormat format;
    format.setChannelCount(1);
    format.setSampleRate(22050);
    format.setSampleFormat(QAudioFormat::Int16);
    // The fallback keeps mono Int16 and changes only the rate.
    if (!device.isFormatSupported(format)) {
        format.setSampleRate(device.preferredFormat().sampleRate());
        if (!device.isFormatSupported(format)) {
            mImpl->error = Text(TextNoSoundInput);
            return false;
        }
    }
    mImpl->source = std::make_unique<QAudioSource>(device, format);
    QIODevice* input = mImpl->source->start();
    if (!input || mImpl->source->error() != QAudio::NoError) {
        // The source is dropped on failure, so no half-started device stays open.
        mImpl->source.reset();
        mImpl->error = Text(TextNoSoundInput);
        return false;
    }
    return StartFrom(input, path, format.sampleRate(), 1, 16);
}

bool tWaveRecorder::StartFrom(QIODevice* source, const QString& path, int sampleRate, int channels, int bitsPerSample)
{
    if (!source) {
        mImpl->error = Text(TextNoSoundInput);
        return false;
    }
    mImpl->input = source;
    mImpl->path = path;
    mImpl->samples.clear();
    mImpl->sampleRate = sampleRate;
    mImpl->channels = channels;
    mImpl->bits = bitsPerSample;
    mImpl->error.clear();
    mImpl->recording = true;
    mImpl->reading = connect(source, &QIODevice::readyRead, this, [this] {
        if (!mImpl->recording || !mImpl->input)
            return;
        // Reading at most the room left keeps samples at or below MaxBytes; the max guards against
        // a negative room.
        const qsizetype room = MaxBytes - mImpl->samples.size();
        mImpl->samples += mImpl->input->read(std::max<qsizetype>(room, 0));
        if (mImpl->samples.size() >= MaxBytes) {
            // At the limit the recording stops by itself, but the bytes stay until Stop saves them
            // or Abandon drops them.
            mImpl->recording = false;
            if (mImpl->source)
                mImpl->source->stop();
            Q_EMIT Ended();
        }
    });
    return true;
}

bool tWaveRecorder::Recording() const
{
    return mImpl->recording;
}

tSaveResult tWaveRecorder::Stop()
{
    if (mImpl->recording && mImpl->input && mImpl->samples.size() < MaxBytes)
        mImpl->samples += mImpl->input->read(MaxBytes - mImpl->samples.size());
    // Bytes and path are taken before Abandon clears them; the rate and layout survive Abandon and
    // are used below.
    const QByteArray samples = std::exchange(mImpl->samples, {});
    const QString path = mImpl->path;
    Abandon();
    tSaveResult result;
    result.path = path;
    // Less than one whole frame, e.g. one byte of mono 16-bit, counts as an empty recording.
    if (path.isEmpty() || samples.size() < mImpl->channels * mImpl->bits / 8) {
        result.reason = Text(TextRecordingEmpty);
        result.error = result.reason;
        mImpl->error = result.reason;
        return result;
    }
    result = SaveFileAtomically(path, EncodeWave(samples, mImpl->sampleRate, mImpl->channels, mImpl->bits));
    if (!result.ok)
        mImpl->error = result.reason.isEmpty() ? result.error : result.reason;
    return result;
}

void tWaveRecorder::Abandon()
{
    mImpl->recording = false;
    disconnect(mImpl->reading);
    if (mImpl->source) {
        mImpl->source->stop();
        mImpl->source.reset();
    }
    // Error is not cleared here, so it still tells why the last attempt failed.
    mImpl->input = nullptr;
    mImpl->samples.clear();
    mImpl->path.clear();
}

QString tWaveRecorder::Error() const
{
    return mImpl->error;
}

}  // namespace kortie::platform
