/*
 * Tests helper listing and rearrangement on a program whose main part calls helpers by label,
 * followed by three helper definitions. HelperStatistics reports each helper's element range,
 * first line and number of calls. The move, copy, delete and new-helper operations all edit
 * through a tProgramEdit. The tests check that a single UndoCommand restores the encoded program
 * captured by the fixture.
 */
#include "editor/helper_list.h"

#include "formats/program_file.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;
using namespace kortie::language;

namespace {

// L1 to L3 are the helper labels; X and Y fill helper bodies.
constexpr tElementCode Def = ElHelperDefinition, Call = ElHelperCall, Nl = ElLineEnd;
constexpr tElementCode L1 = 1001, L2 = 1002, L3 = 1003, X = 2001, Y = 2002;

// Copies the element codes so whole programs compare with EXPECT_EQ.
std::vector<tElementCode> Codes(const tProgram& p)
{
    return {p.Elements().begin(), p.Elements().end()};
}

// A main part calling the third helper twice and the first once, then three helpers.
struct tFixture {
    tProgram program;
    tProgramEdit edit{program};
    QByteArray before;

    tFixture()
    {
        program.SetElements({Call, L3, Nl, Call, L1, Nl, Call, L3, Nl,   // 0..8
                             Def, L1, Nl, X, Nl,                          // 9..13
                             Def, L2, Nl,                                 // 14..16
                             Def, L3, Nl, Y, Y, Nl});                     // 17..22
        // These bytes are the reference that an undo must reproduce exactly.
        before = formats::EncodeProgram(program);
    }
};

}  // namespace

TEST(HelperList, StatisticsGiveExtentLineAndCalls)
{
    tFixture f;
    const std::vector<tHelperInfo> h = HelperStatistics(f.program);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].start, 9);
    EXPECT_EQ(h[0].end, 14);
    EXPECT_EQ(h[0].Length(), 5);
    EXPECT_EQ(h[0].firstLine, 3);
    EXPECT_EQ(h[0].calls, 1);
    EXPECT_EQ(h[1].calls, 0);
    EXPECT_EQ(h[2].start, 17);
    EXPECT_EQ(h[2].end, 23);
    EXPECT_EQ(h[2].firstLine, 6);
    EXPECT_EQ(h[2].calls, 2);
    EXPECT_EQ(HelperHeader(f.program, h[2]), (std::vector<tElementCode>{Def, L3}));
    EXPECT_EQ(HelperCall(f.program, h[2]), (std::vector<tElementCode>{Call, L3}));
    EXPECT_EQ(HelperAt(h, 3), -1);
    EXPECT_EQ(HelperAt(h, 20), 2);
}

// A call to a label with no definition makes no helper; only definitions do.
TEST(HelperList, ProgramWithoutHelpersHasAnEmptyList)
{
    tProgram program;
    program.SetElements({X, Nl, Call, L1});
    EXPECT_TRUE(HelperStatistics(program).empty());
}

// Moving helper 2 before helper 0 carries its whole range, and the statistics then list it first
// with its two calls.
TEST(HelperList, MovingTheThirdHelperFirstKeepsEveryElementAndOneUndoRestoresTheOrder)
{
    tFixture f;
    ASSERT_TRUE(MoveHelper(f.edit, 2, 0));
    EXPECT_EQ(Codes(f.program), (std::vector<tElementCode>{Call, L3, Nl, Call, L1, Nl, Call, L3, Nl,
                                                             Def, L3, Nl, Y, Y, Nl,
                                                             Def, L1, Nl, X, Nl,
                                                             Def, L2, Nl}));
    EXPECT_EQ(HelperStatistics(f.program)[0].calls, 2);
    EXPECT_TRUE(UndoCommand(f.edit));
    EXPECT_EQ(formats::EncodeProgram(f.program), f.before);
}

// Moving helper 1 onto itself or just before helper 2 changes nothing and returns false, and so
// does a source past the list. Target 3 means after the last helper, so helper 0 starts at 9 + 3 +
// 6 = 18 with its label at 19.
TEST(HelperList, MovingOntoItselfOrTheNextDoesNothing)
{
    tFixture f;
    EXPECT_FALSE(MoveHelper(f.edit, 1, 1));
    EXPECT_FALSE(MoveHelper(f.edit, 1, 2));
    EXPECT_FALSE(MoveHelper(f.edit, 5, 0));
    EXPECT_EQ(formats::EncodeProgram(f.program), f.before);
    ASSERT_TRUE(MoveHelper(f.edit, 0, 3));  // to the end
    EXPECT_EQ(HelperStatistics(f.program)[2].start, 18);
    EXPECT_EQ(f.program.ElementAt(19), L1);
}

// Copying helper 0 before helper 2 puts the copy at 17. Deleting helper 1 removes its three
// elements, 23 down to 20.
TEST(HelperList, CopyAndDeleteAreUndoneWhole)
{
    tFixture f;
    ASSERT_TRUE(CopyHelper(f.edit, 0, 2));
    EXPECT_EQ(HelperStatistics(f.program).size(), 4u);
    EXPECT_EQ(f.program.ElementAt(17), Def);
    EXPECT_EQ(f.program.ElementAt(18), L1);
    EXPECT_TRUE(UndoCommand(f.edit));
    EXPECT_EQ(formats::EncodeProgram(f.program), f.before);

    ASSERT_TRUE(DeleteHelper(f.edit, 1));
    EXPECT_EQ(f.program.Count(), 20);
    EXPECT_TRUE(UndoCommand(f.edit));
    EXPECT_EQ(formats::EncodeProgram(f.program), f.before);
}

// NewHelper inserts one definition element at the given index and returns where it went; -1
// appends. The block over [17, 19) shifts by one so it stays on the same elements.
TEST(HelperList, NewHelperInTheMiddleShiftsTheRestByOneAndKeepsTheBlockOnItsElements)
{
    tFixture f;
    f.edit.SetBlock(17, 19);
    EXPECT_EQ(NewHelper(f.edit, 14), 14);
    EXPECT_EQ(f.program.Count(), 24);
    EXPECT_EQ(f.program.ElementAt(14), Def);
    EXPECT_EQ(f.program.ElementAt(15), Def);
    EXPECT_EQ(f.edit.Block(), (tBlock{18, 20}));
    EXPECT_EQ(NewHelper(f.edit, -1), 24);
    EXPECT_EQ(f.program.ElementAt(24), Def);
    EXPECT_TRUE(UndoCommand(f.edit));
    // The undo removes only the appended helper, leaving 24 elements.
    EXPECT_EQ(f.program.Count(), 24);
}

// A program at ProgramCapacity has no room for the definition element, so NewHelper returns -1 and
// changes nothing.
TEST(HelperList, NewHelperIsRefusedInAFullProgram)
{
    tProgram program;
    program.SetElements(std::vector<tElementCode>(ProgramCapacity, Nl));
    tProgramEdit edit(program);
    EXPECT_EQ(NewHelper(edit, -1), -1);
    EXPECT_EQ(program.Count(), ProgramCapacity);
}
