/*
 * Checks that each edit made through tProgramEdit comes back to the exact encoded program after
 * one UndoCommand, together with the block and the modified flag it had. Three kinds of record
 * show up: the block record behind BlockUndo(), the stack behind Undo() that holds indentation
 * shifts and replace runs, and the record RetypeText leaves. The tests fix which record
 * UndoCommand takes first and which older records it discards. They also check that a record no
 * longer matching the program is dropped without touching anything. A seeded random run repeats
 * the round trip over generated programs.
 */
#include "editor/undo.h"

#include "editor/block_ops.h"
#include "formats/program_file.h"

#include <functional>
#include <random>
#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

constexpr tElementCode A = 1, B = 2, C = 3, D = 4;  // items of bank 0
constexpr tElementCode E = ElLineEnd, S = ElEmpty, BB = ElBlockBegin;

// Takes the program by value and encodes it; the tests compare these encodings rather than element
// lists, so everything the file encoding carries counts, not only the elements.
QByteArray Bytes(tProgram p)
{
    return formats::EncodeProgram(p);
}

// Three lines with comments and literals, a helper, and a constant.
tProgram Sample()
{
    tProgram p;
    // Seventeen elements, indices 0 to 16: line ends at 2, 6, 11 and 15, the helper definition at
    // 12 and a final A with no line end. The cases pick blocks and targets by these indices; for
    // example, SetBlock(12, 17) takes everything from the helper to the end.
    p.SetElements({A, 300001, E, S, 310005, B, E, S, S, C, 310006, E, ElHelperDefinition, 202001, D, E, A});
    // Texts and a tagged symbol are added so that the sample carries more than bare elements for
    // the encoding to compare.
    p.Texts().AddText(1, "pierwszy");
    p.Texts().AddText(10005, "\"napis");
    p.Texts().AddText(10006, "012");
    p.Symbols().SetSymbol(202001, "dziesięć=10", 1);
    return p;
}

}  // namespace

TEST(Undo, EveryBlockOperationIsUndoneToTheSameBytes)
{
    struct tCase {
        const char* name;
        std::function<bool(tProgramEdit&)> run;
    };
    // Each case returns whether its operation reported success. DropNew counts as done when it
    // returns an index of 0 or more. Targets include 0, the end (17) and positions inside the
    // selected block.
    const std::vector<tCase> cases = {
        {"move a block after itself", [](tProgramEdit& e) { e.SetBlock(1, 5); return e.MoveBlock(11, false); }},
        {"move a block after itself onto a new line", [](tProgramEdit& e) { e.SetBlock(1, 5); return e.MoveBlock(11, true); }},
        {"move a block that ends the program before its start",
         [](tProgramEdit& e) { e.SetBlock(12, 17); return e.MoveBlock(0, false); }},
        {"move a block to the end", [](tProgramEdit& e) { e.SetBlock(0, 3); return e.MoveBlock(17, true); }},
        {"move one text element", [](tProgramEdit& e) { return e.MoveElement(10, 1, false); }},
        {"move one element onto a new line", [](tProgramEdit& e) { return e.MoveElement(0, 6, true); }},
        {"copy a block with texts", [](tProgramEdit& e) { e.SetBlock(3, 11); return e.CopyBlock(0, false); }},
        {"copy a block onto a new line", [](tProgramEdit& e) { e.SetBlock(3, 7); return e.CopyBlock(16, true); }},
        {"copy one literal", [](tProgramEdit& e) { return e.CopyElement(4, 12, false); }},
        {"delete a block", [](tProgramEdit& e) { e.SetBlock(2, 12); return e.DeleteBlock(); }},
        {"delete everything", [](tProgramEdit& e) { e.SelectAll(); return e.DeleteBlock(); }},
        {"delete one element", [](tProgramEdit& e) { return e.DeleteElement(1); }},
        {"drop new elements", [](tProgramEdit& e) { return e.DropNew(5, true, {ElTextCommentElement, D}) >= 0; }},
        {"paste over the block",
         [](tProgramEdit& e) { e.SetBlock(3, 7); return e.PasteCodes(0, false, true, {A, B}, nullptr); }},
        {"indent the block's lines", [](tProgramEdit& e) { return e.ShiftLines(3, 11, 2, true); }},
        {"outdent the block's lines", [](tProgramEdit& e) { return e.ShiftLines(3, 11, -1, true); }},
        {"delete elements on the user's behalf", [](tProgramEdit& e) { e.DeleteElements(2, 6, true); return true; }},
    };
    for (const tCase& c : cases) {
        // A fresh sample for each case, so no case sees another's records.
        tProgram p = Sample();
        const QByteArray before = Bytes(p);
        tProgramEdit edit(p);
        // Auto-indent can add a record of its own (see the drop test below), so it is off here to
        // leave exactly one record per operation.
        edit.SetAutoIndent(false);
        ASSERT_TRUE(c.run(edit)) << c.name;
        EXPECT_NE(Bytes(p), before) << c.name;
        EXPECT_TRUE(UndoCommand(edit)) << c.name;
        EXPECT_EQ(Bytes(p), before) << c.name;
        // The second undo must fail and leave the bytes alone: a record is used once.
        EXPECT_FALSE(UndoCommand(edit)) << c.name << ": undo is used up";
        EXPECT_EQ(Bytes(p), before) << c.name;
    }
}

