/*
 * Runs the scene-building page: a tSceneView showing the document's scene, the QActions the main
 * window puts in its tool bar and menus, and the mouse and key handling that drives tBuildingEdit.
 * Presses and releases on the view reach the page through its event filter, go to the edit's Press
 * or DragRelease, and the outcome they return is acted on in React. Whenever the edit's held state
 * changes, HeldChanged shows or hides the floating held window, runs its follow timer and adds or
 * removes an application-wide event filter, so a press elsewhere in the window can drop the held
 * item. The page also gives the document's surfaces a figure painter that draws the wizard, and
 * keeps the scene-number box in step with the document's name.
 */
#include "ui/building_page.h"

#include "base/text.h"
#include "ui/held_window.h"
#include "ui/item_picker.h"
#include "ui/scene_view.h"
#include "ui/tool_icons.h"
#include "world/draw_item.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace kortie::ui {

using shell::tDropTarget;
using shell::tPressOutcome;
using world::tElementCode;

namespace {

// The tool-bar picture of a command: the pictures every page shares.
QIcon Glyph(int command)
{
    // New shares Open's picture, SaveAs shares Save's, and Exit and Back share one; Current,
    // Number and any other value get a null icon.
    switch (command) {
    case tBuildingPage::New:
    case tBuildingPage::Open: return ToolIcon(tToolIcon::Open);
    case tBuildingPage::Save:
    case tBuildingPage::SaveAs: return ToolIcon(tToolIcon::Save);
    case tBuildingPage::Clear: return ToolIcon(tToolIcon::Clear);
    case tBuildingPage::Previous: return ToolIcon(tToolIcon::Previous);
    case tBuildingPage::Next: return ToolIcon(tToolIcon::Next);
    case tBuildingPage::Choose: return ToolIcon(tToolIcon::Choose);
    case tBuildingPage::Draw: return ToolIcon(tToolIcon::Draw);
    case tBuildingPage::Help: return ToolIcon(tToolIcon::Help);
    case tBuildingPage::Exit:
    case tBuildingPage::Back: return ToolIcon(tToolIcon::Exit);
    case tBuildingPage::Transfer: return ToolIcon(tToolIcon::Transfer);
    case tBuildingPage::Accept: return ToolIcon(tToolIcon::Accept);
    default: return {};
    }
}

QString ShortHint(int hint)
{
    // Hint texts are "short|long": the part before the first '|', or the whole text when there is
    // none.
    return Text(hint).section(QLatin1Char('|'), 0, 0);
}
QString LongHint(int hint)
{
    const QString t = Text(hint);
    // Everything after the first '|', later '|' characters included; a text without '|' is used
    // whole, so the status tip is never empty when the text isn't.
    return t.contains(QLatin1Char('|')) ? t.section(QLatin1Char('|'), 1) : t;
}

}  // namespace

// mEdit and mPickerModel are built from the document, so the document must outlive the page.
tBuildingPage::tBuildingPage(shell::tSceneDocument& document, QWidget* parent)
    : QWidget(parent), mDocument(document), mEdit(document), mPickerModel(document.Banks())
{
    mView = new tSceneView(this);
    mView->setMouseTracking(true);
    // The page filters the view's events, so it handles mouse and keys before the view does.
    mView->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mView);
    // Created without a Qt parent, so it is a window of its own and the destructor deletes it.
    mHeldWindow = new tHeldWindow;
    mFollow.setInterval(30);
    // Every 30 ms the held window is moved to the cursor, so it keeps following even where the
    // view gets no mouse moves.
    connect(&mFollow, &QTimer::timeout, this, [this] { MoveHeldWindow(QCursor::pos()); });
    // Must come before the connections below and before ShowNumber and UpdateCurrentButton, which
    // use the actions, the number box and the current button it creates.
    MakeActions();
    mEdit.SetHeldChanged([this] { HeldChanged(); });
    AttachSurfaces();
    connect(&mDocument, &shell::tSceneDocument::NameChanged, this, &tBuildingPage::ShowNumber);
    connect(&mDocument, &shell::tSceneDocument::ModifiedChanged, mActions[Save], &QAction::setEnabled);
    mActions[Save]->setEnabled(mDocument.Modified());
    ShowNumber();
    UpdateCurrentButton();
}

