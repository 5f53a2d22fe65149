// What the item picker offers and where. Of one of two kinds, fixed at construction:
// the item banks of the editing table that exist for the current document (bank 0
// always, from its built-in items when there is no file), or the special banks 201..210
// of keys, constants, drawers and baskets, which are always there. One tab per offered
// bank, the cell of every element in its bank's 15 × 10 grid, and the picker's memory
// between openings: the last chosen element, the selected cell (always inside the grid
// and on an offered bank) and, in the special banks, the bank last chosen in each
// symbol family.
#pragma once

#include "world/bank_table.h"
#include "world/element_code.h"

#include <QPoint>
#include <QString>
#include <array>
#include <vector>

namespace kortie::shell {

enum class tPickerKind { Items, Special };

// What a tab holds, for its colour. Bank 208 (string constants) shares the tab colour of
// the real symbols: the tabs have always been coloured 202..204, 205..208, 209..210.
enum class tTabKind { Items, Keys, IntegerSymbols, RealSymbols, StringSymbols };

class tItemPickerModel {
public:
    explicit tItemPickerModel(world::tBankTable& banks, tPickerKind kind = tPickerKind::Items);

    tPickerKind Kind() const { return mKind; }
    bool IsSpecial() const { return mKind == tPickerKind::Special; }
    // The item banks; the special kind draws from the built-in element pictures instead.
    world::tBankTable& Banks() { return mBanks; }

    // Looks again which banks exist (loading them if need be); keeps the selection on
    // its bank when that is still offered, else moves it to the first bank.
    void Refresh();
    const std::vector<int>& OfferedBanks() const { return mOffered; }
    // The tab of a bank, or −1 when it is not offered.
    int TabOf(int bank) const;
    // The bank number for items; for the special banks, their tab name with its running
    // number 1..10. Empty for a tab that does not exist.
    QString TabLabel(int tab) const;
    tTabKind TabKind(int tab) const;
    static tTabKind KindOfBank(int bank);

    // The code in a cell of a bank's grid (column 0..14, row 0..9), or −1 outside it.
    static world::tElementCode CodeAt(int bank, QPoint cell);
    // The cell of an item in its bank's grid.
    static QPoint CellOf(world::tElementCode code);
    // A slot that holds no element: in the special banks, a code off the offered banks
    // or without an element icon. Choosing it does nothing. Never true for items.
    bool IsReserved(world::tElementCode code) const;

    // The selection: a tab and a cell. Select(code) moves to the code's bank and cell
    // when that bank is offered, and returns whether it did. In the special banks a bank
    // mark (bank × 1000, as macros ask for "a key" or "a symbol") selects that bank, and
    // for a symbol bank the bank last chosen in its family, on the last chosen element's
    // cell when that lies in the bank, else keeping the cell.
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

    // The last element chosen (−1 before the first choice); choosing also selects it. A
    // reserved slot is not chosen.
    world::tElementCode LastChosen() const { return mLastChosen; }
    void Choose(world::tElementCode code);

    // Symbol families: the integer banks 202..204 (0), the real banks 205..207 (1) and
    // the string banks 208..210 (2), each a constant, a drawer and a basket bank; −1 for
    // any other bank.
    static int FamilyOf(int bank);
    // The bank last chosen in a family (its constant bank before any choice), and the
    // family of the last symbol chosen (0 before any).
    int FamilyBank(int family) const;
    int LastFamily() const { return mLastFamily; }

private:
    world::tBankTable& mBanks;
    tPickerKind mKind;
    std::vector<int> mOffered;
    int mTab = 0;
    QPoint mCell{0, 0};
    world::tElementCode mLastChosen = world::ClearedCode;
    std::array<int, 3> mFamilyBank{202, 205, 208};
    int mLastFamily = 0;
};

}  // namespace kortie::shell
