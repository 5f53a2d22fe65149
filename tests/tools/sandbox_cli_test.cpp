// kortie-cli run with programs that reach beyond their bounds: writes outside the project
// change nothing and ask the file's question, a shell command line runs only with
// --allow-start, a program that hoards memory ends with "Brak pamięci." even in a process
// whose address space is cut short, and --max-seconds ends an endless loop.
#include "support/outside_tools.h"
#include "support/tree_snapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

QJsonObject Summary(const tToolRun& run)
{
    return QJsonDocument::fromJson(run.out).object();
}

QString WriteProgram(const QString& path, const QString& body)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("kortie-program 1\nspeed infinity nl " + body + "\n").toUtf8());
    return path;
}

// Each case aims a picture save outside projekt by a different route: an absolute path into poza,
// a relative path that climbs out with "..", a path through the wyjscie link inside the project
// that leads to poza, and an absolute path into the fake home folder.
TEST(CliSandbox, WritesOutsideTheProjectChangeNothing)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("projekt"));
    QDir(dir.path()).mkpath(QStringLiteral("poza"));
    const QString outside = dir.filePath(QStringLiteral("poza"));
    // The link lies inside projekt but leads to poza, so the third case can only be refused by
    // looking at where the link leads, not at the text of the path.
    QFile::link(outside, dir.filePath(QStringLiteral("projekt/wyjscie")));
    // A fake home folder, so that a failing guard could not touch the real one.
    QDir(dir.path()).mkpath(QStringLiteral("dom"));
    const QString home = dir.filePath(QStringLiteral("dom"));
    const QString cases[] = {
        QStringLiteral("picture \"%1/x.bmp\" assign screen").arg(outside),
        QStringLiteral("picture \"../poza/x.bmp\" assign screen"),
        QStringLiteral("picture \"wyjscie/x.bmp\" assign screen"),
        QStringLiteral("picture \"%1/x.bmp\" assign screen").arg(home),
    };
    for (const QString& statement : cases) {
        SCOPED_TRACE(statement.toStdString());
        const QString program = WriteProgram(dir.filePath(QStringLiteral("projekt/gra.txt")), statement + " nl step");
        // The snapshot of the whole temporary folder is taken after the program file is written,
        // so any file created or changed anywhere under it, in poza and dom too, makes the
        // comparison below fail.
        const QMap<QString, QByteArray> before = test::Snapshot(dir.path());
        const tToolRun run = RunTool(QStringLiteral(KORTIE_CLI), {QStringLiteral("run"), program});
        // A refused write does not end the program as an error: the exit code is 0 and the status
        // is "normal", with the refusal only asked as a question.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject summary = Summary(run);
        EXPECT_EQ(summary[QStringLiteral("status")].toString(), QStringLiteral("normal"));
        // The question quotes the path as written between the first pair of double quotes; for the
        // second case section(u'"', 1, 1) yields ../poza/x.bmp.
        EXPECT_EQ(summary[QStringLiteral("messages")].toArray().first().toString(),
                  QStringLiteral("Nie można zapisać obrazu %1.\nZatrzymać program?").arg(statement.section(u'"', 1, 1)));
        EXPECT_EQ(test::Snapshot(dir.path()), before);
    }
}

