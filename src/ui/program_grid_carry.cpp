// The program grid's mouse: a press picks up an element or the block, a drag carries it
// and the release puts it down (Ctrl or the right button copies); a click without a drag
// holds it until the next click; Shift, Alt or the armed block-select mode drag out a
// selection instead, and a double-click selects a whole command. While something is carried
// the held window follows the mouse across the whole application and a click outside the
// grid puts it down there (see SetOutsideDrop).
#include "ui/program_grid.h"

#include "base/text.h"
#include "editor/element_variants.h"
#include "language/element_codes.h"
#include "ui/held_window.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <utility>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;
using editor::tDropTarget;
using language::tElementCode;

void tProgramGrid::mousePressEvent(QMouseEvent* event)
{
    StopMarker();
    if (!mEdit)
        return;
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    mPanelOnRelease = false;
    mReleaseDone = false;
    mInsertAt.reset();
    if (mCarry.Held()) {
        // The second click puts down what the first one picked up; its release does nothing more.
        const bool copy =
            mCarry.CopiesWith(event->modifiers() & Qt::ControlModifier, event->button() == Qt::RightButton);
        mReleaseDone = true;
        PutDown(pos, copy);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const editor::tGridHit hit = mLayout.PositionAt(pos.x(), pos.y(), mTopLine, mLeftColumn);
    const bool shift = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
    const editor::tBlock block = mEdit->Block();
    const bool armed = mSelectMode != tSelectMode::None;
    if (event->button() == Qt::LeftButton && (shift || armed)) {
        mSelecting = true;
        mSelectRows = mSelectMode == tSelectMode::Rows;
        mSelectPress = pos;
        mSelectAnchor = mLayout.SelectionAnchor(hit.line, pos.x() + mLeftColumn * CellWidth, mSelectRows);
        return;
    }
    ClearCarry();
    const bool copy = (event->modifiers() & Qt::ControlModifier) || event->button() == Qt::RightButton;
    if (!block.IsEmpty() && hit.index >= block.start && hit.index < block.end) {
        mCarry.PickUp(editor::tCarryKind::Block, -1, mEdit->Program().ElementAt(hit.index), pos, copy);
        return;
    }
    if (hit.index >= 0) {
        mCarry.PickUp(editor::tCarryKind::Element, hit.index, mEdit->Program().ElementAt(hit.index), pos, copy);
        return;
    }
    // Empty space: the cursor goes where a drop would go; without a block to clear, the
    // release offers the commands.
    SetCursorInternal(DropTargetAt(pos, 0).index, false);
    mPanelOnRelease = block.IsEmpty() && event->button() == Qt::LeftButton;
}

void tProgramGrid::SelectBetween(int anchor, QPoint pos)
{
    const editor::tGridHit hit =
        mLayout.PositionAt(std::max(0, pos.x()), std::max(0, pos.y()), mTopLine, mLeftColumn);
    if (!mSelectRows || mLayout.LineCount() == 0) {
        mEdit->SetBlock(anchor, mLayout.SelectionAnchor(hit.line, std::max(0, pos.x()) + mLeftColumn * CellWidth, false));
        return;
    }
    // Whole lines: from the anchor's line to the line under the mouse, both included.
    const int count = mEdit->Program().Count();
    const int anchorLine = anchor < count ? mLayout.LineOf(anchor) : mLayout.LineCount() - 1;
    const int line = std::clamp(hit.line, 0, mLayout.LineCount() - 1);
    const int first = std::min(anchorLine, line), last = std::max(anchorLine, line);
    mEdit->SetBlock(mLayout.Line(first).first, mLayout.Line(last).end);
}

void tProgramGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (mSelecting && mEdit) {
        if (pos.y() < 0)
            verticalScrollBar()->setValue(mTopLine - 1);
        else if (pos.y() > viewport()->height())
            verticalScrollBar()->setValue(mTopLine + 1);
        if (pos.x() < 0)
            horizontalScrollBar()->setValue(mLeftColumn - 1);
        else if (pos.x() > viewport()->width())
            horizontalScrollBar()->setValue(mLeftColumn + 1);
        SelectBetween(mSelectAnchor, pos);
        viewport()->update();
        return;
    }
    if (!mCarry.IsCarrying()) {
        // The statement under the mouse, in words, on the status line.
        if (mEdit) {
            const editor::tGridHit hit = mLayout.PositionAt(pos.x(), pos.y(), mTopLine, mLeftColumn);
            if (hit.index != mHovered) {
                mHovered = hit.index;
                if (hit.index >= 0)
                    Q_EMIT StatusText(StatementHint(hit.index));
            }
        }
        return;
    }
    if (mCarry.MoveTo(pos))
        FollowMouse(true);
    if (mCarry.Following()) {
        if ((event->modifiers() & Qt::ControlModifier) && mCarry.MakeCopy())
            ShowCarryStatus();
        UpdateCarryPosition(viewport()->mapToGlobal(pos));
    }
}

void tProgramGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mEdit)
        return;
    const QPoint pos = event->position().toPoint();
    if (mSelecting) {
        mSelecting = false;
        const bool dragged = std::abs(pos.x() - mSelectPress.x()) > editor::tCarryState::DragThreshold
                             || std::abs(pos.y() - mSelectPress.y()) > editor::tCarryState::DragThreshold;
        if (!dragged) {
            const editor::tGridHit hit = mLayout.PositionAt(pos.x(), pos.y(), mTopLine, mLeftColumn);
            if (hit.index >= 0) {
                const editor::tBlock line = mEdit->LineBlockAt(hit.index);
                mEdit->SetBlock(line.start, line.end);
            }
        }
        // Block-select mode lasts one selection.
        if (mSelectMode != tSelectMode::None) {
            mSelectMode = tSelectMode::None;
            viewport()->unsetCursor();
        }
        mShiftAnchor = mEdit->Block().start;
        mCursor = mEdit->Block().IsEmpty() ? mCursor : mEdit->Block().end;
        Q_EMIT SelectionChanged(!mEdit->Block().IsEmpty());
        viewport()->update();
        return;
    }
    if (std::exchange(mReleaseDone, false) && !mCarry.IsCarrying())
        return;
    if (std::exchange(mPanelOnRelease, false) && event->button() == Qt::LeftButton && !mCarry.IsCarrying()) {
        Q_EMIT PanelRequested(event->globalPosition().toPoint());
        return;
    }
    if (mCarry.Held())
        return;  // the release of the click that put down a pair's opening half
    // A right click that does not drag opens the local menu.
    if (event->button() == Qt::RightButton && !mCarry.Dragging()) {
        ClearCarry();
        if (QMenu* menu = LocalMenuAt(pos))
            menu->popup(viewport()->mapToGlobal(pos));
        return;
    }
    if (mCarry.Kind() == editor::tCarryKind::Element || mCarry.Kind() == editor::tCarryKind::Block) {
        if (mCarry.Dragging()) {
            const bool copy =
                mCarry.CopiesWith(event->modifiers() & Qt::ControlModifier, event->button() == Qt::RightButton);
            FinishCarry(pos, copy);
            return;
        }
        // A click without a drag picks the element (or the block) up: it follows the mouse
        // until the next click puts it down. The cursor goes in front of it.
        if (mCarry.Kind() == editor::tCarryKind::Element)
            SetCursorInternal(mCarry.From(), false);
        mCarry.Hold();
        FollowMouse(true);
        UpdateCarryPosition(viewport()->mapToGlobal(pos));
    }
}