tBuildingPage::~tBuildingPage()
{
    // The application filter is only installed while something is held, and must not outlive the
    // page.
    if (mFilteringApp)
        qApp->removeEventFilter(this);
    // Clears both callbacks on the shared surfaces; the figure painter set in AttachSurfaces
    // captures this page.
    mDocument.Surfaces().SetPresenter({});
    mDocument.Surfaces().SetFigurePainter({});
    delete mHeldWindow;
}

void tBuildingPage::MakeActions()
{
    struct tDef {
        tCommand command;
        // Zero makes the action's text the hint's short part instead, as for Previous, Next, Help,
        // Transfer, Back and Accept.
        int caption;  // menu caption, or 0 for the hint's short part
        int hint;
    };
    // Fourteen commands; Current and Number are not here and get widget actions at the end of this
    // function.
    const tDef defs[] = {
        {New, TextBuildNew, TextHintBuildNew},       {Open, TextBuildOpen, TextHintBuildOpen},
        {Save, TextBuildSave, TextHintBuildSave},    {SaveAs, TextBuildSaveAs, TextHintBuildSaveAs},
        {Clear, TextBuildClear, TextHintBuildClear}, {Previous, 0, TextHintBuildPrevious},
        {Next, 0, TextHintBuildNext},                       {Choose, TextBuildChoose, TextHintBuildChoose},
        {Draw, TextBuildDraw, TextHintBuildDraw},    {Help, 0, TextHintBuildHelp},
        {Exit, TextBuildExit, TextHintBuildExit},    {Transfer, 0, TextHintBuildTransfer},
        {Back, 0, TextHintBuildBack},                       {Accept, 0, TextHintBuildAccept},
    };
    for (const tDef& d : defs) {
        auto* a = new QAction(Glyph(d.command), d.caption ? Text(d.caption) : ShortHint(d.hint), this);
        a->setToolTip(ShortHint(d.hint));
        a->setStatusTip(LongHint(d.hint));
        mActions[d.command] = a;
    }
    mActions[New]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mActions[Open]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mActions[Save]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mActions[SaveAs]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mActions[Exit]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // The page holds its actions, so their shortcuts work wherever its focus is.
    for (QAction* a : mActions) {
        // At this point the Current and Number slots are still null.
        if (a) {
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
    }
    // The painter is not part of the program yet.
    mActions[Back]->setVisible(false);
    mActions[Accept]->setVisible(false);

    connect(mActions[New], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT OpenRequested(); });
    connect(mActions[Open], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT OpenRequested(); });
    connect(mActions[Save], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT SaveRequested(); });
    connect(mActions[SaveAs], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT SaveAsRequested(); });
    connect(mActions[Clear], &QAction::triggered, this, [this] { mEdit.Clear(); });
    // Wraps within 0..99: number 5 asks for 4, and number 0 asks for 99.
    connect(mActions[Previous], &QAction::triggered, this,
            [this] { Q_EMIT SceneNumberRequested((mDocument.Name().number + 99) % 100); });
    connect(mActions[Next], &QAction::triggered, this,
            [this] { Q_EMIT SceneNumberRequested((mDocument.Name().number + 1) % 100); });
    connect(mActions[Choose], &QAction::triggered, this, [this] { ChooseItem(); });
    connect(mActions[Draw], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT PainterRequested(mEdit.CurrentItem()); });
    connect(mActions[Help], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT HelpRequested(QStringLiteral("BuildScene")); });
    connect(mActions[Exit], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT ExitRequested(); });
    connect(mActions[Transfer], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT TransferRequested(); });
    connect(mActions[Back], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT BackRequested(); });
    connect(mActions[Accept], &QAction::triggered, this, [this] { CancelHolding(); Q_EMIT AcceptRequested(); });

    // The wide button that shows the current item.
    mCurrentButton = new QToolButton;
    mCurrentButton->setIconSize(QSize(world::ItemWidth, world::ItemHeight));
    mCurrentButton->setMinimumSize(64, 40);
    mCurrentButton->setToolTip(ShortHint(TextHintBuildCurrent));
    mCurrentButton->setStatusTip(LongHint(TextHintBuildCurrent));
    connect(mCurrentButton, &QToolButton::clicked, this, [this] {
        // With no current item, a click opens the picker instead of holding anything.
        if (mEdit.CurrentItem() <= 0) {
            ChooseItem();
            return;
        }
        // Drops whatever is held first, then holds the current item, and moves the held window at
        // once instead of waiting for the next timer tick.
        mEdit.Cancel();
        mEdit.HoldCurrent();
        MoveHeldWindow(QCursor::pos());
    });
    auto* current = new QWidgetAction(this);
    current->setDefaultWidget(mCurrentButton);
    mActions[Current] = current;

    // The two-digit scene number box.
    mNumberBox = new QLineEdit;
    // Up to three characters may be typed, although ShowNumber writes two.
    mNumberBox->setMaxLength(3);
    mNumberBox->setAlignment(Qt::AlignCenter);
    QFont f = mNumberBox->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    mNumberBox->setFont(f);
    // Wide enough for three digits in the enlarged bold font, plus 16 pixels of room.
    mNumberBox->setFixedWidth(QFontMetrics(f).horizontalAdvance(QStringLiteral("000")) + 16);
    mNumberBox->setToolTip(ShortHint(TextHintBuildNumber));
    mNumberBox->setStatusTip(LongHint(TextHintBuildNumber));
    // The page's filter selects the text on focus and handles Escape.
    mNumberBox->installEventFilter(this);
    connect(mNumberBox, &QLineEdit::editingFinished, this, &tBuildingPage::NumberEntered);
    auto* number = new QWidgetAction(this);
    number->setDefaultWidget(mNumberBox);
    mActions[Number] = number;
}

