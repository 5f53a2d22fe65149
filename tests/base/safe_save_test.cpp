// Messages of a failed save: the file is named once and the reason is Polish for the
// failures people meet (full disk, no permission, missing folder, read-only disk).
#include "base/safe_save.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(SafeSave, AFailedSaveNamesTheFileOnceWithAPolishReason)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct tCase {
        QString path;
        QString reason;
    };
    QList<tCase> cases = {
        {dir.filePath(QStringLiteral("missing/folder/park.s00")), NoFolder},
        {dir.filePath(QStringLiteral("plain/park.s00")), NoFolder},
    };
    // Permissions bind everybody but the superuser.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
        cases.append({dir.filePath(QStringLiteral("locked/park.s00")), NoPermission});
    }
    for (const tCase& c : cases) {
        const tSaveResult r = SaveFileAtomically(c.path, "scene");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, c.reason) << c.path.toStdString();
        EXPECT_EQ(r.error, QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(c.path, c.reason));
        EXPECT_EQ(r.error.count(QStringLiteral("park.s00")), 1) << r.error.toStdString();
    }
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