TEST(Undo, DeletedElementsComeBackWithTheBlockTheyHad)
{
    tProgram p = Sample();
    tProgramEdit edit(p);
    edit.SetBlock(4, 9);
    // Deleting indices 3, 4 and 5 pulls the block's start 4 back to 3 and its end 9 back to 6.
    edit.DeleteElements(3, 3, true);
    EXPECT_EQ(edit.Block(), (tBlock{3, 6}));
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(edit.Block(), (tBlock{4, 9}));
}

TEST(Undo, TheModifiedFlagIsTheOneTheRecordSaw)
{
    tProgram p = Sample();
    tProgramEdit edit(p);
    // Nothing recorded: nothing changes, the flag included.
    EXPECT_FALSE(UndoCommand(edit));
    EXPECT_FALSE(edit.Modified());
    // F8 right after saving, undone: not modified.
    edit.SetBlock(3, 12);
    // The sample starts unmodified, so the indentation record captures false and its undo restores
    // exactly that.
    ASSERT_TRUE(edit.ShiftLines(3, 11, 1, true));
    EXPECT_TRUE(edit.Modified());
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_FALSE(edit.Modified());
    // A block operation's undo leaves the program modified.
    ASSERT_TRUE(edit.DeleteElement(0));
    // Clearing the flag as a save would; undoing the block operation still marks the program
    // modified.
    edit.SetModified(false);
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_TRUE(edit.Modified());
}

TEST(Undo, IndentationShiftsAreUndoneLineByLine)
{
    tProgram p;
    p.SetElements({S, S, A, E, S, S, B, E, S, S, S, C, E});
    const QByteArray before = Bytes(p);
    tProgramEdit edit(p);
    edit.SelectAll();
    // Taking two leading S from each line removes 2 + 2 + 2 = 6 of 13 elements, leaving 7; the
    // third line keeps one of its three.
    ASSERT_TRUE(edit.ShiftLines(0, 12, -2, true));
    EXPECT_EQ(p.Count(), 7);
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(Bytes(p), before);
    // After undo the block spans the whole restored program, as SelectAll had set it over 13
    // elements.
    EXPECT_EQ(edit.Block(), (tBlock{0, 13}));
}

TEST(Undo, AfterAnAutoIndentedDropTheFirstUndoTakesTheIndentAndTheDropStays)
{
    tProgram p;
    p.SetElements({BB, E, S, A, E});
    tProgramEdit edit(p);
    // Dropped past the end of the indented line: before its line end, on a new line.
    ASSERT_GE(edit.DropNew(4, true, {B}), 0);
    EXPECT_EQ(std::vector<tElementCode>(p.Elements().begin(), p.Elements().end()),
              (std::vector<tElementCode>{BB, E, S, A, E, S, B, E}));
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(std::vector<tElementCode>(p.Elements().begin(), p.Elements().end()),
              (std::vector<tElementCode>{BB, E, S, A, E, B, E}));
    // After the indent is taken back, the drop itself has no record left to undo.
    EXPECT_FALSE(UndoCommand(edit));
    EXPECT_EQ(p.Count(), 7);
}

