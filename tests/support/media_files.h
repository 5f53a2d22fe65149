// Media files that tests make in code: WAVE files of a given length and sample format.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>

namespace kortie::test {

// A WAVE file of `ms` milliseconds of PCM at `rate` Hz; 8-bit samples hold silence (128),
// 16-bit ones a quiet saw wave, so a player has something to hear.
inline QByteArray MakeWave(int ms, int rate = 8000, int channels = 1, int bits = 8)
{
    const int frameBytes = channels * bits / 8;
    const int64_t frames = int64_t(ms) * rate / 1000;
    QByteArray data(qsizetype(frames * frameBytes), bits == 8 ? char(128) : char(0));
    if (bits == 16)
        for (int64_t i = 0; i < frames * channels; ++i)
            qToLittleEndian<int16_t>(int16_t((i % 64) * 64 - 2048), data.data() + i * 2);
    QByteArray out;
    auto u32 = [&out](uint32_t v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto u16 = [&out](uint16_t v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out.append("RIFF");
    u32(uint32_t(36 + data.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * frameBytes));
    u16(uint16_t(frameBytes));
    u16(uint16_t(bits));
    out.append("data");
    u32(uint32_t(data.size()));
    out.append(data);
    return out;
}

inline QByteArray SilentWave(int ms)
{
    return MakeWave(ms);
}

}  // namespace kortie::test
