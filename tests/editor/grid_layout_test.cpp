/*
 * Checks how the editor's grid layout splits a program's element codes into lines and gives each
 * element a cell with a column, a width and flags. It also checks how pixel points map back to
 * elements, drop positions and selection anchors. Each test builds a tProgram with Program, lays
 * it out with tGridLayout using a fixed text measure, and compares lines, cells or hit results
 * with tables of expected values. The pixel arithmetic in the tables puts columns 39 pixels apart
 * and rows 29 apart, so x = 4*39 is the first pixel of column 4. Scrolling and VisibleCells are
 * checked against the same kind of layout.
 */
#include "editor/grid_layout.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

// Distinct small codes for ordinary elements, each laid out as a one-cell element in these tests.
constexpr tElementCode A = 1, B = 2, C = 3, D = 4;  // items of bank 0
// Short names for the structural codes, so the case tables read as element sequences.
constexpr tElementCode E = ElLineEnd, S = ElEmpty, Split = ElLineSplit, H = ElHelperDefinition;

// Every character of the grid's font is 7 pixels wide here.
const tTextMeasure Measure = [](const QByteArray& t) { return int(t.size()) * 7; };

// Builds a program from element codes and registers each text under its key, so codes that refer
// to texts find them in the program's text store.
tProgram Program(std::vector<tElementCode> codes, std::vector<std::pair<int, QByteArray>> texts = {})
{
    tProgram p;
    p.SetElements(std::move(codes));
    for (const auto& [key, text] : texts)
        p.Texts().AddText(key, text);
    return p;
}

// Flattens the layout's lines into half-open [first, end) pairs, so a whole layout compares with
// one EXPECT_EQ.
std::vector<std::pair<int, int>> LineRanges(const tGridLayout& g)
{
    std::vector<std::pair<int, int>> out;
    for (const tLine& l : g.Lines())
        out.emplace_back(l.first, l.end);
    return out;
}

}  // namespace

// Even an empty program reports a widest line of two cells. Every drop lands at index 0 without a
// new line end, and any hit is past the end.
TEST(GridLayout, AnEmptyProgramHasNoLinesAndIsTwoCellsWide)
{
    const tProgram p;
    const tGridLayout g(p, {Measure});
    EXPECT_EQ(g.LineCount(), 0);
    EXPECT_EQ(g.WidestLine(), 2);
    EXPECT_EQ(g.DropAt(0, 100, A), (tDropTarget{0, false}));
    EXPECT_EQ(g.DropAt(3, 0, A), (tDropTarget{0, false}));
    EXPECT_TRUE(g.HitAt(0, 0).pastEnd);
}

// A line end closes its line, and a helper definition starts a new line unless it comes first or
// follows a line end. WidestLine counts cells and never drops below two in these cases: {E, E, E}
// has one-cell lines yet reports 2. The seven-element line shows that no width makes a line wrap.
TEST(GridLayout, LinesEndAtLineEndsAndBeforeHelpersThatFollowSomething)
{
    struct tCase {
        const char* name;
        std::vector<tElementCode> codes;
        std::vector<std::pair<int, int>> lines;
        int widest;
    };
    const std::vector<tCase> cases = {
        {"a final line end opens no line", {A, E, B, C, E}, {{0, 2}, {2, 5}}, 3},
        {"without a final line end", {A, E, B}, {{0, 2}, {2, 3}}, 2},
        {"only line ends", {E, E, E}, {{0, 1}, {1, 2}, {2, 3}}, 2},
        {"helper after elements starts a line", {A, B, H, C, D}, {{0, 2}, {2, 5}}, 3},
        {"helper after a line end starts no extra line", {A, E, H, C}, {{0, 2}, {2, 4}}, 2},
        {"helper first", {H, C, H, D}, {{0, 2}, {2, 4}}, 2},
        {"a line split starts a line", {A, Split, S, S, B}, {{0, 2}, {2, 5}}, 3},
        {"a long line", {A, B, C, D, A, B, C}, {{0, 7}}, 7},
    };
    // Besides the ranges, every element must map back through LineOf to the line that contains it.
    for (const tCase& c : cases) {
        const tProgram p = Program(c.codes);
        const tGridLayout g(p, {Measure});
        EXPECT_EQ(LineRanges(g), c.lines) << c.name;
        EXPECT_EQ(g.WidestLine(), c.widest) << c.name;
        for (int n = 0; n < g.LineCount(); ++n)
            for (int i = g.Line(n).first; i < g.Line(n).end; ++i)
                EXPECT_EQ(g.LineOf(i), n) << c.name << " element " << i;
    }
}

