// The program document: what opening and saving do to the program, its name and its
// modified mark, and that a failure changes none of them.
#include "shell/program_document.h"

#include "formats/program_file.h"
#include "language/program_text.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using shell::tProgramDocument;

namespace {

// Folder of the sample programs, built from the KORTIE_FIXTURES macro.
const QString Fixtures = QStringLiteral(KORTIE_FIXTURES "/programs/");

// Copies the element codes into a vector, so two programs can be compared with EXPECT_EQ.
std::vector<language::tElementCode> Codes(const language::tProgram& program)
{
    return {program.Elements().begin(), program.Elements().end()};
}

}  // namespace

TEST(ProgramDocument, AProgramFileAndItsTextFormOpenAsTheSameProgramNamedAfterTheFile)
{
    language::tProgram expected;
    formats::LoadProgram(Fixtures + QStringLiteral("square.bpr"), expected);
    ASSERT_GT(expected.Count(), 0);
    for (const QString& name : {QStringLiteral("square.bpr"), QStringLiteral("square.txt")}) {
        // The document is built fresh for each form, so the single NameChanged signal and the
        // cleared mark come from that form's Open alone.
        tProgramDocument doc(QStringLiteral("/"));
        doc.SetModified(true);
        int named = 0;
        QObject::connect(&doc, &tProgramDocument::NameChanged, [&] { ++named; });
        QString error;
        ASSERT_TRUE(doc.Open(Fixtures + name, &error)) << error.toStdString();
        EXPECT_EQ(Codes(doc.Program()), Codes(expected)) << name.toStdString();
        EXPECT_FALSE(doc.Modified());
        EXPECT_EQ(named, 1);
        // The text form is saved as the program file of the same name.
        EXPECT_EQ(doc.FilePath(), QDir(Fixtures).filePath(QStringLiteral("square.bpr")));
        EXPECT_EQ(doc.Prefix(), QDir(Fixtures).filePath(QStringLiteral("square")));
    }
}

TEST(ProgramDocument, AFileThatCannotBeReadChangesNothing)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("zly.txt"));
    // The text cannot be assembled. The second path names a file that does not exist.
    test::Write(broken, "to nie jest program (");
    tProgramDocument doc(dir.path());
    QString error;
    ASSERT_TRUE(doc.Open(Fixtures + QStringLiteral("tables.bpr"), &error));
    const auto before = Codes(doc.Program());
    doc.SetModified(true);
    // Both failures return an error and leave the earlier program, its base name and the modified
    // mark untouched.
    for (const QString& path : {broken, dir.filePath(QStringLiteral("brak.txt"))}) {
        error.clear();
        EXPECT_FALSE(doc.Open(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Codes(doc.Program()), before);
        EXPECT_EQ(doc.Base(), QStringLiteral("tables"));
        EXPECT_TRUE(doc.Modified());
    }
}

TEST(ProgramDocument, SaveAsWritesTheProgramFileAndTakesItsName)
{
    QTemporaryDir dir;
    tProgramDocument doc(dir.path());
    EXPECT_TRUE(doc.IsNew());
    EXPECT_TRUE(doc.FilePath().isEmpty());
    doc.Program() = language::AssembleProgram(QString::fromUtf8(test::Read(Fixtures + QStringLiteral("square.txt"))));
    doc.SetModified(true);
    int modified = 0;
    // A signal carrying true adds 10 and one carrying false adds 1. A total of 1 therefore means
    // exactly one signal to unmodified and none to modified.
    QObject::connect(&doc, &tProgramDocument::ModifiedChanged, [&](bool on) { modified += on ? 10 : 1; });
    QString error;
    // A name without an extension becomes a program file.
    ASSERT_TRUE(doc.SaveAs(dir.filePath(QStringLiteral("kwadrat")), &error)) << error.toStdString();
    EXPECT_EQ(doc.FilePath(), dir.filePath(QStringLiteral("kwadrat.bpr")));
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(modified, 1);  // once, to unmodified
    // Assembling square.txt and saving it gives the same bytes as square.bpr.
    EXPECT_EQ(test::Read(doc.FilePath()), test::Read(Fixtures + QStringLiteral("square.bpr")));
}

TEST(ProgramDocument, AFailedSaveKeepsTheNameAndTheChanges)
{
    QTemporaryDir dir;
    tProgramDocument doc(dir.path());
    QString error;
    ASSERT_TRUE(doc.Open(Fixtures + QStringLiteral("square.bpr"), &error));
    doc.SetModified(true);
    const QString path = doc.FilePath();
    // A folder that cannot exist: a file stands where it would be.
    test::Write(dir.filePath(QStringLiteral("plik")), "x");
    // Both a .bpr and a .bzip target fail, since their folder is a plain file. The path and the
    // changes stay as they were.
    for (const QString& target : {dir.filePath(QStringLiteral("plik/kwadrat.bpr")), dir.filePath(QStringLiteral("plik/p.bzip"))}) {
        error.clear();
        EXPECT_FALSE(doc.SaveAs(target, &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(doc.Modified());
        EXPECT_EQ(doc.FilePath(), path);
    }
}
