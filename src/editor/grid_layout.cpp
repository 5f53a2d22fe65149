/*
 * Lays a program out as a grid. Lines break after line ends and before helper definitions. Every
 * element gets a column and a width, where comments and named values drawn with text span several
 * cells. One pass over the lines carries the comment state, the block-mark depth and the
 * line-split continuation from line to line. The lookups then turn pixel positions into lines,
 * cells, drop places and selection anchors. Scrolling derives its limits from the line count and
 * the widest line.
 */
#include "editor/grid_layout.h"

#include "language/element_catalogue.h"

#include <algorithm>
#include <array>

namespace kortie::editor {

using namespace kortie::language;

namespace {

constexpr tElementCode LayoutFlag = 0x01000000;  // bit 24: drawn one plain cell wide

// A line ends after this element: a line end that is not the last element, or an element
// followed by a helper definition.
bool EndsLineAfter(std::span<const tElementCode> codes, size_t i)
{
    // The last element never ends a line here; ProgramLines closes the final line itself.
    if (i + 1 >= codes.size())
        return false;
    return IsLineEnd(CodeBits(codes[i])) || CodeBits(codes[i + 1]) == ElHelperDefinition;
}

}  // namespace

int BlockMarkColour(int depth)
{
    // Depth wraps into 0..15, negative depths too: -1 gives ((-1 % 16) + 16) % 16 = 15, which
    // picks the last entry.
    static constexpr std::array<int, 16> Colours = {3, 9, 4, 10, 6, 12, 8, 14, 5, 15, 1, 2, 0, 11, 7, 13};
    return Colours[size_t(((depth % 16) + 16) % 16)];
}

bool IsDrawnWithText(const tProgram& program, tElementCode code)
{
    code = CodeBits(code);
    if (IsTextComment(code))
        return true;
    // A literal is drawn as a text box only when its text is non-empty and it is not a colour
    // literal.
    return IsLiteral(code) && !program.Texts().TextOf(TextKeyOf(code)).isEmpty()
           && !IsColourLiteral(code, program.Texts());
}

int ElementWidth(const tProgram& program, tElementCode code, const tTextMeasure& textWidth)
{
    if ((code & LayoutFlag) || !textWidth || !IsDrawnWithText(program, code))
        return 1;
    code = CodeBits(code);
    const QByteArray text = program.Texts().TextOf(TextKeyOf(code));
    // A literal's type mark is left out of the measurement. The text width plus 47 pixels is
    // divided by CellWidth, and the result is never below one cell.
    return std::max(1, (textWidth(IsLiteral(code) ? text.mid(1) : text) + 47) / CellWidth);
}

std::vector<tLine> ProgramLines(const tProgram& program)
{
    std::vector<tLine> lines;
    const std::span<const tElementCode> codes = program.Elements();
    size_t first = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        // For [A, LineEnd, B] the lines are [0, 2) and [2, 3). A trailing line end closes the last
        // line without opening an empty one.
        if (EndsLineAfter(codes, i) || i + 1 == codes.size()) {
            tLine line;
            line.first = int(first);
            line.end = int(i + 1);
            // The indent counts the leading empty elements, stopping at the line's end.
            while (line.first + line.indent < line.end && CodeBits(codes[size_t(line.first + line.indent)]) == ElEmpty)
                ++line.indent;
            lines.push_back(line);
            first = i + 1;
        }
    }
    return lines;
}

