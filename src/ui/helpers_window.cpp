/*
 * Lists the helpers of the grid's program, one row each, and acts on them through the grid and the
 * editor functions. Refresh recomputes mHelpers on Open and on every grid change while the window
 * is visible. tHelperRows reads it through Helpers, Header and Picture to paint and hit-test rows.
 * Open sets where new elements go and whether a row click inserts a call or jumps; with a negative
 * insert position, new elements are handed to the grid instead of dropped into the program. Each
 * program change made here is followed by ChangedElsewhere.
 */
#include "ui/helpers_window.h"

#include "base/error.h"
#include "base/text.h"
#include "editor/clipboard_codec.h"
#include "language/element_catalogue.h"
#include "ui/dialog_buttons.h"
#include "ui/helper_properties_window.h"
#include "ui/program_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kortie::ui {

using language::tElementCode;

tHelpersWindow::tHelpersWindow(tProgramGrid* grid, QWidget* parent) : QDialog(parent, Qt::Tool), mGrid(grid)
{
    setWindowTitle(Text(TextHelpersTitle));
    setObjectName("helpersWindow");
    auto* layout = new QVBoxLayout(this);
    mRows = new tHelperRows(this);
    mScroll = new QScrollArea(this);
    mScroll->setWidget(mRows);
    mScroll->setWidgetResizable(true);
    mScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(mScroll, 1);

    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto* newHelper = new QPushButton(CaptionOf(TextHelpersNew), this);
    newHelper->setObjectName("newHelper");
    newHelper->setToolTip(HintOf(TextHelpersNew));
    connect(newHelper, &QPushButton::clicked, this, &tHelpersWindow::NewHelperClicked);
    bar->addWidget(newHelper);
    auto* call = new QPushButton(CaptionOf(TextHelpersCall), this);
    call->setObjectName("callHelper");
    call->setToolTip(HintOf(TextHelpersCall));
    connect(call, &QPushButton::clicked, this, [this] { CallClicked(language::ElHelperCall); });
    bar->addWidget(call);
    // Right-clicking a button opens ElementMenu for its element code at the clicked point, in
    // screen coordinates.
    const auto withMenu = [this](QPushButton* button, tElementCode code) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button, code](QPoint pos) { ElementMenu(code, button->mapToGlobal(pos)); });
    };
    withMenu(newHelper, language::ElHelperDefinition);
    withMenu(call, language::ElHelperCall);
    // One button per helper-value element; a click inserts that element the way the call button
    // does.
    for (tElementCode code : {language::CmdHelperValue, language::CmdHelperValue2, language::CmdHelperValue3}) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("element%1").arg(code));
        button->setIcon(QPixmap::fromImage(grid->ElementPicture(code)));
        button->setIconSize(QSize(39, 29));
        if (const language::tElementInfo* info = language::FindElement(code); info && info->descriptionText)
            button->setToolTip(Text(info->descriptionText));
        connect(button, &QPushButton::clicked, this, [this, code] { CallClicked(code); });
        withMenu(button, code);
        bar->addWidget(button);
    }
    mCount = new QLabel(this);
    mCount->setObjectName("helpersCount");
    bar->addWidget(mCount, 1);
    auto* cancel = new QPushButton(CaptionOf(TextCancelWithHint), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    bar->addWidget(cancel);
    resize(560, 320);
    // Hidden windows skip refreshing; Open refreshes before showing.
    connect(grid, &tProgramGrid::Modified, this, [this] {
        if (isVisible())
            Refresh();
    });
}

void tHelpersWindow::Open(int insertPosition, bool callMode)
{
    // Kept until the next Open; every insert from this window uses it.
    mInsertPosition = insertPosition;
    mCallMode = callMode;
    mRows->setToolTip(Text(callMode ? TextHelpersCallHint : TextHelpersHint));
    Refresh();
    show();
    raise();
    activateWindow();
}

void tHelpersWindow::showEvent(QShowEvent* event)
{
    mWasShown = true;
    QDialog::showEvent(event);
}

