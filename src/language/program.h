// The program image: the flat array of element codes that the editor changes, the run
// time reads and the program file stores, with its text store and symbol table. At most
// 32000 elements: every insertion is checked as a whole and refused whole when it would
// pass that, so no path can grow a program beyond what a file can hold.
#pragma once

#include "language/element_codes.h"
#include "language/symbol_table.h"
#include "language/text_store.h"

#include <QByteArray>
#include <array>
#include <span>
#include <vector>

namespace kortie::language {

inline constexpr int ProgramCapacity = 32000;
inline constexpr int ProgramVersion = 3;
inline constexpr int FileTableGroups = 6;
inline constexpr int FileTableEntries = 200;

// The table of areas and files as a program file holds it: six groups of up to 200 short
// strings (group 0 the areas in their text form). Very old files also carry area records
// of their own, kept here as read until they are turned into group 0.
struct tFileTableText {
    struct tOldArea {
        int32_t number = 0;
        QByteArray record;  // the 17 bytes of the record: a defined byte and x1, y1, x2, y2
        bool operator==(const tOldArea&) const = default;
    };
    std::array<std::vector<QByteArray>, FileTableGroups> groups;
    std::vector<tOldArea> oldAreas;

    bool operator==(const tFileTableText&) const = default;
};

class tProgram {
public:
    tProgram() = default;

    int Count() const { return int(mElements.size()); }
    tElementCode ElementAt(int index) const
    {
        return index >= 0 && index < Count() ? mElements[size_t(index)] : 0;
    }
    void SetElementAt(int index, tElementCode code)
    {
        if (index >= 0 && index < Count())
            mElements[size_t(index)] = code;
    }
    std::span<const tElementCode> Elements() const { return mElements; }

    // False, with nothing changed, when the program would pass 32000 elements or the
    // position lies outside 0..Count().
    bool CanInsert(int n) const { return n >= 0 && Count() + n <= ProgramCapacity; }
    bool InsertElements(int position, std::span<const tElementCode> codes);
    void DeleteElements(int position, int n);
    // Replaces everything, under the same capacity rule.
    bool SetElements(std::vector<tElementCode> codes);

    tTextStore& Texts() { return mTexts; }
    const tTextStore& Texts() const { return mTexts; }
    tSymbolTable& Symbols() { return mSymbols; }
    const tSymbolTable& Symbols() const { return mSymbols; }
    tFileTableText& FileTable() { return mFileTable; }
    const tFileTableText& FileTable() const { return mFileTable; }

    // The new program: no elements, no texts, the symbol table as created.
    void Clear();

    // True before the first element, at a line end, at the last element, and before a
    // helper definition (which always begins a line).
    bool IsEndOfLineAt(int index) const;
    // The literal placeholder, a literal with an empty text, or the empty element.
    bool IsEmptyElement(tElementCode code) const;
    // Elements from `start` up to the next helper definition or the end.
    int MainProgramLength(int start) const;
    // Gives the element at `index` a text record of its own (a comment key 0..9999 or a
    // literal key 10000..99999 not in use), copying the text it had. False, with nothing
    // changed, when its range has no free key left.
    bool NewTextKey(int index);
    // Marks the text records that some element refers to and returns how many there are.
    int CountUsedTexts();

private:
    std::vector<tElementCode> mElements;
    tTextStore mTexts;
    tSymbolTable mSymbols;
    tFileTableText mFileTable;
};

}  // namespace kortie::language
