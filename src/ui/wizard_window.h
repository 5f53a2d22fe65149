// The window Kortie opens until the main window exists: the sample scene with the wizard
// on it. The arrow keys step and turn him, Enter conjures the next item of bank 0 with
// the cloud, all paced like a program at speed 5. Keys pressed while he is busy wait
// their turn (a few at most), so quick presses are never lost nor pile up.
#pragma once

#include "base/clock.h"
#include "formats/bank_file.h"
#include "platform/sound_player.h"
#include "ui/scene_view.h"
#include "world/wizard.h"

#include <QMainWindow>
#include <QTimer>
#include <deque>
#include <memory>

class QLabel;

namespace kortie::ui {

class tWizardWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit tWizardWindow(std::unique_ptr<platform::tSoundPlayer> player, QWidget* parent = nullptr);
    ~tWizardWindow() override;

    enum class tAction { Step, TurnLeft, TurnRight, Conjure };
    // Queues an action as a key would (used by the keys and by tests).
    void Request(tAction action);
    world::tWizard& Wizard() { return *mWizard; }
    world::tScene& Scene() { return mScene; }
    tSceneView* View() { return mView; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Pump();

    std::unique_ptr<platform::tSoundPlayer> mPlayer;
    tSystemClock mClock;
    world::tScene mScene;
    formats::tBankFileLoader mLoader;
    world::tBankTable mBanks;
    world::tDrawSettings mSettings;
    world::tSceneSurfaces mSurfaces;
    world::tSchedule mSchedule;
    world::tKorSounds mSounds;
    std::unique_ptr<world::tWizard> mWizard;
    std::deque<tAction> mPending;
    int mNextItem = 0;
    QTimer mTimer;
    tSceneView* mView;
    QLabel* mHint;
};

}  // namespace kortie::ui
