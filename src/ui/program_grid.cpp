/*
 * Shows a program as a scrollable grid of element icons laid out in lines, with an insertion
 * cursor that sits between elements and a block selection that lives in the shared tProgramEdit.
 * Every edit goes through mEdit and then AfterChange, which rebuilds the program description and
 * layout, marks the program modified and scrolls the cursor into view. Text elements are edited in
 * an overlay line editor, variant elements through a pop-up chooser, and font, colour and format
 * elements through dialogs. Elements and blocks also arrive from the keyboard, the local menu, the
 * clipboard and drags from other widgets. Painting draws the laid-out lines, then the cursor bar,
 * the drop bar, the carried block's outline and a blinking frame on the element where a run
 * failed.
 */
#include "ui/program_grid.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/text.h"
#include "editor/chosen_elements.h"
#include "editor/clipboard_codec.h"
#include "editor/element_hint.h"
#include "editor/element_variants.h"
#include "language/element_catalogue.h"
#include "language/text_store.h"
#include "language/helper_labels.h"
#include "runtime/file_table.h"
#include "runtime/statement_description.h"
#include "ui/choice_dialogs.h"
#include "ui/element_text_editor.h"
#include "ui/grid_local_menu.h"
#include "ui/held_window.h"
#include "ui/symbol_dialog.h"
#include "ui/variant_window.h"
#include "world/element_pictures.h"

#include <algorithm>
#include <QClipboard>
#include <QDrag>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <utility>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;
using editor::tDropTarget;
using language::tElementCode;

tProgramGrid::tProgramGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    // With this attribute Qt does not erase the viewport before paintEvent.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(TextOr(TextGridName, QStringLiteral("Program")));
    // The font is set before UpdateLook, so the painter's look and the layout's text widths both
    // use this bold 13-pixel font.
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);
    UpdateLook();
    // Scroll values are counted in cells rather than pixels, because mTopLine and mLeftColumn are
    // read straight from the bars, so one step is one line or one column.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    mBlink = new QTimer(this);
    mBlink->setInterval(400);
    // Each tick flips mMarkOn, which paintEvent checks before drawing the red frame around
    // mMarked; StopMarker stops the timer.
    connect(mBlink, &QTimer::timeout, this, [this] {
        mMarkOn = !mMarkOn;
        viewport()->update();
    });
    Relayout();
}

QString tProgramGrid::StatementHint(int index) const
{
    // The index must lie inside both the program and the current layout, otherwise the hint is
    // empty.
    if (!mEdit || index < 0 || index >= mEdit->Program().Count() || index >= mLayout.ElementCount())
        return QString();
    // The icon number is the index's offset within its line: element 12 on a line whose first
    // element is 10 is icon 2.
    const int line = mLayout.LineOf(index);
    const int icon = index - mLayout.Line(line).first;
    const runtime::tStatementDescriber describer(mEdit->Program(), mDescription);
    QString text = describer.DescribeAt(index);
    if (text.isEmpty())
        text = editor::ElementHint(mEdit->Program().ElementAt(index));
    // The option "ShowPosition" puts the line and the icon number in front.
    if (!mOptions.showPosition)
        return text;
    return QStringLiteral("%1:%2\t%3").arg(line + 1).arg(icon + 1).arg(text);
}

// Puts the cursor on the element, selects just that element and starts the blinking red frame,
// which lasts until StopMarker; any key press calls StopMarker.
void tProgramGrid::ShowFailingElement(int index)
{
    if (!mEdit || index < 0 || index >= mEdit->Program().Count())
        return;
    SetCursor(index);
    // SetCursor clears the block, so the one-element block can only be set after it.
    mEdit->SetBlock(index, index + 1);
    Q_EMIT SelectionChanged(true);
    mMarked = index;
    mMarkOn = true;
    mBlink->start();
    EnsureCursorVisible();
    viewport()->update();
    Q_EMIT StatusText(StatementHint(index));
}

// The text editor is disconnected first, so that its Finished signal cannot call FinishTextEdit on
// a grid that is being destroyed.
tProgramGrid::~tProgramGrid()
{
    if (mTextEditor)
        mTextEditor->disconnect(this);
    CloseChooser();
    FollowMouse(false);
    delete mHeldWindow;
}

QWidget* tProgramGrid::HeldWindow() const
{
    return mHeldWindow;
}

QLineEdit* tProgramGrid::TextEditor() const
{
    // Null while no element text is being edited.
    return mTextEditor ? mTextEditor->LineEdit() : nullptr;
}

void tProgramGrid::SetProgram(editor::tProgramEdit* edit, world::tBankTable* banks)
{
    // A carried element, an open text edit (which is accepted into the old program) and an open
    // chooser all hold indexes into the old program, so they are ended before the switch.
    CancelCarry();
    FinishTextEdit(true);
    CloseChooser();
    mEdit = edit;
    // A null program is passed to the painter when there is no edit.
    mPainter.SetSources(edit ? &edit->Program() : nullptr, banks);
    mCursor = 0;
    mShiftAnchor = -1;
    Relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT SelectionChanged(mEdit && !mEdit->Block().IsEmpty());
}

void tProgramGrid::SetOptions(const editor::tOptions& options)
{
    mOptions = options;
    // Options feed both the painter's colours (UpdateLook) and the layout (wholeCommands), so both
    // are rebuilt.
    UpdateLook();
    if (mEdit)
        mEdit->SetAutoIndent(options.autoIndent);
    Relayout();
    viewport()->update();
}

void tProgramGrid::Reload()
{
    mPainter.Forget();
    Relayout();
    viewport()->update();
}

void tProgramGrid::ChangedElsewhere()
{
    // The program may have shrunk, so the cursor is pulled down to the new count before anything
    // reads it.
    mCursor = std::min(mCursor, mEdit ? mEdit->Program().Count() : 0);
    mPainter.Forget();
    AfterChange(true);
}

// Scrolls so that both ends of the block show if they fit, preferring the start, then selects it
// with the cursor at its end.
void tProgramGrid::ShowBlock(int start, int end)
{
    if (!mEdit)
        return;
    Relayout();
    mCursor = std::clamp(end, 0, mEdit->Program().Count());
    EnsureCursorVisible();
    // The cursor at the start last, so that a block longer than the view shows its beginning.
    const int keep = mCursor;
    mCursor = std::clamp(start, 0, mEdit->Program().Count());
    EnsureCursorVisible();
    mCursor = keep;
    mEdit->SetBlock(start, end);
    // The anchor is taken from the edit's block as it now stands, so Shift moves keep extending
    // from the block's start.
    mShiftAnchor = mEdit->Block().start;
    Q_EMIT SelectionChanged(!mEdit->Block().IsEmpty());
    viewport()->update();
}

