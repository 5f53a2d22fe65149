/*
 * Exercises tProgramEdit on small element programs: inserting and deleting with the block kept in
 * step, shifting lines in and out, moving and copying blocks and elements, dropping new elements
 * with automatic indentation, and selecting by indentation. Near the 32000-element capacity each
 * operation must refuse as a whole, leaving bytes, texts and the undo kept so far as they were.
 * Comment and literal elements refer to entries in the program's text table, and copies of them
 * get entries of their own.
 */
#include "editor/block_ops.h"

#include "formats/program_file.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

// Short names keep expected programs readable as brief lists.
constexpr tElementCode A = 1, B = 2, C = 3, D = 4, F = 5;  // items of bank 0
// E is the line end, S the empty element counted as indentation, and H the helper definition
// header.
constexpr tElementCode E = ElLineEnd, S = ElEmpty, H = ElHelperDefinition;
constexpr tElementCode BB = ElBlockBegin, BE = ElBlockEnd;

// Builds a program from codes and registers each (key, text) pair in its text table, which comment
// and literal elements refer to.
tProgram Program(std::vector<tElementCode> codes, std::vector<std::pair<int, QByteArray>> texts = {})
{
    tProgram p;
    p.SetElements(std::move(codes));
    for (const auto& [key, text] : texts)
        p.Texts().AddText(key, text);
    return p;
}

// Copies the element codes out so they can be compared with an expected vector.
std::vector<tElementCode> Codes(const tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

// The encoded file form gives one value to compare before and after an operation; the program is
// taken by value, so encoding cannot disturb the caller's copy.
QByteArray Bytes(tProgram p)
{
    return formats::EncodeProgram(p);
}

// A program of exactly `count` elements: lines of A B C and a line end.
tProgram Full(int count)
{
    std::vector<tElementCode> codes;
    for (int i = 0; i < count; ++i)
        codes.push_back(i % 4 == 3 ? E : A + i % 4);
    return Program(codes);
}

}  // namespace

TEST(BlockOps, InsertingMovesTheBlockAndRefusesPastCapacity)
{
    // The insert buffer's rule, position by position.
    const std::vector<std::pair<int, tBlock>> table = {{0, {4, 6}}, {1, {4, 6}}, {2, {4, 6}}, {3, {2, 6}}, {4, {2, 6}}, {9, {2, 6}}};
    // Against block (2, 4), inserting two elements at or before its start (0 to 2) shifts it to
    // (4, 6). Inserting inside it or at its end (3, 4) grows it to (2, 6), and position 9, past
    // the four elements, gives the same as the end.
    for (const auto& [position, block] : table) {
        tProgram p = Program({A, B, C, D});
        tProgramEdit edit(p);
        edit.SetBlock(2, 4);
        const std::vector<tElementCode> two = {F, F};
        EXPECT_EQ(edit.InsertElements(position, two), 2);
        EXPECT_EQ(edit.Block(), block) << position;
        EXPECT_TRUE(edit.Modified());
    }
    // Full(31999) leaves room for one element, so two are refused as a whole: 0 is returned, the
    // bytes are unchanged and the program is not marked modified.
    tProgram full = Full(31999);
    const QByteArray before = Bytes(full);
    tProgramEdit edit(full);
    const std::vector<tElementCode> two = {F, F};
    EXPECT_EQ(edit.InsertElements(0, two), 0);
    EXPECT_EQ(Bytes(full), before);
    EXPECT_FALSE(edit.Modified());
}