TEST(Undo, RecordsThatNoLongerMatchTheProgramAreDropped)
{
    // A literal dropped for the inline editor, removed again by Esc: the drop's record
    // no longer matches and must not remove anything else.
    {
        tProgram p = Sample();
        tProgramEdit edit(p);
        const int at = edit.DropNew(3, false, {ElLiteralPlaceholder});
        ASSERT_EQ(at, 3);
        // Removed straight through the program, so no record sees it.
        p.DeleteElements(at, 1);
        const QByteArray before = Bytes(p);
        EXPECT_FALSE(UndoCommand(edit));
        EXPECT_EQ(Bytes(p), before);
        // The mismatched record is discarded, not kept for later.
        EXPECT_TRUE(edit.BlockUndo().IsEmpty());
    }
    // An indentation record after an edit nobody recorded.
    {
        tProgram p = Sample();
        tProgramEdit edit(p);
        ASSERT_TRUE(edit.ShiftLines(0, 16, 1, true));
        // An unrecorded change to element 0 makes the indentation record stale; undo refuses and
        // empties the stack.
        p.SetElementAt(0, D);
        const QByteArray before = Bytes(p);
        EXPECT_FALSE(UndoCommand(edit));
        EXPECT_EQ(Bytes(p), before);
        EXPECT_FALSE(edit.Undo().CanUndo());
    }
    // A deletion record when the program was replaced meanwhile.
    {
        tProgram p = Sample();
        tProgramEdit edit(p);
        edit.DeleteElements(0, 16, true);
        // The whole program is replaced, so the deletion record cannot be applied.
        p.SetElements({A, B});
        EXPECT_FALSE(UndoCommand(edit));
        EXPECT_EQ(p.Count(), 2);
    }
}

TEST(Undo, AReplaceRunIsUndoneLatestFirst)
{
    // Five occurrences of "A B" replaced by "C" (shorter), each record keeping what it took.
    tProgram p;
    // Thirteen elements with five "A B" pairs; each pair becomes one C, shrinking the program by
    // one per replacement.
    p.SetElements({A, B, E, A, B, D, A, B, E, A, B, A, B});
    const QByteArray before = Bytes(p);
    tProgramEdit edit(p);
    // Opens the replace record that the following AddReplacement calls fill.
    edit.Undo().PushReplace(p, false);
    // The count is read anew on each pass, because every replacement shortens the program.
    for (int pos = 0; pos + 1 < p.Count();) {
        if (p.ElementAt(pos) == A && p.ElementAt(pos + 1) == B) {
            const std::vector<tElementCode> removed = {A, B};
            p.DeleteElements(pos, 2);
            const std::vector<tElementCode> c = {C};
            p.InsertElements(pos, c);
            // Records the position after the earlier replacements shrank the program. The second
            // pair, originally at 3, is recorded at 2, so only undoing newest first keeps each
            // recorded position valid.
            edit.Undo().AddReplacement(p, pos, removed, 1);
            // Skips the inserted C so it is never matched again.
            pos += 1;
        } else {
            ++pos;
        }
    }
    ASSERT_EQ(edit.Undo().Newest().replacements.size(), 5u);
    EXPECT_EQ(std::vector<tElementCode>(p.Elements().begin(), p.Elements().end()),
              (std::vector<tElementCode>{C, E, C, D, C, E, C, C}));
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(Bytes(p), before);
}

TEST(Undo, TheStackComesBeforeTheBlockRecordAndDiscardsIt)
{
    tProgram p = Sample();
    const QByteArray start = Bytes(p);
    tProgramEdit edit(p);
    // DeleteElement leaves a block record; DeleteElements on the user's behalf then leaves the
    // newer stack record.
    ASSERT_TRUE(edit.DeleteElement(0));
    edit.DeleteElements(0, 1, true);
    const QByteArray afterBlockOp = [&] {
        tProgram copy = p;
        copy.InsertElements(0, std::vector<tElementCode>{300001});
        return Bytes(copy);
    }();
    // Undo takes the stack record first, putting 300001 back at 0. The older block record is
    // discarded, so A never returns.
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(Bytes(p), afterBlockOp);
    EXPECT_TRUE(edit.BlockUndo().IsEmpty());
    EXPECT_FALSE(UndoCommand(edit));
    EXPECT_NE(Bytes(p), start);
}

