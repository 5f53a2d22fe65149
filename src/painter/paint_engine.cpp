// Every tool action runs in three steps: a press starts it (and, before the first change
// since a tool was chosen, a bank opened or an undo, the undo copy is taken), moves
// continue it, the release finishes it. A right press picks a colour for the drawing tools
// and, while the left button is held, cancels a shape being defined. All pixel work goes
// through DrawIndexed, which clips to the action's clip rectangle, so no tool writes
// outside the picture or, with the item frame on, outside the item it started in.
#include "painter/paint_engine.h"

#include "gfx/flood_fill.h"
#include "gfx/shapes.h"
#include "gfx/spray.h"
#include "gfx/surface.h"
#include "painter/item_clipboard.h"
#include "world/system_palette.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace kortie::painter {

using world::BankPictureHeight;
using world::BankPictureWidth;
using world::ItemHeight;
using world::ItemWidth;

namespace {

// A palette index as the colour of the scratch surface.
QRgb IndexColour(int index)
{
    // The palette index is kept in the low byte with full alpha, so the gfx routines carry it
    // through a 32-bit surface and DrawIndexed reads it back from the low 8 bits.
    return 0xFF000000u | uint32_t(index & 0xFF);
}

// The second corner is excluded: (5,5) and (10,8) give x 5..9 and y 5..7, a 5 × 3 rectangle, while
// equal points give an empty one.
QRect NormalisedExclusive(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

// The rectangle a sized tool covers when centred on `at`.
QRect CentredShape(QPoint at, QSize size)
{
    // For example a 7 × 5 size at (10,10) covers x 7..13 and y 8..12.
    return QRect(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height());
}

}  // namespace

tPaintEngine::tPaintEngine()
    : mPicture(world::BlankBankPicture()),
      mFont(QStringLiteral("Arial"), 10),
      mRandom(std::make_shared<tSystemRandom>())
{
    // Every item starts without a transparent colour.
    mTransparency.fill(world::NoTransparentColour);
}

void tPaintEngine::Open(const gfx::tIndexedPicture& picture, const tTransparency& transparency)
{
    // The source is copied onto a blank bank picture, which crops a larger source and leaves blank
    // margins for a smaller one.
    mPicture = world::BlankBankPicture();
    for (int y = 0; y < std::min(picture.Height(), BankPictureHeight); ++y)
        for (int x = 0; x < std::min(picture.Width(), BankPictureWidth); ++x)
            mPicture.SetPixel(x, y, picture.Pixel(x, y));
    mTransparency = transparency;
    // Opening drops the undo copy, any selection and any action, and marks the whole picture
    // changed; the first edit after it takes a fresh undo copy.
    mUndoPicture = gfx::tIndexedPicture();
    mHasUndo = false;
    mNeedUndoCopy = true;
    mModified = false;
    mFloating.reset();
    mPhase = tPhase::Idle;
    mLeftDown = mRightDown = mPicking = false;
    mDragItem = mDragTarget = -1;
    mChanged = PictureRect();
}

world::tItemBank tPaintEngine::Bank() const
{
    world::tItemBank bank;
    // make_shared constructs a copy of the picture, so later edits do not reach a bank handed out
    // earlier.
    bank.picture = std::make_shared<const gfx::tIndexedPicture>(mPicture);
    bank.transparent = mTransparency;
    return bank;
}

// Combines the floating selection with the picture without committing it. A lifted selection's
// origin shows as background, then the selection is scaled by nearest neighbour into its
// rectangle, and pixels the mask leaves out are skipped.
gfx::tIndexedPicture tPaintEngine::ShownPicture() const
{
    gfx::tIndexedPicture shown = mPicture;
    if (!mFloating)
        return shown;
    const tFloating& f = *mFloating;
    if (f.lifted)
        shown.FillRect(f.origin.x(), f.origin.y(), f.origin.width(), f.origin.height(), uint8_t(mBackground));
    const QRect r = f.rect;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            // For example a 10-pixel-wide selection stretched to 20 pixels reads source column 3
            // for x = 7.
            const int sx = x * f.picture.Width() / std::max(1, r.width());
            const int sy = y * f.picture.Height() / std::max(1, r.height());
            if (!f.mask.empty() && !f.mask[size_t(sy) * f.picture.Width() + sx])
                continue;
            shown.SetPixel(r.x() + x, r.y() + y, f.picture.Pixel(sx, sy));
        }
    return shown;
}

void tPaintEngine::SetTool(tTool tool)
{
    // A running action is cancelled and a floating selection put down before the tool changes.
    if (mPhase != tPhase::Idle)
        CancelAction();
    PutDown();
    // Either branch clears the remembered shape size, so the next shape or sized tool starts by
    // taking a fresh size.
    if (tool == mTool)
        mShapeSize = QSize();
    if (tool != mTool) {
        // The drawing tool is remembered only when entering Zoom, Items or Transparency from
        // another tool, so moving between those three keeps the tool that Zoom goes back to.
        if (tool == tTool::Zoom || tool == tTool::Items || tool == tTool::Transparency) {
            if (mTool != tTool::Zoom && mTool != tTool::Items && mTool != tTool::Transparency)
                mPreviousTool = mTool;
        }
        mShapeSize = QSize();
    }
    mTool = tool;
    // The next change after a tool choice takes a new undo copy, so one undo reverts everything
    // done since the tool was chosen.
    mNeedUndoCopy = true;
}

void tPaintEngine::SetZoomToolFactor(int factor)
{
    mZoomToolFactor = std::clamp(factor, 2, 16);
}

void tPaintEngine::SetDensitySlider(int value)
{
    mDensitySlider = std::clamp(value, 1, 35);
    // Each slider step is worth four dots, so slider 35 sprays 140 dots each time the spray is
    // applied.
    mSprayDensity = 4 * mDensitySlider;
}

void tPaintEngine::TakeUndoCopy()
{
    mUndoPicture = mPicture;
    mUndoTransparency = mTransparency;
    mHasUndo = true;
    mNeedUndoCopy = false;
}

// Only the first change after mNeedUndoCopy is set takes a copy. Open, SetTool, Undo and the zoom
// into an item set it, and any later change keeps that same undo copy.
void tPaintEngine::BeforeChange()
{
    if (mNeedUndoCopy)
        TakeUndoCopy();
}

