/*
 * Tests searching a program for a sequence of elements or for text, and the find-and-replace state
 * built on that search. SearchSequence and SearchText return an index or -1. tFindReplace keeps a
 * find pattern, a replacement, a direction and a start choice, selects each occurrence it finds as
 * the edit's block, and records each replacement run as one undo step. tSequence holds up to fifty
 * elements with their own texts, and tStripSearch builds a pattern one element at a time. A
 * replacement that would pass ProgramCapacity is refused with the program untouched.
 */
#include "editor/find_replace.h"

#include "formats/program_file.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

constexpr tElementCode A = 1, B = 2, C = 3, D = 4;  // items of bank 0
constexpr tElementCode E = ElLineEnd;

QByteArray Bytes(tProgram p)
{
    return formats::EncodeProgram(p);
}

tProgram Of(std::vector<tElementCode> codes)
{
    tProgram p;
    p.SetElements(std::move(codes));
    return p;
}

// Clears first so a pattern can be set again. Texts, when given, go one per code in the same
// order.
void SetPattern(tSequence& s, std::vector<tElementCode> codes, std::vector<QByteArray> texts = {})
{
    s.Clear();
    s.Insert(0, codes, texts);
}

std::vector<tElementCode> Codes(const tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

}  // namespace

TEST(FindReplace, SequenceSearchRestartsOneStepAfterAFailedAttempt)
{
    struct tCase {
        const char* name;
        std::vector<tElementCode> program;
        std::vector<tElementCode> pattern;
        bool forward;
        int from;
        int expected;
    };
    // After a failed attempt the search restarts one element on. In the overlapping case, the try
    // at 0 fails at index 2, and only restarting at 1 finds the match there. Backward, a match
    // counts only if it ends at or before from: from 3 the match at 3 ends at 4, so 0 is found.
    const std::vector<tCase> cases = {
        {"first two then a different third", {A, B, D, A, B, C}, {A, B, C}, true, 0, 3},
        {"overlapping start", {A, A, A, B}, {A, A, B}, true, 0, 1},
        {"backward from the end finds the last", {A, B, E, A, B, E}, {A, B}, false, 5, 3},
        {"backward ends at or before from", {A, B, E, A, B, E}, {A, B}, false, 3, 0},
        {"forward from inside the first", {A, B, E, A, B}, {A, B}, true, 1, 3},
        {"longer than the program", {A}, {A, A}, true, 0, -1},
        {"no match", {A, B, C}, {C, A}, true, 0, -1},
    };
    for (const tCase& c : cases) {
        const tProgram p = Of(c.program);
        tSequence s;
        SetPattern(s, c.pattern);
        EXPECT_EQ(SearchSequence(p, s, c.from, c.forward), c.expected) << c.name;
    }
}

TEST(FindReplace, TextElementsMatchByTextWithinTheirFamily)
{
    // 300001 is a comment under key 1, and 310002 and 310003 are literals under 10002 and 10003.
    // The comment and the first literal share the same text, so only the element's family tells
    // them apart.
    tProgram p = Of({300001, 310002, 310003, A});
    p.Texts().AddText(1, "\"x");
    p.Texts().AddText(10002, "\"x");
    p.Texts().AddText(10003, "05");
    tSequence comment, literal, number;
    SetPattern(comment, {ElTextCommentElement}, {"\"x"});
    SetPattern(literal, {ElLiteralPlaceholder}, {"\"x"});
    // Any literal code in a pattern stands for every literal: 310777 matches 310003 on its text 05
    // alone.
    SetPattern(number, {310777}, {"05"});
    EXPECT_EQ(SearchSequence(p, comment, 0, true), 0);
    EXPECT_EQ(SearchSequence(p, literal, 0, true), 1);
    EXPECT_EQ(SearchSequence(p, number, 0, true), 2);
    // The sequence's texts are its own: the program's store is untouched by building one.
    EXPECT_FALSE(p.Texts().HasText(0));
    EXPECT_EQ(p.Texts().Count(), 3);
}