void tBuildingPage::FillToolBar(QToolBar* bar) const
{
    // Current and Number are widget actions, so the current-item button and the number box appear
    // in the bar at those places.
    for (tCommand c : {Open, Save, Clear, Current, Previous, Number, Next, Choose, Draw, Transfer, Help, Exit, Back, Accept})
        bar->addAction(mActions[c]);
}

void tBuildingPage::FillSceneMenu(QMenu* menu) const
{
    menu->addAction(mActions[New]);
    menu->addAction(mActions[Open]);
    menu->addAction(mActions[Save]);
    menu->addAction(mActions[SaveAs]);
    menu->addSeparator();
    menu->addAction(mActions[Exit]);
}

void tBuildingPage::FillEditMenu(QMenu* menu) const
{
    menu->addAction(mActions[Choose]);
    menu->addAction(mActions[Draw]);
    menu->addSeparator();
    menu->addAction(mActions[Clear]);
}

void tBuildingPage::SetProgramName(const QString& folder, const QString& base)
{
    mProgramFolder = folder;
    mProgramBase = base;
}

void tBuildingPage::SetProgramLink(bool linked)
{
    // Linked: exit is hidden and back and accept are shown; unlinked, the reverse.
    mActions[Exit]->setVisible(!linked);
    mActions[Back]->setVisible(linked);
    mActions[Accept]->setVisible(linked);
}

void tBuildingPage::showEvent(QShowEvent* event)
{
    // The conjuring page shows the same scene; whichever page is shown presents it.
    AttachSurfaces();
    // Attaching again on every show takes the surfaces back from whichever page attached them
    // last.
    QWidget::showEvent(event);
}