void tPaintEngine::Changed(const QRect& area)
{
    // Only the part inside the picture counts; a change wholly outside leaves the modified flag
    // alone.
    const QRect a = area & PictureRect();
    if (a.isEmpty())
        return;
    mChanged |= a;
    mModified = true;
}

// The area is handed out once and cleared, so each repaint covers only what changed since the last
// call.
QRect tPaintEngine::TakeChangedArea()
{
    const QRect r = mChanged;
    mChanged = QRect();
    return r;
}

tRequest tPaintEngine::TakeRequest()
{
    const tRequest r = mRequest;
    mRequest = tRequest();
    return r;
}

void tPaintEngine::Undo()
{
    if (!mHasUndo)
        return;
    PutDown();
    // Swapping rather than copying means a second Undo restores what the first one undid.
    std::swap(mPicture, mUndoPicture);
    std::swap(mTransparency, mUndoTransparency);
    // After an undo, the next change takes a new copy of the restored state.
    mNeedUndoCopy = true;
    mModified = true;
    mChanged = PictureRect();
}

void tPaintEngine::EraseAll()
{
    if (mPhase != tPhase::Idle)
        CancelAction();
    mFloating.reset();
    // EraseAll always takes its own undo copy, whether or not a copy was already taken since the
    // tool was chosen.
    TakeUndoCopy();
    mPicture.Fill(uint8_t(mBackground));
    mTransparency.fill(world::NoTransparentColour);
    Changed(PictureRect());
}

void tPaintEngine::ReplacePicture(const gfx::tIndexedPicture& picture)
{
    mFloating.reset();
    TakeUndoCopy();
    mPicture = world::BlankBankPicture();
    for (int y = 0; y < std::min(picture.Height(), BankPictureHeight); ++y)
        for (int x = 0; x < std::min(picture.Width(), BankPictureWidth); ++x)
            mPicture.SetPixel(x, y, picture.Pixel(x, y));
    Changed(PictureRect());
}

int tPaintEngine::ItemAt(QPoint at)
{
    if (at.x() < 0 || at.y() < 0 || at.x() >= BankPictureWidth || at.y() >= BankPictureHeight)
        return -1;
    // Item numbers run row by row, ItemsAcross to a row.
    return at.y() / ItemHeight * world::ItemsAcross + at.x() / ItemWidth;
}

QRect tPaintEngine::ItemRect(int item)
{
    if (item < 0 || item >= world::ItemsPerBank)
        return QRect();
    return QRect(world::CellX(item), world::CellY(item), ItemWidth, ItemHeight);
}

bool tPaintEngine::IsShapeTool() const
{
    // This relies on the tool enumeration listing Line through FilledCircle consecutively;
    // IsSizedTool relies the same way on the sized tools.
    return mTool >= tTool::Line && mTool <= tTool::FilledCircle;
}

bool tPaintEngine::IsSizedTool() const
{
    return mTool >= tTool::RectangularSpray && mTool <= tTool::RoundEraser;
}

template <typename tDraw>
void tPaintEngine::DrawIndexed(tDraw draw)
{
    // The clip is the action's clip rectangle, or the whole picture when none is set, always cut
    // to the picture.
    const QRect clip = (mClip.isValid() ? mClip : PictureRect()) & PictureRect();
    if (clip.isEmpty())
        return;
    // The clipped area is copied into a scratch surface with indexes as colours. The draw callback
    // receives the clip's top-left to turn picture coordinates into scratch ones, and returns the
    // rectangle it touched.
    gfx::tSurface scratch(clip.width(), clip.height());
    for (int y = 0; y < clip.height(); ++y) {
        QRgb* line = scratch.Line(y);
        const uint8_t* row = mPicture.Row(clip.y() + y) + clip.x();
        for (int x = 0; x < clip.width(); ++x)
            line[x] = IndexColour(row[x]);
    }
    const QRect touched = QRect(draw(scratch, clip.topLeft())) & scratch.Rect();
    if (touched.isEmpty())
        return;
    // The undo copy is taken only once something inside the clip was touched, so a stroke wholly
    // outside it uses no undo copy and marks nothing changed.
    BeforeChange();
    for (int y = touched.top(); y <= touched.bottom(); ++y) {
        const QRgb* line = scratch.Line(y);
        uint8_t* row = mPicture.Row(clip.y() + y) + clip.x();
        for (int x = touched.left(); x <= touched.right(); ++x)
            row[x] = uint8_t(line[x] & 0xFF);
    }
    Changed(touched.translated(clip.topLeft()));
}

void tPaintEngine::DrawFreehandSegment(QPoint from, QPoint to)
{
    const gfx::tPen pen{IndexColour(mForeground), PenWidth(), gfx::tRasterOp::Copy};
    DrawIndexed([&](gfx::tSurface& s, QPoint o) {
        return gfx::DrawLine(s, from.x() - o.x(), from.y() - o.y(), to.x() - o.x(), to.y() - o.y(), pen);
    });
}

void tPaintEngine::DrawShape(QRect box)
{
    if (box.isEmpty())
        return;
    const gfx::tPen pen{IndexColour(mForeground), PenWidth(), gfx::tRasterOp::Copy};
    const gfx::tPen fill{IndexColour(mBackground), 1, gfx::tRasterOp::Copy};
    const bool ellipse = mTool == tTool::Circle || mTool == tTool::FilledCircle;
    const bool filled = mTool == tTool::FilledRectangle || mTool == tTool::FilledCircle;
    DrawIndexed([&](gfx::tSurface& s, QPoint o) {
        // The box is moved into scratch coordinates.
        const QRect b = box.translated(-o);
        QRect touched;
        // Filled shapes are filled in the background colour first, and then the outline in the
        // foreground colour is drawn over the fill.
        if (filled)
            touched = ellipse ? gfx::DrawEllipse(s, b.left(), b.top(), b.right(), b.bottom(), fill, true)
                              : gfx::DrawRectangle(s, b.left(), b.top(), b.right(), b.bottom(), fill, true);
        touched |= ellipse ? gfx::DrawEllipse(s, b.left(), b.top(), b.right(), b.bottom(), pen, false)
                           : gfx::DrawRectangle(s, b.left(), b.top(), b.right(), b.bottom(), pen, false);
        return touched;
    });
}