TEST(BlockOps, DeletingClampsAndNeverMovesTheBlockBelowThePosition)
{
    struct tCase {
        int position, count;
        std::vector<tElementCode> left;
        tBlock block;
    };
    // Against block (2, 4) in A B C D F: deleting B pulls both ends back to (1, 3), and a count of
    // 99 stops at the end. A negative position starts at 0 and still removes one element, while a
    // position past the end or a zero count removes nothing.
    const std::vector<tCase> cases = {
        {1, 1, {A, C, D, F}, {1, 3}},
        {2, 2, {A, B, F}, {2, 2}},
        {0, 99, {}, {0, 0}},
        {-3, 1, {B, C, D, F}, {1, 3}},
        {9, 1, {A, B, C, D}, {2, 4}},
        {3, 0, {A, B, C, D, F}, {2, 4}},
    };
    for (const tCase& c : cases) {
        tProgram p = Program({A, B, C, D, F});
        tProgramEdit edit(p);
        edit.SetBlock(2, 4);
        edit.DeleteElements(c.position, c.count, false);
        EXPECT_EQ(Codes(p), c.left) << c.position << "+" << c.count;
        EXPECT_EQ(edit.Block().IsEmpty(), c.block.IsEmpty()) << c.position << "+" << c.count;
        if (!c.block.IsEmpty()) {
            EXPECT_EQ(edit.Block(), c.block) << c.position << "+" << c.count;
        }
    }
}

TEST(BlockOps, ShiftingLinesIndentsEveryLineButHelperHeadersAndKeepsTheBlockWhole)
{
    struct tCase {
        const char* name;
        std::vector<tElementCode> codes;
        int amount;
        bool changed;
        std::vector<tElementCode> after;
    };
    // Each case shifts every line of the program. A negative amount removes only as many leading S
    // cells as every line has, so with 2, 3 and 0 cells nothing goes and false is returned. A line
    // made only of S cells keeps one.
    const std::vector<tCase> cases = {
        {"indent", {A, E, B, E}, 1, true, {S, A, E, S, B, E}},
        {"indent by two", {A, E, B}, 2, true, {S, S, A, E, S, S, B}},
        {"helper headers stay", {A, E, H, B, E, C}, 1, true, {S, A, E, H, B, E, S, C}},
        {"outdent takes what every line has", {S, S, A, E, S, S, S, B, E}, -2, true, {A, E, S, B, E}},
        {"outdent by the smallest indentation", {S, S, A, E, S, B, E}, -2, true, {S, A, E, B, E}},
        {"2, 3 and 0 leading cells: Shift+F8 removes none", {S, S, A, E, S, S, S, B, E, C, E}, -1, false, {S, S, A, E, S, S, S, B, E, C, E}},
        {"a line of empty elements keeps one", {S, S, E, S, S}, -2, true, {S, E, S}},
    };
    for (const tCase& c : cases) {
        tProgram p = Program(c.codes);
        tProgramEdit edit(p);
        edit.SelectAll();
        EXPECT_EQ(edit.ShiftLines(0, p.Count() - 1, c.amount, true), c.changed) << c.name;
        EXPECT_EQ(Codes(p), c.after) << c.name;
        // The block still spans the whole program after it has grown or shrunk.
        EXPECT_EQ(edit.Block(), (tBlock{0, p.Count()})) << c.name;
        // A change is recorded as one undo step; a shift that changes nothing records none.
        EXPECT_EQ(edit.Undo().Count(), c.changed ? 1 : 0) << c.name;
    }
}

TEST(BlockOps, ShiftingOnlyTheLinesThatBeginInTheRange)
{
    tProgram p = Program({A, E, B, C, E, D, E, F});
    tProgramEdit edit(p);
    edit.SetBlock(2, 7);
    ASSERT_TRUE(edit.BlockIsWholeLines());
    // Only the lines starting at 2 and 5 lie in the range, and each gets one S, so block (2, 7)
    // grows by two to (2, 9) and still starts and ends on line boundaries.
    EXPECT_TRUE(edit.ShiftLines(2, 6, 1, false));
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{A, E, S, B, C, E, S, D, E, F}));
    EXPECT_EQ(edit.Block(), (tBlock{2, 9}));
    EXPECT_TRUE(edit.BlockIsWholeLines());
}

