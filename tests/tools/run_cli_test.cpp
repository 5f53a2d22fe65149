// kortie-cli run and check on real files: exit statuses, the JSON they print, and the
// statement shapes that checking recognises and rejects.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct tCliResult {
    int exitCode = -1;
    QByteArray out;
    QString err;
    QJsonObject json;
};

// The exit code is taken without checking how the process ended. Standard error is trimmed so
// whole messages can be compared exactly, and json stays empty when standard output is not a JSON
// object.
tCliResult Cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), args);
    p.waitForFinished(60000);
    tCliResult r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    r.json = QJsonDocument::fromJson(r.out).object();
    return r;
}

// Adds the `kortie-program 1` header and a final newline, so callers pass only the program body.
QString WriteProgram(const QTemporaryDir& dir, const QString& name, const QString& body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("kortie-program 1\n" + body + "\n").toUtf8());
    return path;
}

TEST(CliRun, PrintsTheSummaryAndExitsByOutcome)
{
    QTemporaryDir dir;
    const tCliResult ok = Cli({QStringLiteral("run"), WriteProgram(dir, QStringLiteral("a.txt"), QStringLiteral("step"))});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.json[QStringLiteral("status")].toString(), QStringLiteral("normal"));
    EXPECT_EQ(ok.json[QStringLiteral("virtual_ms")].toInt(), 480);
    EXPECT_EQ(ok.json[QStringLiteral("wizard")].toObject()[QStringLiteral("column")].toInt(), 1);

    // `end` with no open block is an error at element 1, since elements count from 0 and `step` is
    // element 0. The run exits with 1 and still prints JSON.
    const tCliResult bad = Cli({QStringLiteral("run"), WriteProgram(dir, QStringLiteral("b.txt"), QStringLiteral("step end"))});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.json[QStringLiteral("message")].toString(),
              QStringLiteral("Niewłaściwie umieszczony koniec bloku poleceń."));
    EXPECT_EQ(bad.json[QStringLiteral("element")].toInt(), 1);

    // Exit code 2 marks a command line that cannot be used: a missing file, --seed without a
    // value, or an unknown option.
    EXPECT_EQ(Cli({QStringLiteral("run"), dir.filePath(QStringLiteral("missing.txt"))}).exitCode, 2);
    EXPECT_EQ(Cli({QStringLiteral("run"), dir.filePath(QStringLiteral("a.txt")), QStringLiteral("--seed")}).exitCode, 2);
    EXPECT_EQ(Cli({QStringLiteral("run"), dir.filePath(QStringLiteral("a.txt")), QStringLiteral("--bogus"), QStringLiteral("1")}).exitCode, 2);
}

// --cd puts a pretended disc in the drive: its track plays for its length; without it
// there is no drive, and a length that is no number is refused.
TEST(CliRun, CdOptionPutsADiscOfTracksThatLongInTheDrive)
{
    QTemporaryDir dir;
    const QString program = WriteProgram(dir, QStringLiteral("cd.txt"), QStringLiteral("cdtrack 2 nl cdtrack neg 2"));
    // --cd takes track lengths in milliseconds separated by commas, with spaces allowed. Track 2
    // lasts 2500 ms, which becomes the whole virtual time of the run.
    const tCliResult played = Cli({QStringLiteral("run"), program, QStringLiteral("--cd"), QStringLiteral("1000, 2500")});
    EXPECT_EQ(played.exitCode, 0) << played.err.toStdString();
    EXPECT_EQ(played.json[QStringLiteral("virtual_ms")].toInt(), 2500);
    EXPECT_TRUE(played.json[QStringLiteral("messages")].toArray().isEmpty());

    // Without --cd the run goes on, but it records the drive's absence as the first entry of
    // messages.
    const tCliResult none = Cli({QStringLiteral("run"), program});
    EXPECT_EQ(none.json[QStringLiteral("messages")].toArray().first().toString(),
              QStringLiteral("Nie można dostąpić do karty dżwięku.\nZatrzymać program?"));
    // A length that is no number and a lone 0 are both refused as bad arguments with exit code 2.
    EXPECT_EQ(Cli({QStringLiteral("run"), program, QStringLiteral("--cd"), QStringLiteral("1000,x")}).exitCode, 2);
    EXPECT_EQ(Cli({QStringLiteral("run"), program, QStringLiteral("--cd"), QStringLiteral("0")}).exitCode, 2);
}

