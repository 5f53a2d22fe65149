// The item painter's tool engine: one bank picture being edited (585 × 290 palette indices
// and the 150 transparency bytes), the drawing state and the nineteen tools, driven by
// press, move, release, key and tick events in picture coordinates. Tools draw palette
// indices 0..15 straight into the picture, so colours stay exact; every drawing is clipped
// to the picture, or to the item where the action started while the item frame is on.
// One level of undo keeps a copy of the picture and the transparency bytes together.
#pragma once

#include "base/random_source.h"
#include "gfx/indexed_picture.h"
#include "world/item_bank.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kortie::painter {

// The tool buttons' identities.
enum class tTool : uint8_t {
    Pixels = 0,
    Fill,
    Freehand,
    Rays,
    Line,
    Rectangle,
    Circle,
    FilledRectangle,
    FilledCircle,
    RectangularSpray,
    RoundSpray,
    ColourEraser,
    RectangularEraser,
    RoundEraser,
    Select,
    Zoom,
    Text,
    Items,
    Transparency,
};
inline constexpr int ToolCount = 19;

enum class tButton : uint8_t { Left, Right };

using tTransparency = std::array<uint8_t, world::ItemsPerBank>;

// What a picture window should show over the picture: rubber bands and frames are drawn
// on the screen only, inverting what is under them.
struct tOverlay {
    enum class tKind : uint8_t { None, Line, Rectangle, Ellipse, Frame } kind = tKind::None;
    QPoint from, to;  // a line
    QRect rect;       // a rectangle, ellipse or frame (a selection or shape outline)
};

// Something the engine cannot do without the window: open a menu, ask for a text, zoom.
struct tRequest {
    enum class tKind : uint8_t { None, ContextMenu, ItemMenu, Text, Zoom } kind = tKind::None;
    QPoint at;         // picture position of the click
    int factor = 0;    // Zoom: the factor; the area to centre is `area`
    QRect area;
};

// The picture lifted by the select tool or set by the text tool, floating over the bank
// picture until it is put down. Pixels with mask 0 are never put down (a text's background).
struct tFloating {
    gfx::tIndexedPicture picture;
    std::vector<uint8_t> mask;  // empty: every pixel is part of it
    QRect rect;                 // where it floats; its size may differ while being resized
    QRect origin;               // where it was lifted from (empty for pasted pictures and texts)
    bool lifted = false;        // the origin has been filled with the background colour
    bool isText = false;
    QString text;
    QFont font;
};

class tPaintEngine {
public:
    tPaintEngine();

    // A bank to edit: the picture (any palette indices, cut or padded to 585 × 290) and its
    // transparency bytes. Undo is disabled and the modified flag cleared.
    void Open(const gfx::tIndexedPicture& picture, const tTransparency& transparency);
    const gfx::tIndexedPicture& Picture() const { return mPicture; }
    const tTransparency& Transparency() const { return mTransparency; }
    // The bank as it would be saved: the picture with any floating selection still floating.
    world::tItemBank Bank() const;
    // The picture as the window shows it: with the floating selection or text drawn in.
    gfx::tIndexedPicture ShownPicture() const;

    tTool Tool() const { return mTool; }
    // Chooses a tool (choosing the current one again forgets the shape size); a floating
    // selection is put down and the undo copy is taken.
    void SetTool(tTool tool);
    // The drawing tool to return to from the item tools and the zoom tool.
    tTool PreviousTool() const { return mPreviousTool; }
    int ZoomToolFactor() const { return mZoomToolFactor; }
    void SetZoomToolFactor(int factor);

    int Foreground() const { return mForeground; }
    int Background() const { return mBackground; }
    void SetForeground(int index) { mForeground = std::clamp(index, 0, 15); }
    void SetBackground(int index) { mBackground = std::clamp(index, 0, 15); }
    int LineWidth() const { return mLineWidth; }
    void SetLineWidth(int width) { mLineWidth = std::clamp(width, 0, 17); }
    int DensitySlider() const { return mDensitySlider; }
    // 1..35; spraying then puts 4 times as many points a step.
    void SetDensitySlider(int value);
    int SprayDensity() const { return mSprayDensity; }
    bool TransparentPlacing() const { return mTransparentPlacing; }
    void SetTransparentPlacing(bool on) { mTransparentPlacing = on; }
    bool ItemFrame() const { return mItemFrame; }
    void SetItemFrame(bool on) { mItemFrame = on; }
    QSize ShapeSize() const { return mShapeSize; }
    QFont Font() const { return mFont; }
    void SetFont(const QFont& font) { mFont = font; }
    // Screen pixels per picture pixel, for the select tool's grip distances.
    void SetZoom(int factor) { mZoom = std::max(1, factor); }
    void SetRandomSource(std::shared_ptr<tRandomSource> random) { mRandom = std::move(random); }

    // Mouse events at picture pixels (they may lie outside the picture).
    void Press(QPoint at, tButton button);
    void Move(QPoint at);
    void Release(QPoint at, tButton button);
    // A key pressed over the picture (Qt key codes): Delete, Escape, Return.
    void Key(int key);
    // 50 ms of holding still: the sprays spray again.
    void Tick();
    bool ButtonDown() const { return mLeftDown || mRightDown; }
    // Whether the right button is picking a colour (for the cursor and the status line).
    bool PickingColour() const { return mPicking; }
    // The items tool is moving (left button) or copying (right button) an item.
    bool MovingItem() const { return mPhase == tPhase::Swapping; }
    bool CopyingItem() const { return mPhase == tPhase::Copying; }

