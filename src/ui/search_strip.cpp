/*
 * A floating tool window collects a row of command codes and searches the grid's program for it.
 * Open places and shows the strip, then installs an application-wide event filter. eventFilter
 * turns left presses on the command panel or the grid viewport into Add calls through TakePress,
 * and turns F3 keys and shortcuts into Search; it drops other input meant for the main window.
 * Search hands the grid's edit to the tStripSearch state, and ShowOutcome either marks the match
 * as a block or asks, in a window-modal box, whether to go on from the other end. hideEvent undoes
 * all of this: it removes the filter, answers any pending box and clears the block.
 */
#include "ui/search_strip.h"

#include "base/text.h"
#include "editor/block_ops.h"
#include "editor/grid_layout.h"
#include "ui/command_panel.h"
#include "ui/program_grid.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;
using language::tElementCode;

namespace {

// How many cells of the row are painted and how wide the row rectangle is; with more codes than
// this, paintEvent shows only the last ones.
constexpr int ShownCells = 8;

// Returns the part-th '|'-separated field of text number `text`; QString::section gives an empty
// string when that field is absent, so a missing tip shows as empty. Example: a text "A|B|C" with
// part 1 gives "B".
QString Part(int text, int part)
{
    return Text(text).section(QLatin1Char('|'), part, part);
}

// Walks the QObject parent chain starting at the object itself, so an object counts as within
// itself; a null object gives false.
bool Within(const QObject* object, const QObject* ancestor)
{
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

// The same walk over parent widgets. It is true when w or any widget above it is a T, so a press
// on a child of a scroll bar counts as the scroll bar.
template <class T>
bool InsideA(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<T*>(w))
            return true;
    return false;
}

}  // namespace

// The Qt::Tool flag with WindowStaysOnTopHint keeps the strip above the main window. The painter
// draws the row's elements from the state's element codes and the bank table.
tSearchStrip::tSearchStrip(tProgramGrid* grid, tCommandPanel* panel, world::tBankTable* banks, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), mGrid(grid), mPanel(panel), mMain(mainWindow)
{
    setObjectName(QStringLiteral("SearchStrip"));
    setWindowTitle(Text(TextStripTitle));
    mPainter.SetSources(&mState.Codes().Elements(), banks);
    // The row sits at (6,6) and spans ShownCells cells. The layout's top margin puts the buttons 8
    // pixels below it, and the fixed width adds 6 pixels on each side (12 = 6 + 6).
    mRowRect = QRect(6, 6, ShownCells * CellWidth, CellHeight);
    setToolTip(Part(TextStripHint, 1));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, mRowRect.bottom() + 8, 6, 6);
    auto* buttons = new QHBoxLayout;
    // Tool tip and status tip are consecutive '|'-fields of the hint text, starting at tipPart.
    // With NoFocus, clicking a button leaves keyboard focus where it was; with autoDefault off,
    // Enter does not press a button.
    const auto button = [this, buttons](const QString& label, int hint, int tipPart, std::function<void()> run) {
        auto* b = new QPushButton(label, this);
        b->setToolTip(Part(hint, tipPart));
        b->setStatusTip(Part(hint, tipPart + 1));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, std::move(run));
        buttons->addWidget(b);
        return b;
    };
    // For Backspace and Cancel, field 0 of the text is the label, so their tips are fields 1 and
    // 2; the arrow buttons use fields 0 and 1 of their own hints.
    button(Part(TextStripBackspace, 0), TextStripBackspace, 1, [this] { RemoveLast(); })->setObjectName(QStringLiteral("BackBtn"));
    button(QStringLiteral("↓"), TextStripDown, 0, [this] { Search(true); })->setObjectName(QStringLiteral("DownBtn"));
    button(QStringLiteral("↑"), TextStripUp, 0, [this] { Search(false); })->setObjectName(QStringLiteral("UpBtn"));
    button(Part(TextStripCancel, 0), TextStripCancel, 1, [this] { close(); })->setObjectName(QStringLiteral("CancelBtn"));
    layout->addLayout(buttons);
    setFixedWidth(mRowRect.width() + 12);
}

// Takes the application-wide filter off if it is still installed; after hideEvent, Filter sees the
// flag already false and does nothing.
tSearchStrip::~tSearchStrip()
{
    Filter(false);
}

