// The animator: a small tool window over the item painter that edits one animation
// description (a run of the painted bank's items and how it moves), previews it with the
// run time's own stepping in two boxes (the bank as it was when the animator opened, and as
// it is painted now) and hands it to the host with "Użyj". A change of any setting restarts
// the preview; "Użyj" does nothing while settings conflict, and then blinks them.
#pragma once

#include "painter/animation_preview.h"
#include "painter/animator_boxes.h"
#include "painter/paint_engine.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace kortie::ui {

class tAnimNumberBox;
class tAnimPreviewView;

class tAnimatorWindow : public QDialog {
    Q_OBJECT

public:
    using tUse = std::function<void(const painter::tAnimationPlan&)>;
    // `engine` is the painter's: the right preview box follows its picture. Without `use`
    // the "Użyj" button is disabled.
    tAnimatorWindow(painter::tPaintEngine& engine, int bank, tUse use, QWidget* parent);
    ~tAnimatorWindow() override;

    // With a description the boxes show it and the preview starts; without one the run
    // chooser opens at once and the window closes again when nothing is chosen.
    void Start(const std::optional<painter::tAnimationPlan>& plan);

    const painter::tAnimationPlan& Plan() const { return mPlan; }
    void SetPlan(const painter::tAnimationPlan& plan);
    int CurrentFrame() const { return mFrame; }
    const painter::tAnimationPreview& Preview() const { return mPreview; }
    // The boxes whose settings conflict, highlighted until the blink timer ends it.
    uint32_t Highlighted() const { return mHighlight; }

    // The controls, for tests and the session scripts.
    QToolButton* ChooserButton() const { return mChoose; }
    QToolButton* UseButton() const { return mUse; }
    QToolButton* TransferSwitch(int bit) const { return mSwitch[size_t(bit)]; }
    QToolButton* UnitButton(painter::tAnimBox box, bool fields) const;
    QToolButton* PickButton(int which) const { return mPick[size_t(which)]; }
    QLineEdit* Box(painter::tAnimBox box) const;

    // The choices the pickers make, as a click would (tests).
    void ChooseRun(int first, int last);
    void PickPositions(std::optional<QPoint> start, std::optional<QPoint> end);
    // "Użyj": true when the description went to the host.
    bool Use();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void ShowPlan();
    void Changed();
    void RestartPreview();
    void Tick();
    void OpenChooser();
    void OpenPicker(int which);
    void Blink(uint32_t bits);
    void BlinkStep();
    void Highlight(uint32_t bits);
    void StepFrame(int delta);
    void SetUnit(painter::tAnimBox box, bool fields, bool down);

    painter::tPaintEngine& mEngine;
    gfx::tIndexedPicture mOriginal;
    painter::tTransparency mOriginalTransparency{};
    int mBank;
    tUse mUseCallback;
    painter::tAnimationPlan mPlan;
    painter::tAnimationPreview mPreview;
    int mFrame = -1;
    bool mPlaying = false;
    bool mStarting = false;
    uint32_t mHighlight = 0;
    uint32_t mBlinking = 0;  // the boxes of the conflict that blinks
    int mBlinksLeft = 0;
    QElapsedTimer mSinceStep;

    QTimer* mTimer = nullptr;
    QTimer* mBlinkTimer = nullptr;
    QToolButton* mChoose = nullptr;
    QToolButton* mPlay = nullptr;
    QToolButton* mRepeat = nullptr;
    QToolButton* mUse = nullptr;
    QLineEdit* mFrameBox = nullptr;
    QLabel* mFrameCount = nullptr;
    QToolButton* mStyle = nullptr;
    QToolButton* mTransparent = nullptr;
    tAnimPreviewView* mView = nullptr;
    std::array<QToolButton*, 18> mSwitch{};
    std::array<tAnimNumberBox*, 13> mBoxes{};
    std::array<std::array<QToolButton*, 2>, 4> mUnits{};  // start x, start y, end x, end y: fields, pixels
    std::array<QToolButton*, 3> mPick{};
    QPointer<QWidget> mPopup;
};

}  // namespace kortie::ui
