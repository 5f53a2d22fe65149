// The variable display of the run window without its widgets: the settings the user keeps
// from run to run (`tDebugView`), and the cells a page of the pane shows. The variables come
// in one fixed order: the drawers, then the baskets of the helper being executed, each by
// type (integer, real, string) and number. A variable is listed when the program names it
// or it holds a value, so the cells stay in place while a program runs. Reading the cells
// never changes the run: only const reads of the variable blocks.
#pragma once

#include "language/element_codes.h"

#include <QString>
#include <algorithm>
#include <vector>

namespace kortie::runtime {

class tRunContext;

// One cell: the variable's name and its value as text, with its type and kind (baskets are
// written in bold italic, drawers in bold; the name's ground is the colour of its type).
struct tDebugCell {
    QString name;
    QString value;
    language::tSymbolType type = language::tSymbolType::Integer;
    bool basket = false;
    bool operator==(const tDebugCell&) const = default;
};

// The cells of one page, and whether more variables follow it.
struct tDebugPage {
    std::vector<tDebugCell> cells;
    bool more = false;
};

// The display's settings. The main window keeps them across runs and resets them when it
// loads or creates a program.
struct tDebugView {
    // A page as large as the pane of the run window holds in its usual font; used where no
    // pane measures its own (kortie-cli, golden programs).
    static constexpr int DefaultPageCells = 8;

    bool showVariables = false;
    bool showDrawers = true;
    bool showBaskets = true;
    int firstIndex = 1;     // the variable the pane begins with, counted from 1
    bool leftOver = false;  // the last page drawn left variables out

    void Next(int pageCells) { firstIndex += std::max(pageCells, 1); }
    void Previous(int pageCells) { firstIndex = std::max(1, firstIndex - std::max(pageCells, 1)); }
    bool PreviousShown() const { return showVariables && firstIndex > 1; }
    bool NextShown() const { return showVariables && leftOver; }
};

// The cells from `view.firstIndex` on, at most `pageCells` of them, from the drawers and
// baskets the view shows; `more` tells whether variables were left over.
tDebugPage DebugPage(const tRunContext& ctx, const tDebugView& view, int pageCells);

// "integer", "real" or "string": a cell's type as kortie-cli's summary names it.
QString DebugTypeName(language::tSymbolType type);

}  // namespace kortie::runtime