tGridLayout::tGridLayout(const tProgram& program, const tLayoutInput& input)
    : mCount(program.Count()), mProgram(&program)
{
    const std::span<const tElementCode> codes = program.Elements();
    mLines = ProgramLines(program);
    mCells.resize(codes.size());
    mLineOfElement.resize(codes.size());

    bool inLineComment = false;
    int blockComment = 0;
    int markDepth = 0;
    bool afterSplit = false;
    for (size_t n = 0; n < mLines.size(); ++n) {
        tLine& line = mLines[n];
        int column = 0;
        bool leading = true;
        for (int i = line.first; i < line.end; ++i) {
            const tElementCode code = CodeBits(codes[size_t(i)]);
            tCell& cell = mCells[size_t(i)];
            cell.index = i;
            cell.column = column;
            cell.width = ElementWidth(program, codes[size_t(i)], input.textWidth);
            // A flagged element is never a text cell, even when it carries text.
            cell.textCell = !(codes[size_t(i)] & LayoutFlag) && IsDrawnWithText(program, code);
            mLineOfElement[size_t(i)] = int(n);
            column += cell.width;

            leading = leading && code == ElEmpty;
            // Only the leading empties of a line that follows a line ending in a line split are
            // continuation cells.
            cell.continuation = leading && afterSplit;

            const bool inComment = inLineComment || blockComment > 0;
            // A line end closes a line comment. It counts as commented only inside a block
            // comment.
            if (code == ElLineEnd) {
                cell.commented = blockComment > 0;
                inLineComment = false;
            } else if (code == ElBlockCommentBegin && !inLineComment) {
                cell.commented = blockComment > 0;
                ++blockComment;
            } else if (code == ElBlockCommentEnd && blockComment > 0) {
                // A closer with no open block comment falls through to the plain case.
                --blockComment;
                cell.commented = blockComment > 0 || inLineComment;
            } else {
                cell.commented = inComment;
                // The line-comment marker itself is not commented; the elements after it are, up
                // to the line end.
                if (code == ElLineComment && !inComment)
                    inLineComment = true;
            }
            // Block marks inside comments get no depth. For begin, begin, end, end the depths are
            // 0, 1, 1, 0. A surplus end gets depth 0 and is flagged as unmatched.
            if (!inComment && code == ElBlockBegin) {
                cell.markDepth = markDepth++;
            } else if (!inComment && code == ElBlockEnd) {
                if (markDepth > 0) {
                    cell.markDepth = --markDepth;
                } else {
                    cell.markDepth = 0;
                    cell.unmatchedMark = true;
                }
            }
        }
        line.width = column;
        mWidest = std::max(mWidest, column);
        // The next line's leading empties are continuations only when this line ends in a line
        // split.
        afterSplit = line.end > line.first && CodeBits(codes[size_t(line.end - 1)]) == ElLineSplit;
    }

    // Joins are set only for whole commands with a callback; element j joins j - 1, and j - 1
    // joins next.
    if (input.wholeCommands && input.joinsPrevious) {
        for (int j = 1; j < mCount; ++j) {
            const bool joined = input.joinsPrevious(j);
            mCells[size_t(j)].joinsPrevious = joined;
            mCells[size_t(j - 1)].joinsNext = joined;
        }
    }
}

int tGridLayout::LineOf(int index) const
{
    if (mLines.empty())
        return 0;
    if (index < 0)
        return 0;
    if (index >= mCount)
        return LineCount() - 1;
    return mLineOfElement[size_t(index)];
}

tGridHit tGridLayout::HitAt(int line, int x) const
{
    tGridHit hit;
    hit.line = std::max(line, 0);
    // A negative x falls into column 0.
    hit.column = std::max(x, 0) / CellWidth;
    if (line < 0 || line >= LineCount()) {
        hit.pastEnd = true;
        return hit;
    }
    const tLine& l = mLines[size_t(line)];
    for (int i = l.first; i < l.end; ++i) {
        const tCell& c = mCells[size_t(i)];
        if (hit.column >= c.column && hit.column < c.column + c.width) {
            hit.index = i;
            return hit;
        }
    }
    hit.pastEnd = true;
    return hit;
}

tGridHit tGridLayout::PositionAt(int x, int y, int topLine, int leftColumn) const
{
    // A negative y maps to the line above the top one.
    const int line = topLine + (y < 0 ? -1 : y / CellHeight);
    return HitAt(line, x + leftColumn * CellWidth);
}