// Text cells take as many columns as their measured text needs, while the colour literal, the
// empty literal and the flagged code at index 6 stay one plain cell. Columns accumulate, so the
// 20-character literal at index 5 starts at column 7 and index 6 starts at 7 + 4 = 11.
TEST(GridLayout, TextCellsAreAsWideAsTheirTextAndColourLiteralsOneCell)
{
    // Keys: comment 1 "abcdefghij" (70 px, 3 cells), literal 10001 "ab" (14 px without its
    // mark, 1 cell), colour literal 10002, empty literal 10003, a 20-character literal 10004
    // (140 px: 4 cells).
    const tProgram p = Program({A, 300001, 310001, 310002, 310003, 310004, 0x01000000 | 300001, B},
                               {{1, "abcdefghij"}, {10001, "\"ab"}, {10002, "C3"}, {10003, ""}, {10004, "\"abcdefghijklmnopqrst"}});
    const tGridLayout g(p, {Measure});
    struct tExpect {
        int index, column, width;
        bool text;
    };
    const std::vector<tExpect> expected = {
        {0, 0, 1, false}, {1, 1, 3, true}, {2, 4, 1, true}, {3, 5, 1, false},
        {4, 6, 1, false}, {5, 7, 4, true}, {6, 11, 1, false}, {7, 12, 1, false},
    };
    for (const tExpect& e : expected) {
        EXPECT_EQ(g.Cell(e.index).column, e.column) << e.index;
        EXPECT_EQ(g.Cell(e.index).width, e.width) << e.index;
        EXPECT_EQ(g.Cell(e.index).textCell, e.text) << e.index;
    }
    // The single line covers columns 0 to 12, so it is 13 cells wide.
    EXPECT_EQ(g.WidestLine(), 13);
}

// Comment and block-mark state carry across lines. The comment marks themselves are not commented,
// and a mark inside any comment gets no depth. A block end takes the depth of its begin, and a
// surplus end is flagged unmatched at depth 0. The inner block-comment end at index 4 is still
// commented; only the outer one at 6 closes the comment.
TEST(GridLayout, CommentsAndBlockMarksAreTrackedAcrossLines)
{
    constexpr tElementCode LC = ElLineComment, BB = ElBlockBegin, BE = ElBlockEnd;
    constexpr tElementCode CB = ElBlockCommentBegin, CE = ElBlockCommentEnd;
    struct tCase {
        const char* name;
        std::vector<tElementCode> codes;
        std::vector<bool> commented;
        std::vector<int> depth;  // -1 for no mark
        std::vector<bool> unmatched;
    };
    const std::vector<tCase> cases = {
        {"marks nest and marks in comments do not count",
         {BB, E, BB, LC, BB, E, BE, BE, BE},
         {0, 0, 0, 0, 1, 0, 0, 0, 0},
         {0, -1, 1, -1, -1, -1, 1, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"block comments nest",
         {CB, A, CB, B, CE, C, CE, D},
         {0, 1, 1, 1, 1, 1, 0, 0},
         {-1, -1, -1, -1, -1, -1, -1, -1},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a line comment runs across a split and ends at a line end",
         {LC, A, Split, B, E, C},
         {0, 1, 1, 1, 0, 0},
         {-1, -1, -1, -1, -1, -1},
         {0, 0, 0, 0, 0, 0}},
        {"a block comment opened inside a line comment is not counted",
         {LC, CB, E, A, BB, BE},
         {0, 1, 0, 0, 0, 0},
         {-1, -1, -1, -1, 0, 0},
         {0, 0, 0, 0, 0, 0}},
    };
    for (const tCase& c : cases) {
        const tProgram p = Program(c.codes);
        const tGridLayout g(p, {Measure});
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(g.Cell(int(i)).commented, c.commented[i]) << c.name << " element " << i;
            EXPECT_EQ(g.Cell(int(i)).markDepth, c.depth[i]) << c.name << " element " << i;
            EXPECT_EQ(g.Cell(int(i)).unmatchedMark, c.unmatched[i]) << c.name << " element " << i;
        }
    }
    // Pins three points of the mapping from a block depth to a colour number.
    EXPECT_EQ(BlockMarkColour(0), 3);
    EXPECT_EQ(BlockMarkColour(15), 13);
    EXPECT_EQ(BlockMarkColour(17), 9);
}

TEST(GridLayout, EmptyElementsRightAfterASplitAreContinuationsAndIndentIsCounted)
{
    const tProgram p = Program({A, Split, S, S, B, S, E, S, C});
    const tGridLayout g(p, {Measure});
    const std::vector<bool> continuation = {0, 0, 1, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < p.Count(); ++i)
        EXPECT_EQ(g.Cell(i).continuation, continuation[size_t(i)]) << i;
    EXPECT_EQ(g.Line(1).indent, 2);
    EXPECT_EQ(g.Line(2).indent, 1);
}

