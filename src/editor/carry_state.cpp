/*
 * Tracks one carried thing from a press through an optional drag or hold to its drop. PickUp or
 * HoldNew starts a carry, MoveTo turns a press into a drag at most once, and Clear ends it; both
 * start calls clear first, so no flag from an earlier carry leaks in.
 */
#include "editor/carry_state.h"

#include "editor/grid_layout.h"

#include <cstdlib>

namespace kortie::editor {

language::tElementCode tCarryState::ShownCode() const
{
    return mKind == tCarryKind::Block ? language::ElCarriedBlock : mCode;
}

void tCarryState::PickUp(tCarryKind kind, int from, language::tElementCode code, QPoint pos, bool copy)
{
    Clear();
    mKind = kind;
    // Only an element keeps its index; a block gets -1.
    mFrom = kind == tCarryKind::Element ? from : -1;
    mCode = code;
    mPressPos = mPos = pos;
    mCopy = copy;
}

void tCarryState::HoldNew(language::tElementCode code, QPoint pos)
{
    Clear();
    mKind = tCarryKind::NewElement;
    mCode = code;
    mHeld = true;
    mCopy = true;
    mPressPos = mPos = pos;
}

bool tCarryState::MoveTo(QPoint pos)
{
    mPos = pos;
    if (mKind == tCarryKind::None || mDragging || mHeld)
        return false;
    // The drag starts only when some axis moves more than DragThreshold: pressed at (10, 10), a
    // move to (14, 10) stays a press and (15, 10) starts the drag.
    if (std::abs(pos.x() - mPressPos.x()) <= DragThreshold && std::abs(pos.y() - mPressPos.y()) <= DragThreshold)
        return false;
    mDragging = true;
    return true;
}

bool tCarryState::MakeCopy()
{
    if (mKind == tCarryKind::None || mCopy)
        return false;
    mCopy = true;
    return true;
}

int tCarryState::CellsMoved(QPoint pos) const
{
    const int dx = pos.x() - mPressPos.x();
    // Rounds half away from zero, since integer division truncates: for a cell width of 20, dx 10
    // gives 1, 9 gives 0 and -10 gives -1.
    return (dx + (dx >= 0 ? CellWidth / 2 : -CellWidth / 2)) / CellWidth;
}

bool tCarryState::CrossesOut(int index) const
{
    return Following() && mKind == tCarryKind::Element && mFrom == index;
}

}  // namespace kortie::editor
