/*
 * A tool window, not modal, that searches the program for a sequence of elements or for a text,
 * and replaces occurrences with a second sequence. Two tSequenceView rows show the find and
 * replacement sequences held in mState. Elements enter a row by a drag, by DropAt from the grid's
 * carrier, or through the variant chooser, and pressing one either opens its text for typing or
 * hands it back to the grid to carry. The search, replace and replace-all buttons pass the grid's
 * edit to mState, and ShowOutcome shows the block found in the grid or asks a question in a
 * window-modal box. Every change to a sequence or to the text calls mState.Forget and Refresh,
 * which resets the scroll ranges and enables the buttons.
 */
#include "ui/find_dialog.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/text.h"
#include "editor/chosen_elements.h"
#include "editor/clipboard_codec.h"
#include "editor/element_variants.h"
#include "editor/grid_layout.h"
#include "ui/choice_dialogs.h"
#include "ui/element_text_editor.h"
#include "ui/program_grid.h"
#include "ui/variant_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;
using language::tElementCode;

namespace {

// Takes one '|'-separated part of a string-table text; for "A|B|C", part 1 is "B".
QString Part(int text, int part)
{
    return Text(text).section(QLatin1Char('|'), part, part);
}

}  // namespace

// One row of the dialog: the sequence drawn as icons from a scrolled first cell, a carried
// element put down where it points (after the last icon when beyond it).
class tSequenceView : public QWidget {
public:
    // The sequence and painter belong to the dialog, which is also the view's parent.
    tSequenceView(const editor::tSequence* sequence, const editor::tElementPainter* painter, QWidget* parent)
        : QWidget(parent), mSequence(sequence), mPainter(painter)
    {
        setFixedSize(390, CellHeight + 2);
        setAcceptDrops(true);
        setToolTip(Part(TextDropIntoSequenceHint, 1));
    }

    // Set by the dialog; a press or drop does nothing while the matching callback is empty.
    std::function<void(int index, Qt::MouseButton button)> pressed;
    std::function<void(int index, tElementCode code)> dropped;

    // Only negative values are clamped here; Refresh caps the upper end at the count of elements
    // that may scroll out.
    void SetFirst(int first)
    {
        mFirst = std::max(0, first);
        update();
    }
    int First() const { return mFirst; }
    // Cells from the first shown: widths in cells.
    int WidthOf(int index) const
    {
        // An element's width in cells comes from ElementWidth, which measures its text in the
        // look's font, so a comment or value box may span several cells.
        const QFontMetrics fm(mPainter->Look().font);
        return editor::ElementWidth(mSequence->Elements(), mSequence->CodeAt(index),
                                    [&fm](const QByteArray& t) { return fm.horizontalAdvance(FromCp1250(t)); });
    }
    int TotalCells() const
    {
        int n = 0;
        for (int i = 0; i < mSequence->Count(); ++i)
            n += WidthOf(i);
        return n;
    }
    int VisibleCells() const { return width() / CellWidth; }
    // The left edge is the sum of the widths of the elements shown before index. With first 2 and
    // elements 2 and 3 one and three cells wide, element 4 starts four cell widths in.
    QRect CellRect(int index) const
    {
        int x = 0;
        for (int i = mFirst; i < index; ++i)
            x += WidthOf(i) * CellWidth;
        return QRect(x, 1, WidthOf(index) * CellWidth, CellHeight);
    }
    // The element under x, or -1; `insertAt` where a drop there goes.
    int IndexAt(int x, int* insertAt = nullptr) const
    {
        // Left of an element's middle inserts before it, right of it inserts after. In an element
        // one cell wide starting at 0, x below half a cell gives i, otherwise i + 1; beyond the
        // last element the result is -1 and the insertion point is Count.
        int left = 0;
        for (int i = mFirst; i < mSequence->Count(); ++i) {
            const int w = WidthOf(i) * CellWidth;
            if (x < left + w) {
                if (insertAt)
                    *insertAt = x < left + w / 2 ? i : i + 1;
                return i;
            }
            left += w;
        }
        if (insertAt)
            *insertAt = mSequence->Count();
        return -1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        int x = 0;
        // Painting stops once x passes the view's width, and the black fill shows past the last
        // element.
        for (int i = mFirst; i < mSequence->Count() && x < width(); ++i) {
            const QRect r(x, 1, WidthOf(i) * CellWidth, CellHeight);
            mPainter->Draw(p, r, mSequence->CodeAt(i));
            x += r.width();
        }
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A press beyond every element finds -1 and reports nothing.
        const int i = IndexAt(event->position().toPoint().x());
        if (i >= 0 && pressed)
            pressed(i, event->button());
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only drags carrying a new-element code are taken; once taken, every move over the view
        // is accepted.
        if (event->mimeData()->hasFormat(QLatin1String(NewElementMimeType)))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        bool ok = false;
        // A payload that does not parse as a number is ignored. The drop point uses the same
        // half-cell rule as IndexAt.
        const tElementCode code = event->mimeData()->data(QLatin1String(NewElementMimeType)).toInt(&ok);
        if (!ok || !dropped)
            return;
        int at = 0;
        IndexAt(event->position().toPoint().x(), &at);
        event->acceptProposedAction();
        dropped(at, code);
    }

private:
    const editor::tSequence* mSequence;
    const editor::tElementPainter* mPainter;
    int mFirst = 0;
};

