/*
 * Runs one modal painter session and carries its settings across sessions. It reuses the window or
 * builds one, feeds it the host's fields and the item to open, and runs exec(). It then copies the
 * drawing state, the animator's place, the thumbnail rectangle and any "used" result back into the
 * same fields. mOpen refuses a nested call while exec() runs. Zero-delay timers run their calls
 * only once the window's event loop is going. When loadOnce is false the window is deleted after
 * each session, so the next call builds a fresh one.
 */
#include "ui/paint_dlg.h"

#include <QTimer>

namespace kortie::ui {

tPaintDlg::~tPaintDlg()
{
    delete mWindow;
}

bool tPaintDlg::Execute(tMode mode, QString& fileName, const gfx::tIndexedPicture* picture,
                        const painter::tTransparency* transparency, bool* used)
{
    if (mOpen)
        return false;
    mOpen = true;
    if (!mWindow)
        mWindow = new tPainterWindow(hooks, mOwner);
    tPainterWindow& w = *mWindow;
    w.SetThumbnailRect(thumbnail);
    if (!defaultBanks.isEmpty())
        w.SetDefaultBanks(defaultBanks);
    switch (mode) {
    case tMode::BankFile: w.OpenBank(fileName); break;
    case tMode::Bitmap: w.ImportBitmap(fileName); break;
    case tMode::Picture:
        if (picture && transparency)
            w.OpenPicture(*picture, *transparency, fileName);
        break;
    }
    if (!initFileName.isEmpty())
        w.SetTitleName(initFileName);
    w.SetState(state, !initGrid);
    w.SetUseButton(applyOn);
    w.SetBeginnerMode(beginnerMode);
    w.SetAnimationUse(animationUse);
    w.SetAnimatorPosition(animatorPosition);
    usedAnimation.reset();
    if (initAnimation) {
        const painter::tAnimationPlan plan = *initAnimation;
        // The plan is captured by value, so the deferred call does not depend on initAnimation
        // staying set.
        QTimer::singleShot(0, &w, [&w, plan] { w.OpenAnimator(plan); });
    }
    if (initGrid) {
        // The view can be centred only once the window has its size.
        const int item = initZoomed;
        QTimer::singleShot(0, &w, [&w, item] { w.GoToItem(item); });
    }
    if (onShown)
        QTimer::singleShot(0, &w, [this, &w] {
            if (onShown)
                onShown(w);
        });
    w.exec();
    // The QPointer is null if the window was destroyed during exec(), and then nothing is read
    // back. Deleting through it also clears mWindow.
    QPointer<tPainterWindow> alive = mWindow;
    if (alive) {
        state = alive->State();
        animatorPosition = alive->AnimatorPosition();
        thumbnail = alive->ThumbnailRect();
        if (alive->Used()) {
            fileName = alive->FileName();
            usedAnimation = alive->UsedAnimation();
            if (used)
                *used = true;
        }
        if (!loadOnce) {
            delete alive;
        }
    }
    mOpen = false;
    return true;
}

}  // namespace kortie::ui