TEST(FindReplace, TextSearchIgnoresCaseOfPolishLettersAndTypeMarksAndCommands)
{
    tProgram p = Of({A, 300001, CmdStep, 310002, 310003, 310004});
    p.Texts().AddText(1, QByteArray("\xAF\xF3\xB3w idzie"));  // "Żółw idzie" in Windows-1250
    p.Texts().AddText(10002, "0123");
    p.Texts().AddText(10003, "\"kABina");
    p.Texts().AddText(10004, "\"xyz");
    const struct {
        QString text;
        std::vector<int> found;
    } cases[] = {
        {QStringLiteral("żółw"), {1}},
        {QStringLiteral("ŻÓŁW"), {1}},
        {QStringLiteral("ab"), {4}},
        {QStringLiteral("0"), {}},    // the integer's type mark is not its text
        {QStringLiteral("12"), {3}},
        {QStringLiteral("xyz"), {5}},
        {QStringLiteral("\""), {}},
    };
    // Texts are compared without their type mark, so "0" finds nothing while "12" finds 0123. The
    // command at index 2 has no text to match. Each search resumes one index after the last hit.
    for (const auto& c : cases) {
        std::vector<int> found;
        for (int i = SearchText(p, c.text, 0, true); i >= 0; i = SearchText(p, c.text, i + 1, true))
            found.push_back(i);
        EXPECT_EQ(found, c.found) << c.text.toStdString();
    }
    // Backward from 5, the nearest earlier match is the kABina literal at 4.
    EXPECT_EQ(SearchText(p, QStringLiteral("ab"), 5, false), 4);
}

TEST(FindReplace, SearchWalksOccurrencesAndAsksAtTheEnd)
{
    // Occurrences of A B start at 0, 4 and 7.
    tProgram p = Of({A, B, E, C, A, B, E, A, B});
    tProgramEdit edit(p);
    tFindReplace f;
    SetPattern(f.Find(), {A, B});

    EXPECT_EQ(f.Search(edit).start, 0);
    EXPECT_EQ(edit.Block(), (tBlock{0, 2}));
    // After the first find the start choice becomes LastOccurrence, so the next Search carries on
    // past the selected one. After EndReached, SearchFromEnd wraps to the other end.
    EXPECT_EQ(f.Start(), tStartChoice::LastOccurrence);
    EXPECT_EQ(f.Search(edit).start, 4);
    EXPECT_EQ(f.Search(edit).start, 7);
    EXPECT_EQ(f.Search(edit).kind, tFindOutcome::EndReached);
    EXPECT_EQ(f.SearchFromEnd(edit).start, 0);

    f.SetForward(false);
    f.SetStart(tStartChoice::Beginning);
    EXPECT_EQ(f.Search(edit).start, 7);  // from the end: the last one first
    EXPECT_EQ(f.Search(edit).start, 4);
    EXPECT_EQ(f.Search(edit).start, 0);
    EXPECT_EQ(f.Search(edit).kind, tFindOutcome::EndReached);
    EXPECT_EQ(f.SearchFromEnd(edit).start, 7);

    // With ThisPage, the search starts at the first shown element, 3, so the match at 0 is
    // skipped.
    edit.SetFirstShown(3);
    f.SetForward(true);
    f.SetStart(tStartChoice::ThisPage);
    EXPECT_EQ(f.Search(edit).start, 4);

    SetPattern(f.Find(), {D});
    f.SetStart(tStartChoice::Beginning);
    EXPECT_EQ(f.Search(edit).kind, tFindOutcome::NotFound);
    f.Find().Clear();
    // An empty pattern reports Nothing, not NotFound.
    EXPECT_EQ(f.Search(edit).kind, tFindOutcome::Nothing);
}

TEST(FindReplace, ReplaceRecordsOneUndoAndMovesOnPastTheReplacement)
{
    tProgram p = Of({A, B, E, A, B, E});
    tProgramEdit edit(p);
    const QByteArray before = Bytes(p);
    tFindReplace f;
    SetPattern(f.Find(), {A, B});
    // The literal's text is added to the program's store under a new key, which is why it is read
    // back through TextKeyOf.
    SetPattern(f.Replacement(), {ElLiteralPlaceholder, A, B}, {"\"nowy"});
    ASSERT_EQ(f.Search(edit).start, 0);
    bool refused = true;
    const tFindOutcome next = f.ReplaceAndSearch(edit, refused);
    EXPECT_FALSE(refused);
    // After the replace the program is lit, A, B, E, A, B, E. The search resumes past the
    // replacement, so its own A B at 1 is skipped and 4 comes next.
    EXPECT_EQ(next.start, 4);  // the replacement's own A B is passed over
    const tElementCode lit = p.ElementAt(0);
    EXPECT_TRUE(IsLiteral(lit));
    EXPECT_EQ(p.Texts().TextOf(TextKeyOf(lit)), "\"nowy");
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{lit, A, B, E, A, B, E}));
    EXPECT_EQ(edit.Undo().Count(), 1);
    EXPECT_TRUE(UndoCommand(edit));
    EXPECT_EQ(Bytes(p), before);
    EXPECT_FALSE(edit.Modified());
}

