// The building page's mouse rules without a window: picking, carrying, dropping,
// cancelling, the current item, the wizard, and going to another scene number.
#include "shell/building_edit.h"
#include "support/world_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::shell;
using world::ItemCode;

namespace {

// A and B are the first two codes of the fixture bank. SetUp puts A on field (2, 3) and B on (5,
// 5), so a test can tell a moved item from the one it lands on.
constexpr world::tElementCode A = ItemCode(test::FixtureBank, 0);
constexpr world::tElementCode B = ItemCode(test::FixtureBank, 1);

// Members are built in the order they are declared: banks first, then doc from banks, then edit
// from doc. Reordering them would hand a constructor an object that is not built yet.
class BuildingEdit : public ::testing::Test {
public:
    world::tBankTable banks{world::tBankTable::EditingLastBank};
    tSceneDocument doc{banks};
    tBuildingEdit edit{doc};

    // The bank content is loaded before any field is set. The modified mark is cleared last, so
    // every test starts from an unmodified scene holding exactly A and B.
    void SetUp() override
    {
        banks.Replace(test::FixtureBank, test::FixtureBankContent());
        doc.SetField(2, 3, A);
        doc.SetField(5, 5, B);
        doc.SetModified(false);
    }
    // Reads the code stored in the scene record, not the drawn picture.
    world::tElementCode At(int x, int y) { return doc.Scene().Field(x, y); }
    // The copy flag on a left press stands for holding Ctrl. Right never sets it, because the
    // right button copies by itself.
    tPressOutcome Left(int x, int y, bool copy = false)
    {
        return edit.Press(QPoint(x, y), tDropTarget::Field, tMouseButton::Left, copy);
    }
    tPressOutcome Right(int x, int y) { return edit.Press(QPoint(x, y), tDropTarget::Field, tMouseButton::Right, false); }
    // Passes no field position, so the press lands on a target beside the scene, such as a button
    // or the area that discards.
    tPressOutcome Outside(tDropTarget target, tMouseButton button = tMouseButton::Left)
    {
        return edit.Press(std::nullopt, target, button, false);
    }
};

TEST_F(BuildingEdit, LeftPressMovesAnItemOntoAnotherFieldReplacingWhatWasThere)
{
    EXPECT_EQ(Left(2, 3), tPressOutcome::Picked);
    // The field is emptied at once and the scene is changed already.
    EXPECT_EQ(At(2, 3), world::ClearedCode);
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(edit.HeldStatus(), QStringLiteral("przesuń"));
    EXPECT_EQ(Left(5, 5), tPressOutcome::Dropped);
    EXPECT_EQ(At(5, 5), A);
    EXPECT_EQ(At(2, 3), world::ClearedCode);
    EXPECT_FALSE(edit.Holding());
    // The picture follows the record.
    EXPECT_EQ(doc.Surfaces().Layer().Pixel(5 * 39 + 1, 5 * 29 + 1), test::Palette(11));
    EXPECT_EQ(doc.Surfaces().Layer().Pixel(2 * 39 + 1, 3 * 29 + 1), test::Palette(0));
}

TEST_F(BuildingEdit, RightPressOrCtrlCopiesAndTheOtherButtonCancelsWithoutChange)
{
    // A right press picks a copy, so the origin keeps A and the document stays unmodified. The
    // following left press is the other button, so it cancels instead of dropping, and field (7,
    // 7) stays cleared.
    EXPECT_EQ(Right(2, 3), tPressOutcome::Picked);
    EXPECT_EQ(edit.HeldStatus(), QStringLiteral("kopiuj"));
    EXPECT_EQ(At(2, 3), A);
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(Left(7, 7), tPressOutcome::Cancelled);
    EXPECT_EQ(At(7, 7), world::ClearedCode);
    EXPECT_FALSE(doc.Modified());

    // With the copy flag the left button copies too. After the drop on (0, 0), A stands in both
    // places.
    EXPECT_EQ(Left(2, 3, /*copy*/ true), tPressOutcome::Picked);
    EXPECT_EQ(At(2, 3), A);
    EXPECT_EQ(Left(0, 0), tPressOutcome::Dropped);
    EXPECT_EQ(At(0, 0), A);
    EXPECT_EQ(At(2, 3), A);
}

TEST_F(BuildingEdit, EveryWayOfGivingUpAMovedItemPutsItBackExceptADropBesideThePicture)
{
    struct tCase {
        const char* name;
        std::function<tPressOutcome(BuildingEdit&)> giveUp;
        tPressOutcome outcome;
        bool itemBack;
    };
    // Only the Discard target loses the moved item. Each press on a button beside the scene also
    // ends holding, puts A back, and reports what the caller should open.
    const std::vector<tCase> cases = {
        {"other button", [](BuildingEdit& t) { return t.Right(9, 9); }, tPressOutcome::Cancelled, true},
        {"both buttons",
         [](BuildingEdit& t) { return t.edit.Press(QPoint(9, 9), tDropTarget::Field, tMouseButton::Left, false, true); },
         tPressOutcome::Cancelled, true},
        {"draw button", [](BuildingEdit& t) { return t.Outside(tDropTarget::DrawButton); }, tPressOutcome::OpenPainter, true},
        {"help button", [](BuildingEdit& t) { return t.Outside(tDropTarget::HelpButton); }, tPressOutcome::ShowHelp, true},
        {"choose button", [](BuildingEdit& t) { return t.Outside(tDropTarget::ChooseButton); }, tPressOutcome::OpenPicker, true},
        {"beside the picture", [](BuildingEdit& t) { return t.Outside(tDropTarget::Discard); }, tPressOutcome::Discarded, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A is placed again before each case, so every case starts from the same field whatever
        // the case before it left there.
        doc.SetField(2, 3, A);
        ASSERT_EQ(Left(2, 3), tPressOutcome::Picked);
        EXPECT_EQ(c.giveUp(*this), c.outcome);
        EXPECT_FALSE(edit.Holding());
        EXPECT_EQ(At(2, 3), c.itemBack ? A : world::ClearedCode);
        // When the painter or the picker is opened, the carried code is expected as
        // LastButtonCode, so the opened dialog can start from it.
        if (c.outcome == tPressOutcome::OpenPainter || c.outcome == tPressOutcome::OpenPicker) {
            EXPECT_EQ(edit.LastButtonCode(), A);
        }
    }
}

TEST_F(BuildingEdit, EscapeDoesNotLoseAMovedItem)
{
    // Picking B from (5, 5) empties that field; Cancel has to write B back.
    Left(5, 5);
    edit.Cancel();
    EXPECT_EQ(At(5, 5), B);
    EXPECT_FALSE(edit.Holding());
}

TEST_F(BuildingEdit, CancelDoesNotOverwriteTheOriginWhenItAlreadyHoldsTheItem)
{
    // The origin already holds A again when the right press cancels. The modified mark staying
    // false shows that the cancel writes nothing in that case.
    Left(2, 3);
    doc.SetModified(false);
    doc.SetField(2, 3, A);  // e.g. placed there again by other means
    doc.SetModified(false);
    Right(0, 0);
    EXPECT_EQ(At(2, 3), A);
    EXPECT_FALSE(doc.Modified());
}

TEST_F(BuildingEdit, LeftClickOnAnEmptyFieldPlacesTheCurrentItemAndNothingWithoutOne)
{
    // With no current item, neither button does anything on an empty field. Once B is current,
    // only the left button places it, and placing does not start holding.
    EXPECT_EQ(Left(1, 1), tPressOutcome::Nothing);
    EXPECT_EQ(Right(1, 1), tPressOutcome::Nothing);
    EXPECT_FALSE(doc.Modified());
    edit.SetCurrentItem(B);
    EXPECT_EQ(Right(1, 1), tPressOutcome::Nothing);
    EXPECT_EQ(Left(1, 1), tPressOutcome::Placed);
    EXPECT_EQ(At(1, 1), B);
    EXPECT_TRUE(doc.Modified());
    EXPECT_FALSE(edit.Holding());
}

TEST_F(BuildingEdit, AChosenItemIsHeldAsACopyWithoutOriginAndBecomesCurrent)
{
    // Choose starts holding a copy that has no origin and makes its code the current item.
    // Dropping it on (8, 0) then works like any copied drop.
    edit.Choose(B);
    EXPECT_EQ(edit.CurrentItem(), B);
    ASSERT_TRUE(edit.Holding());
    EXPECT_TRUE(edit.Held().copy);
    EXPECT_FALSE(edit.Held().origin);
    // Cancelling it simply ends holding.
    edit.Cancel();
    EXPECT_FALSE(doc.Modified());
    edit.Choose(B);
    EXPECT_EQ(Left(8, 0), tPressOutcome::Dropped);
    EXPECT_EQ(At(8, 0), B);
    // Choosing nothing keeps the current item and holds nothing.
    edit.Choose(world::ClearedCode);
    EXPECT_EQ(edit.CurrentItem(), B);
    EXPECT_FALSE(edit.Holding());
}

TEST_F(BuildingEdit, ChoosingWhileCarryingAMovedItemPutsTheMovedItemBack)
{
    // The moved A returns to (2, 3) before B is taken up.
    Left(2, 3);
    edit.Choose(B);
    EXPECT_EQ(At(2, 3), A);
    EXPECT_EQ(edit.Held().code, B);
}

TEST_F(BuildingEdit, DragReleaseDropsLikeAPress)
{
    Left(2, 3);
    // A release while nothing is held, as on the second call, returns Nothing.
    EXPECT_EQ(edit.DragRelease(QPoint(14, 9), tDropTarget::Field), tPressOutcome::Dropped);
    EXPECT_EQ(At(14, 9), A);
    EXPECT_EQ(edit.DragRelease(QPoint(0, 0), tDropTarget::Field), tPressOutcome::Nothing);
}

TEST_F(BuildingEdit, TheWizardIsMovedWithTheLeftButtonAndNeverLost)
{
    // A new scene has him at column 1, row 10: field (0, 9).
    ASSERT_EQ(doc.Scene().WizardField(), QPoint(0, 9));
    doc.SetField(0, 9, A);
    doc.SetModified(false);
    // The right button copies the item he stands on.
    EXPECT_EQ(Right(0, 9), tPressOutcome::Picked);
    EXPECT_EQ(edit.Held().kind, tHeldKind::Item);
    edit.Cancel();

    EXPECT_EQ(Left(0, 9), tPressOutcome::Picked);
    EXPECT_EQ(edit.Held().kind, tHeldKind::Wizard);
    // A discarded wizard stays where he was, and nothing is marked modified.
    EXPECT_EQ(Outside(tDropTarget::Discard), tPressOutcome::Discarded);
    EXPECT_EQ(doc.Scene().WizardField(), QPoint(0, 9));
    EXPECT_EQ(At(0, 9), A);
    EXPECT_FALSE(doc.Modified());

    Left(0, 9);
    // wizardX and wizardY count from 1, so field (6, 2) becomes column 7, row 3. The item A under
    // his old field is left in place.
    EXPECT_EQ(Left(6, 2), tPressOutcome::Dropped);
    EXPECT_EQ(doc.Scene().wizardX, 7);
    EXPECT_EQ(doc.Scene().wizardY, 3);
    EXPECT_EQ(doc.Scene().direction, world::East);
    EXPECT_EQ(At(0, 9), A);
    EXPECT_TRUE(doc.Modified());
}

TEST_F(BuildingEdit, DeleteAndClear)
{
    // Deleting an empty field returns false and leaves the mark alone. Clear, on the other hand,
    // ends holding without returning the picked A.
    EXPECT_FALSE(edit.Delete(QPoint(0, 0)));
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(edit.Delete(QPoint(5, 5)));
    EXPECT_EQ(At(5, 5), world::ClearedCode);
    EXPECT_TRUE(doc.Modified());
    Left(2, 3);
    edit.Clear();
    EXPECT_FALSE(edit.Holding());
    EXPECT_EQ(At(2, 3), world::ClearedCode);
}

TEST_F(BuildingEdit, HintsOverTheScene)
{
    // The first point lies inside field (2, 3), so the hint names A by its number. The scene is 15
    // fields of 39 pixels by 10 of 29, which is 585 by 290 pixels. A point inside it but over an
    // empty field gives " ", and a point outside it gives an empty string.
    EXPECT_EQ(edit.HintAt(QPoint(2 * 39 + 3, 3 * 29 + 3)),
              QStringLiteral("| przedmiot 7001 (lewy przycisk myszy = przesuń, prawy przycisk = kopiuj)"));
    EXPECT_EQ(edit.HintAt(QPoint(584, 0)), QStringLiteral(" "));
    EXPECT_EQ(edit.HintAt(QPoint(585, 0)), QString());
    EXPECT_EQ(edit.HintAt(QPoint(0, -1)), QString());
    EXPECT_FALSE(tBuildingEdit::FieldAt(QPoint(0, 290)));
    EXPECT_EQ(tBuildingEdit::FieldAt(QPoint(584, 289)), QPoint(14, 9));
}

TEST(SceneNumberFromText, DigitsModuloHundredAndAnythingElseKeepsTheCurrentNumber)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"07", 7}, {"123", 23}, {"ab", 4}, {"", 4}, {" 12 ", 12}, {"-1", 99}, {"99999999999999", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneNumberFromText(QString::fromLatin1(c.text), 4), c.expected) << c.text;
}

