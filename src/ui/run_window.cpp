#include "ui/run_window.h"

#include "base/text.h"
#include "platform/key_codes.h"
#include "ui/debug_panel.h"

#include <QElapsedTimer>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <climits>

namespace kortie::ui {

namespace {

constexpr int SliceMs = 50;
constexpr int BurstMs = 10;  // the longest run of slices between two looks at the event loop
constexpr QRect PauseButtonArea{574, 335, 45, 33};
constexpr QRect EndButtonArea{574, 366, 45, 33};
constexpr int IconSide = 20;

enum class tIconShape { Pause, Play, Stop };

// A plain, bold symbol on a transparent ground, sharp at the screen's pixel ratio.
QPixmap IconPixmap(tIconShape shape)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(IconSide, IconSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (shape) {
    case tIconShape::Pause:
        p.setBrush(QColor(0x1f, 0x5f, 0xbf));
        p.drawRoundedRect(QRectF(3.5, 2.5, 5, 15), 1.5, 1.5);
        p.drawRoundedRect(QRectF(11.5, 2.5, 5, 15), 1.5, 1.5);
        break;
    case tIconShape::Play: {
        QPainterPath path;
        path.moveTo(5, 2.5);
        path.lineTo(17, 10);
        path.lineTo(5, 17.5);
        path.closeSubpath();
        p.setBrush(QColor(0x2e, 0x9d, 0x3a));
        p.drawPath(path);
        break;
    }
    case tIconShape::Stop:
        p.setBrush(QColor(0xd2, 0x3c, 0x3c));
        p.drawRoundedRect(QRectF(3.5, 3.5, 13, 13), 2, 2);
        break;
    }
    return pixmap;
}

QToolButton* MakeButton(QWidget* parent, const QRect& area, const QIcon& icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(area);
    button->setIcon(icon);
    button->setIconSize(QSize(IconSide, IconSide));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // Keys belong to the program; the buttons are for the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

tRunWindow::tRunWindow(const QString& projectName, const language::tProgram& program, world::tBankTable& banks,
                       runtime::tRunOptions options, std::unique_ptr<platform::tSoundPlayer> player,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), mHost(std::move(player))
{
    mEngine = std::make_unique<runtime::tRunEngine>(mHost, program, banks, std::move(options));
    mHost.SetEngine(mEngine.get());
    mHost.SetWindow(this);

    setWindowTitle(projectName);
    setFixedSize(ClientWidth, ClientHeight);

    // The margins around the scene are areas of their own: the program's mouse reads
    // presses outside the scene from them.
    const QRect margins[] = {{0, 0, ClientWidth, SceneArea.top()},
                             {0, SceneArea.bottom() + 1, ClientWidth, PanelArea.top() - SceneArea.bottom() - 1},
                             {0, SceneArea.top(), SceneArea.left(), SceneArea.height()},
                             {SceneArea.right() + 1, SceneArea.top(), ClientWidth - SceneArea.right() - 1,
                              SceneArea.height()}};
    const char* marginNames[] = {"topMargin", "bottomMargin", "leftMargin", "rightMargin"};
    for (int i = 0; i < 4; ++i) {
        auto* margin = new QWidget(this);
        margin->setObjectName(QLatin1String(marginNames[i]));
        margin->setGeometry(margins[i]);
        margin->setMouseTracking(true);  // the pointer's moves reach the run
    }
    setMouseTracking(true);

    runtime::tRunContext& ctx = mEngine->Context();
    mView = new tSceneView(this);
    mHost.SetSceneView(mView);
    mView->setObjectName(QStringLiteral("scene"));
    mView->setGeometry(SceneArea);
    mView->setMouseTracking(true);
    mView->SetSurfaces(&ctx.surfaces);

    BuildPanel();
    mDebug = new tDebugPanel(mOwnDebugView, PanelArea.topLeft(), mPanel);
    mDebug->SetContext(&ctx);
    mHost.SetSliceDone([this] { mDebug->SliceDone(); });

    mTick.setInterval(SliceMs);
    connect(&mTick, &QTimer::timeout, this, &tRunWindow::Drive);
    mDue.setSingleShot(true);
    mDue.setTimerType(Qt::PreciseTimer);
    connect(&mDue, &QTimer::timeout, this, &tRunWindow::Drive);
    mBurst.setSingleShot(true);
    mBurst.setInterval(0);
    connect(&mBurst, &QTimer::timeout, this, &tRunWindow::Drive);
}

tRunWindow::~tRunWindow()
{
    mTick.stop();
    mDue.stop();
    mBurst.stop();
    mHost.SetEngine(nullptr);
    mHost.SetSliceDone({});
    mDebug->SetContext(nullptr);
    runtime::tRunContext& ctx = mEngine->Context();
    ctx.surfaces.SetPresenter({});
    mView->SetSurfaces(nullptr);
}

void tRunWindow::BuildPanel()
{
    auto* panel = mPanel = new QWidget(this);
    panel->setObjectName(QStringLiteral("buttonPanel"));
    panel->setGeometry(PanelArea);
    panel->setAutoFillBackground(true);
    QPalette shade = panel->palette();
    shade.setColor(QPalette::Window, shade.color(QPalette::Window).darker(106));
    panel->setPalette(shade);

    QIcon pauseIcon;
    pauseIcon.addPixmap(IconPixmap(tIconShape::Pause), QIcon::Normal, QIcon::Off);
    pauseIcon.addPixmap(IconPixmap(tIconShape::Play), QIcon::Normal, QIcon::On);
    const QPoint origin = PanelArea.topLeft();
    mPauseButton = MakeButton(panel, PauseButtonArea.translated(-origin), pauseIcon, Text(TextPauseHint));
    mPauseButton->setObjectName(QStringLiteral("pauseButton"));
    mPauseButton->setCheckable(true);
    connect(mPauseButton, &QToolButton::toggled, this, &tRunWindow::PauseToggled);

    mEndButton = MakeButton(panel, EndButtonArea.translated(-origin), QIcon(IconPixmap(tIconShape::Stop)), Text(TextEndHint));
    mEndButton->setObjectName(QStringLiteral("endButton"));
    connect(mEndButton, &QToolButton::clicked, this, &QWidget::close);
}

void tRunWindow::Start()
{
    if (!parentWidget()) {
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    show();
    activateWindow();
    mView->setFocus();
    mEngine->Start();
    mDebug->Refresh();
    mTick.start();
    Kick();
}

void tRunWindow::SetDebugView(runtime::tDebugView& view)
{
    mDebug->SetView(view);
}

void tRunWindow::SetDebugColours(const std::array<QColor, 3>& colours)
{
    mDebug->SetColours(colours);
}

void tRunWindow::Kick()
{
    if (!mFinished && !mInSlice)
        mBurst.start();
}

void tRunWindow::Drive()
{
    // Inside a question, a message or the input window the run stays as it is; the tick
    // finishes it once that loop has returned.
    if (mFinished || mInSlice || mHost.InNestedLoop())
        return;
    // Slices run back to back while the schedule is due, for a few milliseconds at a time,
    // so that a program at top speed is not held up by a trip through the event loop after
    // every slice, and the window still repaints and reads keys in between.
    QElapsedTimer burst;
    burst.start();
    // A slice of quick statements takes about a microsecond: the clock is read once in so
    // many slices, which keeps the burst within a few microseconds of its bound.
    constexpr int SlicesBetweenClockReads = 16;
    for (int slices = 1; mEngine->Running(); ++slices) {
        mInSlice = true;
        mEngine->Slice();
        mInSlice = false;
        if (mFinished || mEngine->WaitingForInput() ||
            (slices % SlicesBetweenClockReads == 0 && burst.elapsed() >= BurstMs) || mEngine->DueLater())
            break;
    }
    if (mFinished)
        return;
    if (!mEngine->Running()) {
        FinishRun(false);
        return;
    }
    SyncPauseButton();
    ScheduleNext();
}

void tRunWindow::ScheduleNext()
{
    // A paused run or one waiting for a key only needs the tick (the wizard blinks).
    if (mEngine->WaitingForInput())
        return;
    const int64_t delay = mEngine->HostDueMs() - mHost.Clock().NowMs();
    if (delay <= 0)
        mBurst.start();
    else
        mDue.start(int(std::min<int64_t>(delay, INT_MAX)));
}

void tRunWindow::SyncPauseButton()
{
    const bool paused = mEngine->Paused();
    if (mPauseButton->isChecked() != paused) {
        const QSignalBlocker quiet(mPauseButton);
        mPauseButton->setChecked(paused);
    }
    const QString hint = paused ? Text(TextContinueHint) : Text(TextPauseHint);
    if (mPauseButton->toolTip() == hint)
        return;
    mPauseButton->setToolTip(hint);
    mPauseButton->setAccessibleName(hint);
}

void tRunWindow::PauseToggled(bool paused)
{
    if (mFinished)
        return;
    mEngine->SetPaused(paused);
    SyncPauseButton();
    mHost.Wake();
    Kick();
}

void tRunWindow::keyPressEvent(QKeyEvent* event)
{
    if (mHolding && !event->isAutoRepeat()) {
        event->accept();
        EndHold();
        return;
    }
    if (mFinished) {
        QWidget::keyPressEvent(event);
        return;
    }
    PassKey(event, true);
}

void tRunWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (mFinished || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    PassKey(event, false);
}

void tRunWindow::PassKey(QKeyEvent* event, bool pressed)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const int keyCode = platform::KeyCodeOf(event->key(), keypad);
    const uint8_t character = pressed ? platform::TypedCharacter(event->text()) : 0;
    // A key that is not in the key table still continues a paused run or types its character.
    mEngine->KeyEvent(pressed, keyCode, int(event->nativeScanCode() & 0x1FF), character);
    event->accept();
    AfterInput();
}

void tRunWindow::AfterInput()
{
    mHost.Wake();
    SyncPauseButton();
    if (!mEngine->Running() && !mInSlice && !mHost.InNestedLoop())
        FinishRun(false);
    else
        Kick();
}

void tRunWindow::mousePressEvent(QMouseEvent* event)
{
    if (mHolding) {
        event->accept();
        EndHold();
        return;
    }
    PassMouseButton(event, true);
}

void tRunWindow::mouseReleaseEvent(QMouseEvent* event)
{
    PassMouseButton(event, false);
}

void tRunWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!mFinished)
        mEngine->MouseMoved(event->position() - QPointF(SceneArea.topLeft()));
    event->accept();
}

void tRunWindow::PassMouseButton(QMouseEvent* event, bool pressed)
{
    int button = -1;
    switch (event->button()) {
    case Qt::LeftButton: button = 0; break;
    case Qt::MiddleButton: button = 1; break;
    case Qt::RightButton: button = 2; break;
    default: break;
    }
    event->accept();
    if (mFinished || button < 0)
        return;
    mEngine->MouseButton(pressed, button, event->position() - QPointF(SceneArea.topLeft()));
    AfterInput();
}

// A thin sunken frame sets the scene off from the margins, and a line the panel.
void tRunWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame = SceneArea.adjusted(-1, -1, 1, 1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
}

bool tRunWindow::focusNextPrevChild(bool)
{
    return false;
}

void tRunWindow::closeEvent(QCloseEvent* event)
{
    if (mHolding) {
        mHolding = false;
        event->accept();
        Q_EMIT RunFinished(mEngine->Outcome());
        return;
    }
    if (mFinished) {
        event->accept();
        return;
    }
    mEngine->EndRun(runtime::tRunStatus::Stopped);
    mHost.Wake();
    if (mInSlice || mHost.InNestedLoop()) {
        // The slice or the question in progress sees the end when it returns, and the
        // window closes then.
        event->ignore();
        return;
    }
    event->accept();
    FinishRun(true);
}

void tRunWindow::FinishRun(bool closing)
{
    if (mFinished)
        return;
    mFinished = true;
    mTick.stop();
    mDue.stop();
    mBurst.stop();
    mDebug->Refresh();  // the variables as the run left them
    if (!closing && mHoldAtEnd && mEngine->Outcome().status == runtime::tRunStatus::Normal) {
        mHolding = true;
        mPauseButton->setEnabled(false);
        auto* hint = new QLabel(Text(TextHoldingHint), mPanel);
        hint->setObjectName(QStringLiteral("holdingHint"));
        hint->setGeometry(20, 10, PauseButtonArea.left() - 40, PanelArea.height() - 20);
        hint->setWordWrap(true);
        hint->show();
        return;
    }
    if (!closing)
        close();
    Q_EMIT RunFinished(mEngine->Outcome());
}

void tRunWindow::EndHold()
{
    if (mHolding)
        close();
}

}  // namespace kortie::ui