tDropTarget tGridLayout::DropAt(int line, int x, tElementCode carried) const
{
    if (mLines.empty())
        return {0, false};
    const bool helper = CodeBits(carried) == ElHelperDefinition;
    // The line is capped at LineCount, so a point below the last line comes back as past the end.
    const tGridHit hit = HitAt(std::min(line, LineCount()), x);
    if (line >= LineCount() || hit.pastEnd) {
        const tLine& l = mLines[size_t(std::clamp(line, 0, LineCount() - 1))];
        const bool endsWithLineEnd = IsLineEnd(CodeBits(mProgram->ElementAt(l.end - 1)));
        // Past the end of a line, the drop goes before its line end, or after the line when it has
        // none. The second value is set except when a helper definition is carried.
        return {endsWithLineEnd ? l.end - 1 : l.end, !helper};
    }
    const tLine& l = mLines[size_t(line)];
    // The point is shifted by DropShift before the column is taken; the drop goes before the cell
    // under the shifted point.
    const int shifted = std::max(x, 0) + DropShift;
    const int column = shifted / CellWidth;
    for (int i = l.first; i < l.end; ++i) {
        const tCell& c = mCells[size_t(i)];
        if (column >= c.column && column < c.column + c.width)
            return {i, false};
    }
    return {l.end, false};
}

int tGridLayout::IndexNearY(int y, int topLine) const
{
    // Adding half a cell height rounds to the nearest line boundary; below the last line the
    // result is the element count.
    const int line = topLine + std::max(y + CellHeight / 2, 0) / CellHeight;
    return line < LineCount() ? mLines[size_t(line)].first : mCount;
}

int tGridLayout::SelectionAnchor(int line, int x, bool rowsMode) const
{
    if (line < 0 || line >= LineCount())
        return mCount;
    const tLine& l = mLines[size_t(line)];
    if (rowsMode)
        return l.first;
    const tGridHit hit = HitAt(line, x);
    if (hit.index < 0)
        return l.end;
    const tCell& c = mCells[size_t(hit.index)];
    // Only the last column of a wide cell has a right half: x at 20 pixels or more into it anchors
    // after the element.
    const bool rightHalf = hit.column == c.column + c.width - 1 && std::max(x, 0) % CellWidth >= 20;
    return hit.index + (rightHalf ? 1 : 0);
}

int VisibleCells(int pixels, int cellSize)
{
    // A partly shown cell counts too, and the result is never less than 2.
    return std::max(2, std::max(pixels, 0) / cellSize + 1);
}

tScrolling Scrolling(const tGridLayout& layout, int visibleLines, int visibleColumns)
{
    visibleLines = std::max(visibleLines, 2);
    visibleColumns = std::max(visibleColumns, 2);
    tScrolling s;
    // There are always 4 spare lines: with 100 lines and 20 visible, both the last top line and
    // the vertical maximum are 84.
    s.lastTopLine = std::max(0, layout.LineCount() - std::max(visibleLines, 4) + 4);
    // With the widest line at 30 columns and 10 visible, the last left column is 22 and the
    // horizontal maximum is 23.
    s.lastLeftColumn = std::max(0, layout.WidestLine() + 2 - visibleColumns);
    s.verticalMaximum = std::max(0, layout.LineCount() - visibleLines + 4);
    s.horizontalMaximum = std::max(0, layout.WidestLine() - visibleColumns + 3);
    s.linePage = visibleLines < 3 ? 1 : visibleLines - 2;
    s.columnPage = visibleColumns < 3 ? 1 : visibleColumns - 2;
    // The horizontal scroll bar is shown once the widest line reaches one less than the visible
    // columns.
    s.horizontalShown = layout.WidestLine() >= visibleColumns - 1;
    return s;
}

}  // namespace kortie::editor