void tBuildingPage::AttachSurfaces()
{
    world::tSceneSurfaces& s = mDocument.Surfaces();
    s.SetFigurePainter([this](gfx::tSurface& buffer, const QRect&) {
        // A held wizard is drawn by the held window instead, so he is left out of the scene
        // picture.
        if (mEdit.Held().kind == shell::tHeldKind::Wizard)
            return;
        world::tScene& scene = mDocument.Scene();
        // Normalised before direction and position are read, as the code and the pixel position
        // below depend on them.
        scene.NormaliseWizard();
        // Five pictures per direction: direction 1 uses WizardFirstPicture itself, direction 3
        // uses WizardFirstPicture + 10.
        const tElementCode code = world::WizardFirstPicture + (scene.direction - 1) * 5;
        world::tDrawSettings plain;
        world::DrawItem(buffer, nullptr, mDocument.Banks(),
                        {(scene.wizardX - 1) * world::ItemWidth, (scene.wizardY - 1) * world::ItemHeight,
                         world::BankOf(code), world::IndexOf(code), world::TransparencyOwn, {}, world::DefaultDrawMode},
                        plain);
    });
    mView->SetSurfaces(&s);
    s.Repaint();
}

void tBuildingPage::ShowNumber()
{
    // Zero-padded to two digits: scene 7 shows as "07".
    mNumberBox->setText(QStringLiteral("%1").arg(mDocument.Name().number, 2, 10, QLatin1Char('0')));
}

void tBuildingPage::NumberEntered()
{
    const int current = mDocument.Name().number;
    // The box goes back to the current number straight away; a different number is only requested,
    // and the box shows it when the document's name changes.
    const int n = shell::SceneNumberFromText(mNumberBox->text(), current);
    ShowNumber();
    if (n != current)
        Q_EMIT SceneNumberRequested(n);
}

bool tBuildingPage::GoToScene(int number)
{
    CancelHolding();
    // Brings any integer into 0..99: 105 becomes 5, and -1 becomes 99.
    const int n = ((number % 100) + 100) % 100;
    // The number already shown is refused without asking to save.
    if (n == mDocument.Name().number)
        return false;
    // Names the program being loaded, or "prog" when no base name is set.
    Hint(Text(TextLoadingScene) + (mProgramBase.isEmpty() ? QStringLiteral("prog") : mProgramBase) +
         QStringLiteral("..."));
    QString error;
    const bool changed = shell::GoToSceneNumber(mDocument, n, mAskSave, mProgramFolder, mProgramBase, &error);
    // Replaces the loading text with the error, or clears the status line when there is none.
    Hint(error);
    // Shows the number the document now has, whether the scene changed or not.
    ShowNumber();
    return changed;
}

void tBuildingPage::ChooseItem(tElementCode at)
{
    CancelHolding();
    // Made on first use and kept for later picks.
    if (!mPicker)
        mPicker = new tItemPicker(mPickerModel, this);
    // A positive code preselects that item; otherwise the picker starts at the current item.
    const tElementCode code = mPicker->Pick(at > 0 ? at : mEdit.CurrentItem());
    mEdit.Choose(code);
    UpdateCurrentButton();
    // Only a positive code moves the held window; other codes leave it where it was.
    if (code > 0)
        MoveHeldWindow(QCursor::pos());
}

void tBuildingPage::CancelHolding()
{
    mEdit.Cancel();
}

QPixmap tBuildingPage::ItemPixmap(tElementCode code, int scale) const
{
    gfx::tSurface surface(world::ItemWidth, world::ItemHeight);
    world::tDrawSettings plain;
    world::DrawItem(surface, nullptr, mDocument.Banks(),
                    {0, 0, world::BankOf(code), world::IndexOf(code),
                     code >= world::WizardFirstPicture ? world::TransparencyOwn : world::TransparencyNone, {},
                     world::DefaultDrawMode},
                    plain);
    // QImage::scaled defaults to fast transformation, so with scale 3 each pixel becomes a 3 × 3
    // block, matching the enlarged scene.
    const QImage big = surface.Image().scaled(surface.Width() * scale, surface.Height() * scale);
    return QPixmap::fromImage(big);
}