TEST(BlockOps, RefusedOperationsAtCapacityLoseNothing)
{
    struct tCase {
        const char* name;
        int count;
        std::function<bool(tProgramEdit&)> run;
    };
    // Each count leaves just too little room. Four lines (elements 0 to 15) of 31997 need four S
    // cells where three fit, and a 4-element block copied into 31997 makes 32001. A move or drop
    // onto a new line needs one more line end than the room left.
    const std::vector<tCase> cases = {
        {"indent of four lines with room for three", 31997,
         [](tProgramEdit& e) { return e.ShiftLines(0, 15, 1, true); }},
        {"moving a block to a new line at 32000", 32000,
         [](tProgramEdit& e) { e.SetBlock(0, 4); return e.MoveBlock(8, true); }},
        {"moving an element to a new line at 32000", 32000,
         [](tProgramEdit& e) { return e.MoveElement(0, 8, true); }},
        {"copying a block one too many", 31997,
         [](tProgramEdit& e) { e.SetBlock(0, 4); return e.CopyBlock(8, false); }},
        {"copying an element at 32000", 32000,
         [](tProgramEdit& e) { return e.CopyElement(0, 8, false); }},
        {"dropping two new elements with room for one", 31999,
         [](tProgramEdit& e) { return e.DropNew(4, false, {A, B}) >= 0; }},
        {"dropping at 32000 after a line end", 31999,
         [](tProgramEdit& e) { return e.DropNew(4, true, {A}) >= 0; }},
        {"pasting over a smaller block", 31999,
         [](tProgramEdit& e) { e.SetBlock(0, 1); return e.PasteCodes(0, false, true, {A, B, C}, nullptr); }},
    };
    for (const tCase& c : cases) {
        tProgram p = Full(c.count);
        tProgramEdit edit(p);
        // An earlier operation whose undo must survive the refusal.
        edit.SetBlock(0, 3);
        ASSERT_TRUE(edit.DeleteBlock()) << c.name;
        const std::vector<tElementCode> abc = {A, B, C};
        // Deleting three and inserting three brings the count back to its start value, so each
        // case meets the same capacity, and the block undo holds the three removed elements.
        ASSERT_EQ(edit.InsertElements(0, abc), 3) << c.name;
        const QByteArray before = Bytes(p);
        const int texts = p.Texts().Count();
        EXPECT_FALSE(c.run(edit)) << c.name;
        EXPECT_EQ(Bytes(p), before) << c.name;
        EXPECT_EQ(p.Texts().Count(), texts) << c.name;
        // The refused operation must not replace the block undo left by the earlier deletion.
        EXPECT_EQ(edit.BlockUndo().RemovedCount(), 3) << c.name;
    }
}

TEST(BlockOps, MovingABlockInsideItselfIsRefusedAndAtItsEdgesChangesNothing)
{
    tProgram p = Program({A, B, C, D, F});
    tProgramEdit edit(p);
    edit.SetBlock(1, 4);
    // A target strictly inside (1, 4) is refused; targets 1 and 4 at its edges report success but
    // change nothing and record no undo.
    EXPECT_FALSE(edit.MoveBlock(2, false));
    EXPECT_TRUE(edit.MoveBlock(1, false));
    EXPECT_TRUE(edit.MoveBlock(4, false));
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{A, B, C, D, F}));
    EXPECT_TRUE(edit.BlockUndo().IsEmpty());
    // Target 5, after F, takes the block out and puts it back after F, so it spans (2, 5).
    EXPECT_TRUE(edit.MoveBlock(5, false));
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{A, F, B, C, D}));
    EXPECT_EQ(edit.Block(), (tBlock{2, 5}));
    // With a new line, the block lands after an inserted line end at 0 and spans (1, 4).
    EXPECT_TRUE(edit.MoveBlock(0, true));
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{E, B, C, D, A, F}));
    EXPECT_EQ(edit.Block(), (tBlock{1, 4}));
}