tFindDialog::tFindDialog(tProgramGrid* grid, world::tBankTable* banks, QWidget* parent)
    : QDialog(parent, Qt::Tool), mGrid(grid), mBanks(banks)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(Text(TextFindTitle));
    setModal(false);
    // Each painter reads names and texts from the element store of its own row's sequence.
    mFindPainter.SetSources(&mState.Find().Elements(), banks);
    mReplacePainter.SetSources(&mState.Replacement().Elements(), banks);

    auto* layout = new QGridLayout(this);
    // Makes a row's clear button, bound to that row's number.
    const auto sweep = [this](int row) {
        auto* b = new QToolButton(this);
        b->setText(QStringLiteral("×"));
        b->setToolTip(Part(TextSweepHint, 0));
        b->setStatusTip(Part(TextSweepHint, 1));
        connect(b, &QToolButton::clicked, this, [this, row] { EditClearFindMenuClick(row); });
        // Shown only beside a row that is not empty; its place stays so nothing moves.
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
        return b;
    };
    auto* findLbl = new QLabel(Text(TextFindLabel), this);
    findLbl->setObjectName(QStringLiteral("FindLbl"));
    auto* replaceLbl = new QLabel(Text(TextReplaceLabel), this);
    replaceLbl->setObjectName(QStringLiteral("ReplaceLbl"));
    mFindImg = new tSequenceView(&mState.Find(), &mFindPainter, this);
    mFindImg->setObjectName(QStringLiteral("FindImg"));
    mReplaceImg = new tSequenceView(&mState.Replacement(), &mReplacePainter, this);
    mReplaceImg->setObjectName(QStringLiteral("ReplaceImg"));
    mFindScrl = new QScrollBar(Qt::Horizontal, this);
    mReplaceScrl = new QScrollBar(Qt::Horizontal, this);
    mFindSweepBtn = sweep(0);
    mReplaceSweepBtn = sweep(1);
    mSwapBtn = new QToolButton(this);
    mSwapBtn->setText(QStringLiteral("⇅"));
    mSwapBtn->setToolTip(Part(TextSwapHint, 0));
    mPreviousBtn = new QToolButton(this);
    mPreviousBtn->setText(QStringLiteral("↶"));
    mPreviousBtn->setToolTip(Part(TextPreviousHint, 0));
    connect(mSwapBtn, &QToolButton::clicked, this, &tFindDialog::EditSwapMenuClick);
    connect(mPreviousBtn, &QToolButton::clicked, this, &tFindDialog::EditPreviousMenuClick);
    // Each row forwards presses and drops to the dialog with its row number, and its scroll bar
    // sets the row's first shown element.
    for (int row = 0; row < 2; ++row) {
        tSequenceView* view = View(row);
        view->pressed = [this, row](int index, Qt::MouseButton button) { PressOnRow(row, index, button); };
        view->dropped = [this, row](int index, tElementCode code) { DropInto(row, index, code); };
        QScrollBar* bar = row == 0 ? mFindScrl : mReplaceScrl;
        connect(bar, &QScrollBar::valueChanged, this, [view](int v) { view->SetFirst(v); });
    }

    layout->addWidget(findLbl, 0, 0);
    layout->addWidget(mFindImg, 0, 1);
    layout->addWidget(mFindSweepBtn, 0, 2);
    layout->addWidget(mPreviousBtn, 0, 3);
    layout->addWidget(mFindScrl, 1, 1);
    layout->addWidget(mSwapBtn, 1, 3);
    layout->addWidget(replaceLbl, 2, 0);
    layout->addWidget(mReplaceImg, 2, 1);
    layout->addWidget(mReplaceSweepBtn, 2, 2);
    layout->addWidget(mReplaceScrl, 3, 1);

    auto* textLbl = new QLabel(Text(TextFindTextLabel), this);
    mTextEdit = new QLineEdit(this);
    mTextEdit->setObjectName(QStringLiteral("TextEdit"));
    mTextEdit->setMaxLength(255);
    mTextEdit->setToolTip(Part(TextFindTextHint, 1));
    textLbl->setBuddy(mTextEdit);
    // A text search replaces the sequence search. The remembered occurrence is forgotten because
    // it need not match the new text.
    connect(mTextEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        mState.SetText(text);
        mState.Forget();
        Refresh();
    });
    layout->addWidget(textLbl, 4, 0);
    layout->addWidget(mTextEdit, 4, 1);

    auto* direction = new QGroupBox(Text(TextDirectionGroup), this);
    direction->setObjectName(QStringLiteral("DirectionRadio"));
    auto* dirLayout = new QVBoxLayout(direction);
    mDirection[0] = new QRadioButton(Text(TextSearchBackward), direction);
    mDirection[1] = new QRadioButton(Text(TextSearchForward), direction);
    mDirection[1]->setChecked(true);
    // Both groups feed ScopeRadioClick. Only the button being switched on reacts, so one change of
    // choice runs it once, not twice.
    for (QRadioButton* b : mDirection) {
        dirLayout->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ScopeRadioClick();
        });
    }
    auto* scope = new QGroupBox(Text(TextStartGroup), this);
    scope->setObjectName(QStringLiteral("ScopeRadio"));
    auto* scopeLayout = new QVBoxLayout(scope);
    mScope[0] = new QRadioButton(Text(TextFromBeginning), scope);
    mScope[1] = new QRadioButton(Text(TextFromLastOccurrence), scope);
    mScope[2] = new QRadioButton(Text(TextFromThisPage), scope);
    mScope[0]->setChecked(true);
    for (QRadioButton* b : mScope) {
        scopeLayout->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ScopeRadioClick();
        });
    }
    auto* choices = new QHBoxLayout;
    choices->addWidget(direction);
    choices->addWidget(scope);
    layout->addLayout(choices, 5, 0, 1, 4);

    // Caption, tool tip and status tip are parts 0, 1 and 2 of one text. autoDefault is off so
    // that only the search button answers Return.
    const auto button = [this](int text) {
        auto* b = new QPushButton(Part(text, 0), this);
        b->setToolTip(Part(text, 1));
        b->setStatusTip(Part(text, 2));
        b->setAutoDefault(false);
        return b;
    };
    mYesBtn = button(TextSearchButton);
    mYesBtn->setObjectName(QStringLiteral("YesBtn"));
    // Return searches, wherever the focus is ("tej &strony" shares its letter).
    mYesBtn->setDefault(true);
    mReplaceBtn = button(TextReplaceButton);
    mReplaceBtn->setObjectName(QStringLiteral("ReplaceBtn"));
    mAllBtn = button(TextReplaceAllButton);
    mAllBtn->setObjectName(QStringLiteral("AllBtn"));
    auto* close = new QPushButton(Text(TextCloseFind), this);
    close->setAutoDefault(false);
    connect(mYesBtn, &QPushButton::clicked, this, &tFindDialog::YesBtnClick);
    connect(mReplaceBtn, &QPushButton::clicked, this, &tFindDialog::ReplaceBtnClick);
    connect(mAllBtn, &QPushButton::clicked, this, &tFindDialog::AllBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mYesBtn);
    buttons->addWidget(mReplaceBtn);
    buttons->addWidget(mAllBtn);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons, 6, 0, 1, 4);
    // Any change of the program (an undo among them) may take away the occurrence shown.
    connect(grid, &tProgramGrid::Modified, this, &tFindDialog::Refresh);
    Refresh();
}

