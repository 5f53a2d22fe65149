// The RIFF chunks of a WAVE file are walked from the front: "fmt " says how samples are
// laid out, "data" holds them; any other chunk is stepped over (with its pad byte). A
// chunk's size is never trusted beyond the bytes that are there.
#include "formats/wave_file.h"

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/text.h"

#include <QFile>
#include <algorithm>

namespace kortie::formats {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

// Throws a File error carrying the message number, so parsing stops at the first fault.
[[noreturn]] void Fail(int textNo)
{
    throw tError(tErrorKind::File, textNo);
}

// The literal's fifth char is its terminating null, so only the first four bytes are compared.
bool Tag(QByteArrayView bytes, const char (&tag)[5])
{
    return bytes == QByteArrayView(tag, 4);
}

}  // namespace

int64_t tWaveInfo::FrameAt(int64_t ms) const
{
    // For example, 1500 ms at 44100 Hz gives 66150, clamped to Frames().
    if (ms <= 0)
        return 0;
    // 64-bit: a day of 384 kHz audio times 1000 still fits.
    return std::min(Frames(), ms * sampleRate / 1000);
}

QString tWaveInfo::Describe() const
{
    QString kind;
    switch (sample) {
    case tSample::UInt8: kind = QStringLiteral("PCM 8 bit"); break;
    case tSample::Int16: kind = QStringLiteral("PCM 16 bit"); break;
    case tSample::Int24: kind = QStringLiteral("PCM 24 bit"); break;
    case tSample::Int32: kind = QStringLiteral("PCM 32 bit"); break;
    case tSample::Float32: kind = QStringLiteral("float 32 bit"); break;
    }
    return QStringLiteral("%1, kanały: %2, %3 Hz").arg(kind).arg(channels).arg(sampleRate);
}

tWaveInfo ParseWaveHead(QByteArrayView head, int64_t fileSize)
{
    tByteReader in(head, Text(TextWaveDamaged));
    // The twelve-byte RIFF header must be whole: "RIFF", a four-byte size that is not used, then
    // "WAVE".
    if (head.size() < 12 || !Tag(head.first(4), "RIFF") || !Tag(head.sliced(8, 4), "WAVE"))
        Fail(TextWaveNotWave);
    in.Skip(12);
    tWaveInfo info;
    bool haveFormat = false;
    // The loop ends only by returning at the "data" chunk or by throwing; each pass consumes one
    // chunk.
    for (;;) {
        // Eight bytes: the four-byte id and the four-byte size.
        if (in.Remaining() < 8)
            Fail(TextWaveDamaged);
        const QByteArrayView id = in.Bytes(4);
        const int64_t size = in.U32();
        if (Tag(id, "fmt ")) {
            if (size < 16 || size > in.Remaining())
                Fail(TextWaveDamaged);
            // The end is taken first, so Seek below steps over any bytes past the fields read,
            // whatever the chunk's size.
            const qsizetype end = in.Position() + qsizetype(size);
            uint16_t format = in.U16();
            info.channels = in.U16();
            // Clamped so a huge rate cannot turn negative as an int; the range check below then
            // rejects it.
            info.sampleRate = int(std::min<uint32_t>(in.U32(), 0x7FFFFFFF));
            in.Skip(4);  // bytes per second: derived, never trusted
            const int blockAlign = in.U16();
            const int bits = in.U16();
            // In the extensible layout, the real format code is the first two bytes of the
            // sub-format, after the extension size (2), valid bits (2) and channel mask (4).
            if (format == FormatExtensible) {
                if (size < 40)
                    Fail(TextWaveDamaged);
                in.Skip(8);  // extension size, valid bits, channel mask
                format = in.U16();
            }
            in.Seek(end);
            // An odd-sized chunk is followed by one pad byte, skipped only if the head still holds
            // it.
            if (size % 2)
                in.Skip(std::min<qsizetype>(1, in.Remaining()));
            using S = tWaveInfo::tSample;
            if (format == FormatPcm && bits == 8)
                info.sample = S::UInt8;
            else if (format == FormatPcm && bits == 16)
                info.sample = S::Int16;
            else if (format == FormatPcm && bits == 24)
                info.sample = S::Int24;
            else if (format == FormatPcm && bits == 32)
                info.sample = S::Int32;
            else if (format == FormatFloat && bits == 32)
                info.sample = S::Float32;
            else
                Fail(TextWaveUnsupported);
            // Block align must match the layout, e.g. 2 channels of 16 bits give 4; this also
            // keeps bytesPerFrame at least 1.
            if (info.channels < 1 || info.channels > 8 || info.sampleRate < 1000 || info.sampleRate > 384000 ||
                blockAlign != info.channels * bits / 8)
                Fail(TextWaveUnsupported);
            info.bytesPerFrame = blockAlign;
            haveFormat = true;
            continue;
        }
        if (Tag(id, "data")) {
            if (!haveFormat)
                Fail(TextWaveDamaged);
            info.dataOffset = in.Position();
            // Head offsets equal file offsets because the head is the file's first bytes.
            const int64_t there = std::max<int64_t>(0, fileSize - info.dataOffset);
            const int64_t bytes = std::min(size, there);
            // Cut to whole frames, e.g. 1003 bytes at 4 per frame give 1000.
            info.dataBytes = bytes - bytes % info.bytesPerFrame;
            return info;
        }
        // A skipped chunk must lie inside the head, so "data" must begin within MaxWaveHeadBytes.
        const int64_t skip = size + (size % 2);
        if (skip > in.Remaining())
            Fail(TextWaveDamaged);
        in.Skip(qsizetype(skip));
    }
}

tWaveInfo ReadWaveInfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw tError(tErrorKind::File, TextWaveDamaged);
    // Only the head is read; the real file size is passed separately so the data size is clamped
    // to it.
    const QByteArray head = file.read(MaxWaveHeadBytes);
    return ParseWaveHead(head, file.size());
}

}  // namespace kortie::formats