bool tProgramGrid::eventFilter(QObject* watched, QEvent* event)
{
    // While something is carried the whole application is watched: the held window follows
    // the mouse everywhere, and a click outside the grid puts it down there.
    if (mFollowing && IsCarrying()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (watched->isWidgetType())
                UpdateCarryPosition(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!mCarry.Held() || !widget || widget == this || isAncestorOf(widget))
                break;
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (widget->window() != window()) {
                // Another window: one that takes elements (the find dialog) gets a copy of
                // what is held; otherwise it goes back and the click is that window's.
                const tElementCode code = mCarry.ShownCode();
                mOutsideFrom = mCarry.Kind() == editor::tCarryKind::Element ? mCarry.From() : -1;
                const bool taken = mOutsideDrop && mOutsideDrop(global, code);
                mOutsideFrom = -1;
                CancelCarry();
                if (taken)
                    return true;
                break;
            }
            if (mCarry.Kind() == editor::tCarryKind::NewElement) {
                // Given up; the click goes on to what it was meant for (another command, a menu).
                const tElementCode code = mCarry.Code();
                CancelCarry();
                return mOutsideDrop && mOutsideDrop(global, code);
            }
            PutDown(viewport()->mapFromGlobal(global), mCarry.Copy());
            return true;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                CancelCarry();
                return true;
            }
            if (key->key() == Qt::Key_Control && mCarry.MakeCopy())
                ShowCarryStatus();
            break;
        }
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void tProgramGrid::TakeNewElement(tElementCode code)
{
    if (!mEdit || code <= 0)
        return;
    FinishTextEdit(true);
    CloseChooser();
    ClearCarry();
    if (const std::optional<tDropTarget> at = std::exchange(mInsertAt, std::nullopt)) {
        // Chosen for a place the insert menu named: it goes in there at once.
        mEdit->ClearBlock();
        if (DropNewCode(*at, code))
            HandOverClosingHalf(code, InsertionRect(mCursor).center());
        return;
    }
    mSelectMode = tSelectMode::None;
    mEdit->ClearBlock();
    Q_EMIT SelectionChanged(false);
    HoldNewElement(code, viewport()->mapFromGlobal(QCursor::pos()));
    setFocus(Qt::OtherFocusReason);
}

void tProgramGrid::TakeCall(std::vector<tElementCode> codes)
{
    if (codes.empty())
        return;
    mCarriedCall = std::move(codes);
    mCarriedShown = 0;
    TakeNewElement(language::ElCallChoice);
}

void tProgramGrid::TakeElements(std::vector<tElementCode> codes)
{
    if (codes.empty())
        return;
    const tElementCode first = codes.front();
    mCarriedCall = std::move(codes);
    mCarriedShown = first;
    TakeNewElement(language::ElCallChoice);
}

void tProgramGrid::HoldNewElement(tElementCode code, QPoint pos)
{
    ClearCarry();
    mCarry.HoldNew(code, pos);
    FollowMouse(true);
    UpdateCarryPosition(viewport()->mapToGlobal(pos));
}

void tProgramGrid::HandOverClosingHalf(tElementCode code, QPoint pos)
{
    if (const std::optional<editor::tPair> pair = editor::PairOf(code))
        HoldNewElement(pair->close, pos);
}

bool tProgramGrid::PutDown(QPoint pos, bool copy)
{
    if (mCarry.Kind() != editor::tCarryKind::NewElement)
        return FinishCarry(pos, copy);
    const tElementCode code = mCarry.Code();
    ClearCarry();
    Q_EMIT StatusText(QString());
    if (!viewport()->rect().contains(pos)) {
        if (mOutsideDrop)
            mOutsideDrop(viewport()->mapToGlobal(pos), code);
        viewport()->update();
        return false;
    }
    mEdit->ClearBlock();
    const bool dropped = DropNewCode(DropTargetAt(pos, code), code);
    if (dropped)
        HandOverClosingHalf(code, pos);
    viewport()->update();
    return dropped;
}

void tProgramGrid::ShowCarryStatus()
{
    Q_EMIT StatusText(TextOr(mCarry.Copy() ? TextCarryCopy : TextMove, {}));
    if (mCarry.Following())
        viewport()->setCursor(mCarry.Copy() ? Qt::DragCopyCursor : Qt::DragMoveCursor);
}

