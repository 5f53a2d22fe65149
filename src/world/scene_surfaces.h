// The pictures of a shown scene. The scene layer holds the fields as drawn plus whatever
// programs paint; the composition buffer is the layer with the moving figures (animated
// items, the wizard, the cloud) drawn over it, and is what the window shows. Figures are
// never drawn into the layer, so moving one only needs its old and new box marked dirty.
// Only the dirty rectangle is composed and shown at each flush.
#pragma once

#include "gfx/surface.h"
#include "world/draw_item.h"
#include "world/scene.h"

#include <functional>

namespace kortie::world {

class tSceneSurfaces {
public:
    // Draws the figures into the buffer; `dirty` is the part being composed.
    using tFigurePainter = std::function<void(gfx::tSurface& buffer, const QRect& dirty)>;
    // Shows a composed part of the buffer (the window's update).
    using tPresenter = std::function<void(const QRect& dirty)>;

    tSceneSurfaces(tScene& scene, tBankTable& banks, tDrawSettings& settings);

    tScene& Scene() { return mScene; }
    tBankTable& Banks() { return mBanks; }
    tDrawSettings& Settings() { return mSettings; }
    gfx::tSurface& Layer() { return mLayer; }
    const gfx::tSurface& Buffer() const { return mBuffer; }

    void SetFigurePainter(tFigurePainter painter) { mFigures = std::move(painter); }
    void SetPresenter(tPresenter presenter) { mPresenter = std::move(presenter); }
    // Switched off by a program that draws without showing; a flush then does nothing.
    void SetGraphicsOutput(bool on) { mGraphicsOutput = on; }

    // Draws field (x, y) of the layer from a code, opaque and plain: codes ≤ 0 and codes
    // of banks that cannot be loaded are black, banks 200 and above leave the field as it
    // is. Marks the field dirty.
    void DrawField(tElementCode code, int x, int y);
    // DrawField for all 150 fields from the scene record.
    void DrawScene();
    // Draws an item onto the layer at a field or at a pixel position, with DrawItem's
    // rules; codes of banks above 210 or not available draw nothing.
    void DrawConjured(tElementCode code, QPoint at, bool inPixels, int transparency, QPoint point, int drawMode);

    void MarkDirty(int fieldX, int fieldY);
    void MarkDirtyPixel(int px, int py);
    void MarkDirtyRect(const QRect& pixels);
    QRect DirtyRect() const;
    bool IsDirty() const { return mLeft < mRight && mTop < mBottom; }

    // Composes the dirty part and shows it; `force` runs the composition even when nothing
    // is dirty (a blinking output cursor needs that).
    void Flush(bool force = false);
    // Marks everything dirty and flushes.
    void Repaint();

    // Every field −1, the layer black, everything dirty.
    void ClearScene();
    // A new run's scene: cleared record and header, drawn and shown.
    void ResetScene();

    // Copies fields from a source record into this scene. Opaque: the codes are stored and
    // the destination region is redrawn. Transparent: each copied code that is not −1 is
    // drawn over the old picture in its own transparent colour with the given draw mode,
    // so an empty source field empties the code but leaves the picture. The destination
    // region is flushed.
    void TransferFields(const tScene& source, const tFieldSpan& from, const tFieldSpan& to, bool transparent,
                        int drawMode);
    // Empties the fields of a region and draws them black; returns its top-left pixel.
    QPoint ClearFields(const tFieldSpan& region);

private:
    tScene& mScene;
    tBankTable& mBanks;
    tDrawSettings& mSettings;
    gfx::tSurface mLayer;
    gfx::tSurface mBuffer;
    int mLeft, mTop, mRight, mBottom;
    bool mGraphicsOutput = true;
    tFigurePainter mFigures;
    tPresenter mPresenter;

    void ResetDirty();
    void FlushFields(const QRect& fields);
};

}  // namespace kortie::world