tFindDialog::~tFindDialog()
{
    // The variant chooser is a separate window, so it is closed together with the dialog.
    if (mChooser)
        mChooser->close();
}

editor::tSequence& tFindDialog::Sequence(int row)
{
    return row == 0 ? mState.Find() : mState.Replacement();
}

tSequenceView* tFindDialog::View(int row) const
{
    return row == 0 ? mFindImg : mReplaceImg;
}

QWidget* tFindDialog::Row(int row) const
{
    return View(row);
}

editor::tProgramEdit* tFindDialog::Edit() const
{
    return mGrid ? mGrid->Edit() : nullptr;
}

void tFindDialog::Open()
{
    if (!isVisible()) {
        // A remembered position wins. The first opening places the dialog by the parent window:
        // with a window 800 × 600 and a dialog 400 × 300, the dialog's top left is at (400, 450)
        // in the window, so half of it hangs below.
        if (mShownAt) {
            move(*mShownAt);
        } else if (parentWidget()) {
            // Over the lower part of the main window, so that the program's first lines,
            // where a search usually starts, stay in view.
            const QWidget* w = parentWidget()->window();
            adjustSize();
            move(w->mapToGlobal(QPoint(std::max(0, w->width() - width()), std::max(0, w->height() - height() / 2))));
        }
    }
    show();
    raise();
    activateWindow();
    mShownAt = pos();
    Refresh();
}

void tFindDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Positions are kept only while the dialog is shown, so placement while hidden does not
    // replace the user's spot.
    if (isVisible())
        mShownAt = pos();
}

void tFindDialog::hideEvent(QHideEvent* event)
{
    // A box still being typed in is accepted, not lost, when the dialog hides.
    FinishTextEdit(true, false);
    if (mChooser)
        mChooser->close();
    // A question left open is answered no: nothing waits for a hidden dialog.
    if (mMessage)
        mMessage->done(QMessageBox::No);
    QDialog::hideEvent(event);
}

void tFindDialog::Refresh()
{
    for (int row = 0; row < 2; ++row) {
        tSequenceView* view = View(row);
        QScrollBar* bar = row == 0 ? mFindScrl : mReplaceScrl;
        const int extra = std::max(0, view->TotalCells() - view->VisibleCells());
        // The scroll counts elements: the last ones always fit in the picture.
        int hidden = 0;
        // Counts how many leading elements must scroll out for the rest to fit. With widths 1, 2,
        // 1, 1 and three visible cells: 5 > 3 drops one (4), 4 > 3 drops another (2), so the range
        // is 0 to 2.
        for (int cells = view->TotalCells(); hidden < Sequence(row).Count() && cells > view->VisibleCells(); ++hidden)
            cells -= view->WidthOf(hidden);
        bar->setRange(0, hidden);
        bar->setVisible(extra > 0);
        // The first shown element is pulled back within range, so a shortened sequence never
        // leaves the row scrolled past its end.
        view->SetFirst(std::min(view->First(), hidden));
    }
    mFindSweepBtn->setVisible(!mState.Find().IsEmpty());
    mReplaceSweepBtn->setVisible(!mState.Replacement().IsEmpty());
    mPreviousBtn->setEnabled(!mState.Previous().IsEmpty());
    // A non-empty text takes over from the sequence: search then needs only the text, while
    // replace and replace all work only on sequences. Replace also needs an occurrence in the
    // current program.
    const bool sequence = mState.Text().isEmpty();
    mYesBtn->setEnabled(!sequence || !mState.Find().IsEmpty());
    mReplaceBtn->setEnabled(sequence && Edit() && mState.HasOccurrence(Edit()->Program()));
    mAllBtn->setEnabled(sequence && !mState.Find().IsEmpty());
    mFindImg->update();
    mReplaceImg->update();
}