void tPaintEngine::ApplySized(QPoint at)
{
    // The sized tools act on a rectangle of the remembered size centred on the pointer; with no
    // size remembered they do nothing.
    const QRect r = CentredShape(at, mShapeSize);
    if (r.isEmpty())
        return;
    const int fg = mForeground;
    const int bg = mBackground;
    switch (mTool) {
    case tTool::RectangularSpray:
        DrawIndexed([&](gfx::tSurface& s, QPoint o) {
            QRect touched;
            // Each application drops mSprayDensity dots at random positions inside the rectangle,
            // and dots outside the clip are dropped.
            for (int i = 0; i < mSprayDensity; ++i) {
                const int x = r.left() + int(mRandom->Below(uint32_t(r.width()))) - o.x();
                const int y = r.top() + int(mRandom->Below(uint32_t(r.height()))) - o.y();
                if (s.Contains(x, y)) {
                    s.SetPixel(x, y, IndexColour(fg));
                    touched |= QRect(x, y, 1, 1);
                }
            }
            return touched;
        });
        break;
    case tTool::RoundSpray:
        DrawIndexed([&](gfx::tSurface& s, QPoint o) {
            QRect touched;
            const int64_t halfW = r.width() / 2;
            const int64_t halfH = r.height() / 2;
            for (int i = 0; i < mSprayDensity; ++i) {
                // u in steps of 1/2^18 from two 9-bit numbers; r = 1 - sqrt(1 - u) weights the centre.
                const uint32_t u = (mRandom->Below(512) << 9) | mRandom->Below(512);
                // When u is 0, (1 << 18) - u would be 2^18; the min keeps it at 2^18 - 1.
                const uint32_t rest = std::min<uint32_t>((1u << 18) - u, (1u << 18) - 1);
                const int64_t radius = gfx::FixedOne - gfx::FixedSqrt(rest);
                const int64_t angle = mRandom->Below(gfx::AngleSteps);
                // The offsets are scaled by half the width and half the height, so the dots fill
                // an ellipse of the tool's size.
                const int64_t dx = (gfx::FixedCosine(angle) * halfW * radius) >> 30;
                const int64_t dy = (gfx::FixedSine(angle) * halfH * radius) >> 30;
                const int x = int(at.x() + dx - o.x());
                const int y = int(at.y() + dy - o.y());
                if (s.Contains(x, y)) {
                    s.SetPixel(x, y, IndexColour(fg));
                    touched |= QRect(x, y, 1, 1);
                }
            }
            return touched;
        });
        break;
    case tTool::ColourEraser:
        DrawIndexed([&](gfx::tSurface& s, QPoint o) {
            // Only pixels in the foreground colour turn into background. The whole rectangle is
            // reported as touched even when no pixel matched.
            const QRect a = r.translated(-o) & s.Rect();
            for (int y = a.top(); y <= a.bottom(); ++y)
                for (int x = a.left(); x <= a.right(); ++x)
                    if (s.Pixel(x, y) == IndexColour(fg))
                        s.SetPixel(x, y, IndexColour(bg));
            return a;
        });
        break;
    case tTool::RectangularEraser:
        DrawIndexed([&](gfx::tSurface& s, QPoint o) {
            const QRect a = r.translated(-o) & s.Rect();
            s.FillRect(a, IndexColour(bg));
            return a;
        });
        break;
    case tTool::RoundEraser:
        DrawIndexed([&](gfx::tSurface& s, QPoint o) {
            // The ellipse of the shape rectangle with its right and bottom edge included.
            const QRect b = QRect(r.topLeft(), r.bottomRight() + QPoint(1, 1)).translated(-o);
            const gfx::tPen fill{IndexColour(bg), 1, gfx::tRasterOp::Copy};
            return gfx::DrawEllipse(s, b.left(), b.top(), b.right(), b.bottom(), fill, true);
        });
        break;
    default:
        break;
    }
}

void tPaintEngine::CancelAction()
{
    // Cancelling an item drag puts back what the drag changed: a swap is swapped back, and a
    // copied-over target gets its saved pixels and transparency again.
    if (mTool == tTool::Items && mDragItem >= 0) {
        if (mPhase == tPhase::Swapping && mDragTarget >= 0)
            SwapItems(mDragItem, mDragTarget);
        if (mPhase == tPhase::Copying && mDragTarget >= 0 && mDragTarget != mDragItem) {
            const QRect t = ItemRect(mDragTarget);
            for (int y = 0; y < ItemHeight; ++y)
                for (int x = 0; x < ItemWidth; ++x)
                    mPicture.SetPixel(t.x() + x, t.y() + y, mSavedItem.Pixel(x, y));
            mTransparency[size_t(mDragTarget)] = mSavedItemTransparency;
            Changed(t);
        }
    }
    // A cancelled resize gets its rectangle back. Strokes already drawn, pixels set or dots
    // sprayed stay, because only the phase ends.
    if (mTool == tTool::Select && mPhase == tPhase::Resizing && mFloating)
        mFloating->rect = mResizeFrom;
    mPhase = tPhase::Idle;
    mDragItem = mDragTarget = -1;
}

