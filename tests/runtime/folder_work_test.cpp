// The disk work behind the files and folders commands: what it refuses (the project folder
// and everything above it, the run's own folder, links that lead out, a folder copied into
// itself, a file onto itself, a move whose copy failed) leaves the whole tree byte for byte
// as it was; what it does keeps dates, never follows links and sorts listings by name.
#include "runtime/folder_work.h"
#include "support/test_files.h"
#include "support/tree_snapshot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace kortie::runtime {
namespace {

using test::Read;
using test::Write;

// "projekt" (the program's) with folders A (holding sub/) and B and files c, d; "poza"
// beside it, not the program's, reached from the project through the link "wyjscie".
class FolderWork : public ::testing::Test {
protected:
    // Every test starts from the same tree inside a fresh temporary folder. The link "wyjscie"
    // gives the project an absolute way out to "poza", which the guard must refuse.
    void SetUp() override
    {
        QDir root(mDir.path());
        root.mkpath(QStringLiteral("projekt/A/sub"));
        root.mkpath(QStringLiteral("projekt/B"));
        root.mkpath(QStringLiteral("poza"));
        Write(P("c"), "cc");
        Write(P("d"), "dddd");
        Write(P("A/a1.txt"), "a1");
        Write(P("A/sub/s.txt"), "sss");
        Write(Outside("skarb.txt"), "skarb");
        QFile::link(Outside(QString()), P("wyjscie"));
        // SetProjectFolder must run before any work, because the guard measures every path against
        // this folder.
        guard.SetProjectFolder(P(QString()));
    }
    QString P(const QString& name) const { return mDir.filePath(QStringLiteral("projekt/") + name); }
    QString Outside(const QString& name) const { return mDir.filePath(QStringLiteral("poza/") + name); }
    QString Root() const { return mDir.path(); }

