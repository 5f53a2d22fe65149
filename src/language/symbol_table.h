// The names and values of keys, constants, drawers and baskets: for each bank 201..210 a
// table of 150 entries, numbered 1..150 like items. An entry's text is a name, or a name,
// "=" and a value; an empty text is a free entry. A new table holds the system's constants
// (colours, sizes, pi, font styles...) and the standard names of the first 30 drawers and
// baskets.
#pragma once

#include "language/element_codes.h"

#include <QByteArray>
#include <array>

namespace kortie::language {

struct tSymbolEntry {
    QByteArray text;  // Windows-1250, at most 255 bytes
    int32_t tag = 0;
    bool operator==(const tSymbolEntry&) const = default;
};

class tSymbolTable {
public:
    static constexpr int EntriesPerBank = 150;
    static constexpr int StandardNames = 30;

    tSymbolTable() { Reset(); }

    // Back to the contents of a new table.
    void Reset();

    // nullptr for codes outside banks 201..210 or numbers outside 1..150.
    const tSymbolEntry* Entry(tElementCode code) const;
    QByteArray SymbolText(tElementCode code) const;
    // The part before the first "=", and the part after it (empty without "=").
    QByteArray SymbolName(tElementCode code) const;
    QByteArray SymbolValue(tElementCode code) const;
    int32_t SymbolTag(tElementCode code) const;
    // Texts longer than 255 bytes are cut. Ignored outside the table.
    void SetSymbol(tElementCode code, const QByteArray& text, int32_t tag);

    // The default text of an entry in a new table (a system constant, a standard name, or
    // empty).
    static QByteArray DefaultText(int bank, int number);
    // The names the "standard drawers" command gives a variable bank, by number 1..150.
    static QByteArray StandardDrawerName(int number);
    static bool IsVariableBank(int bank) { return IsSymbolBank(bank) && !IsConstantBank(bank); }

    bool operator==(const tSymbolTable&) const = default;

private:
    std::array<std::array<tSymbolEntry, EntriesPerBank>, LastSymbolBank - FirstSymbolBank + 1> mBanks;
};

}  // namespace kortie::language
