/*
 * Drives the symbol dialog, the helpers window and the helper properties window against a program
 * grid. The tests check the program's elements, its symbol texts and what one undo takes back. The
 * fixture gives every test two helper definitions, Def 1001 and Def 1002, each ending its own
 * line, shown in a grid inside an owner widget. Dialogs are made with new and parented to that
 * owner, which deletes them when the test ends.
 */
#include "ui/symbol_dialog.h"

#include "base/text.h"
#include "formats/program_file.h"
#include "editor/undo.h"
#include "ui/helper_properties_window.h"
#include "ui/helpers_window.h"
#include "ui/program_grid.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kortie;
using language::tElementCode;

namespace {

const tElementCode Drawer = world::ItemCode(203, 39);
constexpr tElementCode Def = language::ElHelperDefinition, Nl = language::ElLineEnd;

QAbstractButton* Ok(QDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->buttons().front();
}

void Key(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

struct tDialogFixture : ::testing::Test {
    language::tProgram program;
    editor::tProgramEdit edit{program};
    world::tBankTable banks{world::tBankTable::EditingLastBank};
    QWidget owner;
    ui::tProgramGrid* grid = new ui::tProgramGrid(&owner);

    void SetUp() override
    {
        // Indices 0 to 6 are Nl, Def, 1001, Nl, Def, 1002, Nl. The program holds 7 elements, and
        // the first Def sits at index 1.
        program.SetElements({Nl, Def, 1001, Nl, Def, 1002, Nl});
        edit.SetAutoIndent(false);
        grid->resize(640, 300);
        grid->SetProgram(&edit, &banks);
        owner.show();
    }
};

using SymbolDialog = tDialogFixture;

}  // namespace

// After a drawer with no symbol is dropped, Esc must emit Closed with false. The program must be
// back to the encoded bytes from before the drop, with no undo record left.
TEST_F(SymbolDialog, EscOnADroppedUndefinedDrawerTakesTheDropBackWithItsUndoRecord)
{
    const QByteArray before = formats::EncodeProgram(program);
    ASSERT_EQ(edit.DropNew(0, false, {Drawer}), 0);
    ASSERT_TRUE(ui::tSymbolDialog::Undefined(program, Drawer));
    auto* dialog = new ui::tSymbolDialog(grid, 0, 0, true, false, &owner);
    bool closed = false, accepted = true;
    // accepted starts as true, so a later false can only come from the signal.
    QObject::connect(dialog, &ui::tSymbolDialog::Closed, [&](bool ok, tElementCode) { closed = true, accepted = ok; });
    dialog->open();
    Key(dialog, Qt::Key_Escape);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(formats::EncodeProgram(program), before);
    EXPECT_FALSE(editor::UndoCommand(edit));
}

// The entered name and value are stored together as "Wynik=5". A single undo must then empty the
// drawer's symbol text.
TEST_F(SymbolDialog, OkNamesTheDrawerAndOneUndoTakesTheNameBack)
{
    ASSERT_EQ(edit.DropNew(0, false, {Drawer}), 0);
    auto* dialog = new ui::tSymbolDialog(grid, 0, 0, true, false, &owner);
    dialog->open();
    auto* name = dialog->findChild<QLineEdit*>("symbolName");
    auto* value = dialog->findChild<QLineEdit*>("symbolValue");
    ASSERT_TRUE(name && value);
    QAbstractButton* ok = dialog->findChild<QDialogButtonBox*>()->buttons().front();
    name->setText("Wynik");
    value->setText("5");
    ok->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(program.Symbols().SymbolText(Drawer), "Wynik=5");
    EXPECT_EQ(program.ElementAt(0), Drawer);
    // One undo takes the name back; the drop stays.
    EXPECT_TRUE(editor::UndoCommand(edit));
    EXPECT_EQ(program.Symbols().SymbolText(Drawer), QByteArray());
}

// Open(-1) lists both definitions. NewHelperClicked closes the window and appends a Def at index
// 7, after the last line. F6 on the Nl at 0 moves to the Def at 1, and F6 there moves back.
TEST_F(SymbolDialog, HelpersWindowCountsHelpersAndF6GoesToTheFirstOne)
{
    ui::tHelpersWindow helpers(grid, &owner);
    helpers.Open(-1);
    EXPECT_EQ(helpers.Helpers().size(), 2u);
    EXPECT_TRUE(helpers.findChild<QLabel*>("helpersCount")->text().endsWith("2"));
    helpers.NewHelperClicked();
    EXPECT_FALSE(helpers.isVisible());
    EXPECT_EQ(program.ElementAt(7), Def);
    grid->SetCursor(0);
    Key(grid, Qt::Key_F6);
    EXPECT_EQ(grid->Cursor(), 1);
    Key(grid, Qt::Key_F6);  // and back again
    EXPECT_EQ(grid->Cursor(), 0);
}

// In this program, index 3 is the digit 2 of the written 12. Entering 2.5 turns the two digits
// into three elements: digit 2, the decimal point and digit 5. The count rises from 5 to 6, and
// one undo brings it back to 5.
TEST_F(SymbolDialog, AWrittenNumberIsEditedAsAValueWithoutNameOrRange)
{
    // wait 12 ⏎ at the end of the program
    program.SetElements({Nl, 200031, language::ElDigit1, language::ElDigit2, Nl});
    grid->SetProgram(&edit, &banks);
    ASSERT_TRUE(ui::tSymbolDialog::EditsAt(program, 3));
    auto* dialog = new ui::tSymbolDialog(grid, 3, 0, false, false, &owner);
    dialog->open();
    auto* value = dialog->findChild<QLineEdit*>("symbolValue");
    EXPECT_EQ(value->text(), QStringLiteral("12"));
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("symbolName")->isVisible());
    EXPECT_FALSE(dialog->findChild<QLabel*>("symbolCounts")->isVisible());
    EXPECT_TRUE(dialog->findChild<QLabel*>("symbolTypeHint")->text().startsWith(Text(TextSymbolNumberType)));
    value->setText("2.5");
    Ok(dialog)->click();
    EXPECT_EQ(program.Count(), 6);
    EXPECT_EQ(program.ElementAt(2), language::ElDigit0 + 2);
    EXPECT_EQ(program.ElementAt(3), language::ElDecimalPoint);
    EXPECT_TRUE(editor::UndoCommand(edit));
    EXPECT_EQ(program.Count(), 5);
}

