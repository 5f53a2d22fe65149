// Messages of a failed save in one call: the file is named once and the reason is Polish
// for the failures people meet (no permission, missing folder).
#include "base/safe_save.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kortie;

namespace {

const QString NoPermission = QStringLiteral("brak uprawnień do zapisu");
const QString NoFolder = QStringLiteral("nie ma takiego folderu");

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