// Join flags come from the callback only when the layout options ask for them. joinsNext of each
// cell equals joinsPrevious of the next one. The first element never joins a previous one even
// though the callback returns true for index 0.
TEST(GridLayout, CommandsAreJoinedOnlyWhenAsked)
{
    const tProgram p = Program({A, B, C, E, D, E});
    // Commands [0, 4) and [4, 6).
    const tJoinsPrevious joins = [](int index) { return index != 4; };
    // The second option field turns joining on; the same callback with false below leaves every
    // flag clear.
    const tGridLayout joined(p, {Measure, true, joins});
    const std::vector<std::pair<bool, bool>> expected = {{0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}};
    for (int i = 0; i < p.Count(); ++i) {
        EXPECT_EQ(joined.Cell(i).joinsPrevious, expected[size_t(i)].first) << i;
        EXPECT_EQ(joined.Cell(i).joinsNext, expected[size_t(i)].second) << i;
    }
    const tGridLayout plain(p, {Measure, false, joins});
    for (int i = 0; i < p.Count(); ++i)
        EXPECT_FALSE(plain.Cell(i).joinsPrevious || plain.Cell(i).joinsNext);
}

// PositionAt turns a pixel point, plus a scroll offset of top line and left column, into a line
// and an element index. The three-cell comment answers for any x in columns 1 to 3. A point past a
// line's last cell, or below the last line, gives pastEnd with index -1 but still reports the line
// number.
TEST(GridLayout, PointsMapToElementsThroughWideCellsAndScrolling)
{
    // A, a three-cell comment, B, line end; then C.
    const tProgram p = Program({A, 300001, B, E, C}, {{1, "abcdefghij"}});
    const tGridLayout g(p, {Measure});
    struct tCase {
        int x, y, top, left;
        int line, index;
        bool pastEnd;
    };
    // {38, 28} is the last pixel of A's cell. Column 4 holds B, since A takes column 0 and the
    // comment columns 1 to 3. With left = 2, x = 0 lands in column 2, inside the comment.
    const std::vector<tCase> cases = {
        {0, 0, 0, 0, 0, 0, false},
        {38, 28, 0, 0, 0, 0, false},
        {39, 0, 0, 0, 0, 1, false},
        {3 * 39 + 38, 0, 0, 0, 0, 1, false},
        {4 * 39, 0, 0, 0, 0, 2, false},
        {5 * 39 + 1, 0, 0, 0, 0, 3, false},
        {6 * 39, 0, 0, 0, 0, -1, true},
        {0, 29, 0, 0, 1, 4, false},
        {39, 29, 0, 0, 1, -1, true},
        {0, 0, 1, 0, 1, 4, false},
        {0, 0, 0, 2, 0, 1, false},
        {0, 2 * 29, 0, 0, 2, -1, true},
    };
    for (const tCase& c : cases) {
        const tGridHit hit = g.PositionAt(c.x, c.y, c.top, c.left);
        EXPECT_EQ(hit.line, c.line) << c.x << "," << c.y;
        EXPECT_EQ(hit.index, c.index) << c.x << "," << c.y;
        EXPECT_EQ(hit.pastEnd, c.pastEnd) << c.x << "," << c.y;
    }
}

// DropAt chooses an insertion index from a line and an x. The left half of a cell inserts before
// its element and the right half after it, switching between x = 19 and 20. For a wide cell, only
// the half of its last column counts. Past the end of a line, the drop goes before that line's end
// and asks for a new line end, except for a helper definition, which gets none.
TEST(GridLayout, DropPositions)
{
    struct tCase {
        const char* name;
        std::vector<tElementCode> codes;
        int line, x;
        tElementCode carried;
        tDropTarget expected;
    };
    // Program 1: A B E / C E  (indices 0..4)
    const std::vector<tElementCode> p1 = {A, B, E, C, E};
    // In p1, x = 2*39+25 is the right half of the line end at index 2, so the drop goes to 3, the
    // start of the next line. Below the last line, the drop still goes to 4, before its line end.
    const std::vector<tCase> cases = {
        {"left half of the first cell inserts before it", p1, 0, 0, D, {0, false}},
        {"last pixel of the left half", p1, 0, 19, D, {0, false}},
        {"right half inserts after the element", p1, 0, 20, D, {1, false}},
        {"left half of the second cell", p1, 0, 39 + 5, D, {1, false}},
        {"right half of the line end goes after it", p1, 0, 2 * 39 + 25, D, {3, false}},
        {"past the end: before the line end, after a new one", p1, 0, 3 * 39 + 5, D, {2, true}},
        {"far past the end", p1, 0, 40 * 39, D, {2, true}},
        {"past the end of the last line", p1, 1, 5 * 39, D, {4, true}},
        {"below the last line starts a new line", p1, 7, 0, D, {4, true}},
        {"a helper past the end takes no line end", p1, 0, 3 * 39 + 5, H, {2, false}},
        {"right half of the last element of an open last line appends", {A, E, C}, 1, 20, D, {3, false}},
        {"below a last line without a line end", {A, E, C}, 2, 0, D, {3, true}},
        {"past a line that ends before a helper", {A, H, C}, 0, 2 * 39, D, {1, true}},
        {"the left half of a wide cell's last column stays before it", {300001, B}, 0, 2 * 39 + 10, D, {0, false}},
        {"the right half of a wide cell's last column goes after it", {300001, B}, 0, 2 * 39 + 25, D, {1, false}},
        {"a line of one line end, past its end", {A, E, E, C}, 1, 39, D, {2, true}},
    };
    for (const tCase& c : cases) {
        // Every case registers text key 1, so the programs that use the wide comment code find its
        // text.
        const tProgram p = Program(c.codes, {{1, "abcdefghij"}});
        const tGridLayout g(p, {Measure});
        EXPECT_EQ(g.DropAt(c.line, c.x, c.carried), c.expected) << c.name;
    }
}

