/*
 * Tests changing a symbol definition and rewriting its uses. CheckSymbolDefinition validates a
 * name and value for a slot, and counting helpers find where a code occurs and which helper holds
 * an index. ApplySymbolChange rewrites a definition and, over a chosen range, turns occurrences of
 * the old code into the new one, asking about each through a callback when confirmation is on. The
 * tests check that one UndoCommand undoes such a change whole. Free-slot lookup and composite slot
 * writes are checked on a bare tSymbolTable.
 */
#include "editor/symbol_change.h"

#include "base/text.h"
#include "formats/program_file.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

constexpr tElementCode Def = ElHelperDefinition, Nl = ElLineEnd;
constexpr tElementCode L1 = 1001, L2 = 1002, L3 = 1003;  // helper labels (items)
const tElementCode Drawer = world::ItemCode(203, 39);     // integer drawer no. 40
// The slot next to Drawer, used as the target when a change moves occurrences to another code.
const tElementCode Other = world::ItemCode(203, 40);
const tElementCode IntConst = world::ItemCode(202, 39);
const tElementCode RealConst = world::ItemCode(205, 39);

std::vector<tElementCode> Codes(const tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

// A main part and three helpers, the drawer used once in the main part and twice in each
// helper: occurrences at 0, 4, 5, 9, 10, 14, 15.
struct tFixture {
    tProgram program;
    tProgramEdit edit{program};
    QByteArray before;

    tFixture()
    {
        program.SetElements({Drawer, Nl,
                             Def, L1, Drawer, Drawer, Nl,
                             Def, L2, Drawer, Drawer, Nl,
                             Def, L3, Drawer, Drawer, Nl});
        // The definition is stored as name=value text with a number. The undo checks compare
        // against the encoding taken after it.
        program.Symbols().SetSymbol(Drawer, "Wynik=5", 40);
        before = formats::EncodeProgram(program);
    }
    // Lists the indices holding a code, in program order, so the tests can compare which
    // occurrences were rewritten.
    std::vector<int> Where(tElementCode code) const
    {
        std::vector<int> at;
        for (int i = 0; i < program.Count(); ++i)
            if (program.ElementAt(i) == code)
                at.push_back(i);
        return at;
    }
};

}  // namespace