int tProgramGrid::FirstShownElement() const
{
    // With an empty layout the first shown element is 0.
    if (mLayout.LineCount() == 0)
        return 0;
    return mLayout.Line(std::clamp(mTopLine, 0, mLayout.LineCount() - 1)).first;
}

// ---- layout and scrolling ----

void tProgramGrid::Relayout()
{
    if (mEdit) {
        // The description is rebuilt first, because the layout's joinsPrevious callback below
        // reads mDescription.
        mDescription = runtime::DescribeProgram(mEdit->Program());
        editor::tLayoutInput input;
        const QFontMetrics fm(font());
        // Element text is stored as cp1250 bytes; it is converted before measuring, so the widths
        // match what is drawn in the grid's font.
        input.textWidth = [fm](const QByteArray& text) { return fm.horizontalAdvance(FromCp1250(text)); };
        input.wholeCommands = mOptions.wholeCommands;
        input.joinsPrevious = [this](int index) { return mDescription.JoinsPrevious(index); };
        mLayout = editor::tGridLayout(mEdit->Program(), input);
    } else {
        mDescription = {};
        mLayout = editor::tGridLayout();
    }
    const int count = mEdit ? mEdit->Program().Count() : 0;
    // The cursor ranges from 0 to count inclusive; count means after the last element.
    mCursor = std::clamp(mCursor, 0, count);
    UpdateScrollBars();
}

void tProgramGrid::UpdateScrollBars()
{
    // Visible lines and columns are passed to editor::Scrolling, which sets the scroll range and
    // page size for each bar.
    const int lines = editor::VisibleCells(viewport()->height(), CellHeight);
    const int columns = editor::VisibleCells(viewport()->width(), CellWidth);
    const editor::tScrolling s = editor::Scrolling(mLayout, lines, columns);
    verticalScrollBar()->setRange(0, s.verticalMaximum);
    verticalScrollBar()->setPageStep(s.linePage);
    // When the layout needs no horizontal scrolling, the range collapses to 0, which pins the left
    // column at 0.
    horizontalScrollBar()->setRange(0, s.horizontalShown ? s.horizontalMaximum : 0);
    horizontalScrollBar()->setPageStep(s.columnPage);
    // setRange clamps the current value into the new range, so the cached top line and left column
    // are read back here.
    mTopLine = verticalScrollBar()->value();
    mLeftColumn = horizontalScrollBar()->value();
}

void tProgramGrid::hideEvent(QHideEvent* event)
{
    // Another page or a closing window: what is carried goes back.
    CancelCarry();
    QAbstractScrollArea::hideEvent(event);
}

void tProgramGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes how many cells fit, and with it the scroll ranges.
    UpdateScrollBars();
}

// The pixel deltas are ignored: the cell offsets are read from the bars and the whole viewport is
// repainted rather than scrolled.
void tProgramGrid::scrollContentsBy(int, int)
{
    mTopLine = verticalScrollBar()->value();
    mLeftColumn = horizontalScrollBar()->value();
    viewport()->update();
}

QRect tProgramGrid::CellRect(int index) const
{
    // Indexes outside the layout give an empty rectangle.
    if (index < 0 || index >= mLayout.ElementCount())
        return {};
    const editor::tCell& c = mLayout.Cell(index);
    return QRect((c.column - mLeftColumn) * CellWidth, (mLayout.LineOf(index) - mTopLine) * CellHeight,
                 c.width * CellWidth, CellHeight);
}

QRect tProgramGrid::InsertionRect(int index) const
{
    // The bar is 4 pixels wide and centred on the left edge of the cell at index; an index at the
    // end goes just after the last cell, and an empty layout puts it at the top left.
    const int count = mLayout.ElementCount();
    int x = 0, line = 0;
    if (index < count) {
        x = mLayout.Cell(index).column * CellWidth;
        line = mLayout.LineOf(index);
    } else if (count > 0) {
        const editor::tCell& c = mLayout.Cell(count - 1);
        // Example: if the last cell is at column 6 with width 2, the bar stands on column 8, at x
        // = 8 * CellWidth - 2 when nothing is scrolled.
        x = (c.column + c.width) * CellWidth;
        line = mLayout.LineOf(count - 1);
    }
    return QRect(x - mLeftColumn * CellWidth - 2, (line - mTopLine) * CellHeight, 4, CellHeight);
}

tDropTarget tProgramGrid::DropTargetAt(QPoint pos, tElementCode code) const
{
    const int line = std::max(0, pos.y()) / CellHeight + mTopLine;
    // x is turned into a content pixel position; the layout then decides the index and whether the
    // drop starts a new line, which may depend on the element code.
    return mLayout.DropAt(line, pos.x() + mLeftColumn * CellWidth, code);
}

void tProgramGrid::EnsureCursorVisible()
{
    const int count = mLayout.ElementCount();
    const int line = mCursor < count ? mLayout.LineOf(mCursor) : (count ? mLayout.LineOf(count - 1) : 0);
    const int fullLines = std::max(1, viewport()->height() / CellHeight);
    if (line < mTopLine)
        verticalScrollBar()->setValue(line);
    else if (line >= mTopLine + fullLines)
        verticalScrollBar()->setValue(line - fullLines + 1);
    const int column = CursorColumn();
    const int fullColumns = std::max(1, viewport()->width() / CellWidth);
    if (column < mLeftColumn)
        horizontalScrollBar()->setValue(column);
    else if (column >= mLeftColumn + fullColumns)
        horizontalScrollBar()->setValue(column - fullColumns + 1);
    // Read back because setValue may clamp to the range, and the cached offsets must match the
    // bars before anything is drawn.
    mTopLine = verticalScrollBar()->value();
    mLeftColumn = horizontalScrollBar()->value();
}

// ---- cursor ----

int tProgramGrid::CursorColumn() const
{
    // The cursor's column is the column of the element after it, the column just past the last
    // cell at the end, or 0 in an empty layout.
    const int count = mLayout.ElementCount();
    if (mCursor < count)
        return mLayout.Cell(mCursor).column;
    if (count == 0)
        return 0;
    const editor::tCell& c = mLayout.Cell(count - 1);
    return c.column + c.width;
}

// Gives the position End moves to: when a line closes with a line-end element, the position before
// that element, so the cursor stays on the same line instead of jumping past the break.
int tProgramGrid::LineInsertEnd(int line) const
{
    const editor::tLine& l = mLayout.Line(line);
    if (l.end > l.first && l.end < mLayout.ElementCount() + 1 && mEdit
        && language::IsLineEnd(language::CodeBits(mEdit->Program().ElementAt(l.end - 1))))
        return l.end - 1;
    return l.end;
}

