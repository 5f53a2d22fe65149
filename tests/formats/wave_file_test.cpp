// The WAVE reader: sample layouts it plays, ranges mapped to exact frames, and damaged or
// foreign heads refused with a message instead of read past.
#include "base/error.h"
#include "formats/wave_file.h"
#include "support/media_files.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace kortie::formats {
namespace {

tWaveInfo Parse(const QByteArray& bytes)
{
    return ParseWaveHead(bytes, bytes.size());
}

TEST(WaveFile, ReadsLayoutAndLengthOfPlainPcm)
{
    const tWaveInfo info = Parse(test::MakeWave(1500, 44100, 2, 16));
    EXPECT_EQ(info.sample, tWaveInfo::tSample::Int16);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.bytesPerFrame, 4);
    EXPECT_EQ(info.dataOffset, 44);
    EXPECT_EQ(info.Frames(), 66150);
    EXPECT_EQ(info.LengthMs(), 1500);
    // A range in milliseconds maps to the exact frame, limited to the data.
    EXPECT_EQ(info.FrameAt(1000), 44100);
    EXPECT_EQ(info.FrameAt(-5), 0);
    EXPECT_EQ(info.FrameAt(99999), info.Frames());
}

TEST(WaveFile, StepsOverOtherChunksAndTheirPadByte)
{
    QByteArray bytes = test::MakeWave(100);
    // A "LIST" chunk of odd size (3 bytes and its pad byte) between "fmt " and "data".
    bytes.insert(36, QByteArray("LIST\x03\0\0\0abc\0", 12));
    const tWaveInfo info = Parse(bytes);
    EXPECT_EQ(info.dataOffset, 56);
    EXPECT_EQ(info.LengthMs(), 100);
}

TEST(WaveFile, CutFileGivesWhatItHolds)
{
    const QByteArray whole = test::MakeWave(1000);  // 8000 frames of one byte
    const tWaveInfo info = Parse(whole.left(44 + 4001));
    EXPECT_EQ(info.Frames(), 4001);
    EXPECT_EQ(info.LengthMs(), 500);
    // Only the head was read, but the file is whole: its size counts.
    EXPECT_EQ(ParseWaveHead(whole.left(64), whole.size()).Frames(), 8000);
}

TEST(WaveFile, RefusesWhatItCannotPlay)
{
    const QByteArray good = test::MakeWave(100);
    auto with16 = [&](int offset, uint16_t v) {
        QByteArray b = good;
        qToLittleEndian(v, b.data() + offset);
        return b;
    };
    auto with32 = [&](int offset, uint32_t v) {
        QByteArray b = good;
        qToLittleEndian(v, b.data() + offset);
        return b;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not RIFF", QByteArray("RIFX") + good.mid(4)},
        {"not WAVE", good.left(8) + "AVI " + good.mid(12)},
        {"head only", good.left(12)},
        {"fmt cut short", good.left(30)},
        {"fmt size past the end", with32(16, 0x7FFFFFF0)},
        {"fmt too small", with32(16, 8)},
        {"compressed format", with16(20, 2)},
        {"no channels", with16(22, 0)},
        {"nine channels", with16(22, 9)},
        {"sample rate zero", with32(24, 0)},
        {"block size wrong", with16(32, 3)},
        {"12-bit samples", with16(34, 12)},
        {"data before fmt", QByteArray("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20)},
        {"other chunk past the end", good.left(36) + QByteArray("junk\xff\xff\0\0", 8)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(Parse(c.bytes), tError) << c.what;
}

TEST(WaveFile, MissingFileIsAnError)
{
    EXPECT_THROW(ReadWaveInfo(QStringLiteral("/nonexistent/x.wav")), tError);
}

}  // namespace
}  // namespace kortie::formats