TEST_F(BuildingEdit, GoingToASceneNumber)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Scene 3 of project PARK holds an item.
    {
        world::tScene s;
        s.SetField(4, 4, A);
        // Scene files are named base, then ".S", then a two-digit number, as in PARK.S03.
        ASSERT_TRUE(formats::SaveSceneFile(s, folder + QStringLiteral("PARK.S03")).ok);
    }
    int asked = 0;
    bool answer = false;
    // ask counts its calls and returns answer, so the test sees whether the modified document
    // asked before it was replaced.
    auto ask = [&] { ++asked; return answer; };

    // The number already shown: nothing, not even the question.
    doc.SetModified(true);
    // 100 reduces to 0, the number shown already, so nothing happens and ask is never called.
    EXPECT_FALSE(GoToSceneNumber(doc, 100, ask, folder, QStringLiteral("PARK")));
    EXPECT_EQ(asked, 0);
    // A refusal keeps everything.
    EXPECT_FALSE(GoToSceneNumber(doc, 3, ask, folder, QStringLiteral("PARK")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(At(2, 3), A);
    EXPECT_EQ(doc.Name().number, 0);

    answer = true;
    EXPECT_TRUE(GoToSceneNumber(doc, 3, ask, folder, QStringLiteral("PARK")));
    EXPECT_EQ(doc.Name().base, QStringLiteral("PARK"));
    EXPECT_EQ(doc.Name().number, 3);
    EXPECT_EQ(At(4, 4), A);
    EXPECT_EQ(At(2, 3), world::ClearedCode);
    EXPECT_FALSE(doc.Modified());

    // No file for scene 99 (from 0 down, as previous-scene does): an empty scene with
    // the wizard at column 1, row 10 facing east that keeps its number.
    doc.SetWizard(5, 5, world::North);
    // An empty base falls back to "prog". Asking for -1 becomes 99, and since no file exists, an
    // empty scene is made with the wizard reset.
    EXPECT_TRUE(GoToSceneNumber(doc, -1, ask, folder, QString()));
    EXPECT_EQ(doc.Name().base, QStringLiteral("prog"));
    EXPECT_EQ(doc.Name().number, 99);
    EXPECT_EQ(At(4, 4), world::ClearedCode);
    EXPECT_EQ(doc.Scene().wizardX, 1);
    EXPECT_EQ(doc.Scene().wizardY, 10);
    EXPECT_EQ(doc.Scene().direction, world::East);
}

TEST_F(BuildingEdit, ADamagedSceneFileKeepsTheSceneAndItsName)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QFile f(folder + QStringLiteral("PARK.S05"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("short");
    f.close();
    QString error;
    // The document is unmodified after SetUp, so no ask function is passed. The short file fails
    // to load, an error text is returned, and both the name and the fields stay as they were.
    EXPECT_FALSE(GoToSceneNumber(doc, 5, {}, folder, QStringLiteral("PARK"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(doc.Name().number, 0);
    EXPECT_EQ(At(2, 3), A);
}

}  // namespace
