// The program grid's local menu: which entries a right click offers where it falls. Inside
// the block: the block menu (cut, copy, paste, delete, run the block); elsewhere while there
// is a block: the drop menu (copy or move the block here, paste here); on an element: the
// insert menu, the selection modes and what acts on the element alone (its bank, its help,
// its text); on empty space: the insert menu and paste here. The menu only shows entries;
// what one does is the grid's, told through one callback.
#pragma once

#include "editor/block_ops.h"

#include <functional>

class QMenu;
class QWidget;

namespace kortie::ui {

enum class tLocalEntry {
    Cut, Copy, Paste, Delete, RunBlock,                        // the block
    CopyBlockHere, MoveBlockHere, PasteHere,                   // the drop menu
    InsertCommand, InsertLiteral, InsertKey, InsertSymbol, InsertItem, InsertComment, InsertHelper,
    SelectBlock, SelectLines, CutElement, CopyElement, DeleteElement, ShowBank, Draw, Help, EditText, Find,
    HelperProperties, EditProperties, EditTableEntry,
};

// Where the right click fell: the element under it (−1 for none) and its code, the block,
// and whether the clipboard holds a block to paste.
struct tLocalMenuPlace {
    int index = -1;
    language::tElementCode code = 0;
    editor::tBlock block;
    bool canPaste = false;
    bool writtenValue = false;  // the element is part of a number, item or key written as a value
};

// A new menu (deleted when it closes) with the entries for the place; a chosen entry is
// handed to `chosen`.
QMenu* NewLocalMenu(const tLocalMenuPlace& place, QWidget* parent, std::function<void(tLocalEntry)> chosen);

}  // namespace kortie::ui