void tPaintEngine::Press(QPoint at, tButton button)
{
    // The other button's state is read before this button is marked down, so a press counts as the
    // second button only when the other one was already held.
    const bool otherHeld = button == tButton::Left ? mRightDown : mLeftDown;
    (button == tButton::Left ? mLeftDown : mRightDown) = true;
    mCurrent = at;

    if (otherHeld) {
        // The second button: finish a colour pick as the background colour, or cancel.
        if (mPicking && button == tButton::Left) {
            // A left press during a right-button pick makes the picked colour the background and
            // restores the foreground from before the pick.
            mBackground = mForeground;
            mForeground = mForegroundBeforePick;
            mPicking = false;
            return;
        }
        if (mTool == tTool::Select) {
            PressSelect(at, button);
            return;
        }
        if (mTool == tTool::Items) {
            CancelAction();
            return;
        }
        if (mPhase == tPhase::Band || mPhase == tPhase::Sizing || mPhase == tPhase::Applying
            || mPhase == tPhase::Drawing)
            CancelAction();
        return;
    }

    // The clip is fixed at the first press and holds for the whole action: with the item frame on
    // it is the item under the press, so strokes stay inside that item.
    mClip = mItemFrame && ItemAt(at) >= 0 ? ItemRect(ItemAt(at)) : PictureRect();
    if (button == tButton::Right && PicksColours()) {
        mPicking = true;
        mForegroundBeforePick = mForeground;
        if (PictureRect().contains(at))
            mForeground = mPicture.Pixel(at.x(), at.y()) & 0x0F;
        return;
    }

    switch (mTool) {
    case tTool::Pixels:
        mPhase = tPhase::Drawing;
        DrawIndexed([&](gfx::tSurface& s, QPoint o) {
            s.SetPixel(at.x() - o.x(), at.y() - o.y(), IndexColour(mForeground));
            return QRect(at - o, QSize(1, 1));
        });
        break;
    case tTool::Fill:
        DrawIndexed([&](gfx::tSurface& s, QPoint o) {
            const QPoint p = at - o;
            if (!s.Contains(p.x(), p.y()))
                return QRect();
            // A successful fill reports the whole surface as touched, so the whole clip is written
            // back.
            return gfx::FloodFill(s, p.x(), p.y(), IndexColour(mForeground), std::nullopt, gfx::tFillStyle::Region)
                       ? s.Rect()
                       : QRect();
        });
        break;
    case tTool::Freehand:
    case tTool::Rays:
        mPhase = tPhase::Drawing;
        mStart = mLast = at;
        DrawFreehandSegment(at, at);
        break;
    case tTool::Line:
    case tTool::Rectangle:
    case tTool::Circle:
    case tTool::FilledRectangle:
    case tTool::FilledCircle:
        mPhase = tPhase::Band;
        mStart = mLast = at;
        // Line starts as moved far so its rubber band shows at once; the other shapes show a band
        // only after the pointer moves more than 3 pixels.
        mMovedFar = mTool == tTool::Line;
        break;
    case tTool::RectangularSpray:
    case tTool::RoundSpray:
    case tTool::ColourEraser:
    case tTool::RectangularEraser:
    case tTool::RoundEraser:
        mStart = at;
        // With no size remembered, the first drag defines the size (Sizing), and later presses
        // apply the tool at once.
        if (mShapeSize.isEmpty()) {
            mPhase = tPhase::Sizing;
        } else {
            mPhase = tPhase::Applying;
            ApplySized(at);
        }
        break;
    case tTool::Select:
        PressSelect(at, button);
        break;
    case tTool::Zoom:
        if (button == tButton::Left) {
            // The offset of 19,14 puts the press roughly in the middle of an item-sized rectangle,
            // which the zoom request carries.
            mRequest = {tRequest::tKind::Zoom, at, mZoomToolFactor,
                        QRect(at - QPoint(19, 14), QSize(ItemWidth, ItemHeight))};
            // The zoom tool acts once and hands back the previous tool. The left button is marked
            // up, so its release is ignored.
            mTool = mPreviousTool;
            mLeftDown = false;
        }
        break;
    case tTool::Text:
        if (mFloating && button == tButton::Left) {
            PressSelect(at, button);
        } else if (button == tButton::Left) {
            // The text and context-menu requests clear their button state for the same reason, so
            // their releases do nothing.
            mRequest = {tRequest::tKind::Text, at, 0, QRect()};
            mLeftDown = false;
        } else {
            mRequest = {tRequest::tKind::ContextMenu, at, 0, QRect()};
            mRightDown = false;
        }
        break;
    case tTool::Items:
        PressItems(at, button);
        break;
    case tTool::Transparency: {
        const int item = ItemAt(at);
        if (item < 0)
            break;
        if (button == tButton::Left) {
            BeforeChange();
            uint8_t& t = mTransparency[size_t(item)];
            // Clicking an item with its current transparent colour removes the transparency; any
            // other colour replaces it.
            t = t == mForeground ? world::NoTransparentColour : uint8_t(mForeground);
            Changed(ItemRect(item));
        } else if (mTransparency[size_t(item)] < 16) {
            mForeground = mTransparency[size_t(item)];
        }
        break;
    }
    }
}

void tPaintEngine::Move(QPoint at)
{
    const QPoint previous = mCurrent;
    mCurrent = at;
    // During a pick, moves update the foreground at once, so the colour follows the pointer.
    if (mPicking) {
        if (PictureRect().contains(at))
            mForeground = mPicture.Pixel(at.x(), at.y()) & 0x0F;
        return;
    }
    // Moves with no button held matter only to Select and Text, where they keep a floating
    // selection's drag or resize going.
    if (!mLeftDown && !mRightDown && mTool != tTool::Select && mTool != tTool::Text)
        return;
    switch (mPhase) {
    case tPhase::Drawing:
        if (mTool == tTool::Pixels) {
            DrawIndexed([&](gfx::tSurface& s, QPoint o) {
                s.SetPixel(at.x() - o.x(), at.y() - o.y(), IndexColour(mForeground));
                return QRect(at - o, QSize(1, 1));
            });
        } else if (mTool == tTool::Rays) {
            // Rays draws every segment from the press point, which gives a fan of lines; Freehand
            // joins each point to the one before.
            DrawFreehandSegment(mStart, at);
        } else {
            DrawFreehandSegment(mLast, at);
        }
        mLast = at;
        break;
    case tPhase::Band:
        // The band counts as a drag once the pointer has moved more than 3 pixels on either axis
        // from the press.
        if (std::abs(at.x() - mStart.x()) > 3 || std::abs(at.y() - mStart.y()) > 3)
            mMovedFar = true;
        mLast = at;
        break;
    case tPhase::Sizing:
        mLast = at;
        break;
    case tPhase::Applying:
        // A sized tool is applied on each move to a new point; a held spray gets further dots
        // through Tick.
        if (at != previous)
            ApplySized(at);
        break;
    case tPhase::Swapping:
    case tPhase::Copying:
        MoveItems(at);
        break;
    default:
        if (mTool == tTool::Select || mTool == tTool::Text)
            MoveSelect(at);
        break;
    }
}

