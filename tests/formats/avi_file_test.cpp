// The AVI head reader: size, frames and length of the generated clip, the length from the
// stream's rate when it has one, and damaged or foreign heads refused with a message.
#include "base/error.h"
#include "base/text.h"
#include "formats/avi_file.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace kortie::formats {
namespace {

QByteArray Clip()
{
    QFile f(QStringLiteral(KORTIE_FIXTURES "/media/clip.avi"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Offsets in the generated clip: the main header's microseconds a frame, the video
// stream's scale, rate and length.
constexpr int UsPerFrameAt = 32;
constexpr int ScaleAt = 108 + 20, RateAt = 108 + 24, LengthAt = 108 + 32;

QByteArray With(QByteArray bytes, int offset, uint32_t value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

TEST(AviFile, ReadsSizeFramesAndLengthOfTheClip)
{
    const QByteArray clip = Clip();
    ASSERT_EQ(clip.mid(108, 4), QByteArray("vids"));
    const tAviInfo info = ParseAviHead(clip);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 12);
    EXPECT_EQ(info.streams, 1);
    EXPECT_EQ(info.frames, 5);
    EXPECT_EQ(info.codec, QStringLiteral("DIB"));
    EXPECT_EQ(info.LengthMs(), 500);
    // Only the head is needed: the frames may be cut away.
    EXPECT_EQ(ParseAviHead(clip.left(300)).LengthMs(), 500);
    // The stream's rate decides over the main header; without it the main header counts.
    EXPECT_EQ(ParseAviHead(With(With(clip, ScaleAt, 1001), RateAt, 30000)).LengthMs(), 166);
    EXPECT_EQ(ParseAviHead(With(With(clip, RateAt, 0), UsPerFrameAt, 40000)).LengthMs(), 200);
    // A length beyond any real video is cut, never wrapped around.
    const tAviInfo huge = ParseAviHead(With(With(With(clip, ScaleAt, 0xFFFFFFFF), RateAt, 1), LengthAt, 0xFFFFFFFF));
    EXPECT_GT(huge.lengthUs, 0);
}

TEST(AviFile, RefusesWhatIsNoAviWithAVideoStream)
{
    const QByteArray clip = Clip();
    QByteArray audioOnly = clip;
    audioOnly.replace(108, 4, "auds");
    const struct {
        const char* what;
        QByteArray bytes;
        int text;
    } cases[] = {
        {"empty", QByteArray(), TextAviNotAvi},
        {"a WAVE file", QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), TextAviNotAvi},
        {"RIFF head only", clip.left(12), TextAviDamaged},
        {"main header cut short", clip.left(40), TextAviDamaged},
        {"no video stream", audioOnly, TextAviDamaged},
        {"stream header cut short", clip.left(120), TextAviDamaged},
    };
    for (const auto& c : cases) {
        try {
            ParseAviHead(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const tError& e) {
            EXPECT_EQ(e.Message(), Text(c.text)) << c.what;
        }
    }
    EXPECT_THROW(ReadAviInfo(QStringLiteral("/nonexistent/x.avi")), tError);
}

}  // namespace
}  // namespace kortie::formats
