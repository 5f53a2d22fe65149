// Media files that tests make in code: WAVE files of a given length and sample format, and
// a video in another container than AVI (Matroska with JPEG pictures) for the media player.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>
#include <cstdint>
#include <vector>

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

namespace detail {

// An EBML element: its id as written, an eight-byte size, then the body.
inline QByteArray Ebml(uint32_t id, const QByteArray& body)
{
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0)
            out.append(char((id >> shift) & 0xFF));
    out.append(char(0x01));
    for (int shift = 48; shift >= 0; shift -= 8)
        out.append(char((uint64_t(body.size()) >> shift) & 0xFF));
    return out + body;
}

inline QByteArray EbmlUint(uint32_t id, uint64_t value)
{
    QByteArray body;
    for (int shift = 56; shift >= 0; shift -= 8)
        body.append(char((value >> shift) & 0xFF));
    return Ebml(id, body);
}

}  // namespace detail

// A Matroska video of `colours.size()` JPEG pictures of one colour each, `width` × `height`
// pixels, `fps` a second; its head gives its length.
inline QByteArray MakeMatroskaClip(const std::vector<QColor>& colours, int width = 32, int height = 24, int fps = 10)
{
    using detail::Ebml;
    using detail::EbmlUint;
    const int64_t frameMs = 1000 / fps;
    QByteArray duration(8, '\0');
    qToBigEndian(double(frameMs * int64_t(colours.size())), duration.data());
    const QByteArray header = Ebml(0x1A45DFA3, EbmlUint(0x4286, 1) + EbmlUint(0x42F7, 1) + EbmlUint(0x42F2, 4) +
                                                   EbmlUint(0x42F3, 8) + Ebml(0x4282, "matroska") +
                                                   EbmlUint(0x4287, 2) + EbmlUint(0x4285, 2));
    const QByteArray info = Ebml(0x1549A966, EbmlUint(0x2AD7B1, 1000000) + Ebml(0x4489, duration) +
                                                 Ebml(0x4D80, "kortie") + Ebml(0x5741, "kortie"));
    const QByteArray video = Ebml(0xE0, EbmlUint(0xB0, uint64_t(width)) + EbmlUint(0xBA, uint64_t(height)));
    const QByteArray tracks = Ebml(0x1654AE6B, Ebml(0xAE, EbmlUint(0xD7, 1) + EbmlUint(0x73C5, 1) + EbmlUint(0x83, 1) +
                                                             EbmlUint(0x9C, 0) + Ebml(0x86, "V_MJPEG") + video));
    QByteArray cluster = EbmlUint(0xE7, 0);
    for (size_t i = 0; i < colours.size(); ++i) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colours[i]);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG", 90);
        QByteArray block(4, '\0');
        block[0] = char(0x81);  // track 1
        qToBigEndian(int16_t(frameMs * int64_t(i)), block.data() + 1);
        block[3] = char(0x80);  // a key frame
        cluster += Ebml(0xA3, block + jpeg);
    }
    return header + Ebml(0x18538067, info + tracks + Ebml(0x1F43B675, cluster));
}

}  // namespace kortie::test