void tPaintEngine::Release(QPoint at, tButton button)
{
    const bool wasDown = button == tButton::Left ? mLeftDown : mRightDown;
    (button == tButton::Left ? mLeftDown : mRightDown) = false;
    mCurrent = at;
    // A release whose press was already marked up, as after Zoom or Text requests, is ignored.
    if (!wasDown)
        return;
    if (mPicking) {
        // Only the right button ends a pick; a left release leaves it running.
        if (button == tButton::Right)
            mPicking = false;
        return;
    }
    if (mTool == tTool::Select || (mTool == tTool::Text && mFloating)) {
        if (button == tButton::Left)
            ReleaseSelect(at);
        return;
    }
    if (mTool == tTool::Items) {
        ReleaseItems(at, button);
        return;
    }
    if (button != tButton::Left || mPhase == tPhase::Idle) {
        return;
    }
    switch (mPhase) {
    case tPhase::Band:
        // A line is drawn only on release, and it clears the remembered size.
        if (mTool == tTool::Line) {
            DrawFreehandSegment(mStart, at);
            mShapeSize = QSize();
        } else if (mMovedFar || mShapeSize.isEmpty()) {
            const QRect box = NormalisedExclusive(mStart, at);
            DrawShape(box);
            if (!box.isEmpty())
                mShapeSize = box.size();
        } else {
            // A short click reuses the remembered size with its top-left at the press: after a 20
            // × 10 rectangle, a click at (5,5) draws one from (5,5) to (24,14).
            DrawShape(QRect(mStart, mShapeSize));
        }
        break;
    case tPhase::Sizing: {
        const QRect box = NormalisedExclusive(mStart, at);
        if (!box.isEmpty())
            mShapeSize = box.size();
        break;
    }
    default:
        break;
    }
    mPhase = tPhase::Idle;
}

void tPaintEngine::Key(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        // Escape first cancels a running action. When idle, it drops a selection that was never
        // lifted, which leaves the picture as it was, and the whole picture is repainted.
        if (mPhase != tPhase::Idle)
            CancelAction();
        else if (mFloating && !mFloating->lifted && mFloating->origin.isValid())
            mFloating.reset();
        mChanged |= PictureRect();
        break;
    case Qt::Key_Delete:
        // Delete clears the selected item in the Items tool and otherwise removes the floating
        // selection.
        if (mTool == tTool::Items && mSelectedItem >= 0)
            DeleteItem(mSelectedItem);
        else
            DeleteSelection();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PutDown();
        break;
    default:
        break;
    }
}

void tPaintEngine::Tick()
{
    // A spray held still keeps adding dots each time Tick is called, not only when the pointer
    // moves.
    if (mPhase == tPhase::Applying && mLeftDown
        && (mTool == tTool::RectangularSpray || mTool == tTool::RoundSpray))
        ApplySized(mCurrent);
}

tOverlay tPaintEngine::Overlay() const
{
    tOverlay o;
    switch (mPhase) {
    // The band phases show the shape being dragged; a shape band shows only once it has moved far.
    case tPhase::Band:
        if (mTool == tTool::Line) {
            o.kind = tOverlay::tKind::Line;
            o.from = mStart;
            o.to = mLast;
        } else if (mMovedFar) {
            const bool ellipse = mTool == tTool::Circle || mTool == tTool::FilledCircle;
            o.kind = ellipse ? tOverlay::tKind::Ellipse : tOverlay::tKind::Rectangle;
            o.rect = NormalisedExclusive(mStart, mLast);
        }
        return o;
    case tPhase::Sizing:
    case tPhase::Defining:
        o.kind = tOverlay::tKind::Rectangle;
        o.rect = NormalisedExclusive(mStart, mCurrent);
        return o;
    default:
        break;
    }
    if (mFloating) {
        o.kind = tOverlay::tKind::Frame;
        o.rect = mFloating->rect;
    } else if (IsSizedTool() && mTool >= tTool::ColourEraser && !mShapeSize.isEmpty()) {
        o.kind = mTool == tTool::RoundEraser ? tOverlay::tKind::Ellipse : tOverlay::tKind::Rectangle;
        o.rect = CentredShape(mCurrent, mShapeSize);
    }
    return o;
}

// Select and stamp.

void tPaintEngine::PressSelect(QPoint at, tButton button)
{
    if (button == tButton::Right) {
        // The right button cancels a selection being defined or resized, and its release is then
        // ignored.
        if (mPhase == tPhase::Defining || mPhase == tPhase::Resizing) {
            CancelAction();
            mRightDown = false;
            return;
        }
        // A right press on or just around the selection stamps a copy at its place, and the
        // selection keeps floating; elsewhere, with the left button up, it asks for the context
        // menu.
        if (mFloating && mFloating->rect.adjusted(-1, -1, 1, 1).contains(at)) {
            StampFloating();
        } else if (!mLeftDown) {
            mRequest = {tRequest::tKind::ContextMenu, at, 0, QRect()};
            mRightDown = false;
        }
        return;
    }
    if (mFloating) {
        const QRect r = mFloating->rect;
        // The grip width is in picture pixels and shrinks as the zoom grows: zoom 1 gives 4, zoom
        // 2 gives 2, and zoom 8 gives 1, since the division's 0 is raised to 1.
        const int grip = std::max(1, 4 / mZoom);
        if (r.adjusted(-grip, -grip, grip, grip).contains(at)) {
            int edges = 0;
            // Edge grips count only inside the rectangle and only when it is more than three grips
            // across, so a small selection can still be moved. The bits are 1 left, 2 top, 4 right
            // and 8 bottom, and a corner sets two of them.
            if (r.contains(at) && r.width() > 3 * grip && r.height() > 3 * grip) {
                if (at.x() - r.left() < grip)
                    edges |= 1;
                if (at.y() - r.top() < grip)
                    edges |= 2;
                if (r.right() - at.x() < grip)
                    edges |= 4;
                if (r.bottom() - at.y() < grip)
                    edges |= 8;
            }
            // Text cannot be resized, so a press near its edge moves it instead.
            if (edges && !mFloating->isText) {
                mPhase = tPhase::Resizing;
                mResizeEdges = edges;
                mResizeFrom = r;
            } else {
                mPhase = tPhase::Moving;
                mGrabOffset = at - r.topLeft();
            }
            return;
        }
        // A press outside the selection puts it down; with the Text tool that press does nothing
        // else.
        PutDown();
        if (mTool == tTool::Text) {
            mLeftDown = false;
            return;
        }
    }
    mPhase = tPhase::Defining;
    mStart = at;
}

