// The item picker's offer of banks, its grid of codes and its selection memory.
#include "shell/item_picker_model.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::shell;
using world::ItemCode;

TEST(ItemPickerModel, OffersBankZeroAndTheBanksThatExist)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    tItemPickerModel model(banks);
    EXPECT_EQ(model.OfferedBanks(), std::vector<int>{0});
    banks.Replace(test::FixtureBank, test::FixtureBankContent());
    banks.Replace(150, test::FixtureBankContent());
    model.Refresh();
    EXPECT_EQ(model.OfferedBanks(), (std::vector<int>{0, test::FixtureBank, 150}));
    EXPECT_EQ(model.TabOf(150), 2);
    EXPECT_EQ(model.TabOf(3), -1);
}

TEST(ItemPickerModel, CellsAndCodesAreTheBankGrid)
{
    const struct {
        int bank;
        QPoint cell;
        world::tElementCode code;
    } cases[] = {{0, {0, 0}, 1}, {0, {14, 0}, 15}, {0, {0, 1}, 16}, {7, {14, 9}, 7150}, {199, {3, 2}, 199034}};
    for (const auto& c : cases) {
        EXPECT_EQ(tItemPickerModel::CodeAt(c.bank, c.cell), c.code);
        EXPECT_EQ(tItemPickerModel::CellOf(c.code), c.cell);
    }
    EXPECT_EQ(tItemPickerModel::CodeAt(0, {15, 0}), world::ClearedCode);
    EXPECT_EQ(tItemPickerModel::CodeAt(0, {0, 10}), world::ClearedCode);
    EXPECT_EQ(tItemPickerModel::CodeAt(-1, {0, 0}), world::ClearedCode);
}

TEST(ItemPickerModel, SelectionStaysInsideTheGridAndRemembersTheLastChoice)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    banks.Replace(test::FixtureBank, test::FixtureBankContent());
    tItemPickerModel model(banks);
    model.Move(-1, -1);
    EXPECT_EQ(model.Cell(), QPoint(0, 0));
    model.Move(20, 20);
    EXPECT_EQ(model.Cell(), QPoint(14, 9));
    EXPECT_EQ(model.Selected(), 150);
    model.StepTab(-1);
    EXPECT_EQ(model.Bank(), test::FixtureBank);
    model.StepTab(1);
    EXPECT_EQ(model.Bank(), 0);

    EXPECT_FALSE(model.Select(ItemCode(3, 0)));  // bank 3 is not offered
    EXPECT_FALSE(model.Select(world::EdgeCode));
    EXPECT_EQ(model.Bank(), 0);
    model.Choose(ItemCode(test::FixtureBank, 17));
    EXPECT_EQ(model.LastChosen(), 7018);
    EXPECT_EQ(model.Bank(), test::FixtureBank);
    EXPECT_EQ(model.Cell(), QPoint(2, 1));
    // A bank that disappears moves the selection to the first tab, not outside the list.
    banks.Discard(test::FixtureBank);
    model.Refresh();
    EXPECT_EQ(model.Tab(), 0);
}