void tSearchStrip::Open()
{
    // Only a show from hidden is repositioned; a strip that is already visible keeps its place and
    // is just raised. Example: a main window 1000 wide and a strip 300 wide gives x = 1000 - 300 -
    // 10 = 690 in main-window coordinates. std::max keeps both coordinates at 0 or more for a
    // small window.
    if (!isVisible() && mMain) {
        // Over the lower right of the grid: the panel's icons and the program's first lines,
        // where the row is collected, stay in view.
        adjustSize();
        move(mMain->mapToGlobal(QPoint(std::max(0, mMain->width() - width() - 10),
                                       std::max(0, mMain->height() - height() - 40))));
    }
    show();
    raise();
    Filter(true);
}

void tSearchStrip::Filter(bool on)
{
    // mFiltering records whether the filter is installed, so each install and each removal happens
    // once however often Open or hide repeats.
    if (on == mFiltering)
        return;
    mFiltering = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Runs for close() and for any other hide. A pending question is answered No. The grid's block is
// cleared, and its cursor is set again to where it already is.
void tSearchStrip::hideEvent(QHideEvent* event)
{
    Filter(false);
    if (mMessage)
        mMessage->done(QMessageBox::No);
    if (mGrid && mGrid->Edit()) {
        mGrid->Edit()->ClearBlock();
        mGrid->SetCursor(mGrid->Cursor());
    }
    QWidget::hideEvent(event);
}

bool tSearchStrip::Add(tElementCode code, const QByteArray& text)
{
    // Only the code bits count. The closing half of a pair is stored as its opening half.
    // Non-positive codes and the panel's empty cell are refused without a beep; the beep marks
    // only a refusal by the state. The strip repaints either way.
    code = language::CodeBits(code);
    if (const std::optional<editor::tPair> pair = editor::PairOf(code))
        code = pair->open;
    if (code <= 0 || code == tCommandPanel::EmptyCell)
        return false;
    const bool added = mState.Add(code, text);
    if (!added)
        QApplication::beep();
    update();
    return added;
}

void tSearchStrip::RemoveLast()
{
    mState.RemoveLast();
    update();
}

void tSearchStrip::Search(bool down)
{
    // Nothing happens without an edit, or while a message box is open, so repeated F3 presses
    // cannot stack questions. The edit gets the grid's first shown element before the state
    // searches it.
    if (!mGrid || !mGrid->Edit() || mMessage)
        return;
    mGrid->Edit()->SetFirstShown(mGrid->FirstShownElement());
    ShowOutcome(mState.Search(*mGrid->Edit(), down), down);
}

// Found marks [start, start + length) as a block; for example, start 12 and length 3 marks
// elements 12 to 14. Nothing returns quietly. EndReached asks Yes/No, and every other kind informs
// with Ok.
void tSearchStrip::ShowOutcome(const editor::tFindOutcome& outcome, bool down)
{
    update();
    if (outcome.kind == editor::tFindOutcome::Found) {
        mGrid->ShowBlock(outcome.start, outcome.start + outcome.length);
        return;
    }
    if (outcome.kind == editor::tFindOutcome::Nothing)
        return;
    const bool ask = outcome.kind == editor::tFindOutcome::EndReached;
    const QString text = ask ? Text(down ? TextEndReached : TextBeginningReached) + QLatin1Char('\n')
                                   + Text(down ? TextContinueFromBeginning : TextContinueFromEnd)
                             : Text(TextNotFound);
    // The box is window-modal and deletes itself when closed. mMessage is a QPointer, so it turns
    // null once the box is gone.
    auto* box = new QMessageBox(ask ? QMessageBox::Question : QMessageBox::Information,
                                ask ? Text(TextStripTitle) : Text(TextNotFoundCaption), text,
                                ask ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    mMessage = box;
    // mMessage is cleared only while it still points to this box. Yes continues through
    // SearchFromEnd, which may open another box. No, or a missing edit, closes the strip. An Ok on
    // the not-found box just returns.
    connect(box, &QMessageBox::finished, this, [this, box, ask, down](int result) {
        if (mMessage == box)
            mMessage = nullptr;
        if (!ask)
            return;
        // No at the end closes the strip.
        if (result != QMessageBox::Yes || !mGrid->Edit()) {
            close();
            return;
        }
        ShowOutcome(mState.SearchFromEnd(*mGrid->Edit(), down), down);
    });
    box->open();
}

// Cells are drawn left to right over a black row. Example: with 11 codes, first = 3, so codes 3 to
// 10 fill cells 0 to 7. The frame is widened by one pixel at the top and left.
void tSearchStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(mRowRect, Qt::black);
    const editor::tSequence& row = mState.Codes();
    // The last commands added, as many as fit.
    const int first = std::max(0, row.Count() - ShownCells);
    for (int i = first; i < row.Count(); ++i)
        mPainter.Draw(p, QRect(mRowRect.left() + (i - first) * CellWidth, mRowRect.top(), CellWidth, CellHeight),
                      row.CodeAt(i));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(mRowRect.adjusted(-1, -1, 0, 0));
}

// The keys act here as the filter makes them act when the main window has focus.
void tSearchStrip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: RemoveLast(); return;
    case Qt::Key_F3: Search(!(event->modifiers() & Qt::ShiftModifier)); return;
    case Qt::Key_Escape: close(); return;
    default: QWidget::keyPressEvent(event);
    }
}