void tPaintEngine::MoveSelect(QPoint at)
{
    if (!mFloating)
        return;
    if (mPhase == tPhase::Moving) {
        // The first move lifts the selection, leaving background where it came from.
        LiftFloating();
        const QRect before = mFloating->rect;
        mFloating->rect.moveTopLeft(at - mGrabOffset);
        mChanged |= (before | mFloating->rect) & PictureRect();
    } else if (mPhase == tPhase::Resizing) {
        QRect r = mResizeFrom;
        // Each dragged edge stays at least one pixel from the opposite edge, so the rectangle is
        // always at least 2 pixels across; for example left 10 and right 20 with the left edge
        // dragged to 30 gives left 19.
        if (mResizeEdges & 1)
            r.setLeft(std::min(at.x(), r.right() - 1));
        if (mResizeEdges & 2)
            r.setTop(std::min(at.y(), r.bottom() - 1));
        if (mResizeEdges & 4)
            r.setRight(std::max(at.x(), r.left() + 1));
        if (mResizeEdges & 8)
            r.setBottom(std::max(at.y(), r.top() + 1));
        mChanged |= (mFloating->rect | r) & PictureRect();
        mFloating->rect = r;
    }
}

void tPaintEngine::ReleaseSelect(QPoint at)
{
    if (mPhase == tPhase::Defining) {
        mPhase = tPhase::Idle;
        // The defined area is cut to the clip of the press and to the picture, and an empty result
        // selects nothing.
        const QRect r = NormalisedExclusive(mStart, at) & mClip & PictureRect();
        if (!r.isEmpty())
            Select(r);
        return;
    }
    if (mPhase == tPhase::Resizing && mFloating) {
        // After a resize, the picture is scaled once into the new rectangle, so later moves and
        // scalings start from the scaled pixels.
        LiftFloating();
        ScaleFloatingTo(mFloating->rect);
    }
    mPhase = tPhase::Idle;
}

void tPaintEngine::Select(const QRect& rect)
{
    PutDown();
    tFloating f;
    f.picture = gfx::tIndexedPicture(rect.width(), rect.height(), mPicture.Palette());
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            f.picture.SetPixel(x, y, mPicture.Pixel(rect.x() + x, rect.y() + y));
    f.rect = rect;
    // The origin records where the pixels came from, so LiftFloating knows which area to clear.
    f.origin = rect;
    mFloating = std::move(f);
    mChanged |= rect;
}

void tPaintEngine::LiftFloating()
{
    // A selection is lifted only once. A pasted or text selection has no origin (a default QRect
    // is invalid), so nothing is cleared for it.
    if (!mFloating || mFloating->lifted || !mFloating->origin.isValid())
        return;
    BeforeChange();
    const QRect o = mFloating->origin;
    mPicture.FillRect(o.x(), o.y(), o.width(), o.height(), uint8_t(mBackground));
    mFloating->lifted = true;
    Changed(o);
}

void tPaintEngine::ScaleFloatingTo(const QRect& rect)
{
    tFloating& f = *mFloating;
    // A selection already at its rectangle's size is left alone, so repeated calls cost nothing.
    if (rect.size() == QSize(f.picture.Width(), f.picture.Height()))
        return;
    gfx::tIndexedPicture scaled(rect.width(), rect.height(), f.picture.Palette());
    std::vector<uint8_t> mask;
    if (!f.mask.empty())
        mask.resize(size_t(rect.width()) * rect.height());
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            // Scaling is nearest neighbour, and the mask is scaled along with the pixels.
            const int sx = x * f.picture.Width() / rect.width();
            const int sy = y * f.picture.Height() / rect.height();
            scaled.SetPixel(x, y, f.picture.Pixel(sx, sy));
            if (!mask.empty())
                mask[size_t(y) * rect.width() + x] = f.mask[size_t(sy) * f.picture.Width() + sx];
        }
    f.picture = std::move(scaled);
    f.mask = std::move(mask);
}

void tPaintEngine::StampFloating()
{
    if (!mFloating)
        return;
    ScaleFloatingTo(mFloating->rect);
    const tFloating& f = *mFloating;
    // With transparent placing, pixels in the background colour are left out. Text ignores this,
    // because its mask already gives its shape.
    const bool transparent = mTransparentPlacing && !f.isText;
    const QRect r = f.rect;
    const QRect clip = PictureRect();
    QRect touched;
    BeforeChange();
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const QPoint p(r.x() + x, r.y() + y);
            if (!clip.contains(p))
                continue;
            // After scaling, the picture is as wide as the rectangle, so the mask can be indexed
            // by the picture's width.
            if (!f.mask.empty() && !f.mask[size_t(y) * f.picture.Width() + x])
                continue;
            const uint8_t v = f.picture.Pixel(x, y);
            if (transparent && v == mBackground)
                continue;
            mPicture.SetPixel(p.x(), p.y(), v);
            touched |= QRect(p, QSize(1, 1));
        }
    Changed(touched);
    // The whole rectangle is repainted, even pixels that were skipped, so the frame around the
    // selection is redrawn as well.
    mChanged |= r & clip;
}

void tPaintEngine::PutDown()
{
    if (!mFloating)
        return;
    if (mPhase == tPhase::Moving || mPhase == tPhase::Resizing)
        mPhase = tPhase::Idle;
    // A selection that never moved leaves the picture as it was.
    const bool unmoved = !mFloating->lifted && mFloating->origin.isValid() && mFloating->rect == mFloating->origin
                         && !mFloating->isText;
    if (!unmoved) {
        LiftFloating();
        StampFloating();
    }
    // The frame is repainted before the selection is dropped.
    mChanged |= mFloating->rect & PictureRect();
    mFloating.reset();
}

void tPaintEngine::FlipHorizontally()
{
    if (!mFloating)
        return;
    // Flips first scale the selection to its rectangle, so they act on the pixels as shown.
    ScaleFloatingTo(mFloating->rect);
    tFloating& f = *mFloating;
    const int w = f.picture.Width();
    for (int y = 0; y < f.picture.Height(); ++y) {
        std::reverse(f.picture.Row(y), f.picture.Row(y) + w);
        if (!f.mask.empty())
            std::reverse(f.mask.begin() + ptrdiff_t(y) * w, f.mask.begin() + ptrdiff_t(y + 1) * w);
    }
    // Flipping lifts the selection, so its origin shows as background from then on.
    LiftFloating();
    mChanged |= f.rect & PictureRect();
}

