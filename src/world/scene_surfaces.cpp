/*
 * Keeps the scene's picture and its on-screen composition in step with the scene record. DrawField
 * and DrawConjured draw into the layer and grow one dirty bounding box. Flush copies that box from
 * layer to buffer, lets the figure painter draw over it, hands it to the presenter and empties the
 * box. The record, bank table and draw settings are held by reference, so they must outlive this
 * object.
 */
#include "world/scene_surfaces.h"

#include <algorithm>

namespace kortie::world {

tSceneSurfaces::tSceneSurfaces(tScene& scene, tBankTable& banks, tDrawSettings& settings)
    : mScene(scene), mBanks(banks), mSettings(settings), mLayer(SceneWidth, SceneHeight),
      mBuffer(SceneWidth, SceneHeight)
{
    ResetDirty();
}

void tSceneSurfaces::ResetDirty()
{
    // An empty box has left above right and top below bottom, so the first marked rectangle sets
    // all four bounds through min and max.
    mLeft = SceneWidth;
    mTop = SceneHeight;
    mRight = 0;
    mBottom = 0;
}

void tSceneSurfaces::MarkDirtyRect(const QRect& r)
{
    // The rectangle is clipped to the scene. QRect's right and bottom are inclusive, so one is
    // added to keep mRight and mBottom exclusive: field (2, 3) covers 78..116 × 87..115 and gives
    // mRight 117, mBottom 116.
    const QRect c = r.intersected(QRect(0, 0, SceneWidth, SceneHeight));
    if (c.isEmpty())
        return;
    mLeft = std::min(mLeft, c.left());
    mTop = std::min(mTop, c.top());
    mRight = std::max(mRight, c.right() + 1);
    mBottom = std::max(mBottom, c.bottom() + 1);
}

void tSceneSurfaces::MarkDirty(int fieldX, int fieldY)
{
    MarkDirtyRect(QRect(fieldX * ItemWidth, fieldY * ItemHeight, ItemWidth, ItemHeight));
}

void tSceneSurfaces::MarkDirtyPixel(int px, int py)
{
    // An item-sized box at any pixel, not aligned to fields; the part outside the scene is clipped
    // away.
    MarkDirtyRect(QRect(px, py, ItemWidth, ItemHeight));
}

QRect tSceneSurfaces::DirtyRect() const
{
    // Turns the exclusive bounds back into an inclusive QRect; an empty box gives a null rect.
    return IsDirty() ? QRect(QPoint(mLeft, mTop), QPoint(mRight - 1, mBottom - 1)) : QRect();
}

void tSceneSurfaces::DrawField(tElementCode code, int x, int y)
{
    MarkDirty(x, y);
    const QPoint at(x * ItemWidth, y * ItemHeight);
    if (code <= 0) {
        mLayer.FillRect(QRect(at, QSize(ItemWidth, ItemHeight)), 0xFF000000u);
        return;
    }
    const int bank = BankOf(code);
    // A code of a bank beyond the user banks leaves the field's previous picture in place, though
    // the field is still marked dirty.
    if (bank > LastUserBank)
        return;
    // Fields are drawn plain: no override, no visibility level, no draw mode.
    tDrawSettings plain;
    DrawItem(mLayer, nullptr, mBanks, {at.x(), at.y(), bank, IndexOf(code), TransparencyNone, {}, DefaultDrawMode},
             plain);
}

void tSceneSurfaces::DrawScene()
{
    for (int x = 0; x < SceneColumns; ++x)
        for (int y = 0; y < SceneRows; ++y)
            DrawField(mScene.Field(x, y), x, y);
}

void tSceneSurfaces::DrawConjured(tElementCode code, QPoint at, bool inPixels, int transparency, QPoint point,
                                  int drawMode)
{
    const int bank = BankOf(code);
    if (bank > LastElementBank && bank != SpriteBankNumber)
        return;
    if (code > 0 && !mBanks.BankAvailable(bank))
        return;
    const QPoint px = inPixels ? at : QPoint(at.x() * ItemWidth, at.y() * ItemHeight);
    DrawItem(mLayer, nullptr, mBanks, {px.x(), px.y(), bank, IndexOf(code), transparency, point, drawMode},
             mSettings);
    MarkDirtyPixel(px.x(), px.y());
}

void tSceneSurfaces::Flush(bool force)
{
    // With graphics output off this returns before ResetDirty, so marked boxes pile up and are
    // shown by the first flush after output is switched back on.
    if (!mGraphicsOutput)
        return;
    if (!IsDirty() && !force)
        return;
    // A forced flush with nothing dirty calls the figure painter with an empty rectangle and
    // presents nothing.
    const QRect dirty = IsDirty() ? DirtyRect() : QRect();
    if (!dirty.isEmpty())
        mBuffer.Blit(mLayer, dirty, dirty.left(), dirty.top());
    if (mFigures)
        mFigures(mBuffer, dirty);
    if (mPresenter && !dirty.isEmpty())
        mPresenter(dirty);
    ResetDirty();
}

void tSceneSurfaces::Repaint()
{
    MarkDirtyRect(QRect(0, 0, SceneWidth, SceneHeight));
    Flush();
}

void tSceneSurfaces::ClearScene()
{
    mScene.ClearFields();
    // The layer is filled directly rather than through DrawField, and nothing is flushed here.
    mLayer.Fill(0xFF000000u);
    MarkDirtyRect(QRect(0, 0, SceneWidth, SceneHeight));
}

void tSceneSurfaces::ResetScene()
{
    mScene.Clear();
    DrawScene();
    Repaint();
}

void tSceneSurfaces::FlushFields(const QRect& fields)
{
    MarkDirtyRect(QRect(fields.left() * ItemWidth, fields.top() * ItemHeight, fields.width() * ItemWidth,
                        fields.height() * ItemHeight));
    Flush();
}

void tSceneSurfaces::TransferFields(const tScene& source, const tFieldSpan& from, const tFieldSpan& to,
                                    bool transparent, int drawMode)
{
    const std::vector<QPoint> written = TransferFieldCodes(source, from, mScene, to);
    const QRect region = to.Fields();
    if (transparent) {
        for (const QPoint& f : written) {
            const tElementCode code = mScene.Field(f.x(), f.y());
            if (code != ClearedCode)
                DrawConjured(code, f, false, TransparencyOwn, {}, drawMode);
        }
    } else {
        // Every field of the destination region is redrawn, not only those written, so fields the
        // transfer skipped are redrawn from their unchanged codes.
        for (int x = region.left(); x <= region.right(); ++x)
            for (int y = region.top(); y <= region.bottom(); ++y)
                DrawField(mScene.Field(x, y), x, y);
    }
    FlushFields(region);
}

QPoint tSceneSurfaces::ClearFields(const tFieldSpan& region)
{
    const QRect r = region.Fields();
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            mScene.SetField(x, y, ClearedCode);
            DrawField(ClearedCode, x, y);
        }
    FlushFields(r);
    return QPoint(r.left() * ItemWidth, r.top() * ItemHeight);
}

}  // namespace kortie::world
