/*
 * Checks kortie-cli's `dump` command, which reads scene, bank, program, variables, WAVE and MIDI
 * files and prints what it found as one JSON object. Each test writes its inputs into a temporary
 * folder with the project's own savers or test helpers, runs the command through Dump, and
 * compares chosen JSON fields with what was written. Each also feeds an unknown kind, a file of
 * the wrong type or a cut file, and expects exit code 1, and for the media files the damage
 * message on standard error.
 */
#include "formats/bank_file.h"
#include "formats/scene_file.h"
#include "formats/variables_file.h"
#include "support/media_files.h"
#include "support/test_files.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;

namespace {

// Puts `dump` in front of the arguments. Output that is empty or not JSON gives an empty object,
// so later lookups read as 0, -1 or empty strings. The exit code is stored first, so callers can
// check it even when nothing was printed.
QJsonObject Dump(const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), QStringList{QStringLiteral("dump")} + args);
    p.waitForFinished(30000);
    *exitCode = p.exitCode();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace

TEST(CliDump, ScenesBanksAndProgramsAsJson)
{
    QTemporaryDir dir;
    world::tScene scene;
    // The JSON must later show 1005 at fields[14][0], while an untouched field such as
    // fields[0][0] dumps as -1.
    scene.SetField(14, 0, 1005);
    scene.wizardX = 3;
    ASSERT_TRUE(formats::SaveSceneFile(scene, dir.filePath(QStringLiteral("LAS.S00"))).ok);
    world::tItemBank bank;
    bank.picture = std::make_shared<gfx::tIndexedPicture>(world::BlankBankPicture());
    bank.transparent[7] = 4;
    ASSERT_TRUE(formats::SaveBankFile(bank, dir.filePath(QStringLiteral("LAS.B00"))).ok);

    int exitCode = -1;
    // The lowercase name differs from the saved LAS.S00, so on a case-sensitive file system this
    // passes only if dump finds the file without regard to case.
    QJsonObject s = Dump({QStringLiteral("scene"), dir.filePath(QStringLiteral("las.s00"))}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(s[QStringLiteral("wizard")].toObject()[QStringLiteral("column")].toInt(), 3);
    EXPECT_EQ(s[QStringLiteral("fields")].toArray()[14].toArray()[0].toInt(), 1005);
    EXPECT_EQ(s[QStringLiteral("fields")].toArray()[0].toArray()[0].toInt(), -1);

    const QString png = dir.filePath(QStringLiteral("bank.png"));
    // --png also writes the bank picture, whose size is checked below alongside the JSON.
    QJsonObject b = Dump({QStringLiteral("bank"), dir.filePath(QStringLiteral("LAS.B00")), QStringLiteral("--png"), png}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(b[QStringLiteral("transparent")].toArray()[7].toInt(), 4);
    EXPECT_EQ(b[QStringLiteral("attribute")].toArray().size(), 150);
    EXPECT_EQ(QImage(png).size(), QSize(585, 290));

    QJsonObject p = Dump({QStringLiteral("program"), QStringLiteral(KORTIE_FIXTURES "/programs/square.bpr")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_GT(p[QStringLiteral("elements")].toArray().size(), 10);
    EXPECT_EQ(p[QStringLiteral("texts")].toArray()[0].toObject()[QStringLiteral("text")].toString(), QStringLiteral("Kwadrat"));

    // An unknown dump kind is refused with exit code 1.
    Dump({QStringLiteral("obraz"), dir.filePath(QStringLiteral("LAS.S00"))}, &exitCode);
    EXPECT_EQ(exitCode, 1);
    // A scene file dumped as a program is also refused with exit code 1.
    Dump({QStringLiteral("program"), dir.filePath(QStringLiteral("LAS.S00"))}, &exitCode);
    EXPECT_EQ(exitCode, 1);
}

TEST(CliDump, VariablesFileRecordsAsJson)
{
    QTemporaryDir dir;
    formats::tVariableRecord number;
    number.code = 203005;
    number.numbers[0] = -7;
    formats::tVariableRecord pair;  // a key of the real list of pairs
    pair.code = 206148;
    pair.index = 3;
    pair.kind = formats::VarKindReal | formats::VarKindTwoPart;
    pair.parts = 2;
    // Four number slots are filled, but with parts set to 2 only the first two appear in the
    // printed value.
    pair.numbers = {1.5, -2, 0, 0};
    formats::tVariableRecord text;
    text.code = 209002;
    text.kind = formats::VarKindString;
    text.texts[0] = "Za\xbf\xf3\xb3\xe6";  // Windows-1250
    const std::vector<formats::tVariableRecord> records = {number, pair, text};
    // The file is written as LAS.V03 and dumped as las.v03, so dump must again match the name
    // without regard to case.
    ASSERT_TRUE(formats::WriteVariables(dir.filePath(QStringLiteral("LAS.V03")), records).ok);

    int exitCode = -1;
    const QJsonObject v = Dump({QStringLiteral("vars"), dir.filePath(QStringLiteral("las.v03"))}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    const QJsonArray r = v[QStringLiteral("records")].toArray();
    ASSERT_EQ(r.size(), 3);
    // A one-part number prints its value as a single number, while the two-part record below
    // prints an array.
    EXPECT_EQ(r[0].toObject(), (QJsonObject{{QStringLiteral("code"), 203005}, {QStringLiteral("index"), 0},
                                            {QStringLiteral("kind"), 0}, {QStringLiteral("value"), -7}}));
    EXPECT_EQ(r[1].toObject()[QStringLiteral("index")].toInt(), 3);
    // 12 is the kind bits set on the pair record above, printed as one plain integer.
    EXPECT_EQ(r[1].toObject()[QStringLiteral("kind")].toInt(), 12);
    EXPECT_EQ(r[1].toObject()[QStringLiteral("value")].toArray(), (QJsonArray{1.5, -2}));
    // The Windows-1250 bytes written above must come out decoded as Unicode text.
    EXPECT_EQ(r[2].toObject()[QStringLiteral("value")].toString(), QStringLiteral("Zażółć"));

    QFile other(dir.filePath(QStringLiteral("INNY.V01")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a variables file");
    other.close();
    // Bytes that are not in the variables format give exit code 1.
    Dump({QStringLiteral("vars"), other.fileName()}, &exitCode);
    EXPECT_EQ(exitCode, 1);
}

TEST(CliDump, WaveFileFormatLengthAndRefusalOfDamagedOne)
{
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("ton.wav"));
    // A 1000 ms wave at 22050 Hz holds 22050 frames, and its data starts at byte 44, right after a
    // canonical RIFF, fmt and data header.
    test::Write(wave, test::MakeWave(1000, 22050, 2, 16));
    int exitCode = -1;
    const QJsonObject w = Dump({QStringLiteral("wave"), wave}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(w[QStringLiteral("format")].toString(), QStringLiteral("PCM 16 bit, kanały: 2, 22050 Hz"));
    EXPECT_EQ(w[QStringLiteral("length_ms")].toInt(), 1000);
    EXPECT_EQ(w[QStringLiteral("frames")].toInt(), 22050);
    EXPECT_EQ(w[QStringLiteral("data_offset")].toInt(), 44);

    // A head cut short in its format chunk.
    const QString cut = dir.filePath(QStringLiteral("cut.wav"));
    // 30 bytes keep the 12-byte RIFF header and the 8-byte fmt chunk header, leaving only 10 of
    // the format chunk's 16 bytes.
    test::Write(cut, test::MakeWave(750).left(30));
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), {QStringLiteral("dump"), QStringLiteral("wave"), cut});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Plik WAVE jest uszkodzony")))
        << p.readAllStandardError().toStdString();
}

TEST(CliDump, MidiFileLengthAndRefusalOfDamagedOne)
{
    int exitCode = -1;
    const QJsonObject m = Dump({QStringLiteral("midi"), QStringLiteral(KORTIE_FIXTURES "/media/tune.mid")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // The tune.mid fixture is expected to last 1500 ms over two tracks in MIDI format 1.
    EXPECT_EQ(m[QStringLiteral("length_ms")].toInt(), 1500);
    EXPECT_EQ(m[QStringLiteral("tracks")].toInt(), 2);
    EXPECT_TRUE(m[QStringLiteral("format")].toString().startsWith(QStringLiteral("MIDI format 1")));

    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut.mid"));
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Eight bytes: the MThd tag and a header length of 6, with none of those six bytes following.
    // The explicit length is needed because the literal holds NUL bytes.
    f.write("MThd\0\0\0\x06", 8);
    f.close();
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), {QStringLiteral("dump"), QStringLiteral("midi"), cut});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Plik MIDI jest uszkodzony")));
}