TEST(FindReplace, ReplaceAllIsOneUndoStepAndCountsEveryOccurrence)
{
    struct tCase {
        const char* name;
        std::vector<tElementCode> replacement;
        bool forward;
        tStartChoice start;
        std::vector<tElementCode> expected;
    };
    // A stands at 0, 3, 5, 7 and 9. With first shown 5, ThisPage runs from 5 to the end and wraps
    // to 0. Every case replaces all five exactly once and never an A inside an inserted
    // replacement.
    const std::vector<tElementCode> program = {A, E, B, A, E, A, C, A, E, A};
    const std::vector<tCase> cases = {
        {"empty replacement deletes", {}, true, tStartChoice::Beginning, {E, B, E, C, E}},
        {"forward, containing itself", {A, A}, true, tStartChoice::Beginning,
         {A, A, E, B, A, A, E, A, A, C, A, A, E, A, A}},
        {"backward, containing itself", {A, A}, false, tStartChoice::Beginning,
         {A, A, E, B, A, A, E, A, A, C, A, A, E, A, A}},
        {"forward from this page wraps round", {D, A}, true, tStartChoice::ThisPage,
         {D, A, E, B, D, A, E, D, A, C, D, A, E, D, A}},
        {"backward from this page wraps round", {A, D}, false, tStartChoice::ThisPage,
         {A, D, E, B, A, D, E, A, D, C, A, D, E, A, D}},
    };
    for (const tCase& c : cases) {
        tProgram p = Of(program);
        tProgramEdit edit(p);
        edit.SetFirstShown(5);
        const QByteArray before = Bytes(p);
        tFindReplace f;
        SetPattern(f.Find(), {A});
        SetPattern(f.Replacement(), c.replacement);
        f.SetForward(c.forward);
        f.SetStart(c.start);
        const tReplaceAllOutcome out = f.ReplaceAll(edit);
        EXPECT_EQ(out.count, 5) << c.name;
        EXPECT_FALSE(out.refused) << c.name;
        EXPECT_EQ(Codes(p), c.expected) << c.name;
        // ReplaceAll leaves the start choice as set, unlike Search, which moves it on.
        EXPECT_EQ(f.Start(), c.start) << c.name;
        EXPECT_EQ(edit.Undo().Count(), 1) << c.name;
        EXPECT_TRUE(UndoCommand(edit)) << c.name;
        EXPECT_EQ(Bytes(p), before) << c.name;
    }
}

TEST(FindReplace, ReplaceAllStartsAtTheOccurrenceShownAndStopsWhereItBegan)
{
    tProgram p = Of({A, B, A, B, A, B});
    tProgramEdit edit(p);
    tFindReplace f;
    SetPattern(f.Find(), {A, B});
    SetPattern(f.Replacement(), {A, B, A, B});
    ASSERT_EQ(f.Search(edit).start, 0);
    ASSERT_EQ(f.Search(edit).start, 2);
    // The selected occurrence at 2 comes first, then 4, then a wrap to 0, stopping where it began.
    // Three pairs each double, so 6 elements become 12, and the inserted copies are never counted.
    const tReplaceAllOutcome out = f.ReplaceAll(edit);
    EXPECT_EQ(out.count, 3);
    EXPECT_EQ(p.Count(), 12);
}

TEST(FindReplace, NothingReplacedLeavesNoUndoRecord)
{
    tProgram p = Of({A, B});
    tProgramEdit edit(p);
    tFindReplace f;
    SetPattern(f.Find(), {C});
    EXPECT_EQ(f.ReplaceAll(edit).count, 0);
    EXPECT_FALSE(edit.Undo().CanUndo());
    EXPECT_FALSE(edit.Modified());
}

TEST(FindReplace, AReplacementThatWouldNotFitIsRefusedWithNothingChanged)
{
    // The program is one element short of capacity, and each A becomes three elements, a growth of
    // 2. Both replacements would reach ProgramCapacity + 3 and one alone ProgramCapacity + 1, so
    // the full run and the single replace are both refused before any change.
    std::vector<tElementCode> codes(ProgramCapacity - 1, C);
    codes[10] = A;
    codes[20] = A;
    tProgram p = Of(codes);
    tProgramEdit edit(p);
    const QByteArray before = Bytes(p);
    tFindReplace f;
    SetPattern(f.Find(), {A});
    SetPattern(f.Replacement(), {B, B, B});

    const tReplaceAllOutcome all = f.ReplaceAll(edit);
    EXPECT_TRUE(all.refused);
    EXPECT_EQ(all.count, 0);
    EXPECT_EQ(Bytes(p), before);
    EXPECT_FALSE(edit.Undo().CanUndo());

    ASSERT_EQ(f.Search(edit).start, 10);
    bool refused = false;
    f.ReplaceAndSearch(edit, refused);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Bytes(p), before);
    EXPECT_FALSE(edit.Undo().CanUndo());

    // One that shrinks the program fits even when it is full.
    SetPattern(f.Replacement(), {});
    // Deleting both A's brings the count from ProgramCapacity - 1 down to ProgramCapacity - 3.
    EXPECT_EQ(f.ReplaceAll(edit).count, 2);
    EXPECT_EQ(p.Count(), ProgramCapacity - 3);
}

