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
    // A new model offers only bank 0. Refresh rereads the table and lists the existing banks in
    // ascending order after it. TabOf gives a bank's place in that list, or -1 when the bank is
    // not offered.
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
    // The selection is clamped to cells 0..14 and 0..9, so (14, 9) is code 150 of bank 0.
    model.Move(-1, -1);
    EXPECT_EQ(model.Cell(), QPoint(0, 0));
    model.Move(20, 20);
    EXPECT_EQ(model.Cell(), QPoint(14, 9));
    EXPECT_EQ(model.Selected(), 150);
    // Tabs wrap around: one step back from tab 0 lands on the last tab, the fixture bank, and one
    // step forward returns to 0.
    model.StepTab(-1);
    EXPECT_EQ(model.Bank(), test::FixtureBank);
    model.StepTab(1);
    EXPECT_EQ(model.Bank(), 0);

    EXPECT_FALSE(model.Select(ItemCode(3, 0)));  // bank 3 is not offered
    EXPECT_FALSE(model.Select(world::EdgeCode));
    EXPECT_EQ(model.Bank(), 0);
    // Choose records the code, then moves to its bank and cell. Index 17 gives code 7018, and 17 =
    // 15 + 2 puts the cell at column 2, row 1.
    model.Choose(ItemCode(test::FixtureBank, 17));
    EXPECT_EQ(model.LastChosen(), 7018);
    EXPECT_EQ(model.Bank(), test::FixtureBank);
    EXPECT_EQ(model.Cell(), QPoint(2, 1));
    // A bank that disappears moves the selection to the first tab, not outside the list.
    banks.Discard(test::FixtureBank);
    model.Refresh();
    EXPECT_EQ(model.Tab(), 0);
}

TEST(ItemPickerModel, EachKindOffersItsBanksUnderItsLabels)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    banks.Replace(test::FixtureBank, test::FixtureBankContent());
    const tItemPickerModel items(banks);
    EXPECT_EQ(items.Kind(), tPickerKind::Items);
    // The items picker labels a tab with its bank number, and a tab past the list gets an empty
    // label.
    EXPECT_EQ(items.TabLabel(1), QStringLiteral("7"));
    EXPECT_EQ(items.TabKind(1), tTabKind::Items);
    EXPECT_EQ(items.TabLabel(2), QString());

    // The special picker offers banks 201 to 210 whatever the table holds. Each tab's label is
    // "Spec" followed by the bank minus 200.
    tItemPickerModel special(banks, tPickerKind::Special);
    std::vector<int> expected;
    for (int b = 201; b <= 210; ++b)
        expected.push_back(b);
    EXPECT_EQ(special.OfferedBanks(), expected);
    // The item banks of the table never leak into the special banks.
    special.Refresh();
    EXPECT_EQ(special.OfferedBanks(), expected);

    const struct {
        int bank;
        const char* label;
        tTabKind kind;
    } tabs[] = {
        {201, "Spec1", tTabKind::Keys},           {202, "Spec2", tTabKind::IntegerSymbols},
        {204, "Spec4", tTabKind::IntegerSymbols}, {205, "Spec5", tTabKind::RealSymbols},
        {208, "Spec8", tTabKind::StringSymbols},    {209, "Spec9", tTabKind::StringSymbols},
        {210, "Spec10", tTabKind::StringSymbols},
    };
    for (const auto& t : tabs) {
        const int tab = special.TabOf(t.bank);
        EXPECT_EQ(special.TabLabel(tab), QString::fromLatin1(t.label)) << t.bank;
        EXPECT_EQ(special.TabKind(tab), t.kind) << t.bank;
    }
    EXPECT_EQ(special.TabLabel(10), QString());
    EXPECT_EQ(special.TabLabel(-1), QString());
}

TEST(ItemPickerModel, OnlyRealElementsOfTheSpecialBanksCanBeChosen)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    tItemPickerModel special(banks, tPickerKind::Special);
    const struct {
        world::tElementCode code;
        bool reserved;
    } cases[] = {
        {201001, false}, {201080, false}, {201081, false},  // free keycaps get a program's names
        {202106, false}, {210150, false},
        {200005, true},  {211001, true},  {1, true},        // banks that are not offered
        {202000, true},  {0, true},       {world::ClearedCode, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(special.IsReserved(c.code), c.reserved) << c.code;

    // Choosing a reserved code leaves LastChosen unchanged, here still cleared.
    special.Choose(200005);
    special.Choose(211001);
    EXPECT_EQ(special.LastChosen(), world::ClearedCode);
    special.Choose(201005);
    EXPECT_EQ(special.LastChosen(), 201005);

    const tItemPickerModel items(banks);
    EXPECT_FALSE(items.IsReserved(ItemCode(0, 3)));
}

TEST(ItemPickerModel, EachSymbolFamilyRemembersTheBankLastChosenInIt)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    tItemPickerModel special(banks, tPickerKind::Special);
    EXPECT_EQ(tItemPickerModel::FamilyOf(201), -1);
    // Only symbol banks belong to a family. 201 and 211 belong to none.
    EXPECT_EQ(tItemPickerModel::FamilyOf(204), 0);
    EXPECT_EQ(tItemPickerModel::FamilyOf(205), 1);
    EXPECT_EQ(tItemPickerModel::FamilyOf(210), 2);
    EXPECT_EQ(tItemPickerModel::FamilyOf(211), -1);

    // Before any choice a family opens on its constants.
    ASSERT_TRUE(special.Select(206000));
    EXPECT_EQ(special.Bank(), 205);
    // These two choices make 206 the bank remembered for family 1 and 210 the one for family 2.
    // Family 2 was chosen last.
    special.Choose(206017);
    special.Choose(210003);
    EXPECT_EQ(special.LastFamily(), 2);
    EXPECT_EQ(special.FamilyBank(1), 206);

    const struct {
        world::tElementCode mark;
        int bank;
    } opens[] = {{205000, 206}, {207000, 206}, {208000, 210}, {202000, 202}, {201000, 201}};
    for (const auto& o : opens) {
        special.SetTab(0);
        ASSERT_TRUE(special.Select(o.mark)) << o.mark;
        EXPECT_EQ(special.Bank(), o.bank) << o.mark;
    }
    // On the remembered bank the frame is on the element last chosen there.
    special.Select(208000);
    EXPECT_EQ(special.Selected(), 210003);
    // An element itself opens on its own bank, whatever its family remembers.
    ASSERT_TRUE(special.Select(205004));
    EXPECT_EQ(special.Bank(), 205);
    // Bank 200 and item-bank marks such as 5000 cannot be selected in the special picker.
    EXPECT_FALSE(special.Select(200000));
    EXPECT_FALSE(special.Select(5000));

    // Marks are not codes among the items.
    tItemPickerModel items(banks);
    EXPECT_FALSE(items.Select(1000));
}