// Vertical moves keep the column: with cells at column 0 (width 2), column 2 (width 1) and column
// 3 (width 3), column 4 picks the third cell, because 3 + 3 > 4.
int tProgramGrid::IndexAtColumn(int line, int column) const
{
    const editor::tLine& l = mLayout.Line(line);
    for (int i = l.first; i < l.end; ++i) {
        const editor::tCell& c = mLayout.Cell(i);
        if (c.column + c.width > column)
            return i;
    }
    // A column past the line's last cell gives the line's insertion end.
    return LineInsertEnd(line);
}

void tProgramGrid::RememberPlace()
{
    mBackCursor = mCursor;
}

// F6 swaps the cursor with the remembered place, so pressing it twice returns; with no place
// remembered (negative), it goes to the first helper definition, and does nothing if there is
// none.
void tProgramGrid::GoBack()
{
    if (!mEdit)
        return;
    int to = mBackCursor;
    if (to < 0) {
        const std::vector<int> helpers = language::HelperDefinitions(mEdit->Program());
        if (helpers.empty())
            return;
        to = helpers.front();
    }
    // The current place is stored before moving, which makes the next GoBack come back here.
    mBackCursor = mCursor;
    SetCursor(to);
}

void tProgramGrid::SetCursor(int index)
{
    SetCursorInternal(index, false);
}

// With extend, the first Shift move fixes the anchor at the old cursor, and the block runs from
// anchor to cursor; for example, cursor 5 and Shift+Right twice give block 5..7.
void tProgramGrid::SetCursorInternal(int index, bool extend)
{
    const int count = mEdit ? mEdit->Program().Count() : 0;
    const int old = mCursor;
    const bool hadBlock = mEdit && !mEdit->Block().IsEmpty();
    if (extend && mEdit) {
        if (mShiftAnchor < 0)
            mShiftAnchor = mCursor;
        mCursor = std::clamp(index, 0, count);
        mEdit->SetBlock(mShiftAnchor, mCursor);
    } else {
        // A plain move drops the anchor and the block.
        mShiftAnchor = -1;
        mCursor = std::clamp(index, 0, count);
        if (mEdit)
            mEdit->ClearBlock();
    }
    EnsureCursorVisible();
    viewport()->update();
    const bool hasBlock = mEdit && !mEdit->Block().IsEmpty();
    // Extending changes the block's bounds even when it is non-empty both before and after, so
    // listeners are told every time.
    if (hadBlock != hasBlock || extend)
        Q_EMIT SelectionChanged(hasBlock);
    if (old != mCursor) {
        Q_EMIT CursorMoved(mCursor);
        // The hint is for the element after the cursor, or the last one at the end; on an empty
        // program this is -1, and StatementHint returns an empty string for it.
        Q_EMIT StatusText(StatementHint(std::min(mCursor, count - 1)));
    }
}

// ---- changes ----

void tProgramGrid::AfterChange(bool changed)
{
    // Every edit ends here: the layout is rebuilt against the changed program, and the modified
    // flag and signal are set only when the edit reports a change.
    Relayout();
    if (changed) {
        mEdit->SetModified(true);
        Q_EMIT Modified();
    }
    if (mEdit)
        Q_EMIT SelectionChanged(!mEdit->Block().IsEmpty());
    EnsureCursorVisible();
    viewport()->update();
}

bool tProgramGrid::DropNewCode(tDropTarget target, tElementCode code)
{
    if (!mEdit)
        return false;
    // An open text edit and chooser hold indexes that the drop may shift, so they are finished and
    // closed first.
    FinishTextEdit(true);
    CloseChooser();
    if (language::CodeBits(code) == language::ElCallChoice)
        return !mCarriedCall.empty() && DropCodes(target, mCarriedCall);
    const editor::tVariants variants = editor::VariantsOf(code);
    if (variants.replaces) {
        // Only the variant chosen goes in, at the drop point.
        mChooserTarget = target;
        OpenChooser(target.index, true, variants.codes);
        return true;
    }
    if (const editor::tAskedChoice asked = editor::AskedChoiceOf(code); asked != editor::tAskedChoice::None)
        return DropAsked(target, asked);
    std::vector<tElementCode> codes = {code};
    // Only the opening half of a pair is dropped here; dropEvent hands the closing half to the
    // mouse afterwards.
    if (const std::optional<editor::tPair> pair = editor::PairOf(code))
        codes = {pair->open};
    if (!DropCodes(target, codes))
        return false;
    // DropCodes leaves the cursor right after the new element, so mCursor - 1 is its index.
    AfterNewElement(mCursor - 1, code, false);
    // No NewElementDropped is sent when a follow-up chooser or text editor has just opened, or for
    // a pair.
    if (!editor::PairOf(code) && !mChooser && !mTextEditor)
        Q_EMIT NewElementDropped(mCursor - 1, language::CodeBits(code));
    return true;
}

bool tProgramGrid::DropAsked(tDropTarget target, editor::tAskedChoice asked)
{
    editor::tChosenElements chosen;
    if (asked == editor::tAskedChoice::Font) {
        const std::optional<tFontChoice> font = mAskFont ? mAskFont() : AskFont(this);
        if (!font)
            return false;
        chosen = editor::FontElements(*font, true);
    } else if (asked == editor::tAskedChoice::Colour) {
        const std::optional<tColourChoice> colour = mAskColour ? mAskColour() : AskColour(this);
        if (!colour)
            return false;
        chosen = editor::ColourElements(*colour);
    } else if (asked == editor::tAskedChoice::Format) {
        const std::optional<QByteArray> format = mAskFormat ? mAskFormat() : AskFormat(this);
        if (!format)
            return false;
        chosen = editor::FormatElements(*format);
    } else {
        return false;
    }
    // Texts are passed only when the chosen elements carry any.
    return DropCodes(target, chosen.codes, chosen.texts.empty() ? nullptr : &chosen.texts);
}

bool tProgramGrid::DropCodes(tDropTarget target, const std::vector<tElementCode>& codes,
                             const std::vector<QByteArray>* texts)
{
    // Returns false when DropNew reports a negative position; otherwise the cursor goes after the
    // dropped codes.
    const int before = mEdit->Program().Count();
    const int at = mEdit->DropNew(target.index, target.lineEnd, codes, texts);
    if (at < 0)
        return false;
    // Automatic indentation may have put empty elements in front of the new line.
    mCursor = at + (mEdit->Program().Count() - before) - target.lineEnd;
    AfterChange(true);
    return true;
}

