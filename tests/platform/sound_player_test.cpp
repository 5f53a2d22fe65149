// The wizard's sound files and the sound players: the generated files are short, quiet,
// mono PCM WAVE files that start and end in silence; the silent player keeps its log;
// the audio-stack player refuses what it cannot play, never waits for a sound, and
// survives the step sound being restarted many times a second, with or without an
// audio device.
#include "platform/qt_sound_player.h"
#include "platform/sound_player.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <optional>

namespace kortie::platform {
namespace {

const QString kSounds = QStringLiteral(KORTIE_RESOURCES "/sounds/");

struct tWave {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    int bits = 0;
    QByteArray data;
};

// Walks the RIFF chunks; nothing when the header or a chunk size is inconsistent.
std::optional<tWave> ParseWave(const QByteArray& bytes)
{
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE"
        || u32(4) != static_cast<quint32>(bytes.size() - 8))
        return std::nullopt;
    tWave wave;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        if (at + 8 + size > bytes.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            wave.format = u16(at + 8);
            wave.channels = u16(at + 10);
            wave.rate = static_cast<int>(u32(at + 12));
            wave.byteRate = static_cast<int>(u32(at + 16));
            wave.blockAlign = u16(at + 20);
            wave.bits = u16(at + 22);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            wave.data = bytes.mid(at + 8, size);
            return wave;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Processes events until done() holds or ms pass; whether done() held.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

bool HaveAudioDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }

// Sets or clears an environment variable for one scope.
class tScopedEnv {
public:
    tScopedEnv(const char* name, std::optional<QByteArray> value)
        : mName(name), mOld(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        Apply(value);
    }
    ~tScopedEnv() { Apply(mOld); }

private:
    void Apply(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(mName, *value);
        else
            qunsetenv(mName);
    }
    const char* mName;
    std::optional<QByteArray> mOld;
};

TEST(WizardSoundFiles, AreShortQuietDistinctMonoPcmWaves)
{
    struct tCase {
        const char* name;
        int minMs;
        int maxMs;
    };
    const tCase cases[] = {
        {"KORTIE.w00", 80, 150},   // step phase
        {"KORTIE.w01", 80, 300},   // turn
        {"KORTIE.w02", 150, 250},  // conjure phase, repeated eight times
        {"KORTIE.w03", 100, 400},  // blocked by the edge
        {"KORTIE.w04", 150, 600},  // hide
        {"KORTIE.w05", 150, 600},  // show
    };
    QSet<QByteArray> distinct;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(kSounds + QLatin1String(c.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const auto wave = ParseWave(file.readAll());
        ASSERT_TRUE(wave.has_value());
        EXPECT_EQ(wave->format, 1);
        EXPECT_EQ(wave->channels, 1);
        EXPECT_EQ(wave->rate, 22050);
        EXPECT_EQ(wave->bits, 16);
        EXPECT_EQ(wave->blockAlign, 2);
        EXPECT_EQ(wave->byteRate, 44100);
        ASSERT_EQ(wave->data.size() % 2, 0);

        const qsizetype count = wave->data.size() / 2;
        const double ms = 1000.0 * count / 22050;
        EXPECT_GE(ms, c.minMs);
        EXPECT_LE(ms, c.maxMs);
        ASSERT_GT(count, 0);

        auto sample = [&](qsizetype i) { return qFromLittleEndian<qint16>(wave->data.constData() + 2 * i); };
        int peak = 0;
        for (qsizetype i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(int(sample(i))));
        EXPECT_GT(peak, 32767 / 10) << "audible";
        EXPECT_LT(peak, 32767 * 7 / 10) << "modest volume";
        EXPECT_LT(std::abs(int(sample(0))), 330) << "fades in";
        EXPECT_LT(std::abs(int(sample(count - 1))), 330) << "fades out";
        distinct.insert(wave->data);
    }
    EXPECT_EQ(distinct.size(), 6);
}

TEST(RecordingSoundPlayer, LogsPlaysAndStopsInOrder)
{
    tRecordingSoundPlayer player;
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.Play(QStringLiteral("a.w00")));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.Play(QStringLiteral(":/b.w01")));
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();
    EXPECT_EQ(player.Log(), QStringList({"play a.w00", "play :/b.w01", "stop", "stop"}));
    player.ClearLog();
    EXPECT_TRUE(player.Log().isEmpty());
}

TEST(QtSoundPlayer, RefusesWhatItCannotPlayAndStopsTheEarlierSound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("text.w00"));
    const QString riffNotWave = dir.filePath(QStringLiteral("riff.w00"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a sound at all, just words");
        QFile g(riffNotWave);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray("RIFF\x04\x00\x00\x00AVI ", 12));
    }
    const QString refused[] = {
        QString(), kSounds + QStringLiteral("KORTIE.w99"), dir.path(), text, riffNotWave,
        QStringLiteral(":/sounds/KORTIE.w99"),
    };
    tQtSoundPlayer player;
    for (const auto& source : refused) {
        SCOPED_TRACE(source.toStdString());
        ASSERT_TRUE(player.Play(kSounds + QStringLiteral("KORTIE.w04")));
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_FALSE(player.Play(source));
        EXPECT_FALSE(player.IsPlaying());
    }
}

