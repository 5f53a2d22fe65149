/*
 * Builds the window's scene, banks, surfaces, schedule and sounds in the constructor, then turns
 * key presses into queued actions for the wizard. Request adds to a short queue and calls Pump at
 * once. Pump ticks the wizard while it is busy, otherwise plays the next queued action, then
 * flushes the surfaces. If work remains, it arms a single-shot timer for the schedule's next due
 * moment, and the timer's timeout calls Pump again. The destructor clears the surfaces' callbacks
 * so none of them calls into a window being destroyed.
 */
#include "ui/wizard_window.h"

#include "base/paths.h"
#include "base/text.h"
#include "world/sample_scene.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace kortie::ui {

namespace {
// At most three actions wait; a press made while three are queued is dropped.
constexpr size_t MaxPending = 3;
}

// The initialisers run in the header's member order, so the player, clock, scene, loader, banks
// and settings all exist before the objects that are given them.
tWizardWindow::tWizardWindow(std::unique_ptr<platform::tSoundPlayer> player, QWidget* parent)
    : QMainWindow(parent), mPlayer(std::move(player)), mScene(world::SampleScene()),
      mLoader(QString(), ProgramFolder()), mBanks(world::tBankTable::EditingLastBank, &mLoader),
      mSurfaces(mScene, mBanks, mSettings), mSchedule(mClock), mSounds(mPlayer.get(), ProgramFolder())
{
    setWindowTitle(Text(9100));
    // The wizard is made only after the surfaces, schedule and sounds it is built from.
    mWizard = std::make_unique<world::tWizard>(mSurfaces, mSchedule, mSounds);
    mSounds.SetEnabled(true);
    mView = new tSceneView(this);
    setCentralWidget(mView);
    mHint = new QLabel(Text(9101), this);
    statusBar()->addWidget(mHint, 1);
    // The painter runs whenever the surfaces compose, drawing the wizard's figures over the scene.
    mSurfaces.SetFigurePainter([this](gfx::tSurface& buffer, const QRect&) {
        mWizard->DrawFigures(buffer, mSchedule.WaitingForKey());
    });
    mView->SetSurfaces(&mSurfaces);
    // The scene is drawn and shown once before any key arrives.
    mSurfaces.DrawScene();
    mSurfaces.Repaint();
    // Single-shot: Pump re-arms it only while work remains, so an idle window runs no timer.
    mTimer.setSingleShot(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &tWizardWindow::Pump);
    resize(world::SceneWidth * 2 + 40, world::SceneHeight * 2 + 80);
    mView->setFocus();
}

tWizardWindow::~tWizardWindow()
{
    mSurfaces.SetPresenter({});
    mSurfaces.SetFigurePainter({});
}

void tWizardWindow::Request(tAction action)
{
    // When the queue is full the press is lost, but Pump still runs so that due work goes on.
    if (mPending.size() < MaxPending)
        mPending.push_back(action);
    Pump();
}

void tWizardWindow::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Down all conjure. Unhandled keys go to the base class and return before
    // accept.
    switch (event->key()) {
    case Qt::Key_Up: Request(tAction::Step); break;
    case Qt::Key_Left: Request(tAction::TurnLeft); break;
    case Qt::Key_Right: Request(tAction::TurnRight); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: Request(tAction::Conjure); break;
    case Qt::Key_Escape: close(); break;
    default: QMainWindow::keyPressEvent(event); return;
    }
    event->accept();
}

// Runs every phase and action that is due, shows what changed, and sets the timer for
// the next due moment.
void tWizardWindow::Pump()
{
    while (mSchedule.IsDue()) {
        // A busy wizard uses up due moments first; queued actions wait until he is idle.
        if (mWizard->IsBusy()) {
            mWizard->Tick();
            continue;
        }
        // With nothing queued the walk sound stops, and no timer is armed unless the wizard is
        // still busy.
        if (mPending.empty()) {
            mWizard->PlaySound(world::SoundStopWalking);
            break;
        }
        const tAction action = mPending.front();
        mPending.pop_front();
        // Consecutive steps keep the walking sound going; any other action stops it first.
        if (action != tAction::Step)
            mWizard->PlaySound(world::SoundStopWalking);
        switch (action) {
        case tAction::Step: mWizard->Step(); break;
        case tAction::TurnLeft: mWizard->TurnLeft(); break;
        case tAction::TurnRight: mWizard->TurnRight(); break;
        case tAction::Conjure: {
            world::tConjure c;
            // Conjured items go through bank 0 in turn, wrapping to 0 after ItemsPerBank − 1.
            c.code = world::ItemCode(0, mNextItem);
            c.target = mWizard->DefaultConjureTarget();
            mNextItem = (mNextItem + 1) % world::ItemsPerBank;
            mWizard->Conjure(c);
            break;
        }
        }
    }
    mSurfaces.Flush();
    // A due moment already past gives a delay of 0, so Pump runs again on the next event-loop
    // turn.
    if (mWizard->IsBusy() || !mPending.empty())
        mTimer.start(int(std::max<int64_t>(0, mSchedule.Due() - mSchedule.NowMs())));
}

}  // namespace kortie::ui