void tFindDialog::ScopeRadioClick()
{
    // Both groups are read into mState. The first start button is captioned "from the beginning"
    // when searching forward and "from the end" when searching backward.
    mState.SetForward(mDirection[1]->isChecked());
    mScope[0]->setText(Text(mState.Forward() ? TextFromBeginning : TextFromEnd));
    for (int i = 0; i < 3; ++i)
        if (mScope[i]->isChecked())
            mState.SetStart(editor::tStartChoice(i));
    Refresh();
}

void tFindDialog::Tell(const QString& caption, const QString& text, bool question, std::function<void(bool)> answered)
{
    // One message at a time: a box still open is closed with Cancel, which its callback reports as
    // no.
    if (mMessage)
        mMessage->done(QMessageBox::Cancel);
    auto* box = new QMessageBox(question ? QMessageBox::Question : QMessageBox::Information, caption, text,
                                question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    // The box deletes itself when closed. It is modal only over the dialog's window, and answered
    // receives true for Yes or Ok.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    mMessage = box;
    connect(box, &QMessageBox::finished, this, [this, box, answered](int result) {
        // mMessage is cleared only while it is still this box, so a newer box opened in between
        // stays known.
        if (mMessage == box)
            mMessage = nullptr;
        if (answered)
            answered(result == QMessageBox::Yes || result == QMessageBox::Ok);
    });
    box->open();
}

void tFindDialog::ShowOutcome(const editor::tFindOutcome& outcome, bool replaced)
{
    // A replacement changed the program outside the grid, so the grid is told before the block is
    // shown.
    if (replaced)
        mGrid->ChangedElsewhere();
    switch (outcome.kind) {
    case editor::tFindOutcome::Found:
        mGrid->ShowBlock(outcome.start, outcome.start + outcome.length);
        // After a find, the start switches to the last occurrence so that the next search goes on
        // from it.
        mScope[1]->setChecked(true);
        break;
    case editor::tFindOutcome::NotFound:
        Tell(Text(TextNotFoundCaption), Text(TextNotFound), false);
        break;
    case editor::tFindOutcome::EndReached: {
        // Asks whether to go on from the other end. On yes, SearchFromEnd searches again and its
        // outcome comes back through this method, which may ask once more.
        const bool forward = mState.Forward();
        Tell(Text(TextFindTitle),
             Text(forward ? TextEndReached : TextBeginningReached) + QLatin1Char('\n')
                 + Text(forward ? TextContinueFromBeginning : TextContinueFromEnd),
             true, [this](bool yes) {
                 if (!yes || !Edit())
                     return;
                 Edit()->SetFirstShown(mGrid->FirstShownElement());
                 ShowOutcome(mState.SearchFromEnd(*Edit()), false);
             });
        break;
    }
    case editor::tFindOutcome::Nothing: break;
    }
    Refresh();
}

void tFindDialog::YesBtnClick()
{
    if (!Edit())
        return;
    FinishTextEdit(true, false);
    // The grid's first visible element is handed to the edit before each search, so the search
    // sees which part of the program is in view.
    Edit()->SetFirstShown(mGrid->FirstShownElement());
    ShowOutcome(mState.Search(*Edit()), false);
}

void tFindDialog::ReplaceBtnClick()
{
    // Nothing is replaced while the grid carries an element.
    if (!Edit() || mGrid->IsCarrying())
        return;
    FinishTextEdit(true, false);
    Edit()->SetFirstShown(mGrid->FirstShownElement());
    // Whether a replacement happened is read from the undo count: the same count before and after
    // means nothing changed, and the grid is not told. A full program sets refused instead.
    const int undoBefore = Edit()->Undo().Count();
    bool refused = false;
    const editor::tFindOutcome outcome = mState.ReplaceAndSearch(*Edit(), refused);
    if (refused) {
        Tell(Text(TextFindTitle), Text(TextProgramFull), false);
        Refresh();
        return;
    }
    ShowOutcome(outcome, Edit()->Undo().Count() != undoBefore);
}

void tFindDialog::AllBtnClick()
{
    if (!Edit() || mGrid->IsCarrying())
        return;
    FinishTextEdit(true, false);
    Edit()->SetFirstShown(mGrid->FirstShownElement());
    const editor::tReplaceAllOutcome out = mState.ReplaceAll(*Edit());
    if (out.count > 0)
        mGrid->ChangedElsewhere();
    // The count line is always shown, with the full-program notice placed above it when some
    // replacements were refused.
    QString text = Text(TextReplacedCount) + QString::number(out.count);
    if (out.refused)
        text = Text(TextProgramFull) + QLatin1Char('\n') + text;
    Tell(Text(TextFindTitle), text, false);
    Refresh();
}

void tFindDialog::SearchAgain(bool forward)
{
    // With neither a sequence nor a text to look for, the dialog opens instead. Otherwise the
    // direction radio is set, which updates mState through ScopeRadioClick, and the search runs.
    if (mState.Find().IsEmpty() && mState.Text().isEmpty()) {
        Open();
        return;
    }
    mDirection[forward ? 1 : 0]->setChecked(true);
    YesBtnClick();
}

void tFindDialog::EditSwapMenuClick()
{
    // The sequences change places in mState, so each painter is pointed at the store its row now
    // shows.
    mState.Swap();
    mFindPainter.SetSources(&mState.Find().Elements(), mBanks);
    mReplacePainter.SetSources(&mState.Replacement().Elements(), mBanks);
    Refresh();
}

void tFindDialog::EditPreviousMenuClick()
{
    // Only the find row changes here, so only its painter is re-pointed.
    mState.ExchangePrevious();
    mFindPainter.SetSources(&mState.Find().Elements(), mBanks);
    Refresh();
}

void tFindDialog::EditClearFindMenuClick(int row)
{
    FinishTextEdit(true, false);
    Sequence(row).Clear();
    mState.Forget();
    Refresh();
}

bool tFindDialog::DropAt(QPoint global, tElementCode code)
{
    // A drop at a screen point lands in whichever row lies under it, at that row's half-cell
    // insertion point. The result is false when the dialog is hidden or the point misses both
    // rows.
    if (!isVisible())
        return false;
    for (int row = 0; row < 2; ++row) {
        tSequenceView* view = View(row);
        const QPoint local = view->mapFromGlobal(global);
        if (!view->rect().contains(local))
            continue;
        int at = 0;
        view->IndexAt(local.x(), &at);
        DropInto(row, at, code);
        return true;
    }
    return false;
}

void tFindDialog::Insert(int row, int index, const std::vector<tElementCode>& codes, const std::vector<QByteArray>& texts)
{
    Sequence(row).Insert(index, codes, texts);
    mState.Forget();
    Refresh();
}

void tFindDialog::DropInto(int row, int index, tElementCode code)
{
    // Any open text box is accepted first. The new-symbol element and non-positive codes are
    // refused, and the sign choice goes in as unary minus.
    FinishTextEdit(true, false);
    code = language::CodeBits(code);
    if (code == language::ElNewSymbol || code <= 0)
        return;
    if (code == language::ElSignChoice)
        code = language::OpUnaryMinus;
    const editor::tProgramEdit* edit = Edit();
    if (code == language::ElCallChoice) {
        // A call of a helper: the call and a copy of the helper's header, texts and all.
        const std::vector<tElementCode>& call = mGrid->CarriedCall();
        // Each payload element of the call takes its text from the program and every other element
        // an empty text, so codes and texts stay index for index.
        std::vector<QByteArray> texts;
        for (tElementCode c : call)
            texts.push_back(edit && language::IsPayload(language::CodeBits(c))
                                ? edit->Program().Texts().TextOf(language::TextKeyOf(language::CodeBits(c)))
                                : QByteArray());
        if (!call.empty())
            Insert(row, index, call, texts);
        return;
    }
    if (code == language::ElCarriedBlock) {
        // The program's block, or without one what the clipboard holds.
        editor::tClipboardBlock block;
        // A block that fails to decode from the clipboard inserts nothing.
        if (edit && !edit->Block().IsEmpty()) {
            block = editor::TakeBlock(edit->Program(), edit->Block());
        } else if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
                   mime && mime->hasFormat(QLatin1String(editor::ClipboardMimeType))) {
            try {
                block = editor::DecodeBlock(mime->data(QLatin1String(editor::ClipboardMimeType)));
            } catch (const tError&) {
                return;
            }
        }
        Insert(row, index, block.codes, block.texts);
        return;
    }
    // Of a paired element only the opening half goes into the row now.
    if (const std::optional<editor::tPair> pair = editor::PairOf(code)) {
        Insert(row, index, {pair->open});
        // The closing half is held by the grid's carrier until the next click puts it down.
        mGrid->TakeNewElement(pair->close);
        return;
    }
    if (language::IsPayload(code)) {
        const QByteArray text = edit ? edit->Program().Texts().TextOf(language::TextKeyOf(code)) : QByteArray();
        Insert(row, index, {code}, {text});
        return;
    }
    // A new literal or comment is opened at once for typing as new, so giving up removes it again.
    if (code == language::ElLiteralPlaceholder || code == language::ElTextCommentElement) {
        Insert(row, index, {code});
        if (index < Sequence(row).Count())
            EditTextAt(row, std::min(index, Sequence(row).Count() - 1), true);
        return;
    }
    // A colour element asks for the colour first, and cancelling inserts nothing.
    if (editor::AskedChoiceOf(code) == editor::tAskedChoice::Colour) {
        const std::optional<editor::tColourChoice> colour = AskColour(this);
        if (!colour)
            return;
        const editor::tChosenElements chosen = editor::ColourElements(*colour);
        Insert(row, index, chosen.codes, chosen.texts);
        return;
    }
    // Variants that replace the element open the chooser in its place. Otherwise the element is
    // inserted, and the chooser opens after it unless the next element is already one of its
    // variants.
    const editor::tVariants variants = editor::VariantsOf(code);
    if (variants.replaces) {
        OpenChooser(row, index, variants.codes);
        return;
    }
    Insert(row, index, {code});
    if (!variants.codes.empty() && index + 1 <= Sequence(row).Count()) {
        const tElementCode next = language::CodeBits(Sequence(row).CodeAt(index + 1));
        if (std::find(variants.codes.begin(), variants.codes.end(), next) == variants.codes.end())
            OpenChooser(row, index + 1, variants.codes);
    }
}

