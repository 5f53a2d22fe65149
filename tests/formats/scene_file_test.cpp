#include "base/error.h"
#include "formats/scene_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::formats;
using namespace kortie::world;

TEST(SceneFile, NewSceneSavedIsTheClearedRecord)
{
    QTemporaryDir dir;
    const QString path = SceneFileName(dir.path(), QStringLiteral("PARK"), 0);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/PARK.S00")));
    ASSERT_TRUE(SaveSceneFile(tScene(), path).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), tScene().ToBytes());
}

TEST(SceneFile, LoadValidatesCodesAndRoundTrips)
{
    QTemporaryDir dir;
    tScene s;
    s.SetField(0, 0, 1001);
    s.SetField(0, 1, 5151);
    s.SetField(14, 9, 199150);
    s.direction = South;
    const QString path = dir.filePath(QStringLiteral("a.s07"));
    ASSERT_TRUE(SaveSceneFile(s, path).ok);
    tScene loaded;
    LoadSceneFile(dir.filePath(QStringLiteral("A.S07")), loaded);
    EXPECT_EQ(loaded.Field(0, 0), 1001);
    EXPECT_EQ(loaded.Field(0, 1), ClearedCode);
    EXPECT_EQ(loaded.Field(14, 9), 199150);
    EXPECT_EQ(loaded.direction, South);
}

TEST(SceneFile, ShortOrMissingFilesAreRefusedAndTheSceneStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.S00"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tScene().ToBytes().left(600));
    f.close();
    tScene s;
    s.SetField(2, 2, 1003);
    const tScene before = s;
    try {
        LoadSceneFile(path, s);
        FAIL() << "a short file was accepted";
    } catch (const tError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("za krótki"))) << e.Message().toStdString();
    }
    EXPECT_THROW(LoadSceneFile(dir.filePath(QStringLiteral("none.S00")), s), tError);
    EXPECT_EQ(s, before);
}

TEST(SceneFile, NamesAndNumbers)
{
    EXPECT_TRUE(SceneFileName(QString(), QStringLiteral("PARK"), 9).endsWith(QStringLiteral("PARK.S09")));
    EXPECT_TRUE(SceneFileName(QString(), QStringLiteral("PARK"), 10).endsWith(QStringLiteral("PARK.S10")));
    const struct {
        const char* path;
        const char* folder;
        const char* base;
        int number;
    } cases[] = {
        {"/home/ala/PARK.S12", "/home/ala/", "PARK", 12}, {"PARK", "", "PARK", 0},
        {"PARK.S-3", "", "PARK", 0},                      {"park.sxy", "", "park", 0},
        {"las.gęsty.S05", "", "las", 0},                  {"C:\\gry\\ZOO.S99", "C:\\gry\\", "ZOO", 99},
    };
    for (const auto& c : cases) {
        const tSceneName n = SplitSceneFileName(QString::fromUtf8(c.path));
        EXPECT_EQ(n.folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(n.base, QString::fromUtf8(c.base)) << c.path;
        EXPECT_EQ(n.number, c.number) << c.path;
    }
}