TEST(BlockOps, CopiesOfCommentsAndLiteralsGetTextsOfTheirOwn)
{
    // A comment and a literal element whose texts are registered under keys 3 and 10020.
    tProgram p = Program({300003, 310020, A}, {{3, "uwaga"}, {10020, "\"tekst"}});
    tProgramEdit edit(p);
    edit.SetBlock(0, 2);
    ASSERT_TRUE(edit.CopyBlock(3, false));
    ASSERT_EQ(p.Count(), 5);
    const tElementCode comment = p.ElementAt(3), literal = p.ElementAt(4);
    EXPECT_TRUE(IsTextComment(comment));
    EXPECT_TRUE(IsLiteral(literal));
    // The copies get codes of their own, so each refers to a new entry holding an equal text.
    EXPECT_NE(comment, 300003);
    EXPECT_NE(literal, 310020);
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(comment)), "uwaga");
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(literal)), "\"tekst");
    // Changing the copy's text leaves key 3 with "uwaga", so the copy does not share the original
    // entry.
    p.Texts().FindText(TextKeyOf(comment)).text = "inna";
    EXPECT_EQ(p.Texts().TextOf(3), "uwaga");
    // Copying the copied literal again gives yet another code with the same text.
    ASSERT_TRUE(edit.CopyElement(4, 0, false));
    EXPECT_NE(p.ElementAt(0), literal);
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(p.ElementAt(0))), "\"tekst");
}

TEST(BlockOps, NewPlaceholdersGetFreshKeysAndPairsSplit)
{
    tProgram p = Program({A});
    tProgramEdit edit(p);
    const std::vector<QByteArray> texts = {"", "notatka"};
    // On success DropNew gives a non-negative result, here the drop position 1; texts supplies one
    // entry per dropped element.
    ASSERT_EQ(edit.DropNew(1, false, {ElLiteralPlaceholder, ElTextCommentElement}, &texts), 1);
    EXPECT_TRUE(IsLiteral(p.ElementAt(1)));
    EXPECT_TRUE(IsTextComment(p.ElementAt(2)));
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(p.ElementAt(2))), "notatka");
    // PairOf splits a paired element into its opening and closing marks; ElBlockBegin, itself an
    // opening mark, has no pair.
    ASSERT_TRUE(PairOf(200211).has_value());
    EXPECT_EQ(PairOf(200211)->open, ElBlockBegin);
    EXPECT_EQ(PairOf(200211)->close, ElBlockEnd);
    EXPECT_EQ(PairOf(200266)->close, ElIndexClose);
    EXPECT_FALSE(PairOf(ElBlockBegin).has_value());
}

TEST(BlockOps, MovingALineSplitLeavesItsContinuationAsEmptyComments)
{
    tProgram p = Program({A, ElLineSplit, S, S, B, E, C});
    const QByteArray before = Bytes(p);
    tProgramEdit edit(p);
    edit.SetAutoIndent(false);
    // With auto indent off no cells are added; moving the line split to the end turns the two S
    // cells that followed it into two empty text comments with distinct codes, and the count stays
    // 7.
    ASSERT_TRUE(edit.MoveElement(1, 7, false));
    ASSERT_EQ(p.Count(), 7);
    EXPECT_EQ(p.ElementAt(0), A);
    EXPECT_TRUE(IsTextComment(p.ElementAt(1)) && IsTextComment(p.ElementAt(2)));
    EXPECT_NE(p.ElementAt(1), p.ElementAt(2));
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(p.ElementAt(1))), "");
    EXPECT_EQ((std::vector<tElementCode>{p.ElementAt(3), p.ElementAt(4), p.ElementAt(5), p.ElementAt(6)}),
              (std::vector<tElementCode>{B, E, C, ElLineSplit}));
    // One undo brings back exactly the encoded program from before the move.
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(Bytes(p), before);
}