TEST(CliSandbox, AShellCommandLineRunsOnlyWithAllowStart)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("uruchomiono"));
    // The file table entry is a shell command line whose only effect is to create marker, so the
    // file's existence shows whether the command ran; the escaped quotes put "touch <marker>"
    // inside the quoted entry.
    const QString program = WriteProgram(
        dir.filePath(QStringLiteral("gra.txt")),
        QStringLiteral("file 1 nl step\n[files]\n1:0 \"/bin/sh -c \\\"touch %1\\\"\"").arg(marker));

    const tToolRun refused = RunTool(QStringLiteral(KORTIE_CLI), {QStringLiteral("run"), program});
    EXPECT_EQ(refused.exitCode, 0) << refused.err.toStdString();
    EXPECT_EQ(Summary(refused)[QStringLiteral("messages")].toArray().first().toString(),
              QStringLiteral("Program chce uruchomić: /bin/sh -c \"touch %1\"\nPozwolić?").arg(marker));
    // The allowed run below may create the marker only after the tool has exited, so a short wait
    // keeps the marker's absence here from being a race.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker));

    const tToolRun allowed =
        RunTool(QStringLiteral(KORTIE_CLI), {QStringLiteral("run"), program, QStringLiteral("--allow-start")});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err.toStdString();
    QElapsedTimer t;
    t.start();
    // Polls every 20 ms for up to 5 s, because the started command can finish after RunTool has
    // returned.
    while (!QFile::exists(marker) && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(CliSandbox, AnArrayOfLongStringsStopsWithOutOfMemoryInsteadOfAborting)
{
    const QString prlimit = Tool("prlimit");
    if (prlimit.isEmpty())
        GTEST_SKIP() << "prlimit is not installed";
    QTemporaryDir dir;
    // A string of 1 MiB, then each element of an array its own changed copy of it.
    const QString program = WriteProgram(
        dir.filePath(QStringLiteral("pamiec.txt")),
        QStringLiteral("drawer.str#1 assign \"xxxxxxxx\" nl 17 drawer.str#1 inc drawer.str#1 nl "
                       "drawer.str#121 = [ 100000 ] nl drawer.int#1 assign 1 nl "
                       "infinity begin drawer.str#121 [ drawer.int#1 ] assign drawer.str#1 nl "
                       "drawer.str#121 [ drawer.int#1 ] inc \"y\" nl drawer.int#1 inc 1 end"));
    // prlimit --as caps the child's address space at 2,000,000,000 bytes; at about 1 MiB per
    // element the cap is reached after roughly 1900 of the 100000 elements, and the run must then
    // end with exit code 1 and an error summary instead of being killed.
    const tToolRun run = RunTool(prlimit, {QStringLiteral("--as=2000000000"), QStringLiteral(KORTIE_CLI),
                                           QStringLiteral("run"), program});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonObject summary = Summary(run);
    EXPECT_EQ(summary[QStringLiteral("status")].toString(), QStringLiteral("error"));
    EXPECT_EQ(summary[QStringLiteral("message")].toString(), QStringLiteral("Brak pamięci."));
}

TEST(CliSandbox, MaxSecondsEndsAnEndlessLoop)
{
    QTemporaryDir dir;
    const QString program =
        WriteProgram(dir.filePath(QStringLiteral("petla.txt")), QStringLiteral("infinity begin drawer.int#1 inc 1 end"));
    QElapsedTimer t;
    t.start();
    // --max-statements is set to 10^12 so the statement limit cannot be what stops the loop; only
    // the one-second limit can, and the 5 s check on the wall clock shows it did.
    const tToolRun run = RunTool(QStringLiteral(KORTIE_CLI),
                                 {QStringLiteral("run"), program, QStringLiteral("--max-statements"),
                                  QStringLiteral("1000000000000"), QStringLiteral("--max-seconds"), QStringLiteral("1")});
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject summary = Summary(run);
    // Hitting a limit is not a failure of the tool: the exit code stays 0 and the status is
    // "limit".
    EXPECT_EQ(summary[QStringLiteral("status")].toString(), QStringLiteral("limit"));
    EXPECT_EQ(summary[QStringLiteral("message")].toString(),
              QStringLiteral("Program działał dłużej niż 1 s i został zatrzymany."));
    // A zero time limit is refused as a bad argument with exit code 2, apart from the exit code 1
    // that a program error gives.
    EXPECT_EQ(RunTool(QStringLiteral(KORTIE_CLI), {QStringLiteral("run"), program, QStringLiteral("--max-seconds"),
                                                   QStringLiteral("0")})
                  .exitCode,
              2);
}

}  // namespace
}  // namespace kortie::test