// Scrolling derives a tScrolling from the line count and widest line of a layout and a view size
// in lines and columns. The tables fix every field for views smaller than, close to and larger
// than the 10 by 13 content.
TEST(GridLayout, ScrollingLimitsFollowTheLinesAndTheWidestLine)
{
    // Ten lines, the first twelve items and a line end wide.
    std::vector<tElementCode> codes(12, A);
    codes.push_back(E);
    // Nine more lines of B and a line end bring the line count to ten.
    for (int n = 0; n < 9; ++n) {
        codes.push_back(B);
        codes.push_back(E);
    }
    const tProgram p = Program(codes);
    const tGridLayout g(p, {Measure});
    ASSERT_EQ(g.LineCount(), 10);
    ASSERT_EQ(g.WidestLine(), 13);
    struct tCase {
        int lines, columns;
        tScrolling expected;
    };
    const std::vector<tCase> cases = {
        {5, 8, {9, 7, 9, 8, 3, 6, true}},
        {2, 2, {10, 13, 12, 14, 1, 1, true}},
        {1, 0, {10, 13, 12, 14, 1, 1, true}},
        {30, 20, {0, 0, 0, 0, 28, 18, false}},
        {3, 14, {10, 1, 11, 2, 1, 12, true}},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(Scrolling(g, c.lines, c.columns), c.expected) << c.lines << "x" << c.columns;
    const tProgram empty;
    // An empty program still yields limits, based on its two-cell widest line.
    EXPECT_EQ(Scrolling(tGridLayout(empty, {Measure}), 2, 2), (tScrolling{0, 2, 2, 3, 1, 1, true}));
    // VisibleCells turns a pixel extent into a cell count; a zero-pixel view still gives two
    // cells.
    EXPECT_EQ(VisibleCells(0, CellHeight), 2);
    EXPECT_EQ(VisibleCells(100, CellHeight), 4);
    EXPECT_EQ(VisibleCells(585, CellWidth), 16);
}

// IndexNearY gives the first element of the line nearest a y offset from a top line, switching
// between y = 14 and 15, half-way down a row. A y far below the content gives the element count,
// 6.
TEST(GridLayout, LinesNearAPointAndSelectionAnchors)
{
    const tProgram p = Program({A, 300001, B, E, C, E}, {{1, "abcdefghij"}});
    const tGridLayout g(p, {Measure});
    EXPECT_EQ(g.IndexNearY(0, 0), 0);
    EXPECT_EQ(g.IndexNearY(14, 0), 0);
    EXPECT_EQ(g.IndexNearY(15, 0), 4);
    EXPECT_EQ(g.IndexNearY(0, 1), 4);
    EXPECT_EQ(g.IndexNearY(20 * CellHeight, 0), 6);

    struct tCase {
        int line, x;
        bool rows;
        int anchor;
    };
    // SelectionAnchor applies the half-cell rule of DropAt. Past the end of a line it anchors at
    // that line's end, 6 for the last line. With rows set it anchors at the line's first element,
    // and below the last line it gives the count.
    const std::vector<tCase> cases = {
        {0, 5, false, 0},
        {0, 19, false, 0},
        {0, 20, false, 1},
        {0, 39 + 25, false, 1},       // right half of a wide cell's first column
        {0, 3 * 39 + 25, false, 2},   // right half of its last column
        {0, 5 * 39 + 25, false, 4},
        {0, 100, true, 0},
        {1, 0, false, 4},
        {1, 5 * 39, false, 6},        // past the end: the line's end
        {1, 5 * 39, true, 4},
        {9, 0, false, 6},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(g.SelectionAnchor(c.line, c.x, c.rows), c.anchor) << c.line << "," << c.x;
}
