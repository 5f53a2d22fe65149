// The conjuring page: the child steers the wizard over the scene with the arrow keys or the
// tool bar, and he conjures items onto the field in front of him. Each step and each
// conjuring is animated on a 55 ms timer; one action asked for meanwhile waits in a single
// slot and follows when the animation ends. Everything he does lands in the scene record,
// so it is saved with the scene; the page never opens a window from inside its timer.
#pragma once

#include "base/clock.h"
#include "platform/sound_player.h"
#include "shell/scene_document.h"
#include "ui/scene_view.h"
#include "world/kor_sounds.h"
#include "world/schedule.h"
#include "world/wizard.h"

#include <QAction>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace kortie::ui {

class tConjuringPage : public QWidget {
    Q_OBJECT

public:
    // The key codes of the actions, as the pending slot keeps them.
    enum tAction : int { None = 0, ChooseAndConjure = 13, TurnLeft = 37, Step = 38, TurnRight = 39, Conjure = 40 };

    tConjuringPage(shell::tSceneDocument& scene, platform::tSoundPlayer* player, const QString& soundFolder,
                   QWidget* parent = nullptr);
    ~tConjuringPage() override;

    // How the page asks for an item to conjure: the chosen code, or nothing when cancelled.
    void SetItemChooser(std::function<std::optional<world::tElementCode>()> chooser) { mChooseItem = std::move(chooser); }

    QAction* StepAction() { return mStep; }
    QAction* TurnLeftAction() { return mTurnLeft; }
    QAction* TurnRightAction() { return mTurnRight; }
    QAction* ChooseAction() { return mChoose; }
    QAction* ConjureAgainAction() { return mConjureAgain; }
    QAction* SoundAction() { return mSound; }

    // Carries out an action, or queues it while the wizard is busy.
    void Act(tAction action);
    bool Busy() const { return mWizard->IsBusy(); }
    tAction Pending() const { return mPending; }
    world::tElementCode CurrentItem() const { return mCurrentItem; }
    void SetCurrentItem(world::tElementCode code);
    // One tick of the animation (the timer calls it; tests may too).
    void Tick();
    // Ends a running animation at once (leaving the page, saving).
    void Finish();
    // The page becomes the one shown: it draws the wizard over the scene.
    void Activate();
    tSceneView* View() { return mView; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    shell::tSceneDocument& mScene;
    tSceneView* mView;
    tSystemClock mClock;
    world::tSchedule mSchedule;
    world::tKorSounds mSounds;
    std::unique_ptr<world::tWizard> mWizard;
    QTimer mTimer;
    tAction mPending = None;
    world::tElementCode mCurrentItem = -1;
    std::function<std::optional<world::tElementCode>()> mChooseItem;
    QAction* mStep;
    QAction* mTurnLeft;
    QAction* mTurnRight;
    QAction* mChoose;
    QAction* mConjureAgain;
    QAction* mSound;

    void Start(tAction action);
    void StartAnimation();
};

}  // namespace kortie::ui
