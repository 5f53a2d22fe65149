// What the mouse carries over the program grid: an element or the block picked up from the
// program, or a new element from the command panel or a picker. A press picks up; past a
// few pixels the press becomes a drag, and a release without a drag holds the thing until
// the next click puts it down. A new element is always a copy; Ctrl or the right button
// makes a move a copy, and nothing turns a copy back into a move while it is carried.
#pragma once

#include "language/program.h"

#include <QPoint>

namespace kortie::editor {

enum class tCarryKind { None, Element, Block, NewElement };

class tCarryState {
public:
    // How far (in pixels, either way) the mouse moves before a press becomes a drag.
    static constexpr int DragThreshold = 4;

    tCarryKind Kind() const { return mKind; }
    bool IsCarrying() const { return mKind != tCarryKind::None; }
    // The element picked up (an element only), and the code that follows the mouse.
    int From() const { return mFrom; }
    language::tElementCode Code() const { return mCode; }
    // What the held window shows and what a drop outside the grid is offered: the block's
    // own icon for a block.
    language::tElementCode ShownCode() const;
    QPoint PressPos() const { return mPressPos; }
    QPoint Pos() const { return mPos; }
    bool Dragging() const { return mDragging; }
    bool Held() const { return mHeld; }
    bool Copy() const { return mCopy; }
    // Dragged or held: it follows the mouse.
    bool Following() const { return mDragging || mHeld; }

    // A press on an element (its index) or on the block.
    void PickUp(tCarryKind kind, int from, language::tElementCode code, QPoint pos, bool copy);
    // A new element held at `pos` until the next click.
    void HoldNew(language::tElementCode code, QPoint pos);
    // A release that did not drag: held until the next click.
    void Hold() { mHeld = true; }
    // The mouse is at `pos`; true when this move turned the press into a drag.
    bool MoveTo(QPoint pos);
    // The mouse is at `pos` while the carried thing already follows it.
    void SetPos(QPoint pos) { mPos = pos; }
    // Ctrl while carrying; true when a move became a copy.
    bool MakeCopy();
    // Whether a click with these buttons puts down a copy.
    bool CopiesWith(bool ctrl, bool rightButton) const { return mCopy || ctrl || rightButton; }
    // Whole cells the mouse moved sideways from the press to `pos`, to the nearest cell.
    int CellsMoved(QPoint pos) const;
    // Whether the element at `index` is shown crossed out: it is being carried away.
    bool CrossesOut(int index) const;
    // A new element outside the grid has nowhere to go.
    bool RefusedAt(bool insideGrid) const { return mKind == tCarryKind::NewElement && !insideGrid; }
    void Clear() { *this = {}; }

private:
    tCarryKind mKind = tCarryKind::None;
    int mFrom = -1;
    language::tElementCode mCode = 0;
    QPoint mPressPos;
    QPoint mPos;
    bool mDragging = false;
    bool mHeld = false;
    bool mCopy = false;
};

}  // namespace kortie::editor
