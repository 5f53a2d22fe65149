// The host's door to the item painter (the `TPaintDlg` component): the properties the host
// sets before each opening, the hooks around bank files, and what is kept between
// openings (the drawing state). Execute shows the painter modally over its owner, which
// outlives it; it refuses a second opening while the painter is up.
#pragma once

#include "ui/painter_window.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kortie::ui {

class tPaintDlg {
public:
    explicit tPaintDlg(QWidget* owner) : mOwner(owner) {}
    ~tPaintDlg();

    bool loadOnce = false;
    bool applyOn = false;
    bool beginnerMode = false;
    bool initGrid = false;
    int initZoomed = -1;
    QString initFileName;
    QString defaultBanks;
    tPainterHooks hooks;
    tPainterState state;
    // The real-size view's rectangle, kept between openings.
    QRect thumbnail{20, 20, 120, 60};
    // The animator: whether its "Użyj" hands a description back (the host's use), the
    // description to open it with, the one it handed back, and its remembered place.
    bool animationUse = false;
    std::optional<painter::tAnimationPlan> initAnimation;
    std::optional<painter::tAnimationPlan> usedAnimation;
    std::optional<QPoint> animatorPosition;
    // Called once the painter is shown (tests drive it from here).
    std::function<void(tPainterWindow&)> onShown;

    enum class tMode { BankFile = 1, Bitmap = 2, Picture = 3 };
    // Opens the painter in a mode: the bank file `fileName`, the BMP file `fileName`, or the
    // given picture and transparency bytes. False when the painter is already open. When
    // it was closed with "Użyj", `fileName` becomes the painter's current file name and
    // `used` is set.
    bool Execute(tMode mode, QString& fileName, const gfx::tIndexedPicture* picture = nullptr,
                 const painter::tTransparency* transparency = nullptr, bool* used = nullptr);
    tPainterWindow* Window() const { return mWindow; }

private:
    QWidget* mOwner;
    QPointer<tPainterWindow> mWindow;
    bool mOpen = false;
};

}  // namespace kortie::ui
