// The scene document: scenes found by number whatever the case of their file names, the
// fallbacks of a scene without a name, and the bank set that follows the scene's name.
#include "formats/bank_file.h"
#include "shell/scene_document.h"
#include "support/world_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using shell::tSceneDocument;

namespace {

constexpr world::tElementCode FirstItem = 1;  // bank 0, item 1

// Writes bank 0 with every pixel in one colour as prefix + ".B00".
void WriteBank0(const QString& prefix, uint8_t colour)
{
    world::tItemBank bank(0);
    auto picture = std::make_shared<gfx::tIndexedPicture>(world::BlankBankPicture());
    picture->FillRect(0, 0, world::SceneWidth, world::SceneHeight, colour);
    bank.picture = picture;
    ASSERT_TRUE(formats::SaveBankFile(bank, prefix + QStringLiteral(".B00")).ok);
}

void WriteScene(const QString& path, int x, int y, world::tElementCode code)
{
    world::tScene scene;
    scene.SetField(x, y, code);
    ASSERT_TRUE(formats::SaveSceneFile(scene, path).ok);
}

// The colour in the middle of field (x, y) as the document draws it.
QRgb FieldColour(tSceneDocument& doc, int x, int y)
{
    return doc.Surfaces().Layer().Pixel(x * world::ItemWidth + 10, y * world::ItemHeight + 10);
}

QStringList SceneFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.s??")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

TEST(SceneDocument, ASceneIsFoundWhateverTheCaseOfItsFileAndSavedOverThatFile)
{
    QTemporaryDir dir;
    WriteScene(dir.filePath(QStringLiteral("gra.s00")), 2, 1, world::ItemCode(0, 9));
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    tSceneDocument doc(banks);
    doc.SetName({dir.path(), QStringLiteral("GRA"), 4});
    ASSERT_TRUE(doc.LoadNumber(0, nullptr));
    EXPECT_EQ(doc.Scene().Field(2, 1), world::ItemCode(0, 9));
    EXPECT_FALSE(doc.Modified());

    doc.SetField(5, 5, world::ItemCode(0, 3));
    ASSERT_TRUE(doc.Save(nullptr));
    EXPECT_EQ(SceneFiles(dir.path()), QStringList{QStringLiteral("gra.s00")});
    world::tScene back;
    formats::LoadSceneFile(dir.filePath(QStringLiteral("gra.s00")), back);
    EXPECT_EQ(back.Field(2, 1), world::ItemCode(0, 9));
    EXPECT_EQ(back.Field(5, 5), world::ItemCode(0, 3));
}

TEST(SceneDocument, ASceneWithoutANameReadsTheProgramsSceneThenKortiesAndKeepsNoName)
{
    QTemporaryDir dir;
    WriteScene(dir.filePath(QStringLiteral("gra.S03")), 1, 1, world::ItemCode(0, 3));
    WriteScene(dir.filePath(QStringLiteral("gra.S04")), 1, 1, world::ItemCode(0, 4));
    WriteScene(dir.filePath(QStringLiteral("kortie.s04")), 2, 2, world::ItemCode(0, 40));
    WriteScene(dir.filePath(QStringLiteral("KORTIE.S05")), 2, 2, world::ItemCode(0, 5));
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    tSceneDocument doc(banks);
    doc.SetProgramName(dir.path(), QStringLiteral("gra"));

    struct tCase {
        int number;
        QPoint field;
        world::tElementCode code;
    };
    const tCase cases[] = {
        {3, {1, 1}, world::ItemCode(0, 3)},   // the program's scene
        {4, {1, 1}, world::ItemCode(0, 4)},   // the program's wins over KORTIE's
        {5, {2, 2}, world::ItemCode(0, 5)},   // KORTIE's when the program has none
        {6, {2, 2}, world::ClearedCode},      // neither: an empty scene
    };
    for (const tCase& c : cases) {
        ASSERT_TRUE(doc.LoadNumber(c.number, nullptr)) << c.number;
        EXPECT_EQ(doc.Scene().Field(c.field.x(), c.field.y()), c.code) << c.number;
        EXPECT_TRUE(doc.IsNew()) << c.number;
        EXPECT_EQ(doc.Name().number, c.number);
    }
    // Without a program, KORTIE's scenes in the program folder.
    doc.SetProgramName(dir.path(), QString());
    ASSERT_TRUE(doc.LoadNumber(4, nullptr));
    EXPECT_EQ(doc.Scene().Field(2, 2), world::ItemCode(0, 40));

    // A scene read from a fallback is never written back to it: the save needs a name.
    doc.SetField(0, 0, world::ItemCode(0, 1));
    EXPECT_FALSE(doc.Save(nullptr));
    world::tScene kortie;
    formats::LoadSceneFile(dir.filePath(QStringLiteral("kortie.s04")), kortie);
    EXPECT_EQ(kortie.Field(0, 0), world::ClearedCode);
}

TEST(SceneDocument, AnOwnBankSetFollowsTheScenesNameAndIsReadAfreshOnLoading)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("program")) && root.mkpath(QStringLiteral("other")) &&
                root.mkpath(QStringLiteral("defaults")));
    const QString program = root.filePath(QStringLiteral("program"));
    const QString other = root.filePath(QStringLiteral("other"));
    WriteBank0(program + QStringLiteral("/gra"), 1);      // green
    WriteBank0(other + QStringLiteral("/ZOO"), 13);       // orange
    WriteBank0(root.filePath(QStringLiteral("defaults/KORTIE")), 11);  // violet
    WriteScene(other + QStringLiteral("/zoo.s02"), 3, 4, FirstItem);

    tSceneDocument doc(root.filePath(QStringLiteral("defaults")));
    EXPECT_EQ(doc.Banks().LastBank(), world::tBankTable::EditingLastBank);
    // Without a name or a program: the default banks.
    doc.SetField(0, 0, FirstItem);
    EXPECT_EQ(FieldColour(doc, 0, 0), test::Palette(11));
    // Without a name: the program's banks.
    doc.SetProgramName(program, QStringLiteral("gra"));
    EXPECT_EQ(FieldColour(doc, 0, 0), test::Palette(1));

    // A scene from another folder and name: its own banks, found whatever their case.
    ASSERT_TRUE(doc.Load(other + QStringLiteral("/zoo.s02"), nullptr));
    EXPECT_EQ(doc.BankSetPrefix(), other + QStringLiteral("/zoo"));
    EXPECT_EQ(FieldColour(doc, 3, 4), test::Palette(13));
    // The program changing does not change a named scene's banks.
    doc.SetProgramName(program, QStringLiteral("gra2"));
    EXPECT_EQ(FieldColour(doc, 3, 4), test::Palette(13));
    doc.SetProgramName(program, QStringLiteral("gra"));

    // Loading again reads the banks again.
    WriteBank0(other + QStringLiteral("/ZOO"), 14);  // yellow
    ASSERT_TRUE(doc.LoadNumber(2, nullptr));
    EXPECT_EQ(FieldColour(doc, 3, 4), test::Palette(14));

    // Saved under the program's name, the scene draws with the program's banks; under a
    // name with no banks of its own, with the defaults.
    ASSERT_TRUE(doc.SaveAs(program + QStringLiteral("/gra.S02"), nullptr));
    EXPECT_EQ(FieldColour(doc, 3, 4), test::Palette(1));
    ASSERT_TRUE(doc.SaveAs(program + QStringLiteral("/nic.S02"), nullptr));
    EXPECT_EQ(FieldColour(doc, 3, 4), test::Palette(11));
    // Named by the page (going to a number under the program's name).
    doc.SetName({program, QStringLiteral("gra"), 2});
    EXPECT_EQ(FieldColour(doc, 3, 4), test::Palette(1));
    // A new scene goes back to the program's banks.
    ASSERT_TRUE(doc.Load(other + QStringLiteral("/zoo.s02"), nullptr));
    doc.New();
    doc.SetField(3, 4, FirstItem);
    EXPECT_EQ(FieldColour(doc, 3, 4), test::Palette(1));
}
