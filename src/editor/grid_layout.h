// The program grid's layout: the element array cut into display lines of cells, without
// drawing anything. A line ends after a hard line end or a line split that is not the last
// element, and before a helper definition that follows something on the same line; every
// element is one cell, except comments and literals drawn with their text. The layout maps
// elements to cells and back and decides where a drop at a grid point inserts.
#pragma once

#include "language/program.h"

#include <QByteArray>
#include <functional>
#include <span>
#include <vector>

namespace kortie::editor {

using language::tElementCode;

inline constexpr int CellWidth = 39;
inline constexpr int CellHeight = 29;
// The drop point lies this far right of the pointer, so the left half of a cell inserts
// before its element and the right half after it.
inline constexpr int DropShift = 19;

// Pictures of bank 200 the grid shows in place of an element.
using language::ElContinuation;                         // an empty element after a line split
inline constexpr tElementCode ElUnnamedValue = 200217;  // a named value without a name
// On white paper: a line end and an empty element as plain signs, with no cell edge.
inline constexpr tElementCode ElPaperLineEnd = 200270;
inline constexpr tElementCode ElPaperEmpty = 200271;

// Pixel width of a text drawn in the grid's font; the texts are Windows-1250 bytes.
using tTextMeasure = std::function<int(const QByteArray& text)>;
// Whether an element continues the command before it; the statement describer answers it.
// Only asked when commands are joined.
using tJoinsPrevious = std::function<bool(int index)>;

struct tLayoutInput {
    tTextMeasure textWidth;          // empty: every text cell is one cell wide
    bool wholeCommands = false;
    tJoinsPrevious joinsPrevious;    // empty: no joins are drawn
};

// One element as the grid shows it.
struct tCell {
    int index = 0;               // element index
    int column = 0;              // first cell column within its line
    int width = 1;               // in cells
    bool textCell = false;       // a comment or literal drawn with its text
    bool commented = false;      // inside a line comment (not its closing line end) or a block comment
    bool continuation = false;   // an empty element drawn with the continuation picture
    int markDepth = -1;          // for a block mark: its nesting depth (an opening mark counted before it)
    bool unmatchedMark = false;  // a closing block mark with no opening one
    bool joinsPrevious = false;  // continues the command before it
    bool joinsNext = false;      // the command goes on after it
};

struct tLine {
    int first = 0;     // index of its first element
    int end = 0;       // one past its last element
    int width = 0;     // cells
    int indent = 0;    // leading empty elements
};

// Where a grid point lies.
struct tGridHit {
    int line = 0;
    int column = 0;
    int index = -1;        // the element under the point, -1 past the end of a line or below the last
    bool pastEnd = false;  // the point lies past the last cell of its line, or below the last line
};

// Where a drop inserts: at `index`, after a new hard line end when `lineEnd` is set.
struct tDropTarget {
    int index = 0;
    bool lineEnd = false;
    bool operator==(const tDropTarget&) const = default;
};

// The colour (standard palette number) of a block mark at a nesting depth.
int BlockMarkColour(int depth);
// Whether an element is drawn as a box with its text: a comment, or a literal that has a
// name and is no colour. An unnamed value and a colour literal are one picture wide.
bool IsDrawnWithText(const language::tProgram& program, tElementCode code);

// Cell width of one element: text cells are (text width + 47) div 39, at least 1; colour
// literals, codes with bit 24 set and everything else are 1.
int ElementWidth(const language::tProgram& program, tElementCode code, const tTextMeasure& textWidth);

// The layout of one state of the program: rebuilt after every edit.
class tGridLayout {
public:
    tGridLayout() = default;
    tGridLayout(const language::tProgram& program, const tLayoutInput& input);

    int LineCount() const { return int(mLines.size()); }
    // Cells in the widest line, at least 2.
    int WidestLine() const { return mWidest; }
    const tLine& Line(int n) const { return mLines[size_t(n)]; }
    const std::vector<tLine>& Lines() const { return mLines; }
    // One cell per element, in element order.
    const tCell& Cell(int index) const { return mCells[size_t(index)]; }
    int ElementCount() const { return int(mCells.size()); }

    // The display line of an element; the last line for the end of the program.
    int LineOf(int index) const;
    // The point (line, pixel x from the left of column 0) in grid terms.
    tGridHit HitAt(int line, int x) const;
    // The element under a pixel of the visible grid, scrolled to `topLine` and `leftColumn`.
    tGridHit PositionAt(int x, int y, int topLine, int leftColumn) const;
    // Where something carried and released with the pointer at pixel x of `line` goes. A
    // point past the end of a line inserts before that line's end, after a new hard line
    // end, so that a new line results; the first drop into an empty program needs none. A
    // helper definition starts a line of its own and gets no line end.
    tDropTarget DropAt(int line, int x, tElementCode carried) const;
    // The first element of the line nearest to pixel y below `topLine`, or the end of the
    // program below the last line.
    int IndexNearY(int y, int topLine) const;
    // Where a selection drag pressed at pixel x of `line` is anchored: the element under the
    // point, one further in the right half of its last cell, or the line start in rows mode.
    int SelectionAnchor(int line, int x, bool rowsMode) const;

private:
    std::vector<tLine> mLines;
    std::vector<tCell> mCells;
    std::vector<int> mLineOfElement;
    int mWidest = 2;
    int mCount = 0;
    const language::tProgram* mProgram = nullptr;
};

// The grid's scrolling for a layout shown `visibleLines` by `visibleColumns` cells (each
// grid size div cell size + 1, at least 2).
struct tScrolling {
    int lastTopLine = 0;       // ScrollToLine clamps to 0..this
    int lastLeftColumn = 0;    // ScrollToColumn clamps to 0..this
    int verticalMaximum = 0;   // scroll bar ranges start at 0
    int horizontalMaximum = 0;
    int linePage = 1;          // page steps
    int columnPage = 1;
    bool horizontalShown = false;
    bool operator==(const tScrolling&) const = default;
};
tScrolling Scrolling(const tGridLayout& layout, int visibleLines, int visibleColumns);
// Visible lines or columns of a grid of this many pixels.
int VisibleCells(int pixels, int cellSize);

// Line starts, by the same rule as the layout, without measuring anything: the lines
// [first, end) of the program in order.
std::vector<tLine> ProgramLines(const language::tProgram& program);

}  // namespace kortie::editor