// A file that starts like a WAVE but holds nothing playable is accepted, and must
// still stop counting as playing once the audio stack gives up on it.
TEST(QtSoundPlayer, PlaysFilesAndResourcesUntilTheyEndOrStop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hollow = dir.filePath(QStringLiteral("hollow.w00"));
    {
        QFile f(hollow);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("RIFF\x04\x00\x00\x00WAVE", 12));
    }
    tQtSoundPlayer player;
    const QString sources[] = {kSounds + QStringLiteral("KORTIE.w05"), QStringLiteral(":/sounds/KORTIE.w00"), hollow};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.toStdString());
        ASSERT_TRUE(player.Play(source));
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }, 5000)) << "the sound never ended";
    }
    ASSERT_TRUE(player.Play(kSounds + QStringLiteral("KORTIE.w04")));
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(WaitUntil([&] { return player.IsPlaying(); }, 300)) << "a stopped sound came back";
}

// The wizard walking: the step restarted every few milliseconds, other sounds mixed
// in, stops in between. The audio stack can hold a call for up to a second; none of
// that may reach the caller, and the voices must not grow without end.
TEST(QtSoundPlayer, SurvivesManyQuickRestartsWithoutWaiting)
{
    const QString steps[] = {kSounds + QStringLiteral("KORTIE.w00"), QStringLiteral(":/sounds/KORTIE.w00"),
                             kSounds + QStringLiteral("KORTIE.w02")};
    tQtSoundPlayer player;
    qint64 slowest = 0;
    for (int i = 0; i < 150; ++i) {
        QElapsedTimer call;
        call.start();
        ASSERT_TRUE(player.Play(steps[(i / 20) % 3])) << i;
        EXPECT_TRUE(player.IsPlaying()) << i;
        if (i % 37 == 36) {
            player.Stop();
            EXPECT_FALSE(player.IsPlaying()) << i;
        }
        slowest = std::max(slowest, call.elapsed());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(3);
    }
    EXPECT_LT(slowest, 250) << "a call waited for the audio stack";
    EXPECT_LE(player.VoiceCount(), tQtSoundPlayer::kMaxVoices);
    EXPECT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }, 5000));
}

TEST(CreateSoundPlayer, IsSilentWhenAskedOrWithoutADeviceAndAlwaysUsable)
{
    struct tCase {
        std::optional<QByteArray> silent;
        bool expectRecording;
    };
    const tCase cases[] = {
        {QByteArray("1"), true},
        {QByteArray(), true},
        {std::nullopt, !HaveAudioDevice()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silent ? "KORTIE_SILENT=" + c.silent->toStdString() : "KORTIE_SILENT unset");
        tScopedEnv env("KORTIE_SILENT", c.silent);
        const auto player = CreateSoundPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(dynamic_cast<tRecordingSoundPlayer*>(player.get()) != nullptr, c.expectRecording);
        EXPECT_EQ(dynamic_cast<tQtSoundPlayer*>(player.get()) != nullptr, !c.expectRecording);
        EXPECT_TRUE(player->Play(kSounds + QStringLiteral("KORTIE.w01")));
        player->Stop();
        EXPECT_FALSE(player->IsPlaying());
    }
}

}  // namespace
}  // namespace kortie::platform