void tFindDialog::OpenChooser(int row, int index, const std::vector<tElementCode>& variants)
{
    // Only one chooser is open at a time. Its callback clears mChooser and inserts the choice
    // unless it is 0.
    if (mChooser)
        mChooser->close();
    // Icons are drawn with the find painter for either row.
    const auto icon = [this](tElementCode c) { return mFindPainter.Cell(c); };
    auto* window = new tVariantWindow(variants, icon, [this, row, index](tElementCode chosen) {
        mChooser = nullptr;
        if (chosen != 0)
            Insert(row, index, {chosen});
    }, this);
    mChooser = window;
    tSequenceView* view = View(row);
    // The chooser opens under the cell at index, or under the first cell when index lies past the
    // end.
    const QRect r = index < Sequence(row).Count() ? view->CellRect(index) : QRect(0, 1, CellWidth, CellHeight);
    window->move(view->mapToGlobal(r.bottomLeft()));
    window->show();
}

void tFindDialog::EditTextAt(int row, int index, bool isNew)
{
    FinishTextEdit(true, false);
    const tElementCode code = language::CodeBits(Sequence(row).CodeAt(index));
    // Only comments and named values have text to type; any other element opens nothing.
    if (!language::IsPayload(code))
        return;
    tSequenceView* view = View(row);
    const QRect cell = view->CellRect(index);
    tElementTextEditor::tLook look;
    look.font = mFindPainter.Look().font;
    look.commentBackground = mFindPainter.Look().commentBackground;
    look.command = mFindPainter.Look().command;
    // Row and index remember where the typed text goes when the box finishes.
    mTextRow = row;
    mTextIndex = index;
    // Over the row, in the dialog's coordinates, so that it may be wider than the cell.
    const QRect at(view->mapTo(this, cell.topLeft()), cell.size());
    // The box may stretch from the cell to the dialog's right edge, the room passed to the editor.
    mTextEditor = new tElementTextEditor(this, look, at, width() - at.left(), Sequence(row).TextAt(index),
                                         language::IsLiteral(code));
    connect(mTextEditor, &tElementTextEditor::Finished, this, [this, isNew](bool accept) { FinishTextEdit(accept, isNew); });
    mTextEditor->show();
    mTextEditor->raise();
    mTextEditor->LineEdit()->setFocus();
}