void tProgramGrid::AfterNewElement(int index, tElementCode code, bool)
{
    const tElementCode bits = language::CodeBits(code);
    // Literal placeholders and text comments open the text editor at once, marked new, so
    // cancelling the edit removes them again.
    if (bits == language::ElLiteralPlaceholder || bits == language::ElTextCommentElement) {
        mTextIsNew = true;
        EditText(index);
        return;
    }
    // An element whose symbol is not yet defined asks for its properties instead.
    if (tSymbolDialog::Undefined(mEdit->Program(), code)) {
        Q_EMIT SymbolPropertiesRequested(index, true);
        return;
    }
    const std::vector<tElementCode> variants = editor::VariantsOf(code).codes;
    if (variants.empty())
        return;
    // A variant already after it is kept; otherwise the user picks one.
    const tElementCode next = language::CodeBits(mEdit->Program().ElementAt(index + 1));
    if (std::find(variants.begin(), variants.end(), next) != variants.end())
        return;
    // The variant goes in right after the element, without replacing anything.
    mChooserTarget = {index + 1, false};
    OpenChooser(index + 1, false, variants);
}

void tProgramGrid::OpenChooser(int index, bool replaces, const std::vector<tElementCode>& variants)
{
    // Only one chooser is open at a time; mChooserTarget must be set by the caller before this,
    // because the choice callback inserts there.
    CloseChooser();
    mChooserReplaces = replaces;
    // The variants are drawn with the grid's own painter, so they look like the grid's cells.
    const auto icon = [this](tElementCode code) { return mPainter.Cell(code); };
    auto* window = new tVariantWindow(variants, icon, [this](tElementCode chosen) {
        // The pointer is cleared first, because the window has finished by the time the choice
        // arrives; a choice of 0 inserts nothing.
        mChooser = nullptr;
        if (chosen == 0 || !mEdit)
            return;
        // An area comes with its number, 1 until the user gives another.
        if (language::CodeBits(chosen) == language::CmdArea) {
            const std::vector<QByteArray> texts{{}, QByteArrayLiteral("01")};
            if (DropCodes(mChooserTarget, {chosen, language::ElLiteralPlaceholder}, &texts))
                Q_EMIT SymbolPropertiesRequested(mCursor - 1, false);
            return;
        }
        DropCodes(mChooserTarget, {chosen});
    }, this);
    mChooser = window;
    // At the cell where the variant would go, moved up when it would leave the window.
    QPoint at = viewport()->mapToGlobal(InsertionRect(index).topLeft() + QPoint(2, 0));
    const int windowBottom = this->window()->mapToGlobal(QPoint(0, this->window()->height())).y();
    // Example: with the window bottom at 800, a chooser 120 high and y at 720, 840 > 800, so y
    // becomes 680.
    if (at.y() + window->height() > windowBottom)
        at.setY(std::max(0, windowBottom - window->height()));
    window->move(at);
    window->show();
}

void tProgramGrid::CloseChooser()
{
    if (mChooser) {
        QWidget* chooser = mChooser;
        // The pointer is cleared before close, so any call back into the grid while the window
        // closes sees no open chooser.
        mChooser = nullptr;
        chooser->close();
    }
}

// Opens the overlay editor on a text-bearing element; for any other element it returns false and
// clears mTextIsNew, so the caller's flag does not carry over to a later edit.
bool tProgramGrid::EditText(int index)
{
    if (!mEdit || index < 0 || index >= mEdit->Program().Count())
        return false;
    const tElementCode code = language::CodeBits(mEdit->Program().ElementAt(index));
    if (!language::IsPayload(code)) {
        mTextIsNew = false;
        return false;
    }
    FinishTextEdit(true);
    mTextIndex = index;
    // The cell is scrolled into view before CellRect, so the editor's rectangle is measured in the
    // scrolled view.
    EnsureCursorVisible();
    tElementTextEditor::tLook look;
    look.font = font();
    look.commentBackground = editor::StoredToColour(mOptions.commentBackgroundColor);
    look.command = editor::StoredToColour(mOptions.commandColor);
    const QRect r = CellRect(index);
    // The editor starts on the cell and may reach the viewport's right edge; it receives the
    // element's current text and whether the element is a literal.
    mTextEditor = new tElementTextEditor(viewport(), look, r, viewport()->width() - r.left(),
                                         mEdit->Program().Texts().TextOf(language::TextKeyOf(code)),
                                         language::IsLiteral(code));
    connect(mTextEditor, &tElementTextEditor::Finished, this, &tProgramGrid::FinishTextEdit);
    mTextEditor->show();
    mTextEditor->LineEdit()->setFocus();
    return true;
}

void tProgramGrid::FinishTextEdit(bool accept)
{
    // This also runs from the editor's own Finished signal, so the pointer is cleared and
    // disconnected at once, and the editor is only scheduled for deletion.
    if (!mTextEditor)
        return;
    tElementTextEditor* editor = mTextEditor;
    mTextEditor = nullptr;
    editor->disconnect(this);
    // Macro text: std::exchange resets the flag; the text is written straight into the store, and
    // MacroTextFinished is sent whether the edit was accepted or not.
    if (std::exchange(mTextForMacro, false)) {
        const QByteArray typed = editor->StoredText();
        editor->hide();
        editor->deleteLater();
        const int index = std::exchange(mTextIndex, -1);
        mTextIsNew = false;
        // The index is checked again, because the program may have changed while the editor was
        // open.
        if (accept && mEdit && index >= 0 && index < mEdit->Program().Count()
            && language::IsPayload(language::CodeBits(mEdit->Program().ElementAt(index)))) {
            mEdit->Program().Texts().FindText(language::TextKeyOf(language::CodeBits(mEdit->Program().ElementAt(index)))).text = typed;
            AfterChange(true);
        }
        setFocus();
        Q_EMIT MacroTextFinished(accept);
        return;
    }
    const QByteArray text = editor->StoredText();
    editor->hide();
    editor->deleteLater();
    const int index = mTextIndex;
    const bool wasNew = mTextIsNew;
    mTextIndex = -1;
    mTextIsNew = false;
    if (!mEdit || index < 0 || index >= mEdit->Program().Count())
        return;
    const tElementCode code = language::CodeBits(mEdit->Program().ElementAt(index));
    if (!language::IsPayload(code))
        return;
    // A new element's text is stored directly, with no record of its own; an existing element goes
    // through RetypeText, which reports whether anything changed.
    if (accept) {
        const int key = language::TextKeyOf(code);
        if (wasNew) {
            // The drop that brought the element stays the change that undo takes back.
            mEdit->Program().Texts().FindText(key).text = text;
            AfterChange(true);
        } else {
            AfterChange(mEdit->RetypeText(key, text));
        }
    } else if (wasNew) {
        // Inserted just for this edit: it goes without a trace, and the records of its
        // drop go with it.
        mEdit->DeleteElements(index, 1, false);
        mEdit->Undo().Clear();
        mEdit->BlockUndo().Clear();
        mCursor = index;
        AfterChange(true);
    }
    setFocus();
}

bool tProgramGrid::EditMacroText(int index)
{
    // Both flags are set before EditText, so FinishTextEdit takes the macro path; when no editor
    // opens, they are reset.
    FinishTextEdit(true);
    mTextIsNew = true;
    mTextForMacro = true;
    if (EditText(index))
        return true;
    mTextIsNew = mTextForMacro = false;
    return false;
}

