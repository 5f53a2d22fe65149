/*
 * Covers tCarryState, which follows an element or block from the mouse press to the drop. It
 * decides when a press becomes a drag, when a held item follows the mouse, whether the result is a
 * copy or a move, how many cells a sideways move covers, and what the grid shows while carrying.
 */
#include "editor/carry_state.h"

#include "editor/grid_layout.h"

#include <gtest/gtest.h>

using namespace kortie;
using namespace kortie::editor;

TEST(CarryState, APressBecomesADragOnlyPastTheThresholdAndOnlyOnce)
{
    tCarryState c;
    c.PickUp(tCarryKind::Element, 3, 7, QPoint(10, 10), false);
    // Moves of up to four pixels each way from (10, 10) stay a click; five pixels along x starts a
    // drag, and MoveTo returns true only at that moment.
    EXPECT_FALSE(c.MoveTo(QPoint(14, 6)));  // four pixels either way are still a click
    EXPECT_FALSE(c.Following());
    EXPECT_EQ(c.Pos(), QPoint(14, 6));
    EXPECT_TRUE(c.MoveTo(QPoint(15, 10)));
    EXPECT_TRUE(c.Dragging());
    EXPECT_FALSE(c.MoveTo(QPoint(40, 40)));
    EXPECT_EQ(c.PressPos(), QPoint(10, 10));

    // Held after a click, it follows the mouse without ever becoming a drag.
    c.PickUp(tCarryKind::Block, 5, 7, QPoint(0, 0), false);
    // A block pickup reports From() as -1.
    EXPECT_EQ(c.From(), -1);
    c.Hold();
    EXPECT_FALSE(c.MoveTo(QPoint(100, 100)));
    EXPECT_FALSE(c.Dragging());
    EXPECT_TRUE(c.Following());
    c.Clear();
    EXPECT_FALSE(c.IsCarrying());
    EXPECT_FALSE(c.MoveTo(QPoint(200, 0)));
}

TEST(CarryState, CopyOrMoveFollowsCtrlAndTheRightButtonAndNeverGoesBack)
{
    const struct {
        bool pickedAsCopy, ctrl, right, copies;
    } cases[] = {
        {false, false, false, false}, {false, true, false, true}, {false, false, true, true}, {true, false, false, true},
    };
    for (const auto& k : cases) {
        tCarryState c;
        c.PickUp(tCarryKind::Element, 0, 1, {}, k.pickedAsCopy);
        // A copy is made when the pickup was a copy, when Ctrl is held or when the right button is
        // used; any one of them is enough.
        EXPECT_EQ(c.CopiesWith(k.ctrl, k.right), k.copies);
    }
    tCarryState c;
    c.PickUp(tCarryKind::Element, 0, 1, {}, false);
    // MakeCopy turns a move into a copy once, returning true only on the first call, and after
    // that the copy holds whatever the keys and buttons say.
    EXPECT_TRUE(c.MakeCopy());
    EXPECT_FALSE(c.MakeCopy());
    EXPECT_TRUE(c.CopiesWith(false, false));

    // A new element is a held copy that has nowhere to go outside the grid.
    c.HoldNew(200001, QPoint(5, 5));
    EXPECT_TRUE(c.Held());
    EXPECT_TRUE(c.Copy());
    EXPECT_FALSE(c.MakeCopy());
    // A new element put down outside the grid is refused, and put down inside it is accepted.
    EXPECT_TRUE(c.RefusedAt(false));
    EXPECT_FALSE(c.RefusedAt(true));
    c.PickUp(tCarryKind::Element, 0, 1, {}, false);
    EXPECT_FALSE(c.RefusedAt(false));  // a moved element put down outside is deleted
}

TEST(CarryState, SidewaysMovesCountToTheNearestWholeCell)
{
    const struct {
        int dx, cells;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {-19, 0}, {-20, -1}, {58, 1}, {59, 2}, {-59, -2}};
    for (const auto& k : cases) {
        tCarryState c;
        c.PickUp(tCarryKind::Block, -1, 1, QPoint(100, 7), false);
        EXPECT_EQ(c.CellsMoved(QPoint(100 + k.dx, 50)), k.cells) << k.dx;
    }
}

TEST(CarryState, AnElementCarriedAwayIsCrossedOutAndABlockShowsItsOwnIcon)
{
    tCarryState c;
    c.PickUp(tCarryKind::Element, 3, 42, {}, false);
    EXPECT_EQ(c.ShownCode(), 42);
    EXPECT_FALSE(c.CrossesOut(3));  // pressed, not yet carried
    c.Hold();
    EXPECT_TRUE(c.CrossesOut(3));
    EXPECT_FALSE(c.CrossesOut(4));
    c.PickUp(tCarryKind::Block, -1, 42, {}, false);
    c.Hold();
    // A carried block shows ElCarriedBlock instead of the code it was picked up with, and crosses
    // out nothing.
    EXPECT_EQ(c.ShownCode(), language::ElCarriedBlock);
    EXPECT_FALSE(c.CrossesOut(-1));
}
