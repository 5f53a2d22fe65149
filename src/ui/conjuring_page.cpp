/*
 * Builds the page's scene view, six tool-bar actions and a 55 ms precise timer, and turns keys and
 * actions into wizard commands. Act runs a command at once through Start or, while the wizard is
 * busy, parks it in mPending, where a newer request replaces an older one. Start changes the
 * wizard and marks the scene modified; steps and conjurings start the timer, whose Tick advances
 * the wizard, flushes the surfaces and, once the wizard is idle, stops and starts the parked
 * command. Finish ends an animation at once; Activate installs the figure painter that the
 * destructor removes.
 */
#include "ui/conjuring_page.h"

#include "base/text.h"
#include "ui/tool_icons.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace kortie::ui {

namespace {

constexpr int TickMs = 55;
// The wizard walks and conjures in eight phases whatever speed the run window would use.
constexpr int PageSpeed = 5;

// An action with a menu caption and a hint "short|long": the short part as tool tip, the
// long part in the status line.
QAction* MakeAction(QObject* parent, int menuText, int hintText, tToolIcon icon, const QKeySequence& key)
{
    // Each action is parented to the page and built from a "short|long" hint: for "A|B" the tool
    // tip is "A" and the status tip "B"; a hint without a bar leaves the status tip empty.
    auto* action = new QAction(ToolIcon(icon), Text(menuText), parent);
    const QString hint = Text(hintText);
    action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    action->setStatusTip(hint.section(QLatin1Char('|'), 1));
    if (!key.isEmpty())
        action->setShortcut(key);
    // The shortcut fires only while the focus is on the page or one of its children.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

}  // namespace

// mSchedule(mClock) relies on mClock being declared before mSchedule, so the clock exists when the
// schedule is built; the wizard is made in the body, after all three members it takes.
tConjuringPage::tConjuringPage(shell::tSceneDocument& scene, platform::tSoundPlayer* player,
                               const QString& soundFolder, QWidget* parent)
    : QWidget(parent), mScene(scene), mView(new tSceneView(this)), mSchedule(mClock),
      mSounds(player, soundFolder)
{
    mWizard = std::make_unique<world::tWizard>(mScene.Surfaces(), mSchedule, mSounds);
    mWizard->SetSpeed(PageSpeed);
    mWizard->SetCloud(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mView);
    // The page takes the focus so the arrow keys reach keyPressEvent; the view is kept from ever
    // taking it.
    setFocusPolicy(Qt::StrongFocus);
    mView->setFocusPolicy(Qt::NoFocus);

    mStep = MakeAction(this, TextStepMenu, TextStepHint, tToolIcon::Step, {});
    mTurnLeft = MakeAction(this, TextTurnLeftMenu, TextTurnLeftHint, tToolIcon::TurnLeft, {});
    mTurnRight = MakeAction(this, TextTurnRightMenu, TextTurnRightHint, tToolIcon::TurnRight, {});
    mChoose = MakeAction(this, TextChooseMenu, TextChooseHint, tToolIcon::Conjure, {});
    mConjureAgain = MakeAction(this, TextConjureMenu, TextConjureHint, tToolIcon::ConjureAgain, {});
    // Stays off until SetCurrentItem gives a code above 0, since mCurrentItem starts at -1.
    mConjureAgain->setEnabled(false);
    mSound = MakeAction(this, TextSoundMenu, TextSoundHint, tToolIcon::Help, {});
    // The sound action shows no picture: the icon MakeAction set is cleared again.
    mSound->setIcon({});
    mSound->setCheckable(true);
    // Every action goes through Act, so a click during an animation is queued like a key.
    connect(mStep, &QAction::triggered, this, [this] { Act(Step); });
    connect(mTurnLeft, &QAction::triggered, this, [this] { Act(TurnLeft); });
    connect(mTurnRight, &QAction::triggered, this, [this] { Act(TurnRight); });
    connect(mChoose, &QAction::triggered, this, [this] { Act(ChooseAndConjure); });
    connect(mConjureAgain, &QAction::triggered, this, [this] { Act(Conjure); });
    connect(mSound, &QAction::toggled, this, [this](bool on) { mSounds.SetEnabled(on); });

    mTimer.setInterval(TickMs);
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &tConjuringPage::Tick);
}

tConjuringPage::~tConjuringPage()
{
    // The timer is stopped first so no Tick runs during teardown; the painter set in Activate
    // captures this page, so it is cleared before the page is gone.
    mTimer.stop();
    mScene.Surfaces().SetFigurePainter({});
    mScene.Surfaces().SetPresenter({});
}