void tHelpersWindow::ElementMenu(tElementCode code, QPoint global)
{
    const language::tElementInfo* info = language::FindElement(code);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The help entry appears only for elements the catalogue gives a help topic; the macro entry
    // is always there.
    if (info && info->helpTopic) {
        const QString topic = QString::fromLatin1(info->helpTopic);
        menu->addAction(Text(TextHelpMenu), this, [this, topic] { Q_EMIT HelpRequested(topic); });
    }
    QAction* macro = menu->addAction(CaptionOf(TextMacroMenu), this, [this, code] { Q_EMIT MacroRequested(code); });
    macro->setStatusTip(HintOf(TextMacroMenu));
    menu->popup(global);
}

tHelperPropertiesWindow* tHelpersWindow::Properties()
{
    // Made on first use, as a child of this window's parent rather than of this window.
    if (!mProperties)
        mProperties = new tHelperPropertiesWindow(mGrid, parentWidget());
    return mProperties;
}

void tHelpersWindow::CallOf(int helper)
{
    editor::tProgramEdit* edit = mGrid->Edit();
    if (!edit || helper < 0 || helper >= int(mHelpers.size()))
        return;
    // The window closes whether or not the insert then works.
    const std::vector<tElementCode> call = editor::HelperCall(edit->Program(), mHelpers[size_t(helper)]);
    close();
    if (mInsertPosition < 0) {
        mGrid->TakeCall(call);
        return;
    }
    // The cursor goes to at plus the call's size: at 10 with a three-element call puts it on 13,
    // just after the call.
    const int at = edit->DropNew(mInsertPosition, false, call);
    if (at < 0) {
        QMessageBox::warning(parentWidget(), windowTitle(), Text(TextHelperFull));
        return;
    }
    mGrid->ChangedElsewhere();
    mGrid->SetCursor(at + int(call.size()));
    mGrid->setFocus();
}

QString tHelpersWindow::CountText() const
{
    return Text(TextHelpersCount) + " " + QString::number(mHelpers.size());
}

void tHelpersWindow::Refresh()
{
    mHelpers = mGrid->Edit() ? editor::HelperStatistics(mGrid->Edit()->Program()) : std::vector<editor::tHelperInfo>{};
    // resize keeps the remembered places of rows that still exist and gives new rows -1, meaning
    // no place.
    mReturnTo.resize(mHelpers.size(), -1);
    // Narrow windows show the number alone.
    mCount->setText(width() < mCount->x() + 115 + 80 ? QString::number(mHelpers.size()) : CountText());
    mRows->updateGeometry();
    mRows->adjustSize();
    mRows->update();
}

void tHelpersWindow::AfterChange()
{
    // The grid is told of the change before the list is recomputed from the program.
    mGrid->ChangedElsewhere();
    Refresh();
}

bool tHelpersWindow::Ask(int textNo)
{
    return QMessageBox::question(this, Text(TextHelperQuestionTitle), Text(textNo)) == QMessageBox::Yes;
}

void tHelpersWindow::NewHelperClicked()
{
    editor::tProgramEdit* edit = mGrid->Edit();
    if (!edit)
        return;
    // A negative result means the helper did not fit; the window then stays open with the warning.
    const int at = editor::NewHelper(*edit, mInsertPosition);
    if (at < 0) {
        QMessageBox::warning(this, windowTitle(), Text(TextHelperFull));
        return;
    }
    mGrid->ChangedElsewhere();
    // Without an insert position the cursor is put on at + 1, just after the new definition.
    if (mInsertPosition < 0)
        mGrid->SetCursor(at + 1);
    close();
    mGrid->window()->activateWindow();
    mGrid->setFocus(Qt::OtherFocusReason);
    // The macro may open the grid's text editor, which a focus still on its way back from
    // this window would close again: it starts once the window's closing is over.
    if (onNewElement)
        QTimer::singleShot(0, mGrid, [play = onNewElement, at] { play(at, language::ElHelperDefinition); });
}

void tHelpersWindow::CallClicked(tElementCode code)
{
    editor::tProgramEdit* edit = mGrid->Edit();
    close();
    if (!edit)
        return;
    if (mInsertPosition < 0) {
        mGrid->TakeNewElement(code);
        return;
    }
    if (edit->DropNew(mInsertPosition, false, {code}) < 0) {
        QMessageBox::warning(parentWidget(), windowTitle(), Text(TextHelperFull));
        return;
    }
    mGrid->ChangedElsewhere();
}

