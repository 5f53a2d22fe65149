// The item picker dialog: keyboard and mouse choose an item code, Esc chooses nothing,
// and the last choice is where it opens again.
#include "support/world_fixture.h"
#include "ui/item_picker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kortie;

namespace {

void Key(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

TEST(ItemPicker, ArrowsPageKeysAndEnterChooseEscChoosesNothing)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    banks.Replace(test::FixtureBank, test::FixtureBankContent());
    shell::tItemPickerModel model(banks);
    ui::tItemPicker picker(model);

    picker.Prepare(world::ClearedCode);
    picker.show();
    EXPECT_EQ(picker.Tabs()->count(), 2);
    EXPECT_EQ(picker.Tabs()->tabText(1), QStringLiteral("7"));
    Key(picker.Grid(), Qt::Key_Right);
    Key(picker.Grid(), Qt::Key_Right);
    Key(picker.Grid(), Qt::Key_Down);
    Key(picker.Grid(), Qt::Key_PageDown);
    EXPECT_EQ(picker.Tabs()->currentIndex(), 1);
    picker.grab().save(QStringLiteral("/tmp/building_picker.png"));
    Key(picker.Grid(), Qt::Key_Return);
    EXPECT_EQ(picker.Result(), 7018);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(model.LastChosen(), 7018);

    // It opens again on the last choice; Esc gives nothing.
    picker.Prepare(world::ClearedCode);
    picker.show();
    EXPECT_EQ(model.Selected(), 7018);
    Key(picker.Grid(), Qt::Key_Escape);
    EXPECT_EQ(picker.Result(), world::ClearedCode);
    EXPECT_EQ(picker.result(), QDialog::Rejected);
}

TEST(ItemPicker, ALeftClickTakesTheItemUnderTheMouse)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    shell::tItemPickerModel model(banks);
    ui::tItemPicker picker(model);
    picker.Prepare(world::ClearedCode);
    picker.show();
    const QPoint at = picker.Grid()->CellRect(QPoint(4, 3)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, picker.Grid()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(picker.Grid(), &press);
    EXPECT_EQ(picker.Result(), world::ItemCode(0, 3 * 15 + 4));
}

}  // namespace