void tBuildingPage::UpdateCurrentButton()
{
    const tElementCode code = mEdit.CurrentItem();
    // Without a current item the button shows the Choose picture.
    if (code > 0)
        mCurrentButton->setIcon(QIcon(ItemPixmap(code, 1)));
    else
        mCurrentButton->setIcon(Glyph(Choose));
}

void tBuildingPage::HeldChanged()
{
    const shell::tHeld& held = mEdit.Held();
    const bool holding = held.kind != shell::tHeldKind::None;
    if (holding) {
        // A held wizard is pictured in the scene's direction, with the same formula as the figure
        // painter.
        const tElementCode code = held.kind == shell::tHeldKind::Wizard
                                      ? world::WizardFirstPicture + (mDocument.Scene().direction - 1) * 5
                                      : held.code;
        // Scaled by the view's scale, so the held picture is as large as the items in the enlarged
        // scene.
        mHeldWindow->SetPicture(ItemPixmap(code, mView->Scale()));
        mHeldWindow->show();
        mFollow.start();
        mView->setCursor(held.copy ? Qt::DragCopyCursor : Qt::ClosedHandCursor);
        // The flag keeps the application filter installed at most once and removed only when
        // installed.
        if (!mFilteringApp) {
            qApp->installEventFilter(this);
            mFilteringApp = true;
        }
    } else {
        mHeldWindow->hide();
        mFollow.stop();
        mView->unsetCursor();
        if (mFilteringApp) {
            qApp->removeEventFilter(this);
            mFilteringApp = false;
        }
        // Ends any drag, so a later release cannot drop anything.
        mDragging = false;
    }
    // The wizard leaves or comes back to his field in the picture.
    const QPoint w = mDocument.Scene().WizardField();
    // The figure painter leaves the wizard out while he is held, so redrawing his field makes him
    // vanish or reappear.
    mDocument.Surfaces().MarkDirty(w.x(), w.y());
    mDocument.Surfaces().Flush();
    Q_EMIT HeldStatusChanged(mEdit.HeldStatus());
}

QWidget* tBuildingPage::HeldWindow() const
{
    return mHeldWindow;
}

void tBuildingPage::MoveHeldWindow(QPoint global)
{
    mHeldWindow->Follow(global);
}

void tBuildingPage::Hint(const QString& hint)
{
    // Takes the long part of a "short|long" text, or the whole text without '|'.
    const QString status = hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint;
    QStatusTipEvent tip(status);
    // Sent as a status tip event to the page, and also emitted for listeners of StatusText.
    QCoreApplication::sendEvent(this, &tip);
    Q_EMIT StatusText(status);
}

tDropTarget tBuildingPage::TargetAt(QPoint global) const
{
    // Walks up from the widget under the point to the first tool button; only the Draw, Choose and
    // Help buttons count, and any other button or none means Discard.
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            const QAction* a = button->defaultAction();
            if (a == mActions[Draw])
                return tDropTarget::DrawButton;
            if (a == mActions[Choose])
                return tDropTarget::ChooseButton;
            if (a == mActions[Help])
                return tDropTarget::HelpButton;
            break;
        }
    }
    return tDropTarget::Discard;
}

void tBuildingPage::Press(QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers modifiers)
{
    // Only the left and right buttons act; the middle button and others do nothing.
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const QPoint pixel = mView->ScenePixelAt(mView->mapFromGlobal(global));
    // Global point to view point to scene pixel to field; a point off the scene gives no field,
    // and then the widget under the point decides the target.
    const std::optional<QPoint> field = shell::tBuildingEdit::FieldAt(pixel);
    // True when both buttons are down, the one just pressed included.
    const bool both = (buttons & Qt::LeftButton) && (buttons & Qt::RightButton);
    const tPressOutcome outcome =
        mEdit.Press(field, field ? tDropTarget::Field : TargetAt(global),
                    button == Qt::LeftButton ? shell::tMouseButton::Left : shell::tMouseButton::Right,
                    modifiers.testFlag(Qt::ControlModifier), both);
    // A drag can only start from a press that picked something up.
    mPressButton = outcome == tPressOutcome::Picked ? button : Qt::NoButton;
    mPressPos = global;
    mDragging = false;
    React(outcome);
    // Puts the held window under the pointer at once, for whatever the press left held.
    MoveHeldWindow(global);
}