// CheckSymbolDefinition returns 0 for an acceptable definition, or the number of the message that
// explains the refusal. Joined with '=', the definition must fit 255 bytes: 200 + 1 + 55 = 256 is
// too long, while 200 + 1 + 54 = 255 fits and is then refused for not being an integer. An integer
// slot takes -2147483648 but not 2147483648.
TEST(SymbolChange, DefinitionChecksRefuseWhatCannotBeStored)
{
    struct tCase {
        tElementCode code;
        QByteArray name, value;
        int textNo;
    } cases[] = {
        {Drawer, "Wynik", "5", 0},
        {Drawer, "Wynik", "", 0},
        {Drawer, "a=b", "5", TextSymbolNameEquals},
        {Drawer, "", "5", TextSymbolNameEmpty},
        {Drawer, QByteArray(200, 'x'), QByteArray(55, '1'), TextSymbolTooLong},
        {Drawer, QByteArray(200, 'x'), QByteArray(54, '1'), TextSymbolBadValue},  // fits 255, not an integer
        {Drawer, "W", "2147483648", TextSymbolBadValue},
        {Drawer, "W", "-2147483648", 0},
        {Drawer, "W", "2.5", TextSymbolBadValue},
        {RealConst, "R", "-.28e-16", 0},
        {RealConst, "R", "1e39", TextSymbolBadValue},
        {world::ItemCode(208, 39), "S", "Cześć=!", 0},
        {world::ItemCode(202, 105), "Biały", "15", TextSymbolReadOnly},  // a system constant
        {1001, "Kot", "", TextSymbolNotEditable},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(CheckSymbolDefinition(c.code, c.name, c.value), c.textNo) << c.name.left(20).constData() << " " << c.value.constData();
}

// All seven occurrences lie in [0, 17), spread over three helpers. HelperExtentAt gives the main
// part [0, 2) for index 0 and the whole enclosing helper otherwise, e.g. [7, 12) for 9.
TEST(SymbolChange, OccurrenceCountsAndHelperExtent)
{
    tFixture f;
    EXPECT_EQ(CountOccurrences(f.program, Drawer, {0, f.program.Count()}), 7);
    EXPECT_EQ(HelpersUsing(f.program, Drawer), 3);
    EXPECT_EQ(HelperExtentAt(f.program, 9), (tBlock{7, 12}));
    EXPECT_EQ(HelperExtentAt(f.program, 0), (tBlock{0, 2}));
    EXPECT_EQ(HelperExtentAt(f.program, 15), (tBlock{12, 17}));
}

// With old and new code equal, the change only rewrites the definition text. It replaces no
// occurrence and frees nothing, yet marks the program modified and undoes as one step.
TEST(SymbolChange, RenameInPlaceKeepsEveryOccurrenceAndOneUndoBringsTheNameBack)
{
    tFixture f;
    const tSymbolChangeResult r = ApplySymbolChange(f.edit, {Drawer, Drawer, 4, tChangeRange::WholeProgram, false, true, "Suma", "7"});
    EXPECT_EQ(r.replaced, 0);
    EXPECT_FALSE(r.oldFreed);
    EXPECT_EQ(f.program.Symbols().SymbolText(Drawer), "Suma=7");
    EXPECT_TRUE(f.edit.Modified());
    EXPECT_TRUE(UndoCommand(f.edit));
    EXPECT_EQ(formats::EncodeProgram(f.program), f.before);
}

// Each range with the answers a user can give; the old slot is freed only when the whole
// program was changed and nothing of it is left.
TEST(SymbolChange, RangesAndAnswersRewriteTheRightOccurrencesAndUndoWhole)
{
    using A = tOccurrenceAnswer;
    // asked counts how often the callback was consulted; replaced must match the expected indices
    // exactly.
    struct tCase {
        const char* what;
        tChangeRange range;
        int index;
        bool confirm;
        std::vector<A> answers;
        std::vector<int> expected;
        bool cancelled, freed;
        int asked;
    } cases[] = {
        {"only this", tChangeRange::OnlyThis, 9, true, {}, {9}, false, false, 0},
        {"helper, all yes", tChangeRange::Helper, 9, true, {A::Yes, A::Yes}, {9, 10}, false, false, 2},
        {"helper, no then yes", tChangeRange::Helper, 10, true, {A::No, A::Yes}, {10}, false, false, 2},
        {"program unasked", tChangeRange::WholeProgram, 4, false, {}, {0, 4, 5, 9, 10, 14, 15}, false, true, 0},
        {"program, all at first", tChangeRange::WholeProgram, 4, true, {A::All}, {0, 4, 5, 9, 10, 14, 15}, false, true, 1},
        {"program, yes no all", tChangeRange::WholeProgram, 4, true, {A::Yes, A::No, A::All}, {0, 5, 9, 10, 14, 15}, false, false, 3},
        {"program, yes then cancel", tChangeRange::WholeProgram, 4, true, {A::Yes, A::Cancel}, {0}, true, false, 2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tFixture f;
        // Other starts with an empty definition, so the change gives it a new one.
        f.program.Symbols().SetSymbol(Other, {}, 41);
        size_t asked = 0;
        // Answers past the list become Cancel, so an unexpected extra question shows up in the
        // counts.
        auto ask = [&](int) { return asked < c.answers.size() ? c.answers[asked++] : A::Cancel; };
        const tSymbolChangeResult r = ApplySymbolChange(f.edit, {Drawer, Other, c.index, c.range, c.confirm, true, "Licznik", "1"}, ask);
        EXPECT_EQ(f.Where(Other), c.expected);
        EXPECT_EQ(r.replaced, int(c.expected.size()));
        EXPECT_EQ(r.cancelled, c.cancelled);
        EXPECT_EQ(r.oldFreed, c.freed);
        EXPECT_EQ(int(asked), c.asked);
        EXPECT_EQ(f.program.Symbols().SymbolText(Other), "Licznik=1");
        EXPECT_EQ(f.program.Symbols().SymbolText(Drawer), c.freed ? QByteArray() : QByteArray("Wynik=5"));
        // One undo brings back the definitions and every rewritten occurrence.
        EXPECT_TRUE(UndoCommand(f.edit));
        EXPECT_EQ(formats::EncodeProgram(f.program), f.before);
        EXPECT_EQ(f.program.Symbols().SymbolText(Other), QByteArray());
        // The single undo record is used up, so a second undo finds nothing.
        EXPECT_FALSE(UndoCommand(f.edit));
    }
}

// Retyping an integer constant as real needs a slot of the real kind. FreeSymbolSlot finds an
// unused one for 205, and the whole-program change moves both occurrences there and clears the old
// definition.
TEST(SymbolChange, IntegerConstantRetypedToRealMovesToAFreeRealSlotAndFreesTheOldOne)
{
    tFixture f;
    f.program.SetElements({IntConst, Nl, Def, L1, IntConst, Nl});
    f.program.Symbols().SetSymbol(IntConst, "Szybkość=3", 40);
    const tElementCode slot = FreeSymbolSlot(f.program.Symbols(), 205);
    ASSERT_NE(slot, 0);
    EXPECT_FALSE(IsSystemConstant(slot));
    const tSymbolChangeResult r = ApplySymbolChange(f.edit, {IntConst, slot, 0, tChangeRange::WholeProgram, false, true, "Szybkość", "3.5"});
    EXPECT_TRUE(r.oldFreed);
    EXPECT_EQ(Codes(f.program), (std::vector<tElementCode>{slot, Nl, Def, L1, slot, Nl}));
    EXPECT_EQ(f.program.Symbols().SymbolText(IntConst), QByteArray());
    EXPECT_EQ(SymbolNamed(f.program.Symbols(), 205, "Szybkość"), slot);
}

// Changing the program directly after a recorded change makes the record stale. UndoCommand
// refuses it, and the rewritten element 0 stays Other.
TEST(SymbolChange, AnUndoRecordIsDroppedWhenTheProgramChangedUnrecorded)
{
    tFixture f;
    f.program.Symbols().SetSymbol(Other, {}, 41);
    ApplySymbolChange(f.edit, {Drawer, Other, 0, tChangeRange::OnlyThis, false, true, "X9", ""});
    f.program.SetElementAt(1, Drawer);
    EXPECT_FALSE(UndoCommand(f.edit));
    EXPECT_EQ(f.program.ElementAt(0), Other);
}

// Once all 135 slots for 204 are set, FreeSymbolSlot returns 0. For 203, which holds nothing here,
// it gives the code with index 30.
TEST(SymbolChange, FullBankHasNoFreeSlot)
{
    tSymbolTable symbols;
    for (int n = 1; n <= 135; ++n)
        symbols.SetSymbol(world::ItemCode(204, n - 1), "k" + QByteArray::number(n), n);
    EXPECT_EQ(FreeSymbolSlot(symbols, 204), 0);
    EXPECT_EQ(FreeSymbolSlot(symbols, 203), world::ItemCode(203, 30));
}

// Some real drawer slots hold parts of others. Writing the four-value slot 149 also sets x1 at
// 140, y2 at 143 and the pairs at 146 and 147, and writing y1 at 141 updates the pair and the
// four-value slot in step. Each overwritten entry is pushed into before, so replaying it backwards
// leaves an empty table.
TEST(SymbolChange, CompositeSlotsKeepTheirPartsInStep)
{
    tSymbolTable symbols;
    std::vector<std::pair<tElementCode, tSymbolEntry>> before;
    auto at = [](int n) { return world::ItemCode(206, n - 1); };  // real drawers
    WriteSymbolSlot(symbols, at(149), "x1y1x2y2=1,2,3,4", &before);
    EXPECT_EQ(symbols.SymbolText(at(140)), "x1=1");
    EXPECT_EQ(symbols.SymbolText(at(143)), "y2=4");
    EXPECT_EQ(symbols.SymbolText(at(146)), "x1y1=1,2");
    EXPECT_EQ(symbols.SymbolText(at(147)), "x2y2=3,4");
    WriteSymbolSlot(symbols, at(141), "y1=9", &before);
    EXPECT_EQ(symbols.SymbolText(at(146)), "x1y1=1,9");
    EXPECT_EQ(symbols.SymbolText(at(149)), "x1y1x2y2=1,9,3,4");
    EXPECT_EQ(symbols.SymbolText(at(144)), QByteArray());  // another group stays as it was
    // Undoing in reverse order restores every slot.
    for (auto it = before.rbegin(); it != before.rend(); ++it)
        symbols.SetSymbol(it->first, it->second.text, it->second.tag);
    EXPECT_EQ(symbols, tSymbolTable{});
}