void tHelpersWindow::JumpTo(int helper, bool back)
{
    if (helper < 0 || helper >= int(mHelpers.size()))
        return;
    const int from = mGrid->Cursor();
    // Read before the update below. When the cursor is inside the same helper, a right click
    // returns to the earlier place, not the current one. With mReturnTo[1] = 40 and the cursor at
    // 55 inside helper 1, the jump goes to 40 and 55 is stored for next time.
    const int remembered = back ? mReturnTo[size_t(helper)] : -1;
    // Where the grid was is remembered for the helper it was in.
    if (const int left = editor::HelperAt(mHelpers, from); left >= 0)
        mReturnTo[size_t(left)] = from;
    close();
    mGrid->RememberPlace();
    // Without a remembered place (left click, or -1) the cursor goes to the helper's start.
    mGrid->SetCursor(remembered >= 0 ? remembered : mHelpers[size_t(helper)].start);
    mGrid->setFocus();
}

bool tHelpersWindow::MoveHelper(int from, int before, bool copy)
{
    editor::tProgramEdit* edit = mGrid->Edit();
    // Moving a helper before itself or before the next one leaves the order unchanged, so from 2
    // with before 3 is refused without asking; a copy before the next helper is still allowed.
    if (!edit || from == before || (!copy && before == from + 1))
        return false;
    if (!Ask(copy ? TextHelperCopyHere : TextHelperMoveHere))
        return false;
    // A failed copy is reported as no room; a failed move is silent.
    const bool done = copy ? editor::CopyHelper(*edit, from, before) : editor::MoveHelper(*edit, from, before);
    if (done)
        AfterChange();
    else if (copy)
        QMessageBox::warning(this, windowTitle(), Text(TextHelperFull));
    return done;
}

void tHelpersWindow::DeleteHelper(int helper)
{
    if (mGrid->Edit() && editor::DeleteHelper(*mGrid->Edit(), helper))
        AfterChange();
}

void tHelpersWindow::CopyHelper(int helper, bool cut)
{
    if (helper < 0 || helper >= int(mHelpers.size()) || !mGrid->Edit())
        return;
    // The helper's whole span becomes the grid's block, so the grid's own Cut or Copy acts on it.
    mGrid->ShowBlock(mHelpers[size_t(helper)].start, mHelpers[size_t(helper)].end);
    if (cut)
        mGrid->Cut();
    else
        mGrid->Copy();
    Refresh();
}

void tHelpersWindow::PasteBefore(int helper)
{
    editor::tProgramEdit* edit = mGrid->Edit();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!edit || !mime || !editor::HoldsBlock(*mime))
        return;
    editor::tClipboardBlock block;
    try {
        block = editor::BlockFromMimeData(*mime);
    } catch (const tError& e) {
        QMessageBox::warning(this, windowTitle(), e.Message());
        return;
    }
    // Only whole helpers go into the list of helpers.
    if (block.codes.empty() || language::CodeBits(block.codes.front()) != language::ElHelperDefinition) {
        QMessageBox::warning(this, windowTitle(), Text(TextHelperPasteNotHelper));
        return;
    }
    // The grid's block is cleared, and the cursor is put on the helper's start before the grid's
    // Paste runs. For -1 or any row out of range, it goes to the program's end instead.
    edit->ClearBlock();
    mGrid->SetCursor(helper >= 0 && helper < int(mHelpers.size()) ? mHelpers[size_t(helper)].start : edit->Program().Count());
    mGrid->Paste();
    Refresh();
}

std::vector<tElementCode> tHelpersWindow::Header(int helper) const
{
    // Empty for a bad row or no program, so such a row is painted with its number only.
    if (!mGrid->Edit() || helper < 0 || helper >= int(mHelpers.size()))
        return {};
    return editor::HelperHeader(mGrid->Edit()->Program(), mHelpers[size_t(helper)]);
}

QImage tHelpersWindow::Picture(tElementCode code) const
{
    return mGrid->ElementPicture(code);
}

void tHelpersWindow::ShowProperties(int helper)
{
    if (helper < 0 || helper >= int(mHelpers.size()))
        return;
    Properties()->ShowHelper(mHelpers[size_t(helper)].start);
}

// ---- the rows ----