// Any press on the panel or its children is taken, even outside the icon grid. A code is added
// only when the point falls on a cell. Negative coordinates are checked first because integer
// division rounds toward zero: x = -5 would otherwise give column 0.
bool tSearchStrip::TakePress(QWidget* target, QPoint global)
{
    if (mPanel && (target == mPanel || mPanel->isAncestorOf(target))) {
        const QPoint at = mPanel->mapFromGlobal(global);
        const int row = at.y() / CellHeight, column = at.x() / CellWidth;
        if (at.x() >= 0 && at.y() >= 0 && row < mPanel->Rows() && column < tCommandPanel::Columns)
            Add(tCommandPanel::CodeAt(row, column));
        return true;
    }
    // Only the viewport itself counts. PositionAt maps the point through the grid's top line and
    // left column, and a negative index means no element is there; the press is taken anyway.
    // Payload codes bring their text from the program's text table.
    if (mGrid && target == mGrid->viewport() && mGrid->Edit()) {
        const QPoint at = mGrid->viewport()->mapFromGlobal(global);
        const editor::tGridHit hit = mGrid->Layout().PositionAt(at.x(), at.y(), mGrid->TopLine(), mGrid->LeftColumn());
        if (hit.index >= 0) {
            const language::tProgram& program = mGrid->Edit()->Program();
            const tElementCode code = language::CodeBits(program.ElementAt(hit.index));
            Add(code, language::IsPayload(code) ? program.Texts().TextOf(language::TextKeyOf(code)) : QByteArray());
        }
        return true;
    }
    return false;
}

bool tSearchStrip::eventFilter(QObject* watched, QEvent* event)
{
    // As an application filter this sees every object's events; everything passes while filtering
    // is off, the strip is hidden or there is no main window.
    if (!mFiltering || !isVisible() || !mMain)
        return false;
    // Shortcut events on objects under the main window are always consumed, so its menu actions do
    // not fire; only the two F3 forms act.
    if (event->type() == QEvent::Shortcut) {
        // The main window's menu shortcuts are off; F3 and Shift+F3 search here.
        if (!Within(watched, mMain))
            return false;
        const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
        if (key == QKeySequence(Qt::Key_F3))
            Search(true);
        else if (key == QKeySequence(Qt::SHIFT | Qt::Key_F3))
            Search(false);
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets in the main window are filtered, so the strip's own buttons and boxes work.
    // While any widget grabs the mouse, events pass untouched.
    if (!widget || widget->window() != mMain || QWidget::mouseGrabber())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3)
            Search(!(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // Key releases and shortcut overrides for the main window are dropped along with the presses.
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The scroll bars, the status line and the tool bar work as usual.
        if (mouse->button() == Qt::LeftButton
            && (InsideA<QScrollBar>(widget) || InsideA<QStatusBar>(widget) || InsideA<QToolBar>(widget)))
            return false;
        // Only left presses are handed to TakePress. Double clicks, releases and other buttons are
        // swallowed too, so the main window receives no part of the click.
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            TakePress(widget, mouse->globalPosition().toPoint());
        return true;
    }
    default: return false;
    }
}

}  // namespace kortie::ui