// Inserts at the cursor from the keyboard or other callers; returns false without a program, while
// carrying, or when DropNew fails.
bool tProgramGrid::InsertAtCursor(tElementCode code)
{
    if (!mEdit || IsCarrying())
        return false;
    FinishTextEdit(true);
    CloseChooser();
    const editor::tVariants variants = editor::VariantsOf(code);
    if (variants.replaces) {
        mEdit->ClearBlock();
        mChooserTarget = {mCursor, false};
        OpenChooser(mCursor, true, variants.codes);
        return true;
    }
    // The font, colour and parameters elements ask first what they stand for.
    if (const editor::tAskedChoice asked = editor::AskedChoiceOf(code); asked != editor::tAskedChoice::None) {
        mEdit->ClearBlock();
        return DropAsked({mCursor, false}, asked);
    }
    std::vector<tElementCode> codes = {code};
    int stepBack = 0;
    if (const std::optional<editor::tPair> pair = editor::PairOf(code)) {
        // A pair goes in whole, and stepBack leaves the cursor between its halves: with the cursor
        // at 10, DropNew returning 10 and no indentation, the count grows by 2 and the cursor
        // becomes 11.
        codes = {pair->open, pair->close};
        stepBack = 1;
    }
    const int before = mEdit->Program().Count();
    mEdit->ClearBlock();
    const int at = mEdit->DropNew(mCursor, false, codes);
    if (at < 0)
        return false;
    mCursor = at + (mEdit->Program().Count() - before) - stepBack;
    AfterChange(true);
    // The cursor was set directly rather than through SetCursorInternal, so CursorMoved is sent by
    // hand.
    Q_EMIT CursorMoved(mCursor);
    // Only single elements get the follow-up editor, chooser or properties request.
    if (stepBack == 0) {
        AfterNewElement(mCursor - 1, code, false);
        if (!mChooser && !mTextEditor)
            Q_EMIT NewElementDropped(mCursor - 1, language::CodeBits(code));
    }
    return true;
}

// Replaces removeCount elements at position with the given codes and texts, then puts the cursor
// after them.
bool tProgramGrid::PutElements(int position, int removeCount, std::vector<tElementCode> codes,
                               const std::vector<QByteArray>& texts)
{
    if (!mEdit || IsCarrying() || codes.empty())
        return false;
    FinishTextEdit(true);
    CloseChooser();
    const int count = mEdit->Program().Count();
    position = std::clamp(position, 0, count);
    // Both are clamped to the program: with count 10, position 8 and removeCount 5, only 2
    // elements are removed.
    removeCount = std::clamp(removeCount, 0, count - position);
    // The block marks the elements that PasteCodes replaces; with nothing to remove, it is cleared
    // so that nothing is replaced.
    if (removeCount > 0)
        mEdit->SetBlock(position, position + removeCount);
    else
        mEdit->ClearBlock();
    const int n = int(codes.size());
    if (!mEdit->PasteCodes(position, false, removeCount > 0, std::move(codes), &texts))
        return false;
    mEdit->ClearBlock();
    mCursor = position + n;
    AfterChange(true);
    Q_EMIT CursorMoved(mCursor);
    return true;
}

bool tProgramGrid::CanUndo() const
{
    // Undo is possible when any of the four undo stores holds something.
    return mEdit && (mEdit->Undo().CanUndo() || !mEdit->BlockUndo().IsEmpty() || mEdit->TextUndo().valid
                     || mEdit->SymbolUndo().valid);
}

bool tProgramGrid::Undo()
{
    if (!mEdit || IsCarrying())
        return false;
    const bool changed = editor::UndoCommand(*mEdit);
    if (changed) {
        // The undo records decide the modified flag: undoing the first change after a save
        // leaves the program unmodified again.
        Relayout();
        Q_EMIT Modified();
        viewport()->update();
    }
    return changed;
}