TEST(FindReplace, AnOccurrenceIsForgottenWhenTheProgramChangesElsewhere)
{
    tProgram p = Of({A, B, C, A, B});
    tProgramEdit edit(p);
    tFindReplace f;
    SetPattern(f.Find(), {A, B});
    SetPattern(f.Replacement(), {D});
    ASSERT_EQ(f.Search(edit).start, 0);
    ASSERT_TRUE(f.HasOccurrence(p));
    // An edit elsewhere forgets the remembered occurrence even though A B still stands at 0.
    // ReplaceAndSearch then replaces nothing and the program stays A, B, A, B.
    edit.DeleteElement(2);
    EXPECT_FALSE(f.HasOccurrence(p));
    bool refused = false;
    f.ReplaceAndSearch(edit, refused);
    EXPECT_EQ(Codes(p), (std::vector<tElementCode>{A, B, A, B}));

    ASSERT_EQ(f.SearchFromEnd(edit).start, 0);
    // Turning the direction also forgets the occurrence just found.
    f.SetForward(false);
    EXPECT_FALSE(f.HasOccurrence(p));
}

TEST(FindReplace, SequencesKeepFiftyAndTheirOwnTexts)
{
    tSequence s;
    const std::vector<tElementCode> sixty(60, A);
    // Insert returns how many elements it took: 50 of the 60, then 0 once the sequence is full.
    EXPECT_EQ(s.Insert(0, sixty), 50);
    EXPECT_EQ(s.Count(), 50);
    EXPECT_EQ(s.Insert(3, sixty), 0);

    tSequence t;
    // Texts are kept one per element in element order, empty for plain items, so the insert at 1
    // shifts the later ones. After Remove(1), index 1 is the comment, whose text SetText replaces.
    t.Insert(0, std::vector<tElementCode>{A, ElTextCommentElement, ElLiteralPlaceholder}, {"", "uwaga", "\"x"});
    t.Insert(1, std::vector<tElementCode>{ElLiteralPlaceholder}, {"05"});
    EXPECT_EQ(t.Texts(), (std::vector<QByteArray>{"", "05", "uwaga", "\"x"}));
    t.Remove(1);
    t.SetText(1, "inna");
    EXPECT_EQ(t.Texts(), (std::vector<QByteArray>{"", "inna", "\"x"}));

    tFindReplace f;
    SetPattern(f.Find(), {A});
    SetPattern(f.Replacement(), {B});
    f.Swap();
    EXPECT_EQ(f.Find().CodeAt(0), B);
    EXPECT_EQ(f.Replacement().CodeAt(0), A);
}

TEST(FindReplace, PreviousIsTheSequenceSearchedBeforeTheLastOne)
{
    tProgram p = Of({A, B});
    tProgramEdit edit(p);
    tFindReplace f;
    SetPattern(f.Find(), {A});
    // Each search with a changed pattern keeps the one before as Previous, and ExchangePrevious
    // swaps it with the find pattern.
    f.Search(edit);
    SetPattern(f.Find(), {B});
    f.Search(edit);
    f.ExchangePrevious();
    EXPECT_EQ(f.Find().Codes(), std::vector<tElementCode>{A});
    EXPECT_EQ(f.Previous().Codes(), std::vector<tElementCode>{B});
}

TEST(StripSearch, SearchesFromTheBlockAndStartsANewRowAfterASearch)
{
    tProgram p = Of({A, B, E, A, B, E, A, B});
    tProgramEdit edit(p);
    tStripSearch s;
    // RemoveLast drops C, leaving the row A B.
    s.Add(A);
    s.Add(C);
    s.RemoveLast();
    s.Add(B);
    // Strip searches start from the edit's block. Forward finds 0 and then 3; backward from there
    // finds 0 and then reaches the end. SearchFromEnd backward wraps to the last match, 6.
    EXPECT_EQ(s.Search(edit, true).start, 0);
    EXPECT_EQ(s.Search(edit, true).start, 3);
    EXPECT_EQ(s.Search(edit, false).start, 0);
    EXPECT_EQ(s.Search(edit, false).kind, tFindOutcome::EndReached);
    EXPECT_EQ(s.SearchFromEnd(edit, false).start, 6);
    s.Add(E);  // a new row after a search
    EXPECT_EQ(s.Codes().Codes(), std::vector<tElementCode>{E});
    // With E already in the row, StripSequenceCapacity - 1 more elements fit and the next Add is
    // refused.
    for (int i = 1; i < StripSequenceCapacity; ++i)
        EXPECT_TRUE(s.Add(A));
    EXPECT_FALSE(s.Add(A));
}
