/*
 * Keeps the state of an item picker: the banks offered as tabs (mOffered), the current tab and
 * cell, the last item chosen, and per symbol family the bank chosen last. Refresh builds the tab
 * list, either the fixed special banks from KeyBank to LastSpecialBank or the user banks the bank
 * table has available, with bank 0 always first; it runs in the constructor and must run again
 * when the table changes. Select and Choose turn element codes into a tab and a cell through
 * BankOf, IndexOf and CellOf. A special picker also takes bank marks, codes that are multiples of
 * 1000.
 */
#include "shell/item_picker_model.h"

#include "base/text.h"
#include "language/element_codes.h"
#include "world/element_pictures.h"

#include <algorithm>

namespace kortie::shell {

using world::tElementCode;

namespace {

constexpr int KeyBank = 201;
constexpr int FirstSymbolBank = 202;
constexpr int LastSpecialBank = world::LastElementBank;  // 210
// Symbol banks from FirstSymbolBank on are grouped by threes into families, one per symbol type,
// by FamilyOf.
constexpr int BanksPerFamily = 3;
constexpr int Families = 3;

}  // namespace

tItemPickerModel::tItemPickerModel(world::tBankTable& banks, tPickerKind kind) : mBanks(banks), mKind(kind)
{
    Refresh();
}

void tItemPickerModel::Refresh()
{
    // The special list is filled only once, and mTab and mCell are left alone.
    if (IsSpecial()) {
        // Built in, so always all of them; the selection stays where it was.
        if (mOffered.empty())
            for (int b = KeyBank; b <= LastSpecialBank; ++b)
                mOffered.push_back(b);
        return;
    }
    // The bank shown before the rebuild is remembered, so the same bank stays selected when it is
    // still offered.
    const int bank = mOffered.empty() ? 0 : Bank();
    mOffered.clear();
    // Banks above LastUserBank are never offered by a user picker, even when the table has them.
    const int last = std::min(mBanks.LastBank(), world::LastUserBank);
    for (int b = 0; b <= last; ++b)
        if (mBanks.BankAvailable(b))
            mOffered.push_back(b);
    // Bank 0 is always there to choose from, even when nothing could be loaded.
    if (mOffered.empty() || mOffered.front() != 0)
        mOffered.insert(mOffered.begin(), 0);
    // A bank no longer offered gives TabOf -1, which becomes tab 0, that is bank 0.
    mTab = std::max(0, TabOf(bank));
}

int tItemPickerModel::TabOf(int bank) const
{
    const auto it = std::find(mOffered.begin(), mOffered.end(), bank);
    // -1 for a bank that is not offered.
    return it == mOffered.end() ? -1 : int(it - mOffered.begin());
}

QString tItemPickerModel::TabLabel(int tab) const
{
    if (tab < 0 || tab >= int(mOffered.size()))
        return {};
    // Special tabs are labelled by position from 1, not by bank number; user tabs show the bank
    // number.
    if (IsSpecial())
        return Text(TextSpecialTab).arg(tab + 1);
    return QString::number(mOffered[size_t(tab)]);
}

tTabKind tItemPickerModel::TabKind(int tab) const
{
    if (tab < 0 || tab >= int(mOffered.size()))
        return tTabKind::Items;
    return KindOfBank(mOffered[size_t(tab)]);
}

tTabKind tItemPickerModel::KindOfBank(int bank)
{
    if (bank == KeyBank)
        return tTabKind::Keys;
    // Coloured by the type of their values, as literals are: the string constants of bank
    // 208 are yellow with the other strings.
    if (!language::IsSymbolBank(bank))
        return tTabKind::Items;
    switch (language::SymbolTypeOf(bank)) {
    case language::tSymbolType::Integer: return tTabKind::IntegerSymbols;
    case language::tSymbolType::Real: return tTabKind::RealSymbols;
    case language::tSymbolType::String: return tTabKind::StringSymbols;
    }
    return tTabKind::Items;
}

tElementCode tItemPickerModel::CodeAt(int bank, QPoint cell)
{
    // Negative banks and cells off the grid give ClearedCode; otherwise items run row by row, so
    // cell (x, y) is index y * ItemsAcross + x.
    if (bank < 0 || cell.x() < 0 || cell.y() < 0 || cell.x() >= world::ItemsAcross || cell.y() >= world::ItemsDown)
        return world::ClearedCode;
    return world::ItemCode(bank, cell.y() * world::ItemsAcross + cell.x());
}

QPoint tItemPickerModel::CellOf(tElementCode code)
{
    const int index = world::IndexOf(code);
    // The inverse of CodeAt; invalid codes land on the top-left cell instead of failing.
    if (code <= 0 || index < 0 || index >= world::ItemsPerBank)
        return QPoint(0, 0);
    return QPoint(index % world::ItemsAcross, index / world::ItemsAcross);
}

bool tItemPickerModel::IsReserved(tElementCode code) const
{
    // A user picker reserves nothing. A special one refuses codes of banks it does not offer,
    // indexes off the grid and items without an icon, so empty cells cannot be chosen.
    if (!IsSpecial())
        return false;
    const int index = world::IndexOf(code);
    return code <= 0 || TabOf(world::BankOf(code)) < 0 || index < 0 || index >= world::ItemsPerBank ||
           !world::HasElementIcon(code);
}

int tItemPickerModel::Bank() const
{
    // The tab is clamped at use, so a stale mTab never indexes outside the list.
    return mOffered.empty() ? 0 : mOffered[size_t(std::clamp(mTab, 0, int(mOffered.size()) - 1))];
}

void tItemPickerModel::SetTab(int tab)
{
    mTab = std::clamp(tab, 0, int(mOffered.size()) - 1);
}

void tItemPickerModel::SetCell(QPoint cell)
{
    mCell = QPoint(std::clamp(cell.x(), 0, world::ItemsAcross - 1), std::clamp(cell.y(), 0, world::ItemsDown - 1));
}

bool tItemPickerModel::Select(tElementCode code)
{
    if (code <= 0)
        return false;
    if (IsSpecial() && code % 1000 == 0) {
        // A bank mark: the bank, or for a symbol bank the kind last chosen for its type.
        int bank = code / 1000;
        if (const int family = FamilyOf(bank); family >= 0)
            bank = FamilyBank(family);
        const int tab = TabOf(bank);
        if (tab < 0)
            return false;
        mTab = tab;
        // The cell follows the last chosen item only when that item is in this bank; otherwise it
        // stays where it was.
        if (mLastChosen > 0 && world::BankOf(mLastChosen) == bank)
            mCell = CellOf(mLastChosen);
        return true;
    }
    const int tab = TabOf(world::BankOf(code));
    const int index = world::IndexOf(code);
    // Fails without moving when the bank is not offered or the index is off the grid.
    if (tab < 0 || index < 0 || index >= world::ItemsPerBank)
        return false;
    mTab = tab;
    mCell = CellOf(code);
    return true;
}

void tItemPickerModel::Move(int dx, int dy)
{
    // Moves stop at the edges instead of wrapping: pressing right in the last column stays there.
    SetCell(mCell + QPoint(dx, dy));
}

void tItemPickerModel::StepTab(int delta)
{
    const int n = int(mOffered.size());
    // Tabs wrap both ways: with 5 tabs, 4 + 1 gives 0 and 0 - 1 gives ((-1 % 5) + 5) % 5 = 4. An
    // empty list would divide by zero here.
    mTab = ((mTab + delta) % n + n) % n;
}

void tItemPickerModel::Choose(tElementCode code)
{
    // A rejected code leaves the last choice and the selection unchanged.
    if (code <= 0 || IsReserved(code))
        return;
    mLastChosen = code;
    Select(code);
    // A family's bank is remembered only in a special picker, so a later bank mark of that family
    // opens at this bank.
    if (const int family = FamilyOf(world::BankOf(code)); IsSpecial() && family >= 0) {
        mFamilyBank[size_t(family)] = world::BankOf(code);
        mLastFamily = family;
    }
}

int tItemPickerModel::FamilyOf(int bank)
{
    if (bank < FirstSymbolBank || bank > LastSpecialBank)
        return -1;
    // For example, bank 205 gives (205 - 202) / 3 = 1; KeyBank and banks after LastSpecialBank
    // give -1.
    return (bank - FirstSymbolBank) / BanksPerFamily;
}

int tItemPickerModel::FamilyBank(int family) const
{
    if (family < 0 || family >= Families)
        return -1;
    return mFamilyBank[size_t(family)];
}

}  // namespace kortie::shell