// With no block, the element after the cursor is selected and copied, so Cut then removes just
// that element; at the end of the program there is nothing to copy.
bool tProgramGrid::Copy()
{
    if (!mEdit)
        return false;
    editor::tBlock block = mEdit->Block();
    if (block.IsEmpty()) {
        if (mCursor >= mEdit->Program().Count())
            return false;
        mEdit->SetBlock(mCursor, mCursor + 1);
        block = mEdit->Block();
        Q_EMIT SelectionChanged(true);
        viewport()->update();
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // setMimeData takes ownership of the mime data, hence release.
    clipboard->setMimeData(editor::BlockMimeData(mEdit->Program(), block).release());
    return true;
}

bool tProgramGrid::Cut()
{
    // Deletion follows only a successful copy; when it asks first, it returns false even if the
    // user later agrees.
    return Copy() && DeleteAsking(TextCutQuestion);
}

bool tProgramGrid::Paste()
{
    if (!mEdit || IsCarrying())
        return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !editor::HoldsBlock(*mime)) {
        Q_EMIT StatusText(TextOr(TextNothingToPaste, {}));
        return false;
    }
    editor::tClipboardBlock block;
    try {
        // Clipboard data that cannot be read raises tError, whose message goes to the status line.
        block = editor::BlockFromMimeData(*mime);
    } catch (const tError& e) {
        Q_EMIT StatusText(e.Message());
        return false;
    }
    // A selected block is replaced by the paste, which starts at the block's start; otherwise the
    // paste goes in at the cursor.
    const bool replace = !mEdit->Block().IsEmpty();
    const int at = replace ? mEdit->Block().start : mCursor;
    const editor::tPasteResult result = editor::PasteBlock(*mEdit, block, at, false, replace);
    if (result != editor::tPasteResult::Pasted) {
        const QString message = editor::PasteMessage(result);
        if (!message.isEmpty()) {
            // The warning is non-modal and deletes itself once closed.
            auto* box = new QMessageBox(QMessageBox::Warning, editor::PasteCaption(), message, QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
        return false;
    }
    // The pasted elements end up as the edit's block, and the cursor goes after them.
    mCursor = mEdit->Block().end;
    AfterChange(true);
    return true;
}

bool tProgramGrid::DeleteSelection()
{
    return DeleteAsking(TextDeleteQuestion);
}

// Checks only the block's first and last cells; a cell outside the layout gives an empty
// rectangle, which counts as not shown. Needs a program and a non-empty block.
bool tProgramGrid::BlockFullyShown() const
{
    const editor::tBlock b = mEdit->Block();
    const QRect shown = viewport()->rect();
    return shown.contains(CellRect(b.start)) && shown.contains(CellRect(b.end - 1));
}

bool tProgramGrid::DeleteAsking(int questionText)
{
    if (!mEdit || IsCarrying())
        return false;
    // Returns false right away, because nothing is deleted until the user answers.
    if (!mEdit->Block().IsEmpty() && !BlockFullyShown()) {
        // Icons the child cannot see would go too: ask first, without holding up the window.
        auto* box = new QMessageBox(QMessageBox::Question, Text(TextDeleteCaption), Text(questionText),
                                    QMessageBox::Yes | QMessageBox::No, this);
        box->setDefaultButton(QMessageBox::No);
        box->setAttribute(Qt::WA_DeleteOnClose);
        const editor::tBlock asked = mEdit->Block();
        editor::tProgramEdit* edit = mEdit;
        connect(box, &QMessageBox::finished, this, [this, box, asked, edit](int) {
            // The delete goes ahead only when the same program and the same block are still
            // current at the time of the answer.
            if (box->clickedButton() == box->button(QMessageBox::Yes) && mEdit == edit && mEdit->Block() == asked)
                DeleteNow();
        });
        box->open();
        return false;
    }
    return DeleteNow();
}

bool tProgramGrid::DeleteNow()
{
    bool changed = false;
    // A block goes first and leaves the cursor at its start; with no block, the element after the
    // cursor goes, and at the end nothing does.
    if (!mEdit->Block().IsEmpty()) {
        const int start = mEdit->Block().start;
        changed = mEdit->DeleteBlock();
        if (changed)
            mCursor = start;
    } else if (mCursor < mEdit->Program().Count()) {
        changed = mEdit->DeleteElement(mCursor);
    }
    mShiftAnchor = -1;
    // AfterChange also runs when nothing changed, to refresh the layout and selection.
    AfterChange(changed);
    return changed;
}

void tProgramGrid::SelectAll()
{
    if (!mEdit)
        return;
    mEdit->SelectAll();
    // The anchor at 0 and the cursor at the end let Shift moves shrink the selection from its end.
    mShiftAnchor = 0;
    mCursor = mEdit->Program().Count();
    Q_EMIT SelectionChanged(!mEdit->Block().IsEmpty());
    viewport()->update();
}

// ---- keys ----

void tProgramGrid::keyPressEvent(QKeyEvent* event)
{
    // Any key press ends the failure marker.
    StopMarker();
    if (!mEdit) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape && (IsCarrying() || mSelectMode != tSelectMode::None)) {
        CancelCarry();
        if (mSelectMode != tSelectMode::None)
            ArmBlockSelect(mSelectMode == tSelectMode::Rows);  // disarms
        return;
    }
    // Enter puts a carried new element in at the cursor, not at the mouse.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mCarry.Held()
        && mCarry.Kind() == editor::tCarryKind::NewElement) {
        // From the keyboard a new element goes in at the cursor.
        const tElementCode code = mCarry.Code();
        CancelCarry();
        InsertAtCursor(code);
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // The help of the element after the cursor (or before it at the program's end).
        const int count = mEdit->Program().Count();
        // On an empty program the index is -1, and the general topic is used instead.
        const int index = mCursor < count ? mCursor : count - 1;
        Q_EMIT HelpRequested(index >= 0 ? language::HelpTopic(mEdit->Program().ElementAt(index), mEdit->Program().Texts())
                                        : QStringLiteral("Programming"));
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        Cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int count = mEdit->Program().Count();
    const int line = mCursor < count ? mLayout.LineOf(mCursor) : (count ? mLayout.LineOf(count - 1) : 0);
    const int lines = mLayout.LineCount();
    // A page is the visible lines minus 2, at least 1: with 20 visible lines it is 18, so two
    // lines stay in view across a page move.
    const int page = std::max(1, editor::VisibleCells(viewport()->height(), CellHeight) - 2);
    const auto toLine = [&](int n) {
        if (lines == 0)
            return 0;
        n = std::clamp(n, 0, lines - 1);
        return IndexAtColumn(n, CursorColumn());
    };
    switch (event->key()) {
    case Qt::Key_Left: SetCursorInternal(mCursor - 1, shift); break;
    case Qt::Key_Right: SetCursorInternal(mCursor + 1, shift); break;
    case Qt::Key_Up: SetCursorInternal(line > 0 ? toLine(line - 1) : 0, shift); break;
    // Down on the last line, or PageDown past the end, goes to the end of the program.
    case Qt::Key_Down: SetCursorInternal(line + 1 < lines ? toLine(line + 1) : count, shift); break;
    case Qt::Key_PageUp: SetCursorInternal(toLine(line - page), shift); break;
    case Qt::Key_PageDown: SetCursorInternal(line + page < lines ? toLine(line + page) : count, shift); break;
    // Ctrl+Home goes to the program's start, Home to the first element of the line.
    case Qt::Key_Home: SetCursorInternal(ctrl || lines == 0 ? 0 : mLayout.Line(line).first, shift); break;
    // End stops before a line-end element that closes the line (see LineInsertEnd).
    case Qt::Key_End: SetCursorInternal(ctrl || lines == 0 ? count : LineInsertEnd(line), shift); break;
    case Qt::Key_F8:
        // Whole lines move one cell right, or with Shift one cell left (keeping their shape).
        if (!mEdit->Block().IsEmpty() && mEdit->BlockIsWholeLines()) {
            const editor::tBlock b = mEdit->Block();
            AfterChange(mEdit->ShiftLines(b.start, b.end - 1, shift ? -1 : 1, true));
        }
        break;
    case Qt::Key_F2:
        // F2 tries the element after the cursor, then the one before it: first a text edit, then a
        // table reference, then symbol properties, and the first match wins.
        if (!EditText(mCursor) && !EditText(mCursor - 1)) {
            for (int at : {mCursor, mCursor - 1}) {
                // A reference to the table's entry chooses its entry, its number included.
                if (const std::optional<int> reference = runtime::TableReferenceAround(mEdit->Program().Elements(), at)) {
                    Q_EMIT TableEntryRequested(*reference);
                    break;
                }
                if (tSymbolDialog::EditsAt(mEdit->Program(), at)) {
                    Q_EMIT SymbolPropertiesRequested(at, false);
                    break;
                }
            }
        }
        break;
    case Qt::Key_F6: GoBack(); break;
    case Qt::Key_Delete: DeleteSelection(); break;
    // Without a block, the cursor first steps back one, so DeleteSelection removes the element
    // before it; at position 0 nothing happens.
    case Qt::Key_Backspace:
        if (mEdit->Block().IsEmpty()) {
            if (mCursor == 0)
                break;
            mCursor -= 1;
        }
        DeleteSelection();
        break;
    // Other keys go to the scroll area.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

void tProgramGrid::DrawAt(int index)
{
    if (!mEdit)
        return;
    // An index outside the program gives code 0, which reaches PainterRequested as 0.
    const tElementCode code = index >= 0 && index < mEdit->Program().Count() ? language::CodeBits(mEdit->Program().ElementAt(index)) : 0;
    if (code == language::CmdAnimated) {
        Q_EMIT AnimatorRequested(index);
    } else if (code == language::CmdBuildScene) {
        // The scene's literal after the command (none yet: it goes in after it).
        const int next = index + 1;
        const bool literal = language::IsLiteral(language::CodeBits(mEdit->Program().ElementAt(next)));
        // The range is next..next+1 when a literal already follows, or the empty range at next
        // where one will go.
        Q_EMIT SceneRequested(next, literal ? next + 1 : next);
    } else {
        Q_EMIT PainterRequested(code);
    }
}

// ---- the local menu ----

QMenu* tProgramGrid::LocalMenuAt(QPoint pos)
{
    // No menu without a program or while something is carried; the place is described at the mouse
    // position.
    if (!mEdit || IsCarrying())
        return nullptr;
    tLocalMenuPlace place;
    place.index = mLayout.PositionAt(pos.x(), pos.y(), mTopLine, mLeftColumn).index;
    // A position on no element gives index -1 and code 0.
    place.code = place.index >= 0 ? mEdit->Program().ElementAt(place.index) : 0;
    place.block = mEdit->Block();
    place.writtenValue = editor::ValueElementAt(mEdit->Program(), place.index).kind != editor::tValueForm::None;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    place.canPaste = clipboard && clipboard->mimeData() && editor::HoldsBlock(*clipboard->mimeData());
    // Code 0: the drop target is found without any particular element in mind.
    const tDropTarget here = DropTargetAt(pos, 0);
    const QPoint global = viewport()->mapToGlobal(pos);
    // The place, drop target and global position are captured by value, so an entry acts on where
    // the menu was opened.
    return NewLocalMenu(place, this, [this, place, here, global](tLocalEntry entry) {
        DoLocalEntry(entry, place, here, global);
    });
}

// Runs the chosen local-menu entry against the place and drop target captured when the menu
// opened.
void tProgramGrid::DoLocalEntry(tLocalEntry entry, const tLocalMenuPlace& place, tDropTarget here, QPoint global)
{
    // Everything goes in at `here`; a command, key, symbol or item chosen from the panel or
    // a picker goes in right there too.
    const auto pickHere = [this, here](bool special, tElementCode at) {
        mEdit->ClearBlock();
        // mInsertAt keeps the drop target until the picked element arrives from outside the grid.
        mInsertAt = here;
        Q_EMIT PickRequested(special, at);
    };
    const auto insertHere = [this, here](tElementCode code) {
        mEdit->ClearBlock();
        DropNewCode(here, code);
    };
    switch (entry) {
    case tLocalEntry::Cut: Cut(); break;
    case tLocalEntry::Copy: Copy(); break;
    case tLocalEntry::CutElement:
        // The clicked element becomes the block, so Cut and Copy act on it rather than on the
        // current selection.
        mEdit->SetBlock(place.index, place.index + 1);
        Cut();
        break;
    case tLocalEntry::CopyElement:
        mEdit->SetBlock(place.index, place.index + 1);
        Copy();
        break;
    case tLocalEntry::Paste: Paste(); break;
    case tLocalEntry::Delete: DeleteSelection(); break;
    case tLocalEntry::RunBlock: Q_EMIT RunBlockRequested(place.block.start, place.block.end); break;
    case tLocalEntry::CopyBlockHere: AfterChange(mEdit->CopyBlock(here.index, here.lineEnd)); break;
    case tLocalEntry::MoveBlockHere: AfterChange(mEdit->MoveBlock(here.index, here.lineEnd)); break;
    case tLocalEntry::PasteHere:
        mEdit->ClearBlock();
        // The block is cleared and the cursor moved to the clicked place, so Paste inserts there
        // instead of replacing a block.
        mCursor = here.index;
        Paste();
        break;
    case tLocalEntry::InsertCommand:
        mEdit->ClearBlock();
        mInsertAt = here;
        Q_EMIT PanelRequested(global);
        break;
    case tLocalEntry::InsertLiteral: insertHere(language::ElLiteralPlaceholder); break;
    case tLocalEntry::InsertKey: pickHere(true, world::ItemCode(201, 1)); break;
    case tLocalEntry::InsertSymbol: pickHere(true, 202000); break;
    case tLocalEntry::InsertItem: pickHere(false, world::ClearedCode); break;
    case tLocalEntry::InsertComment: insertHere(language::ElTextCommentElement); break;
    case tLocalEntry::InsertHelper:
        mEdit->ClearBlock();
        Q_EMIT HelpersRequested(here.index);
        break;
    case tLocalEntry::SelectBlock: ArmBlockSelect(false); break;
    case tLocalEntry::SelectLines: ArmBlockSelect(true); break;
    case tLocalEntry::DeleteElement:
        // After the delete, the cursor stays where the element was.
        mCursor = place.index;
        AfterChange(mEdit->DeleteElement(place.index));
        break;
    case tLocalEntry::ShowBank: Q_EMIT ShowBankRequested(language::CodeBits(place.code)); break;
    case tLocalEntry::Draw: DrawAt(place.index); break;
    case tLocalEntry::Help:
        if (const language::tElementInfo* info = language::FindElement(language::CodeBits(place.code)))
            Q_EMIT HelpRequested(QString::fromLatin1(info->helpTopic));
        break;
    case tLocalEntry::EditText:
        // Elements without editable text may still have symbol properties.
        if (!EditText(place.index) && tSymbolDialog::EditsAt(mEdit->Program(), place.index))
            Q_EMIT SymbolPropertiesRequested(place.index, false);
        break;
    case tLocalEntry::EditProperties: Q_EMIT SymbolPropertiesRequested(place.index, false); break;
    case tLocalEntry::EditTableEntry: Q_EMIT TableEntryRequested(place.index); break;
    case tLocalEntry::HelperProperties: Q_EMIT HelperPropertiesRequested(place.index); break;
    case tLocalEntry::Find: Q_EMIT FindRequested(); break;
    }
}

// ---- drops from other widgets ----

void tProgramGrid::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // Only new elements and blocks are accepted, and only when a program is shown.
    if (mEdit && mime && (mime->hasFormat(NewElementMimeType) || editor::HoldsBlock(*mime)))
        event->acceptProposedAction();
}

void tProgramGrid::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mEdit || !mime || !(mime->hasFormat(NewElementMimeType) || editor::HoldsBlock(*mime))) {
        event->ignore();
        return;
    }
    // The element code lets the layout place the bar; a block drag, or data toInt cannot read,
    // gives 0.
    const tElementCode code = mime->hasFormat(NewElementMimeType) ? mime->data(NewElementMimeType).toInt() : 0;
    // mDropShown is the drop target that paintEvent shows as the green bar.
    mDropShown = DropTargetAt(event->position().toPoint(), code);
    event->acceptProposedAction();
    viewport()->update();
}