// The literal's text 10003 starts as "01", with the first radio button (integer) checked. After
// the second button is clicked and "2,5" entered, the stored text must be ".2.5", with the typed
// comma stored as a point.
TEST_F(SymbolDialog, ANamedValueChangesItsTypeAndText)
{
    program.SetElements({Nl, language::FirstLiteral + 3});
    program.Texts().AddText(10003, "01");
    grid->SetProgram(&edit, &banks);
    auto* dialog = new ui::tSymbolDialog(grid, 1, 0, false, false, &owner);
    dialog->open();
    auto* real = qobject_cast<QRadioButton*>(dialog->findChildren<QRadioButton*>()[1]);
    ASSERT_TRUE(real);
    EXPECT_TRUE(dialog->findChildren<QRadioButton*>()[0]->isChecked());  // an integer
    real->click();
    dialog->findChild<QLineEdit*>("symbolValue")->setText("2,5");
    Ok(dialog)->click();
    EXPECT_EQ(program.Texts().TextOf(10003), ".2.5");
}

// Item 148, named x1y1x2y2, hides the single value field and offers symbolCorner1 to symbolCorner4
// instead. After OK its value is the four numbers joined by commas, and the second corner, 20,
// also becomes the value of item 140.
TEST_F(SymbolDialog, ARectangleIsGivenByItsFourCornersAndItsPartsFollow)
{
    const tElementCode rectangle = world::ItemCode(203, 148);  // x1y1x2y2 of the integer drawers
    program.SetElements({Nl, rectangle, language::OpAssign, rectangle});
    program.Symbols().SetSymbol(rectangle, "x1y1x2y2", 0);
    grid->SetProgram(&edit, &banks);
    auto* dialog = new ui::tSymbolDialog(grid, 1, 0, false, false, &owner);
    dialog->open();
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("symbolValue")->isVisible());
    const char* corners[] = {"10", "20", "30", "40"};
    for (int i = 0; i < 4; ++i) {
        auto* corner = dialog->findChild<QLineEdit*>(QStringLiteral("symbolCorner%1").arg(i + 1));
        ASSERT_TRUE(corner);
        corner->setText(corners[i]);
    }
    Ok(dialog)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(program.Symbols().SymbolValue(rectangle), "10,20,30,40");
    EXPECT_EQ(program.Symbols().SymbolValue(world::ItemCode(203, 140)), "20");  // y1, slot 141
}