void tBuildingPage::React(tPressOutcome outcome)
{
    switch (outcome) {
    // LastButtonCode gives the painter, and in the picker case below the preselected item, for a
    // press on a tool-bar button.
    case tPressOutcome::OpenPainter: Q_EMIT PainterRequested(mEdit.LastButtonCode()); break;
    case tPressOutcome::ShowHelp: Q_EMIT HelpRequested(QStringLiteral("Items")); break;
    case tPressOutcome::OpenPicker: ChooseItem(mEdit.LastButtonCode()); break;
    default: break;
    }
}

bool tBuildingPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mNumberBox) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, mNumberBox, &QLineEdit::selectAll);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape puts the shown number back; the focus then leaves, editingFinished calls
            // NumberEntered, finds the unchanged number and requests nothing.
            ShowNumber();
            mView->setFocus();
            return true;
        }
        return false;
    }
    if (watched == mView) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            // The view takes the focus so that Escape and Delete reach this filter; the press is
            // consumed, so the view itself never handles it.
            mView->setFocus();
            Press(e->globalPosition().toPoint(), e->button(), e->buttons(), e->modifiers());
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint global = e->globalPosition().toPoint();
            MoveHeldWindow(global);
            // A drag starts once the picking button is still down and the pointer has gone
            // startDragDistance (Manhattan) from the press.
            if (mPressButton != Qt::NoButton && (e->buttons() & mPressButton) &&
                (global - mPressPos).manhattanLength() >= QApplication::startDragDistance())
                mDragging = true;
            Hint(mEdit.HintAt(mView->ScenePixelAt(e->position().toPoint())));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Only the end of a drag with the picking button drops here; a release without a drag
            // leaves the item held, and the next press decides where it goes.
            if (e->button() == mPressButton && mDragging && mEdit.Holding()) {
                const QPoint global = e->globalPosition().toPoint();
                const std::optional<QPoint> field =
                    shell::tBuildingEdit::FieldAt(mView->ScenePixelAt(e->position().toPoint()));
                React(mEdit.DragRelease(field, field ? tDropTarget::Field : TargetAt(global)));
            }
            mPressButton = Qt::NoButton;
            mDragging = false;
            return true;
        }
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            // Escape is consumed only while something is held; otherwise it goes on to the view.
            if (e->key() == Qt::Key_Escape && mEdit.Holding()) {
                mEdit.Cancel();
                return true;
            }
            if (e->key() == Qt::Key_Delete) {
                // Delete clears the field under the mouse pointer, not one chosen by keys; it is
                // consumed even when the pointer is off the scene.
                const QPoint local = mView->mapFromGlobal(QCursor::pos());
                if (const auto field = shell::tBuildingEdit::FieldAt(mView->ScenePixelAt(local)))
                    mEdit.Delete(*field);
                return true;
            }
            return false;
        }
        // The status line is cleared when the mouse leaves the view, and the event still goes on.
        case QEvent::Leave: Hint(QString()); return false;
        default: return false;
        }
    }
    // While something is held, a press anywhere else in this window drops it there.
    if (mFilteringApp && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only widgets in this top-level window that are not windows themselves; the held window
        // is a window of its own and is ignored.
        if (w && w->window() == window() && !mView->isAncestorOf(w) && w != mView && w->isWindow() == false) {
            auto* e = static_cast<QMouseEvent*>(event);
            Press(e->globalPosition().toPoint(), e->button(), e->buttons(), e->modifiers());
            // Consumed, so a tool-bar button dropped on does not also run its action.
            return true;
        }
    }
    return false;
}

}  // namespace kortie::ui
