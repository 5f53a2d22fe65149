#include "base/error.h"
#include "runtime/file_entry.h"
#include "support/run_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::runtime;

TEST(FileEntry, MediaEntriesSplitIntoFileAndNumbers)
{
    const QString project = QStringLiteral("/projekty/las");
    const struct {
        const char* text;
        const char* file;
        std::optional<qint64> first, second;
    } cases[] = {
        {"shriek.wav, 1000, 2000", "/projekty/las/shriek.wav", 1000, 2000},
        {"shriek.wav", "/projekty/las/shriek.wav", std::nullopt, std::nullopt},
        {"\"moja piosenka.mid\" 5 x", "/projekty/las/moja piosenka.mid", 5, std::nullopt},
        {"dźwięki\\ptak.wav,1,2,3", "/projekty/las/dźwięki/ptak.wav", 1, 2},
        {"/muzyka/a.mid,100", "/muzyka/a.mid", 100, std::nullopt},
        // Nothing between two commas is a start not given: the number after it is the end.
        {"\"a.mid\", , 800", "/projekty/las/a.mid", std::nullopt, 800},
        {"a.mid,,800", "/projekty/las/a.mid", std::nullopt, 800},
        {"a.mid 100 , 200", "/projekty/las/a.mid", 100, 200},
        {"", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const tEntryFile e = ResolveEntryFile(QString::fromUtf8(c.text), project);
        EXPECT_EQ(e.file, QString::fromUtf8(c.file)) << c.text;
        EXPECT_EQ(e.numbers[0], c.first) << c.text;
        EXPECT_EQ(e.numbers[1], c.second) << c.text;
    }
}

TEST(FileEntry, LaunchesTakePlaceholdersAndKeepArgumentsApart)
{
    const auto l = PrepareLaunch(QStringLiteral("narzędzie.sh *\\dane.txt ?\\tmp.txt **\\gwiazdka ??\\pytanie \"dwa słowa\""),
                                 QStringLiteral("/p"), QStringLiteral("/t"));
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->target, QStringLiteral("/p/narzędzie.sh"));
    EXPECT_EQ(l->arguments, (QStringList{QStringLiteral("/p/dane.txt"), QStringLiteral("/t/tmp.txt"),
                                         QStringLiteral("*\\gwiazdka"), QStringLiteral("?\\pytanie"),
                                         QStringLiteral("dwa słowa")}));
    const auto web = PrepareLaunch(QStringLiteral("https://example.org/a?b=1"), QStringLiteral("/p"), QStringLiteral("/t"));
    EXPECT_EQ(web->target, QStringLiteral("https://example.org/a?b=1"));
    EXPECT_FALSE(PrepareLaunch(QStringLiteral("   "), QStringLiteral("/p"), QStringLiteral("/t")).has_value());
}

TEST(FileEntry, ApplicationsRunWithTheirArgumentsAndMissingOnesAreReported)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("zapisz.sh"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$2\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString out = dir.filePath(QStringLiteral("wynik.txt"));
    // A parameter that a shell would run stays one harmless argument.
    Launch({script, {QStringLiteral("x; touch wstrzykniete"), out}});
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(out) && t.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(50);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), QByteArray("x; touch wstrzykniete"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("wstrzykniete"))));

    try {
        Launch({dir.filePath(QStringLiteral("brak.exe")), {}});
        ADD_FAILURE() << "a missing application started";
    } catch (const tError& e) {
        EXPECT_EQ(e.TextNo(), TextCannotStartApplication);
        EXPECT_EQ(e.Message(), QStringLiteral("Nie można uruchomić aplikacji."));
    }
}

TEST(FileEntry, TheFilesStatementStartsItsEntryThroughTheHost)
{
    // Entry 1 names a file of the project with a parameter in the project folder and one
    // in the temporary folder; entry 2 is empty; "file 1" followed by more is another form.
    QTemporaryDir project;
    runtime::tRunOptions options;
    options.documentPrefix = project.filePath(QStringLiteral("las"));
    test::tRunFixture run(QStringLiteral("file 1 nl file 2 nl step\n[files]\n1:0 \"\\\"notatki.txt\\\" *\\\\raport.txt ?\\\\x\"\n"),
                          options);
    ASSERT_EQ(run.Run().status, tRunStatus::Normal) << run.engine->Outcome().message.toStdString();
    const QString folder = QDir(project.path()).absolutePath();
    // "?\" is the run's own temporary folder.
    const QString temporary = run.engine->Context().writeGuard.TempFolder();
    EXPECT_TRUE(temporary.startsWith(QDir(QDir::tempPath()).canonicalPath())) << temporary.toStdString();
    EXPECT_EQ(run.host.Messages(),
              QStringList{QStringLiteral("[uruchom] %1/notatki.txt %1/raport.txt %2/x").arg(folder, temporary)});
    EXPECT_EQ(run.engine->Context().scene.wizardX, 2);
}