TEST(CliRun, AResultThatCannotBeSavedFailsTheRunAfterItsSummary)
{
    QTemporaryDir dir;
    const QString program = WriteProgram(dir, QStringLiteral("a.txt"), QStringLiteral("step"));
    // Both options point into a folder that does not exist. The run still completes with status
    // normal, but saving fails, so the exit code is 1.
    for (const QString& option : {QStringLiteral("--save-scene"), QStringLiteral("--png")}) {
        const QString target = dir.filePath(QStringLiteral("missing/out.s00"));
        const tCliResult r = Cli({QStringLiteral("run"), program, option, target});
        EXPECT_EQ(r.exitCode, 1) << option.toStdString();
        EXPECT_EQ(r.json[QStringLiteral("status")].toString(), QStringLiteral("normal"));
        EXPECT_EQ(r.err, QStringLiteral("Nie można zapisać pliku \"%1\": nie ma takiego folderu").arg(target));
    }
    const QString saved = dir.filePath(QStringLiteral("out.s00"));
    // The same run saving into an existing folder exits 0 and leaves the file.
    EXPECT_EQ(Cli({QStringLiteral("run"), program, QStringLiteral("--save-scene"), saved}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(saved));
}

TEST(CliRun, TwoRunsWithTheSameArgumentsPrintTheSameBytes)
{
    QTemporaryDir dir;
    // The program's output depends on random numbers, so only the seed can make two runs print the
    // same bytes.
    const QString program = WriteProgram(dir, QStringLiteral("r.txt"),
        QStringLiteral("speed infinity 20 begin drawer.int#1 inc random 1000 nl drawer.real#2 assign random end"));
    const QStringList args = {QStringLiteral("run"), program, QStringLiteral("--seed"), QStringLiteral("7")};
    const tCliResult first = Cli(args);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, Cli(args).out);
    // A different seed must change the printed bytes, which shows that the seed actually reaches
    // the random numbers.
    EXPECT_NE(first.out, Cli({QStringLiteral("run"), program, QStringLiteral("--seed"), QStringLiteral("8")}).out);
}

struct tCheckCase {
    const char* program;
    int textNo;  // 0 when the program is well formed
    // Index of the offending element, counting from 0, with numbers counted as elements: in "if 1
    // step nl step )" the stray ")" is element 5. Ignored for well-formed programs, where it is
    // -1.
    int element;
};

TEST(CliCheck, RecognisesAndRejectsStatementShapes)
{
    const tCheckCase cases[] = {
        {"step nl 3 begin step left end nl if wizardx = 0 step else left", 0, -1},
        {"while 1 begin break end nl call 2 nl helper 2 basket.int#1 assign 1", 0, -1},
        {"end", 4131, 0},
        {"step nl begin step", 4136, 2},
        {"basket.int#1 assign 3", 4151, 0},
        {"step else left", 9704, 1},
        {"step nl break", 9703, 2},
        {"if 1 step nl step )", 4120, 5},
        {"*/", 4135, 0},
        {"helper 1 step nl helper 1 left", 4156, 5},
    };
    QTemporaryDir dir;
    for (const tCheckCase& c : cases) {
        // Every case rewrites the same c.txt, so each check sees only its own program.
        const QString path = WriteProgram(dir, QStringLiteral("c.txt"), QString::fromUtf8(c.program));
        const tCliResult r = Cli({QStringLiteral("check"), path});
        if (c.textNo == 0) {
            EXPECT_EQ(r.exitCode, 0) << c.program << ": " << r.out.toStdString();
            EXPECT_EQ(r.json[QStringLiteral("status")].toString(), QStringLiteral("ok")) << c.program;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << c.program;
        EXPECT_EQ(r.json[QStringLiteral("text_no")].toInt(), c.textNo) << c.program << ": " << r.out.toStdString();
        EXPECT_EQ(r.json[QStringLiteral("element")].toInt(), c.element) << c.program;
        EXPECT_FALSE(r.json[QStringLiteral("message")].toString().isEmpty()) << c.program;
    }
}

}  // namespace
