// Sorting the constants and variables: in each bank of constants and variables the slots a
// user may name are given out again in the order of the names (or of the tags), and every
// occurrence in the program is renumbered with them, so the program means what it meant.
// Slots with fixed meanings stay where they are: the system's constants, the keyed lists
// and arrays (120..135) and the composite and list slots (136..150). The change is one
// symbol undo record: one undo puts every slot and every occurrence back.
#pragma once

#include "editor/block_ops.h"

#include <map>

namespace kortie::editor {

enum class tSymbolOrder : uint8_t { Names, Tags };

struct tSymbolSortResult {
    std::map<tElementCode, tElementCode> renumbered;  // old code -> new code, moved slots only
    int replaced = 0;                                 // occurrences rewritten
};

// The numbers 1..150 of symbol bank `bank` that sorting may give out again, ascending.
std::vector<int> SortableNumbers(int bank);

// Sorts every bank of constants and variables: named slots first in the order asked for
// (names compared as a Polish reader would, ignoring case; tags as numbers), the free slots
// after them; ties keep their old order. An entry's tag and value travel with its name.
// Records the undo of the whole change (older undo records, which no longer match the
// renumbered program, are dropped) and marks the program modified when anything moved.
tSymbolSortResult SortSymbols(tProgramEdit& edit, tSymbolOrder order);

}  // namespace kortie::editor
