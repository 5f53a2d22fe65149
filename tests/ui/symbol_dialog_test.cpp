#include "ui/symbol_dialog.h"

#include "base/text.h"
#include "formats/program_file.h"
#include "ui/helpers_window.h"
#include "ui/program_grid.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

using namespace kortie;
using language::tElementCode;

namespace {

const tElementCode Drawer = world::ItemCode(203, 39);
constexpr tElementCode Def = language::ElHelperDefinition, Nl = language::ElLineEnd;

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
        program.SetElements({Nl, Def, 1001, Nl, Def, 1002, Nl});
        edit.SetAutoIndent(false);
        grid->resize(640, 300);
        grid->SetProgram(&edit, &banks);
        owner.show();
    }
};

using SymbolDialog = tDialogFixture;

}  // namespace

TEST_F(SymbolDialog, EscOnADroppedUndefinedDrawerTakesTheDropBackWithItsUndoRecord)
{
    const QByteArray before = formats::EncodeProgram(program);
    ASSERT_EQ(edit.DropNew(0, false, {Drawer}), 0);
    ASSERT_TRUE(ui::tSymbolDialog::Undefined(program, Drawer));
    auto* dialog = new ui::tSymbolDialog(grid, 0, 0, true, false, &owner);
    bool closed = false, accepted = true;
    QObject::connect(dialog, &ui::tSymbolDialog::Closed, [&](bool ok, tElementCode) { closed = true, accepted = ok; });
    dialog->open();
    Key(dialog, Qt::Key_Escape);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(formats::EncodeProgram(program), before);
    EXPECT_FALSE(editor::UndoCommand(edit));
}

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
