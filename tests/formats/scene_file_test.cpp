/*
 * Checks how scene files are named, written and read. A scene is a 619-byte record, and a load
 * either fills the whole scene or throws tError and leaves it as it was. Unknown item codes load
 * as ClearedCode, and a wizard position or direction out of range is replaced field by field.
 * Names are matched without regard to case, both when loading and when saving over an existing
 * file. The scene table loads every numbered file of one base name at once and marks which numbers
 * were found.
 */
#include "base/error.h"
#include "formats/scene_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::formats;
using namespace kortie::world;

TEST(SceneFile, NewSceneSavedIsTheClearedRecord)
{
    QTemporaryDir dir;
    // Number 0 is padded to two digits, giving ".S00".
    const QString path = SceneFileName(dir.path(), QStringLiteral("PARK"), 0);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/PARK.S00")));
    ASSERT_TRUE(SaveSceneFile(tScene(), path).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file must hold exactly the record of a default scene, with no header or padding added by
    // the save.
    EXPECT_EQ(f.readAll(), tScene().ToBytes());
}

TEST(SceneFile, LoadValidatesCodesAndRoundTrips)
{
    QTemporaryDir dir;
    tScene s;
    s.SetField(0, 0, 1001);
    // 5151 is not an item code, so this field should come back as ClearedCode while its neighbours
    // keep their values.
    s.SetField(0, 1, 5151);
    s.SetField(14, 9, 199150);
    s.direction = South;
    const QString path = dir.filePath(QStringLiteral("a.s07"));
    ASSERT_TRUE(SaveSceneFile(s, path).ok);
    tScene loaded;
    // The name and extension are in upper case here but the file was saved in lower case, so the
    // load has to match names without regard to case.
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
    // 600 bytes is less than the 619-byte record.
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
    // A missing file also throws. The scene is compared only after both failed loads, so neither
    // may have touched it.
    EXPECT_THROW(LoadSceneFile(dir.filePath(QStringLiteral("none.S00")), s), tError);
    EXPECT_EQ(s, before);
}

TEST(SceneFile, NamesAndNumbers)
{
    EXPECT_TRUE(SceneFileName(QString(), QStringLiteral("PARK"), 9).endsWith(QStringLiteral("PARK.S09")));
    EXPECT_TRUE(SceneFileName(QString(), QStringLiteral("PARK"), 10).endsWith(QStringLiteral("PARK.S10")));
    // The folder keeps its trailing separator, and a backslash splits just as a slash does. The
    // base ends at the first dot. Anything after it that is not "S" followed by digits gives
    // number 0, as "PARK.S-3" and "las.gęsty.S05" show.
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

TEST(SceneFile, TableLoadsEveryNumberedSceneOfAName)
{
    QTemporaryDir dir;
    tScene five;
    five.SetField(3, 3, 1004);
    five.SetField(4, 4, 5151);  // no item has this code: it loads as empty
    ASSERT_TRUE(SaveSceneFile(five, dir.filePath(QStringLiteral("park.s05"))).ok);
    ASSERT_TRUE(SaveSceneFile(tScene(), dir.filePath(QStringLiteral("PARK.S99"))).ok);
    QFile shortFile(dir.filePath(QStringLiteral("PARK.S07")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("short");
    shortFile.close();

    tSceneTable table;
    // Stale contents set up to show that a loaded slot is overwritten completely, not merged.
    table.scenes[5].SetField(0, 0, 1001);  // whatever was there before is replaced
    // The path is a folder plus base name with no extension. "park.s05" is found despite its case,
    // and the 5-byte PARK.S07 is refused, so slot 7 stays absent and default.
    LoadSceneTable(dir.filePath(QStringLiteral("PARK")), table);
    for (int n = 0; n < tSceneTable::Count; ++n)
        EXPECT_EQ(table.present[size_t(n)], n == 5 || n == 99) << n;
    EXPECT_EQ(table.scenes[5].Field(3, 3), 1004);
    EXPECT_EQ(table.scenes[5].Field(4, 4), ClearedCode);
    EXPECT_EQ(table.scenes[5].Field(0, 0), ClearedCode);
    EXPECT_EQ(table.scenes[7], tScene());

    // The match ignores case but returns the name as it lies on disk. Number 6 has no file, so the
    // result is empty.
    EXPECT_EQ(ExistingSceneFile(dir.path(), QStringLiteral("Park"), QString(), 5), dir.filePath(QStringLiteral("park.s05")));
    EXPECT_TRUE(ExistingSceneFile(dir.path(), QStringLiteral("Park"), QString(), 6).isEmpty());
    // A scene never saved looks under the program's name, then KORTIE.
    EXPECT_EQ(ExistingSceneFile(dir.path(), QString(), QStringLiteral("park"), 99), dir.filePath(QStringLiteral("PARK.S99")));
    ASSERT_TRUE(SaveSceneFile(tScene(), dir.filePath(QStringLiteral("KORTIE.S01"))).ok);
    // With no ZOO.S01, the lookup falls back to the KORTIE name.
    EXPECT_EQ(ExistingSceneFile(dir.path(), QString(), QStringLiteral("zoo"), 1), dir.filePath(QStringLiteral("KORTIE.S01")));
}

TEST(SceneFile, SavedAndLoadedGivesTheSame619BytesReservedFieldsIncluded)
{
    QTemporaryDir dir;
    tScene s;
    s.SetField(14, 0, 7042);
    s.SetField(3, 9, 120150);
    s.direction = West;
    s.wizardX = 15;
    s.wizardY = 1;
    QByteArray bytes = s.ToBytes();
    ASSERT_EQ(bytes.size(), 619);
    // Reserved bytes and the size fields are carried through unchanged, whatever they hold.
    bytes[1] = char(0x5A);
    // Offsets 1, 8, 14 and 15 sit inside the 19-byte header that comes before the field entries.
    bytes[8] = char(0x7E);
    bytes[14] = char(0x99);
    bytes[15] = char(33);
    const QString first = dir.filePath(QStringLiteral("A.S00"));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    tScene loaded;
    LoadSceneFile(first, loaded);
    const QString second = dir.filePath(QStringLiteral("B.S00"));
    ASSERT_TRUE(SaveSceneFile(loaded, second).ok);
    QFile g(second);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), bytes);
    // Entries are 4 bytes each, numbered column * 10 + row, after the 19-byte header, and 15
    // columns of 10 rows end exactly at 619. So column 14, row 0 is entry 140, at offset 579.
    // 0x1B82 little-endian is 7042.
    EXPECT_EQ(bytes.mid(19 + 4 * 140, 4), QByteArray("\x82\x1B\x00\x00", 4)) << "column 14, row 0 is entry 140";
}

TEST(SceneFile, DamagedFilesAreRefusedWithTheSceneUnchanged)
{
    QTemporaryDir dir;
    tScene s;
    s.SetField(5, 5, 2002);
    s.direction = North;
    const tScene before = s;
    // The sizes cover an empty file, files shorter than the header, exactly the header, and one
    // byte short of the record.
    for (int size : {0, 1, 18, 19, 618}) {
        const QString path = dir.filePath(QStringLiteral("cut%1.S00").arg(size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, '\x01'));
        f.close();
        EXPECT_THROW(LoadSceneFile(path, s), tError) << size;
        EXPECT_EQ(s, before) << size;
    }
    // A folder where the file should be cannot be read either.
    QDir(dir.path()).mkdir(QStringLiteral("folder.S00"));
    EXPECT_THROW(LoadSceneFile(dir.filePath(QStringLiteral("folder.S00")), s), tError);
    EXPECT_EQ(s, before);
}

TEST(SceneFile, AWizardOutsideTheSceneIsReadWhereANewSceneHasHim)
{
    QTemporaryDir dir;
    struct tCase {
        int direction, column, row;
        int wantDirection, wantColumn, wantRow;
    };
    // Each part is checked on its own. A direction out of range becomes 1, a column outside 1–15
    // becomes 1, and a row outside 1–10 becomes 10. For example, {North, 16, 11} loads as North,
    // 1, 10.
    const tCase cases[] = {
        {South, -27247, 3, South, 1, 3},  // each part on its own: the row stays
        {7, 4, 5, 1, 4, 5},
        {0, 15, 1, 1, 15, 1},
        {North, 16, 11, North, 1, 10},
        {West, 0, 0, West, 1, 10},
        {-1, 32767, -32768, 1, 1, 10},
        {East, 15, 10, East, 15, 10},
    };
    for (const tCase& c : cases) {
        tScene s;
        s.SetField(2, 2, 1003);
        s.direction = int16_t(c.direction);
        s.wizardX = int16_t(c.column);
        s.wizardY = int16_t(c.row);
        const QString path = dir.filePath(QStringLiteral("w.S00"));
        ASSERT_TRUE(SaveSceneFile(s, path).ok);
        tScene loaded;
        LoadSceneFile(path, loaded);
        EXPECT_EQ(loaded.direction, c.wantDirection) << c.direction << " " << c.column << " " << c.row;
        EXPECT_EQ(loaded.wizardX, c.wantColumn) << c.direction << " " << c.column << " " << c.row;
        EXPECT_EQ(loaded.wizardY, c.wantRow) << c.direction << " " << c.column << " " << c.row;
        EXPECT_EQ(loaded.Field(2, 2), 1003);
    }

    // 619 bytes of noise load as a scene the wizard can stand in, and the scene table reads
    // the same.
    QByteArray noise(tScene::RecordSize, '\0');
    // The same linear congruential generator as elsewhere, taking bits 16–23 here, fills every
    // byte with values that are fixed but arbitrary.
    uint32_t x = 12345;
    for (char& b : noise) {
        x = x * 1103515245u + 12345u;
        b = char(x >> 16);
    }
    // Bytes 10–11 hold the wizard column as a little-endian int16: 0x9591 is 38289, minus 65536
    // gives -27247. This forces the column out of range whatever the noise put there.
    noise[10] = char(0x91);  // column -27247
    noise[11] = char(0x95);
    const QString path = dir.filePath(QStringLiteral("noise.S04"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(noise);
    f.close();
    tScene loaded;
    LoadSceneFile(path, loaded);
    EXPECT_EQ(loaded.wizardX, 1);
    EXPECT_GE(loaded.direction, East);
    EXPECT_LE(loaded.direction, North);
    EXPECT_GE(loaded.wizardY, 1);
    EXPECT_LE(loaded.wizardY, 10);
    tSceneTable table;
    // The table loader must apply the same corrections as LoadSceneFile, so slot 4 equals the
    // scene loaded directly.
    LoadSceneTable(dir.filePath(QStringLiteral("noise")), table);
    ASSERT_TRUE(table.present[4]);
    EXPECT_EQ(table.scenes[4], loaded);
}

TEST(SceneFile, SavingUnderAnotherCaseReusesTheExistingName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(SaveSceneFile(tScene(), dir.filePath(QStringLiteral("Park.s03"))).ok);
    tScene s;
    s.SetField(1, 1, 1001);
    // A file "Park.s03" already exists, so this save under other case must overwrite it rather
    // than create a second file.
    const tSaveResult r = SaveSceneFile(s, dir.filePath(QStringLiteral("PARK.S03")));
    ASSERT_TRUE(r.ok);
    // The result reports the name actually written, which is the existing one.
    EXPECT_EQ(r.path, dir.filePath(QStringLiteral("Park.s03")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Park.s03")});
    tScene back;
    LoadSceneFile(dir.filePath(QStringLiteral("park.S03")), back);
    EXPECT_EQ(back, s);
}