void tFindDialog::FinishTextEdit(bool accept, bool isNew)
{
    if (!mTextEditor)
        return;
    // The pointer is cleared before anything else, so a later Finished signal or a call from
    // hideEvent finds no box and does nothing.
    tElementTextEditor* editor = mTextEditor;
    mTextEditor = nullptr;
    const int row = mTextRow, index = mTextIndex;
    mTextRow = mTextIndex = -1;
    // Accepting stores the text. Giving up on a new element removes it, while an older element
    // keeps its text.
    if (accept)
        Sequence(row).SetText(index, editor->StoredText());
    else if (isNew)
        Sequence(row).Remove(index);
    editor->hide();
    // deleteLater is used because this may run inside the editor's own Finished signal.
    editor->deleteLater();
    mState.Forget();
    Refresh();
}

void tFindDialog::PressOnRow(int row, int index, Qt::MouseButton button)
{
    const tElementCode code = language::CodeBits(Sequence(row).CodeAt(index));
    // A right press on a comment or value removes it from the row.
    if (language::IsPayload(code)) {
        // A comment or named value is opened for typing: its text belongs to the dialog.
        if (button == Qt::LeftButton)
            EditTextAt(row, index, false);
        else if (button == Qt::RightButton)
            Sequence(row).Remove(index), Refresh();
        return;
    }
    // Picked up: the left button takes it out of the row, the right one takes a copy; the
    // grid carries it on, into the program or back into a row.
    if (button == Qt::LeftButton) {
        Sequence(row).Remove(index);
        mState.Forget();
        Refresh();
    }
    // The grid carries the code after either button; a press with any other button does nothing.
    if (button == Qt::LeftButton || button == Qt::RightButton)
        mGrid->TakeNewElement(code);
}

}  // namespace kortie::ui