TEST(BlockOps, AutoIndentFollowsTheLineBefore)
{
    struct tCase {
        const char* name;
        std::vector<tElementCode> codes;
        int target;
        bool lineEnd;
        std::vector<tElementCode> dropped;
        std::vector<tElementCode> after;
    };
    // A new line gets one S more than the line before when that line opens a mark, one less after
    // a closing mark, and the same otherwise; leading literal placeholders count as indentation. A
    // drop inside a line adds nothing, and a helper header gets no indentation.
    const std::vector<tCase> cases = {
        {"after an opening mark one deeper", {S, BB, E}, 2, true, {A}, {S, BB, E, S, S, A, E}},
        {"after a closing mark one less", {S, S, BE, E}, 3, true, {A}, {S, S, BE, E, S, A, E}},
        {"as deep as an indented line", {S, A, E}, 2, true, {B}, {S, A, E, S, B, E}},
        {"whole lines dropped at a line start", {S, A, E, C}, 3, false, {B, E}, {S, A, E, S, B, E, C}},
        {"a line end alone indents the line after it", {S, A, B, E}, 2, false, {E}, {S, A, E, S, B, E}},
        {"empty literals count as indentation", {ElLiteralPlaceholder, S, A, E}, 3, true, {B}, {ElLiteralPlaceholder, S, A, E, S, S, B, E}},
        {"nothing inside a line", {S, A, B, E}, 2, false, {C}, {S, A, C, B, E}},
        {"a helper header is never indented", {S, A, E}, 3, false, {H, C, E}, {S, A, E, H, C, E}},
    };
    for (const tCase& c : cases) {
        tProgram p = Program(c.codes);
        tProgramEdit edit(p);
        // With lineEnd true a line end goes in first at the target, so the dropped elements start
        // a new line; for example, {S, BB, E} at 2 becomes S BB, E, two S, A, and the old E.
        ASSERT_GE(edit.DropNew(c.target, c.lineEnd, c.dropped), 0) << c.name;
        EXPECT_EQ(Codes(p), c.after) << c.name;
    }
}

TEST(BlockOps, DoubleClicksGrowTheIndentationStructure)
{
    // Lines: 0 "A" / 1 " B" / 2 "  C" / 3 " D" / 4 "F"
    tProgram p = Program({A, E, S, B, E, S, S, C, E, S, D, E, F, E});
    tProgramEdit edit(p);
    const int b = 3;
    // Each call made with the previous result as the block grows it one step: the line with its
    // deeper body, then its whole run of equal indentation, then the line heading that run.
    const tBlock body = edit.IndentationStructure(b);
    EXPECT_EQ(body, (tBlock{2, 9}));  // line 1 with its body
    edit.SetBlock(body.start, body.end);
    const tBlock level = edit.IndentationStructure(b);
    EXPECT_EQ(level, (tBlock{2, 12}));  // lines 1..3
    edit.SetBlock(level.start, level.end);
    EXPECT_EQ(edit.IndentationStructure(b), (tBlock{0, 12}));  // with the heading line 0
    // A line without a deeper body selects its level at once.
    edit.ClearBlock();
    EXPECT_EQ(edit.IndentationStructure(10), (tBlock{2, 12}));
    EXPECT_EQ(edit.LineBlockAt(7), (tBlock{5, 9}));
}

TEST(BlockOps, DeletingABlockAboveTheViewBringsTheViewToTheBlocksLine)
{
    // Lines: "A" / "B C" / "D" / "F"; the view starts at "F".
    tProgram p = Program({A, E, B, C, E, D, E, F});
    tProgramEdit edit(p);
    edit.SetFirstShown(7);
    edit.SetBlock(3, 7);
    ASSERT_TRUE(edit.DeleteBlock());
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{A, E, B, F}));
    // The view had started at F, after the deleted block, and moves to 2, the start of the line
    // where the block began.
    EXPECT_EQ(edit.FirstShown(), 2);
    EXPECT_TRUE(edit.Block().IsEmpty());
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(edit.FirstShown(), 7);
    // A view above the block stays where it is.
    edit.SetFirstShown(0);
    edit.SetBlock(3, 7);
    ASSERT_TRUE(edit.DeleteBlock());
    EXPECT_EQ(edit.FirstShown(), 0);
}
