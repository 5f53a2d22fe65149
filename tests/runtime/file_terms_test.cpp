// Paths as a program writes them and what they resolve to: the project's "*\", the run's
// own "?\", names relative to the current folder or to the project, names found in another
// case, and paths too long to keep, which are refused rather than cut. The folder selector
// picks the n-th folder and file in name order whatever the case of the names.
#include "runtime/file_terms.h"
#include "support/run_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

TEST(FilePaths, ProgramPathsResolveAgainstTheProjectTheRunsTemporaryFolderOrTheCurrentFolder)
{
    QTemporaryDir project;
    Write(project.filePath(QStringLiteral("Wyniki.TXT")), "1");
    QDir(project.path()).mkpath(QStringLiteral("gry/poziom"));
    runtime::tRunOptions options;
    options.documentPrefix = project.filePath(QStringLiteral("gra"));
    tRunFixture run(QStringLiteral("step"), options);
    runtime::tRunContext& ctx = run.Started();
    const QString root = project.path();
    const QString base = project.filePath(QStringLiteral("gry"));
    const QString temporary = ctx.writeGuard.TempFolder();
    ASSERT_FALSE(temporary.isEmpty());
    const struct {
        const char* text;
        bool relativeToProgram;
        QString expected;
    } cases[] = {
        {"*\\wyniki.txt", false, root + QStringLiteral("/Wyniki.TXT")},  // found in another case
        {"?\\nowy.dat", false, temporary + QStringLiteral("/nowy.dat")},
        {"poziom", false, base + QStringLiteral("/poziom")},
        {"poziom", true, root + QStringLiteral("/poziom")},
        {"\"moje gry\\a b.txt\"", false, base + QStringLiteral("/moje gry/a b.txt")},
        {":..\\gry\\.\\poziom\\", false, base + QStringLiteral("/poziom")},
        {"/etc/passwd", true, QStringLiteral("/etc/passwd")},  // read where it lies; writes are guarded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const runtime::tResolvedPath resolved = runtime::ResolveProgramPath(ctx, c.text, c.relativeToProgram, base);
        EXPECT_EQ(resolved.fileError, 0);
        EXPECT_EQ(resolved.path, c.expected);
    }
    const QByteArray longName = QByteArray("a").repeated(300);
    const runtime::tResolvedPath tooLong = runtime::ResolveProgramPath(ctx, longName, false, base);
    EXPECT_EQ(tooLong.path, QString());
    EXPECT_EQ(tooLong.fileError, runtime::FileErrorPath);
}

TEST(FilePaths, TheSelectorPicksFoldersAndFilesInNameOrder)
{
    QTemporaryDir project;
    for (const char* name : {"b/x", "A/x", "d", "C"})
        Write(project.filePath(QString::fromLatin1(name)), "1");
    runtime::tRunOptions options;
    options.documentPrefix = project.filePath(QStringLiteral("gra"));
    const struct {
        const char* program;
        const char* picked;  // relative to the project
        bool marked;
    } cases[] = {
        {"folder 2", "b", false},
        {"folder file 2", "d", false},
        {"folder 1 file 1", "A/x", false},
        {"folder ( neg 2 )", "b", true},
        {"folder \"B\" file \"X\"", "b/x", false},
        {"folder 3", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        tRunFixture run(QString::fromLatin1(c.program), options);
        runtime::tRunContext& ctx = run.Started();
        ctx.pos = 0;
        const runtime::tSelection selection = runtime::SelectPath(ctx, 0, true, false);
        EXPECT_EQ(selection.marked, c.marked);
        EXPECT_EQ(selection.path, *c.picked ? project.filePath(QString::fromLatin1(c.picked)) : QString());
        EXPECT_EQ(ctx.pos, run.engine->Context().scanEnd);  // the whole selector was read
    }
}

}  // namespace
}  // namespace kortie::test
