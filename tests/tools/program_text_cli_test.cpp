/*
 * Tests kortie-cli's asm and disasm commands, which turn the program text form, headed
 * `kortie-program 1`, into a binary program file and back. ExpectRoundTrip chains asm, disasm to
 * standard output, disasm to a file and asm again. It requires both printed texts to match and the
 * rebuilt program to equal the first byte for byte. One test applies this to a hand-written text;
 * another applies it to every fixture text, after checking that assembling it gives the fixture's
 * stored .bpr. The last test feeds missing, damaged, foreign and malformed inputs and expects a
 * non-zero exit, a given message and empty standard output.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct tRun {
    int exitCode;
    QByteArray out;
    QString err;
};

// Standard output stays raw bytes so disasm's printed text can be compared byte for byte with the
// file it writes.
tRun RunCli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

// An unreadable file reads as empty. This is why ExpectRoundTrip also demands that the first
// program be non-empty; otherwise two missing files would compare equal.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in this void helper ends only the helper, not the test that called it.
void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

std::string Args(const QStringList& args)
{
    return args.join(u' ').toStdString();
}

// asm, disasm, asm again: the second program file must equal the first byte for byte, and
// disasm must print the same text to standard output and into a file.
void ExpectRoundTrip(const QString& text, const QTemporaryDir& dir, const QString& name)
{
    const QString first = dir.filePath(name + QStringLiteral("-1.bpr"));
    const QString printed = dir.filePath(name + QStringLiteral(".txt"));
    const QString second = dir.filePath(name + QStringLiteral("-2.bpr"));
    // Order matters: each step reads the file the step before it wrote.
    const QStringList steps[] = {{"asm", text, "-o", first}, {"disasm", first}, {"disasm", first, "-o", printed},
                                 {"asm", printed, "-o", second}};
    QByteArray out;
    for (const QStringList& args : steps) {
        const tRun r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << Args(args) << ": " << r.err.toStdString();
        // Only the two-argument disasm prints to standard output; the one with -o writes its file
        // instead.
        if (args[0] == u"disasm" && args.size() == 2)
            out = r.out;
    }
    EXPECT_EQ(Contents(printed), out) << name.toStdString();
    EXPECT_TRUE(out.startsWith("kortie-program 1\n")) << out.toStdString();
    EXPECT_FALSE(Contents(first).isEmpty());
    EXPECT_EQ(Contents(second), Contents(first)) << name.toStdString() << "\n" << out.toStdString();
}

}  // namespace

TEST(CliProgramText, AsmDisasmAsmGivesTheSameProgramFile)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("hand.txt"));
    // Encoded as UTF-8 because asm rejects text in any other encoding, as the latin2.txt case
    // below shows.
    Write(text, QStringLiteral("kortie-program 1\n"
                               "comment\"Zażółć\" speed 9 nl\n"
                               "drawer.int:Licznik assign 1 2 nl\n"
                               "call \"skok\" int\"7\" code:16977217 lit@10009 nl\n"
                               "helper \"skok\"\n"
                               "step split item:0:12 key#5\n"
                               "[symbols]\nkey#5 \"Spacja\" tag 9\n"
                               "[files]\n5:1 \"muzyka.mid\"\n")
                    .toUtf8());
    ExpectRoundTrip(text, dir, QStringLiteral("hand"));
}

TEST(CliProgramText, FixturesAreWhatTheirTextsSayAndSurviveTheRoundTrip)
{
    QTemporaryDir dir;
    const QDir fixtures(QStringLiteral(KORTIE_FIXTURES "/programs"));
    // Only .txt files are listed, and each must have a .bpr of the same base name beside it.
    const QStringList texts = fixtures.entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& name : texts) {
        // chopped(4) removes the ".txt" suffix to give the base name.
        const QString base = name.chopped(4);
        const QString made = dir.filePath(base + QStringLiteral(".bpr"));
        const tRun r = RunCli({"asm", fixtures.filePath(name), "-o", made});
        ASSERT_EQ(r.exitCode, 0) << name.toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(Contents(made), Contents(fixtures.filePath(base + QStringLiteral(".bpr"))))
            << name.toStdString() << " differs from its .bpr (see tests/fixtures/programs/README.md)";
        ExpectRoundTrip(fixtures.filePath(name), dir, base);
    }
}

TEST(CliProgramText, ProblemsExitNonZeroWithAMessage)
{
    QTemporaryDir dir;
    // The length is given explicitly because the bytes contain NULs. The header-like start
    // followed by too little data must be reported as damaged, not as a foreign file.
    Write(dir.filePath("damaged.bpr"), QByteArray("BPR\x03\x05\x00\x01\x00", 8));
    Write(dir.filePath("other.bpr"), QByteArray("not a program at all"));
    Write(dir.filePath("bad.txt"), QByteArray("kortie-program 1\nstep\n  jump nl\n"));
    // 0xB1 on its own is not valid UTF-8, so asm must refuse the file and name the expected
    // encoding.
    Write(dir.filePath("latin2.txt"), QByteArray("kortie-program 1\n\"\xB1\"\n"));
    const QString out = dir.filePath("out.bpr");
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"disasm", dir.filePath("none.bpr")}, "Nie można otworzyć"},
        {{"disasm", dir.filePath("damaged.bpr")}, "uszkodzony"},
        {{"disasm", dir.filePath("other.bpr")}, "nie jest programem"},
        {{"disasm"}, "użycie: kortie-cli disasm"},
        {{"disasm", dir.filePath("damaged.bpr"), "-o"}, "użycie: kortie-cli disasm"},
        {{"asm", dir.filePath("none.txt"), "-o", out}, "Nie można otworzyć"},
        {{"asm", dir.filePath("bad.txt"), "-o", out}, "bad.txt: Tekst programu, wiersz 3, kolumna 3: nieznane słowo \"jump\""},
        {{"asm", dir.filePath("latin2.txt"), "-o", out}, "UTF-8"},
        {{"asm", dir.filePath("bad.txt")}, "użycie: kortie-cli asm"},
    };
    for (const auto& c : cases) {
        const tRun r = RunCli(c.args);
        EXPECT_NE(r.exitCode, 0) << Args(c.args);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << Args(c.args) << ": " << r.err.toStdString();
        // A failure must print nothing to standard output, not even part of a program text.
        EXPECT_TRUE(r.out.isEmpty()) << Args(c.args);
    }
    // No asm case may leave an output file behind, not even the ones that read their input
    // successfully.
    EXPECT_FALSE(QFile::exists(out));
}