void tProgramGrid::dragLeaveEvent(QDragLeaveEvent*)
{
    // Clears the drop target so the green bar disappears.
    mDropShown.reset();
    viewport()->update();
}

void tProgramGrid::dropEvent(QDropEvent* event)
{
    // The bar goes away whatever the outcome of the drop.
    mDropShown.reset();
    const QMimeData* mime = event->mimeData();
    if (!mEdit || !mime || IsCarrying()) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (mime->hasFormat(NewElementMimeType)) {
        bool ok = false;
        const tElementCode code = mime->data(NewElementMimeType).toInt(&ok);
        // The code must parse and be positive.
        if (!ok || code <= 0) {
            event->ignore();
            return;
        }
        mEdit->ClearBlock();
        if (!DropNewCode(DropTargetAt(pos, code), code)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // The closing half of a pair follows the mouse until the next click puts it down.
        HandOverClosingHalf(code, pos);
        viewport()->update();
        return;
    }
    if (editor::HoldsBlock(*mime)) {
        editor::tClipboardBlock block;
        try {
            block = editor::BlockFromMimeData(*mime);
        } catch (const tError& e) {
            Q_EMIT StatusText(e.Message());
            event->ignore();
            return;
        }
        // The block's first code guides the placement, or 0 for an empty block; the paste goes in
        // at that point without replacing anything.
        const tDropTarget t = DropTargetAt(pos, block.codes.empty() ? 0 : block.codes.front());
        mEdit->ClearBlock();
        if (editor::PasteBlock(*mEdit, block, t.index, t.lineEnd, false) == editor::tPasteResult::Pasted) {
            // The cursor goes after the pasted block.
            mCursor = mEdit->Block().end;
            AfterChange(true);
            event->acceptProposedAction();
            return;
        }
    }
    // A block that fails to paste also ends up here and is ignored.
    event->ignore();
    viewport()->update();
}

bool tProgramGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && mEdit) {
        auto* help = static_cast<QHelpEvent*>(event);
        const editor::tGridHit hit = mLayout.PositionAt(help->pos().x(), help->pos().y(), mTopLine, mLeftColumn);
        if (hit.index >= 0) {
            QString text = StatementHint(hit.index);
            // The tooltip sits on the element itself, so the "line:icon" prefix before the tab is
            // dropped.
            if (mOptions.showPosition)
                text = text.section(QLatin1Char('\t'), 1);
            QToolTip::showText(help->globalPos(), text, viewport());
        } else {
            QToolTip::hideText();
        }
        // Tooltip events are consumed even when no element is under the mouse.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- drawing ----

void tProgramGrid::UpdateLook()
{
    // Colours come from the stored option values and the font from the widget.
    editor::tElementLook look;
    look.commentBackground = editor::StoredToColour(mOptions.commentBackgroundColor);
    look.commentText = editor::StoredToColour(mOptions.commentTextColor);
    look.command = editor::StoredToColour(mOptions.commandColor);
    look.font = font();
    mPainter.SetLook(look);
}

QImage tProgramGrid::ElementPicture(tElementCode code) const
{
    // Uses the same painter cells as the grid, so pictures shown elsewhere match it.
    return mPainter.Cell(code);
}

void tProgramGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    if (!mEdit) {
        // Without a program the viewport is just filled black.
        p.fillRect(viewport()->rect(), Qt::black);
        return;
    }
    p.setFont(font());
    editor::tRenderOptions options;
    options.joins = mOptions.wholeCommands;
    options.errorMarks = mOptions.showErrors;
    options.transparentSwatch = mOptions.showTransparent;
    options.block = mEdit->Block();
    options.errors = mDescription.errors;
    const int lines = editor::VisibleCells(viewport()->height(), CellHeight);
    // One line beyond the visible count is drawn, so a partly shown bottom line still appears.
    mPainter.DrawLines(p, viewport()->rect(), mLayout, mTopLine, mTopLine + lines + 1, mLeftColumn, options);
    if (mCarry.CrossesOut(mCarry.From())) {
        // The element carried away is crossed out where it was.
        const QRect r = CellRect(mCarry.From());
        p.setPen(QPen(QColor(255, 80, 80), 2));
        p.drawLine(r.topLeft() + QPoint(3, 3), r.bottomRight() - QPoint(3, 3));
        p.drawLine(r.bottomLeft() + QPoint(3, -3), r.topRight() + QPoint(-3, 3));
    }
    // The element a run failed at, until the user goes on.
    if (mMarked >= 0 && mMarked < mLayout.ElementCount() && mMarkOn) {
        p.setPen(QPen(QColor(255, 0, 0), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(CellRect(mMarked).adjusted(1, 1, -2, -2));
    }
    // Where the next element goes.
    if (hasFocus() || !mCarry.IsCarrying()) {
        const QRect c = InsertionRect(mCursor);
        p.fillRect(c, QColor(255, 230, 0));
    }
    // Where a carried element would land, and the element itself under the mouse.
    std::optional<tDropTarget> target = mDropShown;
    // While a carried element follows the mouse over the viewport, its landing place overrides the
    // one from an outside drag.
    if (mCarry.Following() && viewport()->rect().contains(mCarry.Pos()))
        target = DropTargetAt(mCarry.Pos(), mCarry.Code());
    if (mCarry.Kind() == editor::tCarryKind::Block && mCarry.Following() && viewport()->rect().contains(mCarry.Pos())) {
        // The carried block's outline follows the mouse.
        const editor::tBlock block = mEdit->Block();
        QRect outline;
        for (int i = block.start; i < block.end && i < mLayout.ElementCount(); ++i)
            outline |= CellRect(i);
        p.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The outline is moved by the distance the mouse has travelled since it was pressed.
        p.drawRect(outline.translated(mCarry.Pos() - mCarry.PressPos()).adjusted(0, 0, -1, -1));
    }
    if (target) {
        QRect at = InsertionRect(target->index);
        if (target->lineEnd) {
            // A new line: the bar stands at the start of the line below, with a foot along it.
            at = QRect(-mLeftColumn * CellWidth, at.bottom() + 1, 4, CellHeight);
            p.fillRect(QRect(at.left(), at.bottom() - 2, CellWidth, 3), QColor(0, 255, 0));
        }
        // Widened by 1 pixel on each side, so the bar is 6 pixels wide.
        p.fillRect(at.adjusted(-1, 0, 1, 0), QColor(0, 255, 0));
    }
}

void tProgramGrid::StopMarker()
{
    // Does nothing when no element is marked.
    if (mMarked < 0)
        return;
    mMarked = -1;
    mBlink->stop();
    viewport()->update();
}

}  // namespace kortie::ui
