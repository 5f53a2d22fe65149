// WAVE files as the media commands play them: the reader finds the sample format and the
// place and size of the sample data, so a range in milliseconds maps to exact sample
// frames. Only the head of a file is read (the chunks before the samples); the data size
// is limited to what the file really holds, so a cut file plays what it has.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace kortie::formats {

// How the samples of a WAVE file are laid out and where they are.
struct tWaveInfo {
    enum class tSample : uint8_t { UInt8, Int16, Int24, Int32, Float32 };
    tSample sample = tSample::Int16;
    int channels = 0;
    int sampleRate = 0;
    int bytesPerFrame = 0;    // all channels of one sample moment
    int64_t dataOffset = 0;   // from the start of the file
    int64_t dataBytes = 0;    // whole frames only

    int64_t Frames() const { return bytesPerFrame > 0 ? dataBytes / bytesPerFrame : 0; }
    // The length in whole milliseconds, rounded down.
    int64_t LengthMs() const { return sampleRate > 0 ? Frames() * 1000 / sampleRate : 0; }
    // The frame at which a moment in milliseconds begins, within 0..Frames().
    int64_t FrameAt(int64_t ms) const;
    // "PCM 16 bit, 2 kanały, 44100 Hz" and the like.
    QString Describe() const;
};

// The most of a file's head that is read to find its samples.
inline constexpr qsizetype MaxWaveHeadBytes = 256 * 1024;

// Reads the head of a WAVE file of `fileSize` bytes (the head is its first bytes, at most
// MaxWaveHeadBytes). Raises a File error with a Polish message for anything that is not a
// WAVE file this system plays.
tWaveInfo ParseWaveHead(QByteArrayView head, int64_t fileSize);
// Reads the head of the file at `path`; raises as ParseWaveHead, or when it cannot be read.
tWaveInfo ReadWaveInfo(const QString& path);

}  // namespace kortie::formats