TEST(Undo, RetypedTextIsUndoneAfterAnyOlderChangeAndOnlyWhileItStillStands)
{
    tProgram p = Sample();
    tProgramEdit edit(p);
    // An older indentation and block operation are replaced by the text record, so the
    // newest change is the one undo takes back.
    ASSERT_TRUE(edit.ShiftLines(0, 0, 1, true));
    // An indentation record and a block record exist before the retype.
    ASSERT_TRUE(edit.DeleteElement(0));
    const QByteArray before = Bytes(p);
    ASSERT_TRUE(edit.RetypeText(1, "drugi"));
    // Retyping the text discards both older records.
    EXPECT_FALSE(edit.Undo().CanUndo());
    EXPECT_TRUE(edit.BlockUndo().IsEmpty());
    // UndoCommand still takes the text back, restoring the program as it stood after the deletion.
    ASSERT_TRUE(UndoCommand(edit));
    EXPECT_EQ(p.Texts().TextOf(1), QByteArray("pierwszy"));
    EXPECT_EQ(Bytes(p), before);
    EXPECT_FALSE(UndoCommand(edit));  // used up

    // The same text is no change; a text changed again behind the record is left alone.
    EXPECT_FALSE(edit.RetypeText(1, "pierwszy"));
    ASSERT_TRUE(edit.RetypeText(10005, "\"inny"));
    // Changing the text behind the record makes the record stale, so undo refuses and keeps
    // "trzeci".
    p.Texts().FindText(10005).text = "\"trzeci";
    EXPECT_FALSE(UndoCommand(edit));
    EXPECT_EQ(p.Texts().TextOf(10005), QByteArray("\"trzeci"));
}

TEST(Undo, RandomOperationsOnRandomProgramsAreUndoneExactly)
{
    // A fixed seed makes every round repeatable; the trace names the round and the operation.
    std::mt19937 random(20261212);
    // Returns 0 to n−1; max(n, 1) avoids a modulo by zero when an empty program gives n = 0.
    const auto pick = [&](int n) { return int(random() % unsigned(std::max(n, 1))); };
    const std::vector<tElementCode> palette = {A, B, C, E, E, S, S, BB, ElBlockEnd, ElLineSplit,
                                               ElHelperDefinition, 300001, 310005, 202001};
    for (int round = 0; round < 400; ++round) {
        tProgram p;
        std::vector<tElementCode> codes;
        const int n = pick(30);
        for (int i = 0; i < n; ++i)
            codes.push_back(palette[size_t(pick(int(palette.size())))]);
        p.SetElements(codes);
        p.Texts().AddText(1, "k");
        p.Texts().AddText(10005, "\"l");
        const QByteArray before = Bytes(p);
        tProgramEdit edit(p);
        edit.SetAutoIndent(false);
        const int count = p.Count();
        // Start and end are drawn independently, so blocks may be empty or reversed.
        edit.SetBlock(pick(count + 1), pick(count + 1));
        // Targets run from −1 to count + 1 to reach positions just outside the program.
        const int target = pick(count + 3) - 1;
        const bool lineEnd = pick(2);
        bool done = false;
        const int op = pick(9);
        SCOPED_TRACE(testing::Message() << "round " << round << " operation " << op);
        switch (op) {
        case 0: done = edit.MoveBlock(target, lineEnd); break;
        case 1: done = edit.CopyBlock(target, lineEnd); break;
        case 2: done = edit.DeleteBlock(); break;
        case 3: done = edit.MoveElement(pick(count + 1), target, lineEnd); break;
        case 4: done = edit.CopyElement(pick(count), target, lineEnd); break;
        case 5: done = edit.DropNew(target, lineEnd, {ElLiteralPlaceholder, A}) >= 0; break;
        case 6: done = edit.ShiftLines(pick(count), pick(count + 2), pick(5) - 2, true); break;
        case 7: done = edit.PasteCodes(target, lineEnd, pick(2), {B, 300001}, nullptr); break;
        case 8: edit.DeleteElements(pick(count + 2) - 1, pick(4), true); done = true; break;
        }
        // Whatever the operation does, the program stays within capacity and the block stays
        // within the program.
        ASSERT_LE(p.Count(), ProgramCapacity);
        ASSERT_GE(edit.Block().start, 0);
        ASSERT_LE(edit.Block().end, p.Count());
        // A refused operation or one that left the bytes equal has nothing to undo; any other must
        // come back exactly with one undo.
        if (!done || Bytes(p) == before)
            continue;
        EXPECT_TRUE(UndoCommand(edit));
        ASSERT_EQ(Bytes(p), before);
    }
}