    bool CanUndo() const { return mHasUndo; }
    // Exchanges the picture and transparency bytes with the undo copy.
    void Undo();
    // The whole picture in the background colour, every item opaque.
    void EraseAll();
    // Replaces the picture (an imported BMP): transparency bytes stay, the bank is modified.
    void ReplacePicture(const gfx::tIndexedPicture& picture);

    bool Modified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    // The area changed since the last call (picture coordinates); empty when none.
    QRect TakeChangedArea();
    tOverlay Overlay() const;
    tRequest TakeRequest();

    // The select and text tools' floating picture.
    const std::optional<tFloating>& Floating() const { return mFloating; }
    bool HasSelection() const { return mFloating.has_value(); }
    void PutDown();
    void FlipHorizontally();
    void FlipVertically();
    void Rotate180();
    void RotateLeft();
    void RotateRight();
    void SelectAll();
    // The item under `at` becomes the selection.
    void SelectItem(QPoint at);
    // The selection is removed (its origin keeps the background colour).
    void DeleteSelection();
    // The selection's pixels, or a null picture without one.
    gfx::tIndexedPicture SelectionPicture() const;
    // A picture (from the clipboard) floats at `at`; the current selection is put down first.
    void PasteFloating(const gfx::tIndexedPicture& picture, QPoint at);
    // A text floats at `at` in the foreground colour over a transparent background.
    void PlaceText(const QString& text, const QFont& font, QPoint at);
    // The floating text is replaced by a new text and font, keeping its place.
    void ReplaceText(const QString& text, const QFont& font);

    // The item tool's selected item (0..149), -1 for none.
    int SelectedItem() const { return mSelectedItem; }
    void SetSelectedItem(int item) { mSelectedItem = item >= 0 && item < world::ItemsPerBank ? item : -1; }
    // The private clipboard form of an item: its transparency byte and a 4-bit bitmap.
    QByteArray CopyItem(int item) const;
    // Pastes the clipboard form over an item; false (and nothing changes) when the data is
    // not a whole 39 × 29 4-bit item. A transparent paste leaves out the clipboard item's
    // transparent colour when it has one.
    bool PasteItem(int item, QByteArrayView data, bool transparently);
    // The item in black.
    void DeleteItem(int item);

    // The item at a picture position, or -1 outside the picture.
    static int ItemAt(QPoint at);
    static QRect ItemRect(int item);

private:
    enum class tPhase : uint8_t { Idle, Drawing, Band, Sizing, Applying, Defining, Moving, Resizing, Swapping, Copying };

    void TakeUndoCopy();
    void BeforeChange();
    void Changed(const QRect& area);
    QRect PictureRect() const { return mPicture.IsNull() ? QRect() : QRect(0, 0, mPicture.Width(), mPicture.Height()); }
    bool IsShapeTool() const;
    bool IsSizedTool() const;
    bool PicksColours() const { return int(mTool) <= int(tTool::RoundEraser); }
    int PenWidth() const { return mLineWidth + 1; }

    // Drawing through the gfx primitives on a scratch surface of the clip rectangle whose
    // pixels carry palette indices; only the clip rectangle is written back.
    template <typename tDraw>
    void DrawIndexed(tDraw draw);
    void DrawFreehandSegment(QPoint from, QPoint to);
    void DrawShape(QRect box);
    void ApplySized(QPoint at);
    void CancelAction();

    void PressSelect(QPoint at, tButton button);
    void MoveSelect(QPoint at);
    void ReleaseSelect(QPoint at);
    void LiftFloating();
    void StampFloating();
    void ScaleFloatingTo(const QRect& rect);
    void Select(const QRect& rect);

    void PressItems(QPoint at, tButton button);
    void MoveItems(QPoint at);
    void ReleaseItems(QPoint at, tButton button);
    void SwapItems(int a, int b);
    void CopyItemOver(int from, int to);

    gfx::tIndexedPicture mPicture;
    tTransparency mTransparency{};
    gfx::tIndexedPicture mUndoPicture;
    tTransparency mUndoTransparency{};
    bool mHasUndo = false;
    bool mNeedUndoCopy = true;
    bool mModified = false;
    QRect mChanged;

    tTool mTool = tTool::Pixels;
    tTool mPreviousTool = tTool::Pixels;
    int mZoomToolFactor = 8;
    int mForeground = 15;
    int mBackground = 0;
    int mLineWidth = 0;
    int mDensitySlider = 12;
    int mSprayDensity = 30;
    bool mTransparentPlacing = false;
    bool mItemFrame = false;
    QSize mShapeSize;
    QFont mFont;
    int mZoom = 1;
    std::shared_ptr<tRandomSource> mRandom;

    tPhase mPhase = tPhase::Idle;
    bool mLeftDown = false;
    bool mRightDown = false;
    bool mPicking = false;
    int mForegroundBeforePick = 15;
    QPoint mStart;
    QPoint mLast;
    QPoint mCurrent;
    bool mMovedFar = false;
    QRect mClip;

    std::optional<tFloating> mFloating;
    QPoint mGrabOffset;
    int mResizeEdges = 0;  // bits: 1 left, 2 top, 4 right, 8 bottom
    QRect mResizeFrom;

    int mSelectedItem = -1;
    int mDragItem = -1;
    int mDragTarget = -1;
    gfx::tIndexedPicture mSavedItem;  // the item a copy drag has overwritten
    uint8_t mSavedItemTransparency = world::NoTransparentColour;

    tRequest mRequest;
};

}  // namespace kortie::painter
