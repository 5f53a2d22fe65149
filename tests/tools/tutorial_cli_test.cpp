// The tutorial project the build ships beside the program: it passes the check, and run
// headless it greets, walks and conjures on its own scene, and ends only at a key.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QJsonObject Cli(const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(KORTIE_CLI), args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

const QString Tutorial = QFileInfo(QStringLiteral(KORTIE_CLI)).dir().filePath(QStringLiteral("TUTOR/TUTOR.BPR"));

TEST(Tutorial, PassesTheCheck)
{
    ASSERT_TRUE(QFileInfo::exists(Tutorial)) << Tutorial.toStdString();
    ASSERT_TRUE(QFileInfo::exists(QFileInfo(Tutorial).dir().filePath(QStringLiteral("TUTOR.S00"))));
    const QJsonObject check = Cli({QStringLiteral("check"), Tutorial});
    EXPECT_EQ(check[QStringLiteral("status")].toString(), QStringLiteral("ok"));
    EXPECT_TRUE(check[QStringLiteral("errors")].toArray().isEmpty());
}

TEST(Tutorial, ConjuresOnItsSceneAndEndsAtAKey)
{
    // Without a key it waits for ever; a key after the explanations ends it normally.
    const QJsonObject waiting = Cli({QStringLiteral("run"), Tutorial, QStringLiteral("--max-ms"), QStringLiteral("60000")});
    EXPECT_EQ(waiting[QStringLiteral("status")].toString(), QStringLiteral("blocked"));

    QTemporaryDir dir;
    QFile keys(dir.filePath(QStringLiteral("keys.txt")));
    ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
    keys.write("30000 key\n");
    keys.close();
    int exitCode = -1;
    const QJsonObject done = Cli({QStringLiteral("run"), Tutorial, QStringLiteral("--input"), keys.fileName()}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(done[QStringLiteral("status")].toString(), QStringLiteral("normal"));
    EXPECT_GE(done[QStringLiteral("virtual_ms")].toInteger(), 30000);
    const QJsonObject fields = done[QStringLiteral("fields")].toObject();
    // Its own scene (the house and the cat) with three flowers and a star conjured on it.
    EXPECT_EQ(fields[QStringLiteral("11,4")].toInt(), 55);
    EXPECT_EQ(fields[QStringLiteral("12,7")].toInt(), 61);
    for (const char* flower : {"6,6", "5,5", "5,7"})
        EXPECT_GE(fields[QLatin1String(flower)].toInt(), 39) << flower;
    EXPECT_EQ(fields[QStringLiteral("2,6")].toInt(), 109);
    const QJsonObject wizard = done[QStringLiteral("wizard")].toObject();
    EXPECT_EQ(wizard[QStringLiteral("column")].toInt(), 3);
    EXPECT_EQ(wizard[QStringLiteral("row")].toInt(), 6);
    EXPECT_TRUE(done[QStringLiteral("messages")].toArray().isEmpty());
}

}  // namespace