void tPaintEngine::FlipVertically()
{
    if (!mFloating)
        return;
    ScaleFloatingTo(mFloating->rect);
    tFloating& f = *mFloating;
    const int w = f.picture.Width();
    const int h = f.picture.Height();
    for (int y = 0; y < h / 2; ++y) {
        std::swap_ranges(f.picture.Row(y), f.picture.Row(y) + w, f.picture.Row(h - 1 - y));
        if (!f.mask.empty())
            std::swap_ranges(f.mask.begin() + ptrdiff_t(y) * w, f.mask.begin() + ptrdiff_t(y + 1) * w,
                             f.mask.begin() + ptrdiff_t(h - 1 - y) * w);
    }
    LiftFloating();
    mChanged |= f.rect & PictureRect();
}

void tPaintEngine::Rotate180()
{
    FlipHorizontally();
    FlipVertically();
}

void tPaintEngine::RotateLeft()
{
    if (!mFloating)
        return;
    ScaleFloatingTo(mFloating->rect);
    tFloating& f = *mFloating;
    const int w = f.picture.Width();
    const int h = f.picture.Height();
    gfx::tIndexedPicture turned(h, w, f.picture.Palette());
    std::vector<uint8_t> mask(f.mask.empty() ? 0 : f.mask.size());
    // Turning left: the source's right column becomes the top row.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With w = 3 and h = 2, source (2,0) lands at (0,0) and source (0,0) at (0,2).
            turned.SetPixel(y, w - 1 - x, f.picture.Pixel(x, y));
            if (!mask.empty())
                mask[size_t(w - 1 - x) * h + y] = f.mask[size_t(y) * w + x];
        }
    LiftFloating();
    const QRect before = f.rect;
    f.picture = std::move(turned);
    f.mask = std::move(mask);
    // The rectangle keeps its top-left corner and swaps width and height.
    f.rect = QRect(before.topLeft(), QSize(h, w));
    mChanged |= (before | f.rect) & PictureRect();
}

void tPaintEngine::RotateRight()
{
    // A left turn followed by half a turn gives a right turn.
    RotateLeft();
    Rotate180();
}

void tPaintEngine::SelectAll()
{
    Select(PictureRect());
}

void tPaintEngine::SelectItem(QPoint at)
{
    const int item = ItemAt(at);
    if (item >= 0)
        Select(ItemRect(item));
}

void tPaintEngine::DeleteSelection()
{
    if (!mFloating)
        return;
    // Deleting lifts first, so a selected area becomes background; a pasted or text selection
    // simply disappears.
    LiftFloating();
    mChanged |= mFloating->rect & PictureRect();
    mFloating.reset();
    mPhase = tPhase::Idle;
}

gfx::tIndexedPicture tPaintEngine::SelectionPicture() const
{
    if (!mFloating)
        return gfx::tIndexedPicture();
    const QRect r = mFloating->rect;
    const tFloating& f = *mFloating;
    // Pixels the mask leaves out keep the value the picture is created with, here the background
    // colour.
    gfx::tIndexedPicture p(r.width(), r.height(), f.picture.Palette(), uint8_t(mBackground));
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const int sx = x * f.picture.Width() / r.width();
            const int sy = y * f.picture.Height() / r.height();
            if (f.mask.empty() || f.mask[size_t(sy) * f.picture.Width() + sx])
                p.SetPixel(x, y, f.picture.Pixel(sx, sy));
        }
    return p;
}

void tPaintEngine::PasteFloating(const gfx::tIndexedPicture& picture, QPoint at)
{
    if (picture.IsNull())
        return;
    PutDown();
    tFloating f;
    // Pasted pictures are cropped to the bank picture's size, and their indexes are masked to
    // 0..15.
    const int w = std::min(picture.Width(), BankPictureWidth);
    const int h = std::min(picture.Height(), BankPictureHeight);
    f.picture = gfx::tIndexedPicture(w, h, mPicture.Palette());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.picture.SetPixel(x, y, picture.Pixel(x, y) & 0x0F);
    f.rect = QRect(at, QSize(w, h));
    mFloating = std::move(f);
    mChanged |= mFloating->rect & PictureRect();
}

void tPaintEngine::PlaceText(const QString& text, const QFont& font, QPoint at)
{
    PutDown();
    mFont = font;
    QFont f = font;
    // Fonts sized in pixels report a point size of -1, so any size that is not positive becomes
    // 10; the size is then kept within 1..200.
    f.setPointSize(std::clamp(f.pointSize() > 0 ? f.pointSize() : 10, 1, 200));
    // Laid out with word wrapping within the picture's size.
    QImage probe(1, 1, QImage::Format_ARGB32);
    QRect bounds;
    {
        QPainter p(&probe);
        p.setFont(f);
        bounds = p.boundingRect(QRect(0, 0, BankPictureWidth, BankPictureHeight), Qt::TextWordWrap, text);
    }
    // The size is bounded to the picture and kept at least 1 × 1, so even empty text gives a
    // selection.
    const QSize size = bounds.size().boundedTo(QSize(BankPictureWidth, BankPictureHeight)).expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(0, 0), size), Qt::TextWordWrap, text);
    }
    tFloating fl;
    // The text becomes a solid foreground picture, and a mask marks the pixels whose alpha is at
    // least 128.
    fl.picture = gfx::tIndexedPicture(size.width(), size.height(), mPicture.Palette(), uint8_t(mForeground));
    fl.mask.resize(size_t(size.width()) * size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            fl.mask[size_t(y) * size.width() + x] = qAlpha(image.pixel(x, y)) >= 128 ? 1 : 0;
    fl.rect = QRect(at, size);
    fl.isText = true;
    fl.text = text;
    fl.font = font;
    mFloating = std::move(fl);
    mChanged |= mFloating->rect & PictureRect();
}

void tPaintEngine::ReplaceText(const QString& text, const QFont& font)
{
    if (!mFloating || !mFloating->isText)
        return;
    // The new text keeps the old text's top-left corner.
    const QPoint at = mFloating->rect.topLeft();
    mChanged |= mFloating->rect & PictureRect();
    mFloating.reset();
    PlaceText(text, font, at);
}

// Items.

