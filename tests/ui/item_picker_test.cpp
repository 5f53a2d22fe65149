// The item picker dialog: keyboard and mouse choose an item code, Esc chooses nothing,
// and the last choice is where it opens again.
#include "support/world_fixture.h"
#include "ui/item_picker.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kortie;

namespace {

// Sends one key press, with no release, to the widget.
void Key(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

TEST(ItemPicker, ArrowsPageKeysAndEnterChooseEscChoosesNothing)
{
    // The fixture bank's content is put into an editing bank table before the model reads it.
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
    // After the arrows, PageDown moves on to the next tab, index 1.
    Key(picker.Grid(), Qt::Key_PageDown);
    EXPECT_EQ(picker.Tabs()->currentIndex(), 1);
    picker.grab().save(test::OutputPath(QStringLiteral("building_picker.png")));
    // Return accepts the item under the cursor, and the model remembers it as its last choice.
    Key(picker.Grid(), Qt::Key_Return);
    EXPECT_EQ(picker.Result(), 7018);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(model.LastChosen(), 7018);

    // It opens again on the last choice; Esc gives nothing.
    picker.Prepare(world::ClearedCode);
    picker.show();
    // The remembered choice is held by the model, so the same picker prepared again with
    // ClearedCode opens on 7018.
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
    // Cell (4, 3) is column 4 of row 3; with 15 cells to a row, its index is 3 * 15 + 4 = 49.
    const QPoint at = picker.Grid()->CellRect(QPoint(4, 3)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, picker.Grid()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A press alone takes the item; no release is sent.
    QCoreApplication::sendEvent(picker.Grid(), &press);
    EXPECT_EQ(picker.Result(), world::ItemCode(0, 3 * 15 + 4));
}

}  // namespace

namespace {

// A left press with no release, which is enough for the picker to take a cell.
void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TEST(SpecialPicker, ShowsTheSpecialBanksInKindColoursAndTakesAClickedKey)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    shell::tItemPickerModel model(banks, shell::tPickerKind::Special);
    ui::tItemPicker picker(model);
    // Prepared with 201000, the picker opens on the first special tab.
    picker.Prepare(201000);
    picker.show();
    ASSERT_EQ(picker.Tabs()->count(), 10);
    EXPECT_EQ(picker.Tabs()->tabText(0), QStringLiteral("Spec1"));
    EXPECT_EQ(picker.Tabs()->tabText(9), QStringLiteral("Spec10"));
    EXPECT_EQ(picker.Tabs()->currentIndex(), 0);

    // Each tab is filled with its type's colour: keys the button face, then aqua, green and
    // yellow, as literals of those types are.
    const QImage tabs = picker.Tabs()->grab().toImage();
    // Tabs 2 and 5 are left out of this table.
    const struct {
        int tab;
        QColor colour;
    } colours[] = {{0, picker.palette().color(QPalette::Button)},
                   {1, QColor(0, 255, 255)},
                   {3, QColor(0, 255, 255)},
                   {4, QColor(0, 170, 0)},
                   {6, QColor(0, 170, 0)},
                   {7, QColor(255, 255, 0)},
                   {8, QColor(255, 255, 0)},
                   {9, QColor(255, 255, 0)}};
    // The grabbed image is in device pixels, so each logical point is scaled by this ratio before
    // its pixel is read.
    const qreal ratio = tabs.devicePixelRatio();
    for (const auto& c : colours) {
        // Both the colour the tab bar reports and the colour actually painted are checked.
        EXPECT_EQ(picker.Tabs()->TabColour(c.tab), c.colour) << c.tab;
        const QRect r = picker.Tabs()->tabRect(c.tab);
        // Three pixels in from the tab's left edge at mid height, away from the caption.
        const QPoint inside(r.left() + 3, r.center().y());
        EXPECT_EQ(tabs.pixelColor(inside * ratio), c.colour) << c.tab;
    }

    Click(picker.Grid(), picker.Grid()->CellRect(QPoint(4, 0)).center());
    EXPECT_EQ(picker.Result(), 201005);
    EXPECT_EQ(picker.result(), QDialog::Accepted);

    // The keyboard works as among the items; it opens on the tab last used.
    picker.Prepare(world::ClearedCode);
    picker.show();
    EXPECT_EQ(model.Selected(), 201005);
    Key(picker.Grid(), Qt::Key_PageDown);
    Key(picker.Grid(), Qt::Key_Down);
    Key(picker.Grid(), Qt::Key_Return);
    EXPECT_EQ(picker.Result(), 202020);
    EXPECT_EQ(model.FamilyBank(0), 202);
}

TEST(SpecialPicker, SymbolsCarryTheNamesTheHostGives)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    shell::tItemPickerModel model(banks, shell::tPickerKind::Special);
    ui::tItemPicker picker(model);
    picker.Prepare(203001);
    picker.show();
    // The first cell, holding 203001, is grabbed before any names are given.
    const QRect cell = picker.Grid()->CellRect(QPoint(0, 0));
    const QImage nameless = picker.Grid()->grab(cell).toImage();
    EXPECT_EQ(picker.InfoText(), QStringLiteral("szuflada całkowita nr 1"));

    // The callback names only 203001 and returns an empty array for every other code.
    picker.SetSymbolNames([](world::tElementCode code) {
        return code == 203001 ? QByteArray("Wynik") : QByteArray();
    });
    // The picker is prepared again after the names are set, and only then is the cell grabbed.
    picker.Prepare(203001);
    const QImage named = picker.Grid()->grab(cell).toImage();
    EXPECT_NE(named, nameless);
    // Only the named symbol changed.
    const QRect next = picker.Grid()->CellRect(QPoint(1, 0));
    // An empty callback removes the names so the second cell can be grabbed plain; the names are
    // then set again to compare it.
    picker.SetSymbolNames({});
    const QImage plainNext = picker.Grid()->grab(next).toImage();
    picker.SetSymbolNames([](world::tElementCode code) {
        return code == 203001 ? QByteArray("Wynik") : QByteArray();
    });
    EXPECT_EQ(picker.Grid()->grab(next).toImage(), plainNext);
    // The host's name follows the built-in description after a colon.
    EXPECT_EQ(picker.InfoText(), QStringLiteral("szuflada całkowita nr 1: Wynik"));
}

}  // namespace
