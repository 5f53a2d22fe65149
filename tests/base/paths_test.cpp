/*
 * Covers FindPathCaseInsensitive, which maps each folder and file name of a path to the spelling
 * found on disk, and SaveFileAtomically, which writes through an existing spelling and reports a
 * failure without leaving anything behind.
 */
#include "base/paths.h"
#include "base/safe_save.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;

namespace {
// Creates or truncates the file with the given content; a failed ASSERT_TRUE inside a void helper
// returns only from the helper, not from the calling test.
void Touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}
}  // namespace

TEST(Paths, FindsFilesAndFoldersWhateverTheirCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Projekty")));
    Touch(dir.filePath(QStringLiteral("Projekty/PARK.B05")));
    EXPECT_EQ(FindPathCaseInsensitive(dir.filePath(QStringLiteral("projekty/park.b05"))),
              dir.filePath(QStringLiteral("Projekty/PARK.B05")));
    // A name that matches no entry in any case gives an empty path, and so does an empty input.
    EXPECT_TRUE(FindPathCaseInsensitive(dir.filePath(QStringLiteral("projekty/park.b06"))).isEmpty());
    EXPECT_TRUE(FindPathCaseInsensitive(QString()).isEmpty());
}

TEST(Paths, ExactSpellingWinsOverOtherCases)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("park.s00")));
    Touch(dir.filePath(QStringLiteral("PARK.S00")));
    // When two files differ only in case, the spelling asked for is returned as it stands rather
    // than the other one.
    EXPECT_EQ(FindPathCaseInsensitive(dir.filePath(QStringLiteral("PARK.S00"))), dir.filePath(QStringLiteral("PARK.S00")));
}

TEST(SafeSave, ReusesTheExistingSpellingAndReplacesTheContent)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("Park.S01")), "old content");
    const tSaveResult r = SaveFileAtomically(dir.filePath(QStringLiteral("PARK.s01")), "new");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.path, dir.filePath(QStringLiteral("Park.S01")));
    // Only the old spelling remains in the folder, so no second file and no temporary file are
    // left after the replace.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Park.S01")});
    EXPECT_EQ(ReadWholeFile(r.path), QByteArray("new"));
}

TEST(SafeSave, FailureIsReportedAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const tSaveResult r = SaveFileAtomically(dir.filePath(QStringLiteral("missing/folder/a.s00")), "data");
    EXPECT_FALSE(r.ok);
    // The message must carry this Polish phrase.
    EXPECT_TRUE(r.error.contains(QStringLiteral("Nie można zapisać pliku"))) << r.error.toStdString();
    // A folder where the file should be: the old entry stays as it was.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.s00")));
    EXPECT_FALSE(SaveFileAtomically(dir.filePath(QStringLiteral("taken.s00")), "data").ok);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.s00"))).isDir());
}