// What "Files n" does with each file number, as the program sees it: entry 1 names a file,
// the others are empty. An empty entry leaves −103 for the run error number; a number that
// addresses no slot of the table stops the run.
TEST(FileEntry, TheFilesStatementAddressesEntriesByNumber)
{
    const char* wrongNumber = "Błędny numer pliku z tablicy.";
    const struct {
        const char* program;
        const char* message;  // the run's error, "" when it ends normally
        int errorNumber;      // what the run error number reads afterwards
        int launches;
    } cases[] = {
        {"file 2", "", -103, 0},
        {"file 200", "", -103, 0},
        {"file 201", "", -103, 0},  // the named-file slot, with no file named yet
        {"file 1", "", 0, 1},
        {"file 0", "", 0, 1},       // the current entry, entry 1 when a run starts
        {"file neg 1", "Błąd pliku.", 0, 0},  // a marked number deletes: there is nothing to delete
        {"file 2 nl file 1", "", 0, 1},
        {"file 2 nl drawer.int#2 assign 1 + 1", "", 0, 0},  // each operator clears it
        {"file 300", wrongNumber, 0, 0},
        {"file 202", wrongNumber, 0, 0},
        {"file neg 300", wrongNumber, 0, 0},
        {"if 0 file 300", "", 0, 0},  // skipped: measured only
    };
    for (const auto& c : cases) {
        QTemporaryDir project;
        runtime::tRunOptions options;
        options.documentPrefix = project.filePath(QStringLiteral("las"));
        test::tRunFixture run(QString::fromUtf8(c.program) +
                                  QStringLiteral(" nl drawer.int#1 assign errorno\n[files]\n1:0 \"notatki.txt\"\n"),
                              options);
        const runtime::tRunOutcome& outcome = run.Run();
        EXPECT_EQ(outcome.message.toStdString(), c.message) << c.program;
        if (*c.message) {
            EXPECT_EQ(outcome.caption.toStdString(), "Błąd wykonania programu") << c.program;
            EXPECT_EQ(outcome.element, 0) << c.program;
            continue;
        }
        language::tVariableRef drawer1;
        drawer1.number = 1;
        runtime::tRunContext& ctx = run.engine->Context();
        EXPECT_EQ(ctx.drawers.Read(drawer1, ctx.errors).number, c.errorNumber) << c.program;
        EXPECT_EQ(run.host.Messages().size(), c.launches) << c.program;
    }
}

namespace {

void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

}  // namespace

// What needs the user's permission before it starts: anything that runs code, whatever its
// name or mode. Documents, folders and web pages open without a question; a file that is not
// there starts nothing.
TEST(FileEntry, OnlyDocumentsFoldersAndWebPagesStartWithoutAQuestion)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("program"), "#!/bin/sh\necho\n", true);
    WriteFile(dir.filePath("skrypt.txt"), "#!/bin/sh\necho\n");  // a script dressed as a text
    WriteFile(dir.filePath("uruchom.sh"), "echo\n");
    WriteFile(dir.filePath("start.desktop"), "[Desktop Entry]\nExec=sh\n");
    WriteFile(dir.filePath("wpis"), "\n[Desktop Entry]\nType=Application\nExec=sh\n");
    WriteFile(dir.filePath("gra.EXE"), "MZ\x90\x00");
    WriteFile(dir.filePath("binarny"), "\x7f" "ELF\x02\x01\x01");
    WriteFile(dir.filePath("notatki.txt"), "Ala ma kota.\n");
    WriteFile(dir.filePath("obraz.bmp"), "BM");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    const struct {
        QString target;
        bool asks;
    } cases[] = {
        {dir.filePath("program"), true},
        {dir.filePath("skrypt.txt"), true},
        {dir.filePath("uruchom.sh"), true},
        {dir.filePath("start.desktop"), true},
        {dir.filePath("wpis"), true},
        {dir.filePath("gra.EXE"), true},
        {dir.filePath("binarny"), true},
        {QStringLiteral("/bin/sh"), true},
        {QStringLiteral("ssh://serwer/"), true},
        {QStringLiteral("file:///bin/sh"), true},
        {dir.filePath("notatki.txt"), false},
        {dir.filePath("obraz.bmp"), false},
        {dir.filePath("folder"), false},
        {QStringLiteral("https://example.org/a?b=1"), false},
        {dir.filePath("brak.sh"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsProgram({c.target, {}}), c.asks) << c.target.toStdString();
    EXPECT_EQ(CommandLine({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("touch \"a b\""), QString()}}),
              QStringLiteral("/bin/sh -c \"touch \\\"a b\\\"\" \"\""));
}

// "file 1" whose entry is a shell command line: the user is asked with the whole line, and
// nothing runs unless the answer is yes; refused, the program goes on.
TEST(FileEntry, AShellCommandLineRunsOnlyWhenAllowed)
{
    for (const bool allow : {false, true}) {
        QTemporaryDir project;
        const QString marker = project.filePath(QStringLiteral("uruchomiono"));
        runtime::tRunOptions options;
        options.documentPrefix = project.filePath(QStringLiteral("las"));
        test::tRunFixture run(QStringLiteral("file 1 nl step\n[files]\n1:0 \"/bin/sh -c \\\"touch %1\\\"\"\n").arg(marker),
                              options);
        run.host.SetAllowStart(allow);
        ASSERT_EQ(run.Run().status, tRunStatus::Normal) << run.engine->Outcome().message.toStdString();
        EXPECT_EQ(run.engine->Context().scene.wizardX, 2);
        const QString question = QStringLiteral("Program chce uruchomić: /bin/sh -c \"touch %1\"\nPozwolić?").arg(marker);
        ASSERT_FALSE(run.host.Messages().isEmpty());
        EXPECT_EQ(run.host.Messages().first(), question);
        QElapsedTimer t;
        t.start();
        while (allow && !QFile::exists(marker) && t.elapsed() < 5000)
            QThread::msleep(20);
        EXPECT_EQ(QFile::exists(marker), allow) << "allowed: " << allow;
        EXPECT_EQ(run.host.Messages().size(), allow ? 2 : 1);
    }
}
