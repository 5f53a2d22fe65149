// The store element in running programs, each in a project folder of its own: the current
// drawers written to a store and read back, saved values read as terms, sets added to and
// taken out of a file (a missing file taking the set as it is), mass assignments to the
// current variables and to a file, and the questions of missing and damaged files, after
// which nothing has changed. Statements that are only measured open no file.
#include "formats/variables_file.h"
#include "runtime/run_codes.h"
#include "runtime/variables_store.h"
#include "support/run_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using language::tSymbolType;
using language::tVariableAccess;
using language::tVariableRef;
using runtime::tRunStatus;

// Each project is its own temporary folder, and "proj" inside it is the prefix of every store
// file. The folder and its files go away with the object, so a test sees only the files its own
// runs made.
class tProject {
public:
    QString Prefix() const { return mDir.filePath(QStringLiteral("proj")); }
    QString File(int n) const { return formats::VariablesFileName(Prefix(), n); }
    // Gives bare file names without the folder, so checks compare against names such as
    // "proj.V03". Listing only files means an empty list proves that no store file was made.
    QStringList Files() const { return QDir(mDir.path()).entryList(QDir::Files); }

private:
    QTemporaryDir mDir;
};

// A finished run in the project; questions are answered "no", so the run goes on.
struct tRun {
    // The program is prefixed with "speed infinity nl" and run to its end here, so every accessor
    // below reads the final state of the run.
    tRun(const tProject& project, const QString& program)
        : fixture(QStringLiteral("speed infinity nl ") + program, Options(project))
    {
        fixture.Run();
    }
    // This is static so that the reader fixtures in PairsAndQuadruplesReadAsWholeValues can point
    // at the same project without building a tRun.
    static runtime::tRunOptions Options(const tProject& project)
    {
        runtime::tRunOptions o;
        o.documentPrefix = project.Prefix();
        return o;
    }
    runtime::tRunContext& Ctx() { return fixture.engine->Context(); }
    const runtime::tRunOutcome& Outcome() { return fixture.engine->Outcome(); }
    const QStringList& Messages() { return fixture.host.Messages(); }
    // For keyed drawers, pass Key with the key as index, as drawer.int#120 with key 4 is read in
    // the first test. Read errors are collected and dropped, and only the number part of the value
    // is returned.
    double Int(int number, tVariableAccess access = tVariableAccess::Slot, int64_t index = 0)
    {
        language::tRunErrors errors;
        return Ctx().drawers.Read({tSymbolType::Integer, number, access, index, 0}, errors).number;
    }
    QByteArray Str(int number)
    {
        language::tRunErrors errors;
        return Ctx().drawers.ReadString({tSymbolType::String, number}, errors);
    }
    tRunFixture fixture;
};

// What a store file holds: the drawer numbers with their first values.
std::vector<std::pair<int, double>> Saved(const tProject& project, int n)
{
    std::vector<std::pair<int, double>> out;
    // A missing or unreadable file gives an empty list, the same as a file with no records.
    const auto records = formats::ReadVariables(project.File(n));
    if (!records)
        return out;
    for (const formats::tVariableRecord& r : *records)
        out.push_back({world::IndexOf(r.code) + 1, r.numbers[0]});
    return out;
}

