// What the item picker offers and where: the banks of the editing table that exist for
// the current document (bank 0 always, from its built-in items when there is no file),
// one tab each, and the cell of every item in its bank's 15 × 10 grid. It also keeps
// the picker's memory between openings: the last chosen item and the selected cell,
// which always lies inside the grid and on an offered bank.
#pragma once

#include "world/bank_table.h"
#include "world/element_code.h"

#include <QPoint>
#include <vector>

namespace kortie::shell {

class tItemPickerModel {
public:
    explicit tItemPickerModel(world::tBankTable& banks);

    world::tBankTable& Banks() { return mBanks; }

    // Looks again which banks exist (loading them if need be); keeps the selection on
    // its bank when that is still offered, else moves it to the first bank.
    void Refresh();
    const std::vector<int>& OfferedBanks() const { return mOffered; }
    // The tab of a bank, or −1 when it is not offered.
    int TabOf(int bank) const;

    // The code in a cell of a bank's grid (column 0..14, row 0..9), or −1 outside it.
    static world::tElementCode CodeAt(int bank, QPoint cell);
    // The cell of an item in its bank's grid.
    static QPoint CellOf(world::tElementCode code);

    // The selection: a tab and a cell. Select(code) moves to the code's bank and cell
    // when that bank is offered, and returns whether it did.
    int Tab() const { return mTab; }
    int Bank() const;
    QPoint Cell() const { return mCell; }
    world::tElementCode Selected() const { return CodeAt(Bank(), mCell); }
    void SetTab(int tab);
    void SetCell(QPoint cell);
    bool Select(world::tElementCode code);
    // Moves the selected cell by a step, stopping at the grid's edges.
    void Move(int dx, int dy);
    // The next or previous tab, wrapping around.
    void StepTab(int delta);

    // The last item chosen (−1 before the first choice); choosing also selects it.
    world::tElementCode LastChosen() const { return mLastChosen; }
    void Choose(world::tElementCode code);

private:
    world::tBankTable& mBanks;
    std::vector<int> mOffered;
    int mTab = 0;
    QPoint mCell{0, 0};
    world::tElementCode mLastChosen = world::ClearedCode;
};

}  // namespace kortie::shell