tHelperRows::tHelperRows(tHelpersWindow* window) : QWidget(window), mWindow(window)
{
    setObjectName("helperRows");
}

QSize tHelperRows::sizeHint() const
{
    // At least one row high, so the list keeps a height when the program has no helpers.
    return QSize(400, std::max(1, int(mWindow->Helpers().size())) * RowHeight);
}

int tHelperRows::RowAt(QPoint pos) const
{
    if (!rect().contains(pos))
        return -2;  // outside the list
    // Returns -2 outside the widget, -1 below the last row, else the row; with 3 helpers, a point
    // in the fourth row gives -1.
    const int row = pos.y() / RowHeight;
    return row < int(mWindow->Helpers().size()) ? row : -1;  // -1: below the last row
}

void tHelperRows::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const auto& helpers = mWindow->Helpers();
    for (size_t i = 0; i < helpers.size(); ++i) {
        const int y = int(i) * RowHeight;
        p.drawText(QRect(0, y, NumberWidth, RowHeight), Qt::AlignCenter, QString::number(i + 1));
        int x = NumberWidth;
        for (tElementCode code : mWindow->Header(int(i))) {
            // Icons stop at the widget's right edge; with the horizontal scroll bar off, the rest
            // of a long header is not shown.
            if (x >= width())
                break;
            p.drawImage(x, y, mWindow->Picture(code));
            x += 39;
        }
    }
}

void tHelperRows::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // A drag starts only from a row's number column; a press anywhere else, or below the rows,
    // leaves mDragFrom negative.
    mDragFrom = pos.x() < NumberWidth ? RowAt(pos) : -1;
    mDragButton = event->button();
}

void tHelperRows::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int row = RowAt(pos);
    // The drag state is cleared on every release, whatever branch follows.
    const int from = std::exchange(mDragFrom, -1);
    // A drag counts only when released with the button that started it; otherwise the release is
    // handled as a click below.
    if (from >= 0 && event->button() == mDragButton) {
        const int count = int(mWindow->Helpers().size());
        // Dropped outside the list with the left button, the helper is deleted after a yes.
        if (row == -2 && event->button() == Qt::LeftButton) {
            if (QMessageBox::question(this, Text(TextHelperQuestionTitle), Text(TextHelperDelete)) == QMessageBox::Yes)
                mWindow->DeleteHelper(from);
            return;
        }
        // Dropped on another row, or below the last one (row -1 becomes count, the end), the
        // helper moves there; a right-button drag copies it instead.
        if (row != from && row != -2) {
            mWindow->MoveHelper(from, row < 0 ? count : row, event->button() == Qt::RightButton);
            return;
        }
        // Released on its own row, or outside with the right button: the right button opens the
        // row's edit menu, and the left does nothing.
        if (event->button() == Qt::RightButton) {
            auto* menu = new QMenu(this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(CaptionOf(TextCut), this, [this, from] { mWindow->CopyHelper(from, true); });
            menu->addAction(CaptionOf(TextCopy), this, [this, from] { mWindow->CopyHelper(from, false); });
            menu->addAction(CaptionOf(TextPaste), this, [this, from] { mWindow->PasteBefore(from); });
            menu->addAction(CaptionOf(TextDelete), this, [this, from] { mWindow->DeleteHelper(from); });
            QAction* properties = menu->addAction(CaptionOf(TextHelperPropertiesEntry), this, [this, from] { mWindow->ShowProperties(from); });
            properties->setStatusTip(HintOf(TextHelperPropertiesEntry));
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    // A plain click on a row's icons with any button but the right inserts a call of it in call
    // mode. Otherwise it jumps to the helper, and the right button goes back to the remembered
    // place.
    if (row >= 0 && pos.x() >= NumberWidth) {
        if (mWindow->CallMode() && event->button() != Qt::RightButton)
            mWindow->CallOf(row);
        else
            mWindow->JumpTo(row, event->button() == Qt::RightButton);
    }
    else if (row == -1 && event->button() == Qt::RightButton) {
        // A right click below the rows offers paste at the end.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(CaptionOf(TextPaste), this, [this] { mWindow->PasteBefore(-1); });
        menu->popup(event->globalPosition().toPoint());
    }
}

}  // namespace kortie::ui