void tConjuringPage::Activate()
{
    mScene.Surfaces().SetFigurePainter(
        [this](gfx::tSurface& buffer, const QRect& dirty) { mWizard->DrawFigures(buffer, false, dirty); });
    mView->SetSurfaces(&mScene.Surfaces());
    mScene.Surfaces().Repaint();
    setFocus(Qt::OtherFocusReason);
}

void tConjuringPage::SetCurrentItem(world::tElementCode code)
{
    mCurrentItem = code;
    mConjureAgain->setEnabled(code > 0);
}

void tConjuringPage::Act(tAction action)
{
    // Example: during a step, Left and then Right are pressed; only Right runs when the step ends.
    if (mWizard->IsBusy()) {
        mPending = action;  // only the latest request waits
        return;
    }
    Start(action);
}

void tConjuringPage::Start(tAction action)
{
    world::tScene& scene = mScene.Scene();
    switch (action) {
    case TurnLeft:
    case TurnRight:
        mSounds.Play(world::SoundStopWalking);
        // A turn is not animated: no timer is started, the surfaces are flushed at once.
        action == TurnLeft ? mWizard->TurnLeft() : mWizard->TurnRight();
        mScene.Surfaces().Flush();
        mScene.SetModified(true);
        break;
    case Step: {
        const QPoint before = scene.WizardField();
        mWizard->Step();
        // When Step neither started an animation nor moved the wizard, the scene stays unmodified
        // and no timer starts.
        if (mWizard->IsBusy() || scene.WizardField() != before) {
            mScene.SetModified(true);
            StartAnimation();
        }
        mScene.Surfaces().Flush();
        break;
    }
    case Conjure: {
        const QPoint front = scene.FieldInFront();
        // A field in front outside the grid makes Conjure do nothing.
        if (!world::tScene::InGrid(front.x(), front.y()))
            break;
        world::tConjure c;
        // With no item chosen yet (-1 or 0) the empty code is conjured.
        c.code = mCurrentItem > 0 ? mCurrentItem : world::EmptyCode;
        // The target is in pixels: field (3, 2) gives (3 * ItemWidth, 2 * ItemHeight).
        c.target = QPoint(front.x() * world::ItemWidth, front.y() * world::ItemHeight);
        c.transparency = world::TransparencyOwn;
        mWizard->Conjure(c);
        mScene.SetModified(true);
        StartAnimation();
        mScene.Surfaces().Flush();
        break;
    }
    case ChooseAndConjure:
        // Never from inside the timer: the picker is a window of its own.
        QTimer::singleShot(0, this, [this] {
            // The state is checked again when the call runs; with no chooser, or a busy wizard,
            // the request is dropped, not queued.
            if (!mChooseItem || mWizard->IsBusy())
                return;
            if (const std::optional<world::tElementCode> code = mChooseItem()) {
                // The chosen item becomes the current one, which also enables Conjure again,
                // before it is conjured.
                SetCurrentItem(*code);
                Act(Conjure);
            }
        });
        break;
    case None:
        break;
    }
}

void tConjuringPage::StartAnimation()
{
    // start() would restart a running timer's interval, so it is only called when the timer is
    // idle and the wizard busy.
    if (mWizard->IsBusy() && !mTimer.isActive())
        mTimer.start();
}

void tConjuringPage::Tick()
{
    mWizard->Tick();
    mScene.Surfaces().Flush();
    if (mWizard->IsBusy())
        return;
    mTimer.stop();
    mSounds.Play(world::SoundStopWalking);
    // The slot is emptied before the parked action starts, so it runs once and a new request can
    // wait behind it.
    const tAction next = mPending;
    mPending = None;
    if (next != None)
        Start(next);
}

void tConjuringPage::Finish()
{
    mPending = None;
    // Ticks without waiting until the wizard is idle; the parked action was dropped above, so
    // nothing follows.
    while (mWizard->IsBusy())
        mWizard->Tick();
    mTimer.stop();
    mSounds.Play(world::SoundStopWalking);
    mScene.Surfaces().Flush();
}

void tConjuringPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: Act(Step); break;
    case Qt::Key_Left: Act(TurnLeft); break;
    case Qt::Key_Right: Act(TurnRight); break;
    // Down conjures the current item again; Enter asks for a new one first.
    case Qt::Key_Down: Act(Conjure); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Act(ChooseAndConjure); break;
    // Other keys go to the base class and are not accepted here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace kortie::ui