    QTemporaryDir mDir;
    // Member order matters: `work` holds the guard and a lambda that reads `questions`, `answer`
    // and `answers`, so all of them are declared and constructed before it.
    tWriteGuard guard;
    QStringList questions;
    bool answer = true;
    QList<bool> answers;  // taken first, one a question; then `answer`
    // Each question is recorded as "kind folder name", with the bool printed as 0 or 1. Queued
    // answers are used first, and `answer` after the queue is empty.
    tFolderWork work{guard, [this](const QString& path, tConfirmKind kind, bool folder) {
                         questions << QStringLiteral("%1 %2 %3").arg(int(kind)).arg(folder).arg(QFileInfo(path).fileName());
                         return answers.isEmpty() ? answer : answers.takeFirst();
                     }};
};

// Every refusal must return Failed and leave the whole temporary root unchanged, including "poza".
// Because refused steps change nothing, the cases may share one fixture in any order.
TEST_F(FolderWork, RefusedOperationsChangeNothingAnywhere)
{
    // A folder in the target where the source has a file: that copy fails, so the move
    // must keep its source.
    QDir().mkpath(P("cel/a1.txt"));
    Write(P(".ukryty"), "x");
    const tAttributeFilter all;
    struct tCase {
        const char* what;
        std::function<tStepResult()> step;
    };
    // CopyTree and MoveTree take the target first and the source second, as the cases below show.
    const std::vector<tCase> cases = {
        {"delete the project folder", [&] { return work.DeleteTree(P(QString()), all, true); }},
        {"delete the folder above it", [&] { return work.DeleteTree(Root(), all, true); }},
        {"delete through a link out", [&] { return work.DeleteTree(P("wyjscie/skarb.txt"), all, true); }},
        {"delete a hidden name", [&] { return work.DeleteOneFile(P(".ukryty"), true); }},
        {"copy into a link out", [&] { return work.CopyTree(P("wyjscie"), P("A"), all, true); }},
        {"copy a folder into itself", [&] { return work.CopyTree(P("A"), P("A"), all, true); }},
        {"copy a folder below itself", [&] { return work.CopyTree(P("A/sub"), P("A"), all, true); }},
        {"copy a file onto itself", [&] { return work.CopyOneFile(P("c"), P("c"), true); }},
        {"copy a file onto itself by another case", [&] { return work.CopyOneFile(P("C"), P("c"), true); }},
        {"move into a link out", [&] { return work.MoveTree(P("wyjscie"), P("A"), all, true); }},
        {"move whose copy failed", [&] { return work.MoveTree(P("cel"), P("A"), all, true); }},
        {"move the project folder", [&] { return work.MoveTree(Root() + QStringLiteral("/nowy"), P(QString()), all, true); }},
        {"rename the project folder", [&] { return work.Rename(P(QString()), Root() + QStringLiteral("/inny"), true); }},
        {"rename out of the project", [&] { return work.Rename(P("c"), Outside("c"), true); }},
        {"rename a folder below itself", [&] { return work.Rename(P("A"), P("A/sub/A"), true); }},
        {"make folders outside", [&] { return work.MakeFolders(Outside("nowy/glebiej")) ? tStepResult::Done : tStepResult::Failed; }},
        {"make folders through a link out", [&] { return work.MakeFolders(P("wyjscie/nowy")) ? tStepResult::Done : tStepResult::Failed; }},
        {"create a file outside", [&] { return work.CreateEmpty(Outside("nowy.txt"), true); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh snapshot is taken before each case, so a change reported here belongs to that
        // case alone.
        const auto before = test::Snapshot(Root());
        EXPECT_EQ(c.step(), tStepResult::Failed);
        EXPECT_EQ(test::Changes(before, test::Snapshot(Root())), QStringList());
    }
}

TEST_F(FolderWork, ProtectedFoldersAreNeverTheProgramsEntries)
{
    // The root, the home and current folders, kernel and device paths, the project folder and the
    // folder above it never resolve to an entry.
    for (const QString& path : {QStringLiteral("/"), QDir::homePath(), QDir::currentPath(), QStringLiteral("/proc/self"),
                                QStringLiteral("/sys/kernel"), QStringLiteral("/dev/null"), P(QString()), Root()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(guard.ResolveEntry(path).has_value());
    }
    EXPECT_TRUE(guard.Protected(QStringLiteral("/")));
    EXPECT_TRUE(guard.Protected(QStringLiteral("/proc")));
    EXPECT_TRUE(guard.Protected(QStringLiteral("/dev/sda")));
    // Protection follows whole path components, so "/dev" protects "/dev/sda" but not "/devices".
    EXPECT_FALSE(guard.Protected(QStringLiteral("/devices")));
}

TEST_F(FolderWork, DeletingALinkRemovesTheLinkOnly)
{
    EXPECT_EQ(work.DeleteTree(P("wyjscie"), tAttributeFilter{}, true), tStepResult::Done);
    // Both checks are needed: QFileInfo::exists follows the link, so a link left dangling would
    // pass the first check on its own.
    EXPECT_FALSE(QFileInfo::exists(P("wyjscie")) || QFileInfo(P("wyjscie")).isSymLink());
    // The file the link pointed to is still there with its contents.
    EXPECT_EQ(Read(Outside("skarb.txt")), "skarb");
}

TEST_F(FolderWork, CopyKeepsDatesAndCopiesLinksAsLinks)
{
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    QFile f(P("A/a1.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The date is set on the source file so that the copy can be compared against a known value.
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    QFile::link(QStringLiteral("../poza"), P("A/wyjscie2"));
    ASSERT_TRUE(work.MakeFolders(P("kopia")));
    EXPECT_EQ(work.CopyTree(P("kopia"), P("A"), tAttributeFilter{}, true), tStepResult::Done);
    EXPECT_EQ(Read(P("kopia/a1.txt")), "a1");
    EXPECT_EQ(Read(P("kopia/sub/s.txt")), "sss");
    EXPECT_EQ(QFileInfo(P("kopia/a1.txt")).lastModified(), old);
    EXPECT_TRUE(QFileInfo(P("kopia/wyjscie2")).isSymLink());
    // The copied link must resolve to the same target as the original, which shows it was copied
    // as a link rather than followed.
    EXPECT_EQ(QFileInfo(P("kopia/wyjscie2")).symLinkTarget(), QFileInfo(P("A/wyjscie2")).symLinkTarget());
}

TEST_F(FolderWork, MoveWithinOneDiskRenamesAfterTheQuestion)
{
    // With the last argument false the question is asked. Answering no still completes the move as
    // a copy, leaving A in place.
    answer = false;
    EXPECT_EQ(work.MoveTree(P("B2"), P("A"), tAttributeFilter{}, false), tStepResult::Done);
    // Answered no: the source stays and the target is a copy.
    EXPECT_EQ(Read(P("A/a1.txt")), "a1");
    EXPECT_EQ(Read(P("B2/a1.txt")), "a1");
    answer = true;
    // Answering yes lets the move rename A, so A no longer exists and B3 holds its whole subtree.
    EXPECT_EQ(work.MoveTree(P("B3"), P("A"), tAttributeFilter{}, false), tStepResult::Done);
    EXPECT_FALSE(QFileInfo::exists(P("A")));
    EXPECT_EQ(Read(P("B3/sub/s.txt")), "sss");
}

TEST_F(FolderWork, DeleteAsksBeforeEnteringAFolder)
{
    answer = false;
    EXPECT_EQ(work.DeleteTree(P("A"), tAttributeFilter{}, false), tStepResult::Declined);
    // Only one question, of kind 0 for folder A, is asked before entering the folder. Refusing
    // returns Declined and keeps the contents.
    EXPECT_EQ(questions, QStringList{QStringLiteral("0 1 A")});
    EXPECT_EQ(Read(P("A/sub/s.txt")), "sss");
    answer = true;
    questions.clear();
    EXPECT_EQ(work.DeleteTree(P("A"), tAttributeFilter{}, false), tStepResult::Done);
    // Agreeing deletes the whole subtree without further questions for what lies inside.
    EXPECT_EQ(questions, QStringList{QStringLiteral("0 1 A")});
    EXPECT_FALSE(QFileInfo::exists(P("A")));
}

TEST_F(FolderWork, DeleteWithAFilterKeepsWhatItDoesNotSelect)
{
    // Files only: the folders stay, with what the filter left in them.
    Write(P("A/sub/.ukryty"), "h");
    EXPECT_EQ(work.DeleteTree(P("A"), FilterOf("A"), true), tStepResult::Done);
    EXPECT_TRUE(QFileInfo(P("A/sub")).isDir());
    EXPECT_FALSE(QFileInfo::exists(P("A/a1.txt")));
    EXPECT_EQ(Read(P("A/sub/.ukryty")), "h");  // hidden names are never the program's
}

TEST_F(FolderWork, RenameOntoAnExistingNameAsksAndNoKeepsBoth)
{
    // The first question, of kind 1 about c, is answered yes. The second, of kind 2 about the
    // existing d, is answered no, so nothing is renamed.
    answers = {true, false};
    EXPECT_EQ(work.Rename(P("c"), P("d"), false), tStepResult::Declined);
    EXPECT_EQ(Read(P("c")), "cc");
    EXPECT_EQ(Read(P("d")), "dddd");
    EXPECT_EQ(questions, (QStringList{QStringLiteral("1 0 c"), QStringLiteral("2 0 d")}));
    // The queue is now empty, so `answer` (true) applies and d takes c's contents.
    EXPECT_EQ(work.Rename(P("c"), P("d"), false), tStepResult::Done);
    EXPECT_EQ(Read(P("d")), "cc");
    EXPECT_FALSE(QFileInfo::exists(P("c")));
}

TEST(FolderListing, SortedWithoutRegardToCaseAndFilteredByAttributes)
{
    QTemporaryDir dir;
    // Folders b, A, c.txt, D.txt and .h are made, each holding a one-byte file x. c.txt is then
    // turned into a 2-byte file, and e is a 3-byte file.
    for (const char* name : {"b", "A", "c.txt", "D.txt", ".h"})
        Write(dir.filePath(QString::fromLatin1(name) + QStringLiteral("/x")), "1");
    QFile::remove(dir.filePath(QStringLiteral("c.txt/x")));
    QDir(dir.path()).rmdir(QStringLiteral("c.txt"));
    Write(dir.filePath(QStringLiteral("c.txt")), "12");
    Write(dir.filePath(QStringLiteral("e")), "123");
    // The listing sorts without regard to case, so ".h" comes first and "A" comes before "b".
    EXPECT_EQ(ListEntries(dir.path()), (QStringList{".h", "A", "b", "c.txt", "D.txt", "e"}));
    // NthEntry counts from one among folders (.h, A, b, D.txt) or among files (c.txt, e). A count
    // of 0 gives an empty string.
    EXPECT_EQ(QFileInfo(NthEntry(dir.path(), 2, true)).fileName(), QStringLiteral("A"));
    EXPECT_EQ(QFileInfo(NthEntry(dir.path(), 2, false)).fileName(), QStringLiteral("e"));
    EXPECT_EQ(NthEntry(dir.path(), 0, true), QString());

    tWriteGuard guard;
    // The callback is left empty, since counting and sizing here are expected to ask nothing.
    const tFolderWork work(guard, {});
    struct tCountCase {
        const char* filter;
        int what;
        bool recursive;
        int64_t count;
    } cases[] = {
        {"", 3, false, 6},   {"", 2, false, 4}, {"", 1, false, 2}, {"-H", 2, false, 3},
        {"D-H", 3, false, 3}, {"", 1, true, 6}, {"RD", 3, false, 0},
    };
    // There are six entries in all: four folders and two files. Without the hidden ".h" three
    // folders remain. Counted recursively, the four x files join c.txt and e, which gives 6.
    for (const tCountCase& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(work.CountOf(dir.path(), c.recursive, c.what, FilterOf(c.filter)), c.count);
    }
    // Without recursion only the top-level files count, c.txt and e: 2 + 3 = 5. Recursion adds the
    // four one-byte x files, which gives 9.
    EXPECT_EQ(work.SizeOf(dir.path(), false, {}), 5);
    EXPECT_EQ(work.SizeOf(dir.path(), true, {}), 9);
    EXPECT_EQ(work.SizeOf(dir.path() + QStringLiteral("/*.TXT"), false, {}), 3);
    QDir(dir.path()).mkdir(QStringLiteral("pusty"));
    // An empty folder contains nothing to count, so the result is 0.
    EXPECT_EQ(work.CountOf(dir.filePath(QStringLiteral("pusty")), false, 2, {}), 0);
}

}  // namespace
}  // namespace kortie::runtime