// The values are zeroed after saving. The terms then take #6 = 7 and #3 = "ala" + "!" = "ala!"
// from file 3 while the drawers still hold zeros. The final "store 0 assign store 3" brings back
// 7, "ala" and 9.
TEST(VariablesStore, CurrentDrawersWrittenToFile3ReadBack)
{
    tProject project;
    tRun run(project, QStringLiteral(
        "drawer.int#5 assign 7 nl drawer.str#2 assign \"ala\" nl drawer.int#120 4 assign 9 nl "
        "store 3 assign store 0 nl "
        "drawer.int#5 assign 0 nl drawer.str#2 assign \"\" nl drawer.int#120 4 assign 0 nl "
        "drawer.int#6 assign store 3 drawer.int#5 nl "
        "drawer.str#3 assign store 3 drawer.str#2 \"!\" nl "
        "store 0 assign store 3 nl "));
    ASSERT_EQ(run.Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();
    EXPECT_TRUE(project.Files().contains(QStringLiteral("proj.V03"))) << project.Files().join(' ').toStdString();
    EXPECT_EQ(run.Int(5), 7);
    EXPECT_EQ(run.Str(2), QByteArray("ala"));
    EXPECT_EQ(run.Int(120, tVariableAccess::Key, 4), 9);
    EXPECT_EQ(run.Int(6), 7);
    EXPECT_EQ(run.Str(3), QByteArray("ala!"));
}

// Trace: dec on file 4 makes nothing, and inc creates it as {5:3}. "+ assign" adds #6 = 8 and the
// unset #7 = 0. The second inc replaces 5 with 30. File 5 gets only the #6 entry of file 4, {6:8}.
// "- assign" then takes #6 out, which leaves {5:30, 7:0}.
TEST(VariablesStore, SetsAddedToAndTakenOutOfAFile)
{
    tProject project;
    tRun run(project, QStringLiteral(
        "drawer.int#5 assign 3 nl drawer.int#6 assign 8 nl "
        "store 4 dec drawer.int#5 nl "       // nothing to take from: no file is made
        "store 4 inc drawer.int#5 nl "       // a missing file takes the set as it is
        "store 4 + assign store 0 drawer.int#6 drawer.int#7 nl "
        "drawer.int#5 assign 30 nl "
        "store 4 inc drawer.int#5 nl "       // the value already there is replaced
        "store 5 assign store 4 and drawer.int#6 nl "
        "store 4 - assign drawer.int#6 nl "));
    ASSERT_EQ(run.Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();
    EXPECT_EQ(Saved(project, 4), (std::vector<std::pair<int, double>>{{5, 30}, {7, 0}}));
    EXPECT_EQ(Saved(project, 5), (std::vector<std::pair<int, double>>{{6, 8}}));
}

// Trace: inc 10 makes #5 = 11 and #6 = 12. File 2 saves {5:11, 6:12}. "infinity * assign 3"
// multiplies every entry to {5:33, 6:36}, and #8 = 4 is added. #9 then reads 36 from the file,
// while the current #5 and #6 stay 11 and 12.
TEST(VariablesStore, MassAssignmentsChangeEveryVariableOfTheSet)
{
    tProject project;
    tRun run(project, QStringLiteral(
        "drawer.int#5 assign 1 nl drawer.int#6 assign 2 nl drawer.str#2 assign \"ab\" nl "
        "store drawer.int#5 drawer.int#6 drawer.str#2 inc 10 nl "  // a string is not changed by a number
        "store 2 assign drawer.int#5 drawer.int#6 nl "
        "store 2 infinity * assign 3 nl "
        "store 2 drawer.int#8 assign 4 nl "                        // a new variable of the file
        "drawer.int#9 assign store 2 drawer.int#6 nl "));
    ASSERT_EQ(run.Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();
    EXPECT_EQ(run.Int(5), 11);
    EXPECT_EQ(run.Int(6), 12);
    EXPECT_EQ(run.Str(2), QByteArray("ab"));
    EXPECT_EQ(run.Int(9), 36);
    EXPECT_EQ(Saved(project, 2), (std::vector<std::pair<int, double>>{{5, 33}, {6, 36}, {8, 4}}));
}

TEST(VariablesStore, StoredValueCountsRepetitions)
{
    tProject project;
    tRun run(project, QStringLiteral("drawer.int#5 assign 3 nl store drawer.int#5 step"));
    ASSERT_EQ(run.Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    // A single step leaves wizardX at 2 in the other tests. Here 4 means step ran three times,
    // once per unit of #5.
    EXPECT_EQ(run.Ctx().scene.wizardX, 4);
}

// Each case starts with #5 = 1 and ends with one step. A run only passes if the question was asked
// or skipped as listed, #5 kept its value, and execution went on past the store statement.
TEST(VariablesStore, ProblemFilesAskAndChangeNothing)
{
    tProject project;
    {
        QFile damaged(project.File(5));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // These are two identical records. Cutting two bytes from the end leaves file 5 shorter
        // than its encoding, which the engine reports as ending too early.
        const QByteArray whole = formats::EncodeVariables(std::vector<formats::tVariableRecord>(2, [] {
            formats::tVariableRecord r;
            r.code = world::ItemCode(203, 4);
            r.numbers[0] = 99;
            return r;
        }()));
        damaged.write(whole.left(whole.size() - 2));
        QFile foreign(project.File(6));
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        // These bytes are not in the store format. The cases with file 6 expect no question at
        // all, and the end of the test checks that the bytes are untouched.
        foreign.write("Some other program's own data file");
    }
    struct tCase {
        const char* program;
        QString message;  // empty: none
    };
    const std::vector<tCase> cases = {
        {"store 0 assign store 9 nl ",
         QStringLiteral("Nie można otworzyć stosu \"%1\".\nZatrzymać program?").arg(project.File(9))},
        {"drawer.int#5 assign store 9 drawer.int#1 nl ",
         QStringLiteral("Nie można otworzyć stosu \"%1\".\nZatrzymać program?").arg(project.File(9))},
        {"store 0 assign store 5 nl ",
         QStringLiteral("Stos \"%1\" jest uszkodzony: plik kończy się przedwcześnie.\nZatrzymać program?")
             .arg(project.File(5))},
        {"store 5 drawer.int#5 inc 1 nl ",
         QStringLiteral("Stos \"%1\" jest uszkodzony: plik kończy się przedwcześnie.\nZatrzymać program?")
             .arg(project.File(5))},
        {"store 0 assign store 6 nl ", QString()},
        {"store 6 dec drawer.int#5 nl ", QString()},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        // Every case is a fresh run in the same project, so files 5 and 6 are shared. A case that
        // changed them would spoil the cases after it.
        tRun run(project, QStringLiteral("drawer.int#5 assign 1 nl ") + QString::fromUtf8(c.program) + "step");
        ASSERT_EQ(run.Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
        EXPECT_EQ(run.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(run.Int(5), 1);
        EXPECT_EQ(run.Ctx().scene.wizardX, 2);  // the step after the question ran
        // File 9 never exists, and neither a failed load nor a failed term may create it.
        EXPECT_FALSE(QFile::exists(project.File(9)));
    }
    // The other program's file is still its own.
    QFile foreign(project.File(6));
    ASSERT_TRUE(foreign.open(QIODevice::ReadOnly));
    EXPECT_EQ(foreign.readAll(), QByteArray("Some other program's own data file"));
}

// Every store statement sits behind "if 0". This covers a load, a mass assignment, a term read and
// a load of a missing file. No file may appear and no question may be asked, and the final step
// must still run once.
TEST(VariablesStore, SkippedStoreStatementsOpenNoFile)
{
    tProject project;
    tRun run(project, QStringLiteral(
        "if 0 store 3 assign store 0 nl "
        "if 0 store 4 infinity assign 1 nl "
        "if 0 drawer.int#5 assign store 9 drawer.int#5 nl "
        "if 0 store 0 assign store 9 nl step"));
    ASSERT_EQ(run.Outcome().status, tRunStatus::Normal) << run.Outcome().message.toStdString();
    EXPECT_TRUE(run.Messages().isEmpty()) << run.Messages().join('|').toStdString();
    EXPECT_TRUE(project.Files().isEmpty()) << project.Files().join(' ').toStdString();
    EXPECT_EQ(run.Ctx().scene.wizardX, 2);
}

TEST(VariablesStore, FileNameWithoutAProjectIsProgInTheCurrentFolder)
{
    // Default options set no documentPrefix.
    runtime::tRunOptions options;
    tRunFixture run(QStringLiteral("step"), options);
    // The name keeps only the last two digits of the number, so 107 gives V07.
    EXPECT_EQ(runtime::StoreFileName(run.Started(), 107), QStringLiteral("prog.V07"));
}


TEST(VariablesStore, FailedSaveAsks)
{
    runtime::tRunOptions options;
    // The folder under the system temp path is assumed not to exist, so saving file 3 must fail
    // and ask.
    options.documentPrefix = QDir::temp().filePath(QStringLiteral("kortie-no-such-folder/proj"));
    tRunFixture run(QStringLiteral("speed infinity nl drawer.int#5 assign 1 nl store 3 assign store 0 nl step"),
                    options);
    run.Run();
    ASSERT_EQ(run.host.Messages().size(), 1);
    // The expected name is built with the same function that names store files, so the check does
    // not depend on how the prefix is joined.
    const QString name = formats::VariablesFileName(options.documentPrefix, 3);
    // The file is named once, the reason is Polish.
    EXPECT_EQ(run.host.Messages()[0].toStdString(),
              QStringLiteral("Nie można zapisać stosu \"%1\": nie ma takiego folderu\nZatrzymać program?").arg(name).toStdString());
    // The answer is "no", so the step after the failed save still runs and wizardX reaches 2.
    EXPECT_EQ(run.engine->Context().scene.wizardX, 2);
}

TEST(VariablesStore, PairsAndQuadruplesReadAsWholeValues)
{
    tProject project;
    // #136 = 5 and #137 = 6. Key 2 of real#150 holds the two pixel pairs (1, 2) and (3, 4). All of
    // them are saved to file 3.
    tRun writer(project, QStringLiteral("drawer.int#136 assign 5 nl drawer.int#137 assign 6 nl "
                                        "drawer.real#150 2 assign pixelxy 1 , 2 pixelxy 3 , 4 nl "
                                        "store 3 assign store 0 nl"));
    ASSERT_EQ(writer.Outcome().status, tRunStatus::Normal) << writer.Outcome().message.toStdString();
    struct tCase {
        const char* term;
        int count;
        // Parts past count are expected to be zero.
        std::array<double, 4> values;
    };
    const tCase cases[] = {
        {"store 3 drawer.int#144", 2, {5, 6, 0, 0}},
        {"store 3 drawer.real#150 2", 4, {1, 2, 3, 4}},
        {"store 3 drawer.real#150 7", 4, {0, 0, 0, 0}},
        {"store 3 drawer.int#137", 1, {6, 0, 0, 0}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.term);
        // The context comes from Started without running the program, so ReadStoredParts reads the
        // term itself.
        tRunFixture reader(QString::fromUtf8(c.term), tRun::Options(project));
        runtime::tRunContext& ctx = reader.Started();
        const language::tNumberParts parts = runtime::ReadStoredParts(ctx);
        EXPECT_EQ(parts.count, c.count);
        EXPECT_EQ(parts.values, c.values);
        // pos at the end of the program shows that the read consumed the whole term, key included,
        // and nothing more.
        EXPECT_EQ(ctx.pos, ctx.program.Count());
    }
}

}  // namespace
}  // namespace kortie::test