void tPaintEngine::SwapItems(int a, int b)
{
    // Swapping an item with itself or with no item does nothing, and so does not take an undo
    // copy.
    if (a < 0 || b < 0 || a == b)
        return;
    BeforeChange();
    const QRect ra = ItemRect(a);
    const QRect rb = ItemRect(b);
    for (int y = 0; y < ItemHeight; ++y)
        std::swap_ranges(mPicture.Row(ra.y() + y) + ra.x(), mPicture.Row(ra.y() + y) + ra.x() + ItemWidth,
                         mPicture.Row(rb.y() + y) + rb.x());
    std::swap(mTransparency[size_t(a)], mTransparency[size_t(b)]);
    Changed(ra);
    Changed(rb);
}

void tPaintEngine::CopyItemOver(int from, int to)
{
    if (from < 0 || to < 0 || from == to)
        return;
    BeforeChange();
    const QRect rf = ItemRect(from);
    const QRect rt = ItemRect(to);
    for (int y = 0; y < ItemHeight; ++y)
        std::copy_n(mPicture.Row(rf.y() + y) + rf.x(), ItemWidth, mPicture.Row(rt.y() + y) + rt.x());
    mTransparency[size_t(to)] = mTransparency[size_t(from)];
    Changed(rt);
}

void tPaintEngine::PressItems(QPoint at, tButton button)
{
    const int item = ItemAt(at);
    if (item < 0)
        return;
    mSelectedItem = item;
    mDragItem = item;
    mDragTarget = -1;
    mPhase = button == tButton::Left ? tPhase::Swapping : tPhase::Copying;
}

void tPaintEngine::MoveItems(QPoint at)
{
    const int item = ItemAt(at);
    // Only entering a different item changes anything, so moves within the current target are
    // ignored.
    if (item < 0 || item == mDragTarget || mDragItem < 0)
        return;
    if (mPhase == tPhase::Swapping) {
        // While swapping, the previous target is first swapped back; the drag then swaps with the
        // new target, and returning over the source leaves no target.
        if (mDragTarget >= 0)
            SwapItems(mDragItem, mDragTarget);
        mDragTarget = item == mDragItem ? -1 : item;
        if (mDragTarget >= 0)
            SwapItems(mDragItem, mDragTarget);
    } else {
        if (mDragTarget >= 0) {
            // While copying, the previous target first gets its saved pixels and transparency
            // back; the new target is then saved and the source copied over it.
            const QRect t = ItemRect(mDragTarget);
            for (int y = 0; y < ItemHeight; ++y)
                for (int x = 0; x < ItemWidth; ++x)
                    mPicture.SetPixel(t.x() + x, t.y() + y, mSavedItem.Pixel(x, y));
            mTransparency[size_t(mDragTarget)] = mSavedItemTransparency;
            Changed(t);
        }
        mDragTarget = item == mDragItem ? -1 : item;
        if (mDragTarget >= 0) {
            const QRect t = ItemRect(mDragTarget);
            mSavedItem = gfx::tIndexedPicture(ItemWidth, ItemHeight, mPicture.Palette());
            for (int y = 0; y < ItemHeight; ++y)
                for (int x = 0; x < ItemWidth; ++x)
                    mSavedItem.SetPixel(x, y, mPicture.Pixel(t.x() + x, t.y() + y));
            mSavedItemTransparency = mTransparency[size_t(mDragTarget)];
            CopyItemOver(mDragItem, mDragTarget);
        }
    }
}

void tPaintEngine::ReleaseItems(QPoint at, tButton button)
{
    if (mPhase == tPhase::Idle || mDragItem < 0)
        return;
    const bool left = button == tButton::Left;
    // Only the button that started the drag ends it.
    if (left != (mPhase == tPhase::Swapping))
        return;
    MoveItems(at);
    const int item = ItemAt(at);
    // A click that ends on its own item without a target zooms a left click into that item at 8,
    // with the item frame and Freehand; a right click asks for the item menu.
    if (mDragTarget < 0 && item == mDragItem) {
        if (left) {
            mRequest = {tRequest::tKind::Zoom, at, 8, ItemRect(item)};
            mItemFrame = true;
            mTool = tTool::Freehand;
            mPreviousTool = tTool::Freehand;
            mShapeSize = QSize();
            // The new drawing session takes its own undo copy on its first change.
            mNeedUndoCopy = true;
        } else {
            mRequest = {tRequest::tKind::ItemMenu, at, 0, ItemRect(item)};
        }
    }
    mPhase = tPhase::Idle;
    mDragItem = mDragTarget = -1;
}

QByteArray tPaintEngine::CopyItem(int item) const
{
    if (item < 0 || item >= world::ItemsPerBank)
        return QByteArray();
    const QRect r = ItemRect(item);
    gfx::tIndexedPicture p(ItemWidth, ItemHeight, mPicture.Palette());
    for (int y = 0; y < ItemHeight; ++y)
        for (int x = 0; x < ItemWidth; ++x)
            p.SetPixel(x, y, mPicture.Pixel(r.x() + x, r.y() + y));
    return EncodeItemClip(p, mTransparency[size_t(item)]);
}

bool tPaintEngine::PasteItem(int item, QByteArrayView data, bool transparently)
{
    const std::optional<tItemClip> clip = DecodeItemClip(data);
    if (!clip || item < 0 || item >= world::ItemsPerBank)
        return false;
    // A transparent paste skips the clip's transparent pixels and keeps the target's own
    // transparency; any other paste writes every pixel and takes the clip's transparency byte.
    const bool leaveOut = transparently && clip->transparent < 16;
    BeforeChange();
    const QRect r = ItemRect(item);
    for (int y = 0; y < ItemHeight; ++y)
        for (int x = 0; x < ItemWidth; ++x) {
            const uint8_t v = clip->picture.Pixel(x, y);
            if (leaveOut && v == clip->transparent)
                continue;
            mPicture.SetPixel(r.x() + x, r.y() + y, v);
        }
    if (!leaveOut)
        mTransparency[size_t(item)] = clip->transparent;
    Changed(r);
    return true;
}

void tPaintEngine::DeleteItem(int item)
{
    if (item < 0 || item >= world::ItemsPerBank)
        return;
    BeforeChange();
    const QRect r = ItemRect(item);
    // The item is cleared to index 0, not the background colour, and its transparency is kept.
    mPicture.FillRect(r.x(), r.y(), r.width(), r.height(), 0);
    Changed(r);
}

}  // namespace kortie::painter
