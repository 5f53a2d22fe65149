// Saving through tSaveFile: content written in pieces replaces the old file only at a
// successful commit; a write that fails, a commit that fails and a save abandoned or
// dropped all leave the old file as it was, and a failure names the file once with its
// reason (Polish for the failures people meet).
#include "base/save_file.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kortie;

namespace {

const QString NoSpace = QStringLiteral("brak miejsca na dysku");
const QString NoPermission = QStringLiteral("brak uprawnień do zapisu");
const QString NoFolder = QStringLiteral("nie ma takiego folderu");
const QString ReadOnly = QStringLiteral("dysk jest tylko do odczytu");

TEST(SaveFailureReason, TheSystemsCommonReasonsBecomePolish)
{
    struct tCase {
        QString system;
        QString reason;
    };
    const tCase cases[] = {
        {qt_error_string(ENOSPC), NoSpace},
        {qt_error_string(EDQUOT), NoSpace},
        {qt_error_string(EACCES), NoPermission},
        {qt_error_string(EPERM), NoPermission},
        {qt_error_string(ENOENT), NoFolder},
        {qt_error_string(ENOTDIR), NoFolder},
        {qt_error_string(EROFS), ReadOnly},
        // Qt sometimes puts the system's words after its own.
        {QStringLiteral("Cannot create /x/a.s00 for output: ") + qt_error_string(EACCES), NoPermission},
        // Anything rarer keeps the system's text rather than a guess.
        {qt_error_string(EIO), qt_error_string(EIO)},
        {QStringLiteral("Unknown error"), QStringLiteral("Unknown error")},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(SaveFailureReason(c.system), c.reason) << c.system.toStdString();
}

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A folder holding one old file, "park.s00".
class tFolder {
public:
    tFolder()
    {
        QFile f(Old());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QString Old() const { return mDir.filePath(QStringLiteral("park.s00")); }
    QString File(const char* name) const { return mDir.filePath(QString::fromUtf8(name)); }
    // What the folder holds: no temporary file may be left behind.
    QStringList Names() const { return QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private:
    QTemporaryDir mDir;
};

TEST(SaveFile, ContentWrittenInPiecesReplacesTheOldFileAtCommit)
{
    tFolder folder;
    tSaveFile file;
    ASSERT_TRUE(file.Open(folder.Old()));
    ASSERT_NE(file.Device(), nullptr);
    EXPECT_TRUE(file.Write("new "));
    EXPECT_EQ(file.Device()->write("content"), 7);
    EXPECT_EQ(Contents(folder.Old()), "old");  // nothing replaced before the commit
    const tSaveResult r = file.Commit();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.path, folder.Old());
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(Contents(folder.Old()), "new content");
    EXPECT_EQ(folder.Names(), QStringList{QStringLiteral("park.s00")});
}

TEST(SaveFile, ASaveAbandonedOrDroppedLeavesTheOldFile)
{
    tFolder folder;
    {
        tSaveFile dropped;
        ASSERT_TRUE(dropped.Open(folder.Old()));
        dropped.Write("new");
    }
    EXPECT_EQ(Contents(folder.Old()), "old");
    EXPECT_EQ(folder.Names(), QStringList{QStringLiteral("park.s00")});

    // The writer found its data wrong: its reason is the failure's.
    tSaveFile abandoned;
    ASSERT_TRUE(abandoned.Open(folder.Old()));
    abandoned.Write("new");
    const tSaveResult r = abandoned.Cancel(QStringLiteral("zły obraz"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, QStringLiteral("zły obraz"));
    EXPECT_EQ(r.error, QStringLiteral("Nie można zapisać pliku \"%1\": zły obraz").arg(folder.Old()));
    EXPECT_FALSE(abandoned.Commit().ok);  // nothing left to commit
    EXPECT_EQ(Contents(folder.Old()), "old");
    EXPECT_EQ(folder.Names(), QStringList{QStringLiteral("park.s00")});
}

TEST(SaveFile, AWriteCutShortLeavesTheOldFileAndSaysWhy)
{
    tFolder folder;
    // A limit on the size of files makes the system refuse the rest of a write, as a full
    // disk would; the signal it sends is ignored so the write fails instead.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    tSaveFile file;
    const bool opened = file.Open(folder.Old());
    file.Write(QByteArray(64 * 1024, 'x'));
    const tSaveResult r = file.Commit();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);

    ASSERT_TRUE(opened);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, qt_error_string(EFBIG));
    EXPECT_EQ(r.error.count(QStringLiteral("park.s00")), 1) << r.error.toStdString();
    EXPECT_EQ(Contents(folder.Old()), "old");
    EXPECT_EQ(folder.Names(), QStringList{QStringLiteral("park.s00")});
}

TEST(SaveFile, ACommitIntoAFolderThatWentAwayFailsWithAPolishReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("project")));
    const QString target = dir.filePath(QStringLiteral("project/park.s00"));
    tSaveFile file;
    ASSERT_TRUE(file.Open(target));
    file.Write("new");
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("project"), QStringLiteral("moved")));
    const tSaveResult r = file.Commit();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, NoFolder);
    EXPECT_EQ(r.error, QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(target, NoFolder));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(SaveFile, TheExactNameLeavesAFileOfAnotherCaseAlone)
{
    struct tCase {
        tSaveName name;
        const char* replaced;   // the file that gets the new content
        const char* untouched;  // the file that keeps "old" (none when empty)
    };
    const tCase cases[] = {
        {tSaveName::ExistingSpelling, "park.s00", ""},
        {tSaveName::Exact, "PARK.S00", "park.s00"},
    };
    for (const tCase& c : cases) {
        tFolder folder;
        tSaveFile file;
        ASSERT_TRUE(file.Open(folder.File("PARK.S00"), c.name));
        file.Write("new");
        const tSaveResult r = file.Commit();
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.path, folder.File(c.replaced));
        EXPECT_EQ(Contents(folder.File(c.replaced)), "new");
        if (*c.untouched) {
            EXPECT_EQ(Contents(folder.File(c.untouched)), "old");
        }
        EXPECT_EQ(folder.Names().size(), *c.untouched ? 2 : 1);
    }
}

}  // namespace
