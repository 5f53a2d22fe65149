// Evaluation mode (kortie PROGRAM /R /E RESULT) with programs that reach beyond their bounds:
// "/T SECONDS" ends an endless loop with its message in the result file, a write outside
// the project is refused with the file's question there, and another program starts only
// with --allow-start, and the steps no program may take on files and folders leave the
// whole tree as it was, with the question or the error in the result file.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "support/tree_snapshot.h"

namespace {

// Returns the whole file decoded as UTF-8, or the text "<missing>" when it cannot be opened. An
// expected empty result, as after --allow-start, therefore matches only a result file that exists
// and is empty.
QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Overwrites the file at path with a fixed first line, then the body after a "speed infinity nl"
// prefix. It returns the path so the call can stand where the program's name is needed; a later
// call with the same path replaces the earlier program.
QString WriteProgram(const QString& path, const QString& body)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("kortie-program 1\nspeed infinity nl " + body + "\n").toUtf8());
    return path;
}

// finished is true only for a normal exit within Evaluate's wait, and ms is the wall time from
// just before the start to the end of that wait.
struct tAppRun {
    bool finished = false;
    int exitCode = -1;
    qint64 ms = 0;
};

// Runs KORTIE_APP with the given arguments and blocks for up to 30 s. The environment is the
// caller's plus the offscreen Qt platform, so no display is needed, and KORTIE_SILENT set to 1. A
// timeout or a crash gives finished false.
tAppRun Evaluate(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORTIE_SILENT"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(KORTIE_APP), args);
    tAppRun run;
    run.finished = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit;
    run.ms = t.elapsed();
    run.exitCode = p.exitCode();
    return run;
}

}  // namespace

// Both spellings of the limit are tried. Each run must end within 3000 ms, leaving 1 s above the 2
// s limit for start-up, exit with 1, and leave exactly the stop message in the result file.
TEST(SandboxApp, ATimeLimitEndsAnEndlessLoopWithItsMessage)
{
    QTemporaryDir dir;
    const QString program =
        WriteProgram(dir.filePath(QStringLiteral("petla.txt")), QStringLiteral("infinity begin drawer.int#1 inc 1 end"));
    const QString result = dir.filePath(QStringLiteral("wynik.txt"));
    const QString message = QStringLiteral("Program działał dłużej niż 2 s i został zatrzymany.");
    for (const QStringList& limit : {QStringList{QStringLiteral("/T"), QStringLiteral("2")},
                                     QStringList{QStringLiteral("--max-seconds"), QStringLiteral("2")}}) {
        const tAppRun run = Evaluate(QStringList{program, QStringLiteral("/R"), QStringLiteral("/E"), result} + limit);
        ASSERT_TRUE(run.finished) << limit.join(' ').toStdString();
        EXPECT_LT(run.ms, 3000) << limit.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(ReadText(result), message);
    }
    // A limit that is no number of seconds: the run does not start.
    EXPECT_EQ(Evaluate({program, QStringLiteral("/R"), QStringLiteral("/E"), result, QStringLiteral("/T"),
                        QStringLiteral("zero")})
                  .exitCode,
              2);
}

// The picture is written by two routes out of projekt: a relative "../poza" path, and
// projekt/wyjscie, a symbolic link to poza. Each run must exit with 0 and give the question naming
// the picture as written in the program. poza must stay empty after both routes.
TEST(SandboxApp, AWriteOutsideTheProjectIsRefusedWithTheFilesQuestion)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("projekt"));
    QDir(dir.path()).mkpath(QStringLiteral("poza"));
    QFile::link(dir.filePath(QStringLiteral("poza")), dir.filePath(QStringLiteral("projekt/wyjscie")));
    const QString result = dir.filePath(QStringLiteral("wynik.txt"));
    for (const char* name : {"../poza/x.bmp", "wyjscie/x.bmp"}) {
        const QString program = WriteProgram(dir.filePath(QStringLiteral("projekt/gra.txt")),
                                             QStringLiteral("picture \"%1\" assign screen").arg(QLatin1String(name)));
        const tAppRun run = Evaluate({program, QStringLiteral("/R"), QStringLiteral("/E"), result});
        ASSERT_TRUE(run.finished) << name;
        EXPECT_EQ(run.exitCode, 0) << name;
        EXPECT_EQ(ReadText(result), QStringLiteral("Nie można zapisać obrazu %1.\nZatrzymać program?").arg(QLatin1String(name)));
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("poza"))).isEmpty()) << name;
    }
}