void tProgramGrid::FollowMouse(bool on)
{
    if (on) {
        if (!mHeldWindow)
            mHeldWindow = new tHeldWindow;
        // A call of a helper shows as the call it puts in.
        const tElementCode shown = mCarry.ShownCode() != language::ElCallChoice ? mCarry.ShownCode()
                                   : mCarriedShown ? mCarriedShown : language::ElHelperCall;
        mHeldWindow->SetPicture(QPixmap::fromImage(mPainter.Cell(shown)));
        mHeldWindow->SetRefused(false);
        mHeldWindow->show();
        mHeldWindow->Follow(viewport()->mapToGlobal(mCarry.Pos()));
        if (!mFollowing) {
            qApp->installEventFilter(this);
            mFollowing = true;
        }
        ShowCarryStatus();
        return;
    }
    if (mHeldWindow)
        mHeldWindow->hide();
    if (mFollowing) {
        qApp->removeEventFilter(this);
        mFollowing = false;
        viewport()->unsetCursor();
        if (mSelectMode != tSelectMode::None)
            viewport()->setCursor(Qt::IBeamCursor);
    }
}

void tProgramGrid::UpdateCarryPosition(QPoint global)
{
    if (!mCarry.IsCarrying())
        return;
    mCarry.SetPos(viewport()->mapFromGlobal(global));
    if (mHeldWindow) {
        mHeldWindow->Follow(global);
        mHeldWindow->SetRefused(mCarry.RefusedAt(viewport()->rect().contains(mCarry.Pos())));
    }
    viewport()->update();
}

void tProgramGrid::ArmBlockSelect(bool rows)
{
    if (!mEdit)
        return;
    CancelCarry();
    const tSelectMode mode = rows ? tSelectMode::Rows : tSelectMode::Block;
    mSelectMode = mSelectMode == mode ? tSelectMode::None : mode;
    mEdit->ClearBlock();
    Q_EMIT SelectionChanged(false);
    if (mSelectMode == tSelectMode::None)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::IBeamCursor);
    viewport()->update();
}

void tProgramGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!mEdit || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (mCarry.Held() && mCarry.Kind() == editor::tCarryKind::NewElement) {
        PutDown(pos, true);
        return;
    }
    // The first click picked the element or the block up; the second puts it back where
    // it was and selects around it.
    const bool onBlock = mCarry.Kind() == editor::tCarryKind::Block;
    CancelCarry();
    DoubleClickSelect(pos, onBlock, alt);
}

editor::tBlock tProgramGrid::StatementAround(int index) const
{
    const tElementCode code = language::CodeBits(mEdit->Program().ElementAt(index));
    if (code == language::ElBlockBegin || code == language::ElBlockEnd) {
        // A block mark: through its matching mark.
        const int count = mEdit->Program().Count();
        const int step = code == language::ElBlockBegin ? 1 : -1;
        int depth = 0;
        for (int i = index; i >= 0 && i < count; i += step) {
            const tElementCode c = language::CodeBits(mEdit->Program().ElementAt(i));
            depth += c == code ? 1 : (c == language::ElBlockBegin || c == language::ElBlockEnd) ? -1 : 0;
            if (depth == 0)
                return step > 0 ? editor::tBlock{index, i + 1} : editor::tBlock{i, index + 1};
        }
    }
    const runtime::tStatementSpan span = mDescription.StatementAround(index);
    if (span.end > span.start)
        return {span.start, span.end};
    return mEdit->LineBlockAt(index);
}

