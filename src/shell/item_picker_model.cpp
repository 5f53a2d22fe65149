#include "shell/item_picker_model.h"

#include <algorithm>

namespace kortie::shell {

using world::tElementCode;

tItemPickerModel::tItemPickerModel(world::tBankTable& banks) : mBanks(banks)
{
    Refresh();
}

void tItemPickerModel::Refresh()
{
    const int bank = mOffered.empty() ? 0 : Bank();
    mOffered.clear();
    const int last = std::min(mBanks.LastBank(), world::LastUserBank);
    for (int b = 0; b <= last; ++b)
        if (mBanks.BankAvailable(b))
            mOffered.push_back(b);
    // Bank 0 is always there to choose from, even when nothing could be loaded.
    if (mOffered.empty() || mOffered.front() != 0)
        mOffered.insert(mOffered.begin(), 0);
    mTab = std::max(0, TabOf(bank));
}

int tItemPickerModel::TabOf(int bank) const
{
    const auto it = std::find(mOffered.begin(), mOffered.end(), bank);
    return it == mOffered.end() ? -1 : int(it - mOffered.begin());
}

tElementCode tItemPickerModel::CodeAt(int bank, QPoint cell)
{
    if (bank < 0 || cell.x() < 0 || cell.y() < 0 || cell.x() >= world::ItemsAcross || cell.y() >= world::ItemsDown)
        return world::ClearedCode;
    return world::ItemCode(bank, cell.y() * world::ItemsAcross + cell.x());
}

QPoint tItemPickerModel::CellOf(tElementCode code)
{
    const int index = world::IndexOf(code);
    if (code <= 0 || index < 0 || index >= world::ItemsPerBank)
        return QPoint(0, 0);
    return QPoint(index % world::ItemsAcross, index / world::ItemsAcross);
}

int tItemPickerModel::Bank() const
{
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
    const int tab = TabOf(world::BankOf(code));
    const int index = world::IndexOf(code);
    if (tab < 0 || index < 0 || index >= world::ItemsPerBank)
        return false;
    mTab = tab;
    mCell = CellOf(code);
    return true;
}

void tItemPickerModel::Move(int dx, int dy)
{
    SetCell(mCell + QPoint(dx, dy));
}

void tItemPickerModel::StepTab(int delta)
{
    const int n = int(mOffered.size());
    mTab = ((mTab + delta) % n + n) % n;
}

void tItemPickerModel::Choose(tElementCode code)
{
    if (code <= 0)
        return;
    mLastChosen = code;
    Select(code);
}

}  // namespace kortie::shell