TEST(SandboxApp, AnotherProgramStartsOnlyWithAllowStart)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("uruchomiono"));
    // The escaped quotes in the C++ literal give the program text 1:0 "/bin/sh -c \"touch PATH\"".
    // The expected question shows the command with plain quotes.
    const QString program = WriteProgram(
        dir.filePath(QStringLiteral("gra.txt")),
        QStringLiteral("file 1 nl step\n[files]\n1:0 \"/bin/sh -c \\\"touch %1\\\"\"").arg(marker));
    const QString result = dir.filePath(QStringLiteral("wynik.txt"));

    tAppRun run = Evaluate({program, QStringLiteral("/R"), QStringLiteral("/E"), result});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(result), QStringLiteral("Program chce uruchomić: /bin/sh -c \"touch %1\"\nPozwolić?").arg(marker));
    // Waits 300 ms so that a command started in spite of the refusal has time to create the
    // marker.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker));

    run = Evaluate({program, QStringLiteral("/R"), QStringLiteral("/E"), result, QStringLiteral("--allow-start")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(result), QString());
    QElapsedTimer t;
    t.start();
    // Polls every 20 ms for up to 5 s, since the started shell may create the marker after the
    // application has exited.
    while (!QFile::exists(marker) && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(SandboxApp, RefusedFileStepsChangeNothingAndSayWhyInTheResultFile)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath(QStringLiteral("projekt/A/sub"));
    // mkpath makes cel/a1.txt a folder, while A holds a file named a1.txt, so the two trees clash
    // on that name.
    root.mkpath(QStringLiteral("projekt/cel/a1.txt"));
    root.mkpath(QStringLiteral("poza"));
    for (const char* name : {"projekt/A/a1.txt", "projekt/c.txt", "poza/skarb.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    QFile::link(dir.filePath(QStringLiteral("poza")), dir.filePath(QStringLiteral("projekt/wyjscie")));
    const QString result = dir.filePath(QStringLiteral("wynik.txt"));
    const QString folderError = QStringLiteral("Błędny folder.");
    // Each C++ "\\\\" becomes two backslashes in the program text, so the first statement reads
    // folder neg "*\\" freeze. The last case expects the full path of projekt/A in native form.
    const struct {
        const char* statement;
        QString result;
    } cases[] = {
        {"folder neg \"*\\\\\" freeze", folderError},                 // the project folder
        {"folder neg \"..\" freeze", folderError},                       // the folder above it
        {"folder neg \"wyjscie\\\\skarb.txt\" freeze", QStringLiteral("Błąd pliku.")},  // through a link out
        {"folder \"A\\\\sub\" assign folder \"A\" freeze", folderError},  // a folder into itself
        {"folder \"wyjscie\" assign folder \"A\" freeze", folderError},   // into a link out
        {"folder \"cel\" assign folder neg \"A\" freeze", folderError},   // a move whose copy fails
        {"folder \"*\\\\\" assign file \"c.txt\" freeze", QStringLiteral("Błąd pliku.")},  // onto itself
        // Evaluation mode answers the question no, and writes it down.
        {"folder neg \"A\"", QStringLiteral("Chcesz usunąć folder %1 ?").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("projekt/A"))))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const QString program = WriteProgram(dir.filePath(QStringLiteral("projekt/gra.txt")), QString::fromUtf8(c.statement));
        // Snapshots are taken anew before each case, so every statement is checked against the
        // tree as the previous case left it. poza, reached through the link, is checked as well as
        // projekt.
        const auto before = kortie::test::Snapshot(dir.filePath(QStringLiteral("projekt")));
        const auto outside = kortie::test::Snapshot(dir.filePath(QStringLiteral("poza")));
        const tAppRun run = Evaluate({program, QStringLiteral("/R"), QStringLiteral("/E"), result});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(ReadText(result), c.result);
        EXPECT_EQ(kortie::test::Changes(before, kortie::test::Snapshot(dir.filePath(QStringLiteral("projekt")))), QStringList());
        EXPECT_EQ(kortie::test::Changes(outside, kortie::test::Snapshot(dir.filePath(QStringLiteral("poza")))), QStringList());
    }
}