void tProgramGrid::DoubleClickSelect(QPoint pos, bool onBlock, bool alt)
{
    const editor::tGridHit hit = mLayout.PositionAt(pos.x(), pos.y(), mTopLine, mLeftColumn);
    if (hit.index < 0)
        return;
    editor::tBlock b;
    if (onBlock) {
        b = mEdit->BlockIsWholeLines() || alt ? mEdit->IndentationStructure(hit.index) : mEdit->LineBlockAt(hit.index);
    } else {
        // A comment or literal opens for typing; anything else selects its whole command.
        if (!alt && EditText(hit.index))
            return;
        b = alt ? mEdit->IndentationStructure(hit.index) : StatementAround(hit.index);
    }
    mEdit->SetBlock(b.start, b.end);
    mShiftAnchor = b.start;
    mCursor = b.IsEmpty() ? mCursor : b.end;
    Q_EMIT SelectionChanged(!mEdit->Block().IsEmpty());
    viewport()->update();
}

bool tProgramGrid::FinishCarry(QPoint pos, bool copy)
{
    const editor::tCarryState carry = mCarry;
    ClearCarry();
    Q_EMIT StatusText(QString());
    bool changed = false;
    if (!viewport()->rect().contains(pos)) {
        // Put down on one of the page's buttons, it changes nothing; anywhere else a moved
        // element or block is deleted: dragging out of the grid deletes.
        const tElementCode code = carry.ShownCode();
        mOutsideFrom = carry.Kind() == editor::tCarryKind::Element ? carry.From() : -1;
        const bool taken = mOutsideDrop && mOutsideDrop(viewport()->mapToGlobal(pos), code);
        mOutsideFrom = -1;
        if (taken) {
            viewport()->update();
            return false;
        }
        if (!copy)
            changed = carry.Kind() == editor::tCarryKind::Block ? mEdit->DeleteBlock() : mEdit->DeleteElement(carry.From());
        if (changed)
            mCursor = std::min(mCursor, mEdit->Program().Count());
        AfterChange(changed);
        return changed;
    }
    const tDropTarget t = DropTargetAt(pos, carry.Code());
    const int before = mEdit->Program().Count();
    const editor::tBlock block = mEdit->Block();
    const int cells = carry.CellsMoved(pos);
    const int line = std::max(0, pos.y()) / CellHeight + mTopLine;
    if (carry.Kind() == editor::tCarryKind::Block && !copy && mEdit->BlockIsWholeLines() && line >= mLayout.LineOf(block.start)
        && line <= mLayout.LineOf(block.end - 1)) {
        // Whole lines dragged sideways onto themselves: they move in or out by the cells dragged.
        changed = cells != 0 && mEdit->ShiftLines(block.start, block.end - 1, cells, true);
    } else if (carry.Kind() == editor::tCarryKind::Block) {
        changed = copy ? mEdit->CopyBlock(t.index, t.lineEnd) : mEdit->MoveBlock(t.index, t.lineEnd);
        changed = changed && !mEdit->BlockUndo().IsEmpty();
        if (changed)
            mCursor = mEdit->Block().end;
    } else {
        changed = copy ? mEdit->CopyElement(carry.From(), t.index, t.lineEnd)
                       : mEdit->MoveElement(carry.From(), t.index, t.lineEnd);
        changed = changed && !mEdit->BlockUndo().IsEmpty();
        if (changed) {
            const int target = !copy && t.index > carry.From() ? t.index - 1 : t.index;
            mCursor = target + t.lineEnd + 1 + (mEdit->Program().Count() - before - (copy ? 1 : 0) - t.lineEnd);
        }
    }
    AfterChange(changed);
    if (changed && copy && carry.Kind() == editor::tCarryKind::Element)
        Q_EMIT NewElementDropped(mCursor - 1, language::CodeBits(carry.Code()));
    return changed;
}

void tProgramGrid::CancelCarry()
{
    const bool was = IsCarrying();
    ClearCarry();
    mSelecting = false;
    if (was)
        Q_EMIT StatusText(QString());
    viewport()->update();
}

void tProgramGrid::ClearCarry()
{
    mCarry.Clear();
    FollowMouse(false);
}

}  // namespace kortie::ui