// The old icon shows from the start. The icon for an existing symbol appears only once the typed
// name matches another symbol's name, here item 40's, and its tool tip ends with that name.
TEST_F(SymbolDialog, TheIconsShowTheOldTheNewAndAnExistingOneOfThatName)
{
    const tElementCode other = world::ItemCode(203, 40);
    program.Symbols().SetSymbol(other, "Punkty=3", 0);
    program.SetElements({Nl, Drawer});
    program.Symbols().SetSymbol(Drawer, "Wynik=5", 0);
    grid->SetProgram(&edit, &banks);
    auto* dialog = new ui::tSymbolDialog(grid, 1, 0, false, false, &owner);
    dialog->open();
    auto* name = dialog->findChild<QLineEdit*>("symbolName");
    EXPECT_TRUE(dialog->findChild<QLabel*>("symbolOldIcon")->isVisible());
    EXPECT_FALSE(dialog->findChild<QLabel*>("symbolExistingIcon")->isVisible());
    name->setText("Punkty");
    EXPECT_TRUE(dialog->findChild<QLabel*>("symbolExistingIcon")->isVisible());
    EXPECT_TRUE(dialog->findChild<QLabel*>("symbolExistingIcon")->toolTip().endsWith("Punkty"));
    dialog->reject();
}

// Open(0, true) gives a place. CallOf(1) takes the second helper and puts ElHelperCall and 1002 at
// indices 0 and 1, and one undo brings the program back to 7 elements. Open(-1, true) gives no
// place.
TEST_F(SymbolDialog, InCallModeARowPutsACallOfItsHelperIn)
{
    // Two helpers: "Def 1001" and "Def 1002"; a call of the second goes in at 0.
    ui::tHelpersWindow helpers(grid, &owner);
    helpers.Open(0, true);
    EXPECT_TRUE(helpers.CallMode());
    helpers.CallOf(1);
    EXPECT_FALSE(helpers.isVisible());
    EXPECT_EQ(program.ElementAt(0), language::ElHelperCall);
    EXPECT_EQ(program.ElementAt(1), 1002);
    EXPECT_TRUE(editor::UndoCommand(edit));
    EXPECT_EQ(program.Count(), 7);
    // With no place given, the call goes into the grid's hand and a click puts it down.
    helpers.Open(-1, true);
    helpers.CallOf(0);
    EXPECT_TRUE(grid->IsCarrying());
    Key(grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->IsCarrying());
}

TEST_F(SymbolDialog, HelperPropertiesFollowTheHelperOfADefinitionOrACall)
{
    // Lines start at indices 0, 3 and 6. Helper 1002 runs from its Def at 6 to the end (Def, 1002,
    // Nl, 200001, Nl), which is 5 elements. Helper 1001 is Def, 1001, Nl, which is 3. The call at
    // 0 leads to marker 6.
    program.SetElements({language::ElHelperCall, 1002, Nl, Def, 1001, Nl, Def, 1002, Nl, 200001, Nl});
    grid->SetProgram(&edit, &banks);
    ui::tHelperPropertiesWindow properties(grid, &owner);
    ASSERT_TRUE(properties.ShowFor(0));
    EXPECT_EQ(properties.Marker(), 6);
    EXPECT_EQ(properties.Summary(), QStringLiteral("3/5/1"));  // line 3, 5 elements, one call
    ASSERT_TRUE(properties.ShowFor(3));
    EXPECT_EQ(properties.Summary(), QStringLiteral("2/3/0"));
    // A change to the program shows at once.
    edit.DropNew(5, false, {200002});
    // The element dropped at 5 went before helper 1001's Nl, so once the grid reports the change
    // its count goes from 3 to 4.
    grid->ChangedElsewhere();
    EXPECT_EQ(properties.Summary(), QStringLiteral("2/4/0"));
    // A call whose name reaches no helper is said so, and nothing is shown.
    program.SetElementAt(1, 1009);
    QStringList boxes;
    // With the call reaching no helper, ShowFor opens a modal box. A 20 ms timer records the title
    // of any active modal widget and closes it, and exactly one box is expected.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            boxes << modal->windowTitle();
            modal->close();
        }
    });
    watchdog.start(20);
    EXPECT_FALSE(properties.ShowFor(0));
    EXPECT_EQ(boxes, QStringList{Text(TextHelperPropertiesTitle)});
}
