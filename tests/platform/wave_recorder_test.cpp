// Recording a WAVE sound: what the input delivered is written as one whole WAVE file that
// the program's own reader takes back, and a recording that caught nothing, or was
// abandoned, leaves no file at all.
#include "formats/wave_file.h"
#include "platform/wave_recorder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using platform::tWaveRecorder;

TEST(WaveRecorder, WritesWhatTheInputGaveAsAWaveFileTheReaderTakesBack)
{
    QTemporaryDir dir;
    // 8000 bytes make 4000 two-byte frames, so ReadWaveInfo must report 500 ms at 8000 Hz for the
    // round trip to hold.
    QByteArray samples(8000 * 2 / 2, '\0');  // half a second of 8000 Hz mono 16-bit
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = char(i * 7);
    QBuffer input(&samples);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    tWaveRecorder recorder;
    const QString path = dir.filePath(QStringLiteral("nagranie.wav"));
    ASSERT_TRUE(recorder.StartFrom(&input, path, 8000, 1, 16));
    EXPECT_TRUE(recorder.Recording());
    EXPECT_FALSE(QFile::exists(path)) << "nothing is on the disk while recording";
    const tSaveResult saved = recorder.Stop();
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_FALSE(recorder.Recording());

    const formats::tWaveInfo info = formats::ReadWaveInfo(path);
    EXPECT_EQ(info.sampleRate, 8000);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.LengthMs(), 500);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Everything from the data offset to the end of the file must equal the input, so the data
    // chunk holds exactly what the buffer gave and nothing follows it.
    EXPECT_EQ(file.readAll().mid(int(info.dataOffset)), samples);
}

TEST(WaveRecorder, NothingRecordedOrAbandonedLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cisza.wav"));
    QByteArray none;
    QBuffer input(&none);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    tWaveRecorder recorder;
    // The same recorder is started again after this failed Stop, so a failed save must leave it
    // ready for another recording.
    ASSERT_TRUE(recorder.StartFrom(&input, path, 8000, 1, 16));
    const tSaveResult saved = recorder.Stop();
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(recorder.Error().isEmpty());

    QByteArray some(4000, '\x11');
    QBuffer more(&some);
    ASSERT_TRUE(more.open(QIODevice::ReadOnly));
    ASSERT_TRUE(recorder.StartFrom(&more, path, 8000, 1, 16));
    recorder.Abandon();
    // The listing includes hidden entries, so a dot-named temporary file would also fail this
    // check.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "not even a temporary file";
}

TEST(WaveRecorder, AFrameCutOffByTheStopIsLeftOut)
{
    // With 2 channels of 16 bits a frame is 4 bytes: 7 bytes hold one whole frame and 3 stray
    // bytes, so the data chunk holds 4 bytes and the file is 48 bytes.
    const QByteArray wave = platform::EncodeWave(QByteArray(7, '\x01'), 11025, 2, 16);
    EXPECT_EQ(wave.size(), 44 + 4);
    EXPECT_EQ(wave.left(4), QByteArray("RIFF"));
    // Bytes 40 to 43 of the 44-byte header hold the data chunk's size.
    EXPECT_EQ(wave.mid(40, 4), QByteArray("\x04\0\0\0", 4)) << "the data chunk holds one whole frame";
}
