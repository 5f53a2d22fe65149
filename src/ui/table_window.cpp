/*
 * Shows the program's file table as a grid with one row per entry, a number column, and one column
 * per category, and lets the user edit the entries. Cells are filled from `mTable`, checked
 * against the entry rules, and edited in place, through the clipboard, or with file dialogs, the
 * area editor and sound recording. Toolbar actions are enabled for the current cell's category
 * through `mColumnActions`. Nothing reaches `mTable` until `WriteBack`, which OK, `Grab` and
 * `UseEntry` call. `Grab` and `UseEntry` also set `mChosen` before accepting, so the caller can
 * read which entry was taken.
 */
#include "ui/table_window.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/text.h"
#include "formats/midi_file.h"
#include "formats/wave_file.h"
#include "base/paths.h"
#include "formats/bank_file.h"
#include "platform/midi_player.h"
#include "platform/wave_range_player.h"
#include "platform/wave_recorder.h"
#include "runtime/entry_form.h"
#include "runtime/file_entry.h"
#include "ui/area_editor.h"
#include "ui/dialog_buttons.h"
#include "ui/qt_run_host.h"
#include "ui/text_file_editor.h"
#include "world/item_bank.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QKeyEvent>
#include <QScrollArea>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace kortie::ui {

using runtime::tTableCategory;

namespace {

// The captions are numbered texts from `TextFirstCaption`, one per category in the order of
// `tTableCategory`.
QString Caption(tTableCategory category)
{
    return Text(TextFirstCaption + int(category));
}

// Column 0 holds the entry numbers and column c holds category c - 1. The clamp maps column 0 and
// -1 (no current cell) to the first category, so callers must check `SelectedEntry` as well.
tTableCategory CategoryOfColumn(int column)
{
    return tTableCategory(std::clamp(column - 1, 0, runtime::TableCategories - 1));
}

// The caption and the hint both come from one numbered text, split by `runtime::ButtonCaption` and
// `runtime::ButtonHint`.
QAction* AddButton(QToolBar* bar, int textNo)
{
    const QString text = Text(textNo);
    QAction* action = bar->addAction(runtime::ButtonCaption(text));
    const QString hint = runtime::ButtonHint(text);
    // Of a hint "short|long" the tool tip shows the long part.
    const qsizetype bar2 = hint.indexOf(u'|');
    action->setToolTip(bar2 < 0 ? hint : hint.mid(bar2 + 1));
    return action;
}

}  // namespace

tTableWindow::tTableWindow(language::tFileTableText& table, QString projectFolder, QWidget* parent)
    : QDialog(parent), mTable(table), mProjectFolder(std::move(projectFolder))
{
    setWindowTitle(Text(TextTableTitle));

    auto* layout = new QVBoxLayout(this);
    // Two rows of buttons: the entry's file and media, then the cells and the program.
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* tools2 = new QToolBar(this);
    tools2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* browse = AddButton(tools, TextBrowse);
    QAction* areas = tools->addAction(Text(TextAreaEditorTitle));
    QAction* run = AddButton(tools, TextRun);
    QAction* edit = AddButton(tools, TextEditEntry);
    tools->addSeparator();
    QAction* play = AddButton(tools, TextPlayEntry);
    QAction* stop = AddButton(tools, TextStopPlaying);
    QAction* record = AddButton(tools, TextRecordEntry);
    tools->addSeparator();
    QAction* view = AddButton(tools, TextViewEntry);
    mTransparent = AddButton(tools, TextTransparentEntry);
    mTransparent->setCheckable(true);
    QAction* cut = AddButton(tools2, TextCut);
    cut->setShortcut(QKeySequence::Cut);
    QAction* copy = AddButton(tools2, TextCopy);
    copy->setShortcut(QKeySequence::Copy);
    QAction* paste = AddButton(tools2, TextPaste);
    paste->setShortcut(QKeySequence::Paste);
    QAction* erase = AddButton(tools2, TextDeleteEntry);
    erase->setShortcut(QKeySequence::Delete);
    tools2->addSeparator();
    QAction* grab = AddButton(tools2, TextGrab);
    mUse = AddButton(tools2, TextUseEntry);
    tools2->addSeparator();
    QAction* zoomIn = AddButton(tools2, TextZoomIn);
    QAction* zoomOut = AddButton(tools2, TextZoomOut);
    // The buttons' marked letters with Alt, the first button to mark a letter taking it;
    // "&OK" and "&Anuluj" below keep theirs. Viewing and editing have the keys file
    // managers give them.
    view->setShortcut(Qt::Key_F3);
    edit->setShortcut(Qt::Key_F4);
    // Starting the list with the OK and Cancel mnemonics keeps any toolbar button from taking
    // their Alt keys.
    QList<QKeySequence> taken = {QKeySequence::mnemonic(runtime::ButtonCaption(Text(TextOk))),
                                 QKeySequence::mnemonic(runtime::ButtonCaption(Text(TextCancelWithHint)))};
    // Actions that already have a shortcut are skipped: F3 and F4 above, and Cut, Copy, Paste and
    // Delete. For example, if two captions mark the same letter, only the first action in toolbar
    // order gets it.
    for (QAction* a : tools->actions() + tools2->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        if (a->shortcut().isEmpty() && !key.isEmpty() && !taken.contains(key)) {
            a->setShortcut(key);
            taken << key;
        }
    }
    // Use reacts to Ctrl+Return and also to its own Alt letter if the loop gave it one. The letter
    // goes first, so it stays the primary shortcut.
    QList<QKeySequence> use = {QKeySequence(Qt::CTRL | Qt::Key_Return)};
    if (!mUse->shortcut().isEmpty())
        use.prepend(mUse->shortcut());
    mUse->setShortcuts(use);
    layout->addWidget(tools);
    layout->addWidget(tools2);
    using C = tTableCategory;
    // Each action here is enabled only when the current cell's category is in its list. Stop, the
    // clipboard actions, Grab and zooming are not listed, so `UpdateButtons` never disables them.
    mColumnActions = {
        {browse, {C::Files, C::Wave, C::Midi, C::Pictures, C::Avi}},
        {areas, {C::Areas}},
        {run, {C::Files}},
        {edit, {C::Files, C::Wave, C::Midi, C::Pictures, C::Avi}},
        {play, {C::Wave, C::Midi, C::Avi}},
        {record, {C::Wave}},
        {view, {C::Pictures, C::Avi}},
        {mTransparent, {C::Pictures}},
    };

    // `runtime::TableEntries` rows; one column for the numbers plus one per category.
    mGrid = new QTableWidget(runtime::TableEntries, runtime::TableCategories + 1, this);
    mGrid->verticalHeader()->hide();
    QStringList captions{QString()};
    for (int c = 0; c < runtime::TableCategories; ++c)
        captions << Caption(tTableCategory(c));
    mGrid->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < runtime::TableCategories; ++c)
        mGrid->horizontalHeaderItem(c + 1)->setToolTip(Text(TextFirstColumnHint + c));
    // The number column stays narrow; the six categories share the width.
    mGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    mGrid->setColumnWidth(0, 40);
    mGrid->verticalHeader()->setDefaultSectionSize(mGrid->fontMetrics().height() + 10);
    mGrid->setAlternatingRowColors(true);
    mGrid->setWordWrap(false);
    mGrid->setMouseTracking(true);
    mGrid->horizontalHeader()->setHighlightSections(false);
    for (int n = 1; n <= runtime::TableEntries; ++n) {
        auto* number = new QTableWidgetItem(QString::number(n));
        // Number items carry only `ItemIsEnabled`, so they cannot be selected or edited, and
        // selections and pastes never touch them.
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setBackground(palette().button());
        mGrid->setItem(n - 1, 0, number);
        for (int c = 0; c < runtime::TableCategories; ++c)
            mGrid->setItem(n - 1, c + 1, new QTableWidgetItem(EntryText(mTable, tTableCategory(c), n)));
    }
    layout->addWidget(mGrid, 1);
    // The filter lets Delete act on the whole selection (see `eventFilter`).
    mGrid->installEventFilter(this);

    mStatus = new QLabel(this);
    mStatus->setWordWrap(true);
    mStatus->setMinimumHeight(mStatus->fontMetrics().height() * 2 + 4);
    mStatus->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(mStatus);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    layout->addWidget(buttons);

    // Only OK writes the grid back. Cancel goes through `reject`, which leaves `mTable` as it was.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        WriteBack();
        accept();
    });
    connect(browse, &QAction::triggered, this, &tTableWindow::Browse);
    connect(areas, &QAction::triggered, this, &tTableWindow::EditAreas);
    connect(run, &QAction::triggered, this, &tTableWindow::RunEntry);
    connect(play, &QAction::triggered, this, &tTableWindow::PlayEntry);
    connect(stop, &QAction::triggered, this, &tTableWindow::StopPlaying);
    connect(erase, &QAction::triggered, this, &tTableWindow::DeleteSelection);
    connect(cut, &QAction::triggered, this, &tTableWindow::CutSelection);
    connect(copy, &QAction::triggered, this, &tTableWindow::CopySelection);
    connect(paste, &QAction::triggered, this, &tTableWindow::PasteClipboard);
    connect(record, &QAction::triggered, this, &tTableWindow::Record);
    connect(view, &QAction::triggered, this, &tTableWindow::ViewEntry);
    connect(edit, &QAction::triggered, this, &tTableWindow::EditEntryFile);
    connect(mUse, &QAction::triggered, this, &tTableWindow::UseEntry);
    connect(zoomIn, &QAction::triggered, this, &tTableWindow::ZoomIn);
    connect(zoomOut, &QAction::triggered, this, &tTableWindow::ZoomOut);
    connect(grab, &QAction::triggered, this, [this] {
        if (const int n = SelectedEntry())
            Grab(SelectedCategory(), n);
    });
    // `cellEntered` fires only because mouse tracking is on. Hovering over a cell shows its
    // problem text if it has one, otherwise the column's general hint.
    connect(mGrid, &QTableWidget::cellEntered, this, [this](int row, int column) {
        if (column <= 0)
            return mStatus->clear();
        const QString hint = CellHint(CategoryOfColumn(column), row + 1);
        mStatus->setText(hint.isEmpty() ? ColumnHint(CategoryOfColumn(column)) : hint);
    });
    // Moving the current cell also re-enables the buttons for the new category.
    connect(mGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        UpdateButtons();
        if (column <= 0)
            return mStatus->clear();
        const QString hint = CellHint(CategoryOfColumn(column), row + 1);
        mStatus->setText(hint.isEmpty() ? ColumnHint(CategoryOfColumn(column)) : hint);
    });
    // A typed text is checked as soon as it is in; existing texts are checked at once.
    for (int n = 1; n <= runtime::TableEntries; ++n)
        for (int c = 1; c <= runtime::TableCategories; ++c)
            CheckCell(n - 1, c);
    connect(mGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        CheckCell(row, column);
        if (row == mGrid->currentRow() && column == mGrid->currentColumn() && column > 0) {
            const QString hint = CellHint(CategoryOfColumn(column), row + 1);
            mStatus->setText(hint.isEmpty() ? ColumnHint(CategoryOfColumn(column)) : hint);
        }
    });
    // The window opens on the first area entry.
    SelectEntry(tTableCategory::Areas, 1);
    UpdateButtons();
    resize(1000, 560);
}

bool tTableWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Del on the grid empties the selected cells (while a cell is typed in, its editor has
    // the keys).
    if (watched == mGrid && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelection();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// `SelectedEntry` is 0 on the number column or with no current cell, which disables every listed
// action and Use.
void tTableWindow::UpdateButtons()
{
    const bool cell = SelectedEntry() > 0;
    const tTableCategory c = SelectedCategory();
    for (const auto& [action, categories] : mColumnActions)
        action->setEnabled(cell && std::find(categories.begin(), categories.end(), c) != categories.end());
    mUse->setEnabled(cell);
}

void tTableWindow::CheckCell(int row, int column)
{
    QTableWidgetItem* item = mGrid->item(row, column);
    if (!item || column <= 0)
        return;
    // `EntryFormProblem` yields the number of a text that describes the fault, or nothing when the
    // cell's text fits its category.
    const std::optional<int> problem = runtime::EntryFormProblem(CategoryOfColumn(column), item->text());
    const QString hint = problem ? Text(*problem) : QString();
    if (item->toolTip() == hint)
        return;
    // Marking the cell changes it again; the second check finds nothing new to mark.
    item->setToolTip(hint);
    // Red text marks a faulty cell; an empty brush restores the default colour.
    item->setForeground(problem ? QBrush(QColor(200, 0, 0)) : QBrush());
}

QString tTableWindow::CellHint(tTableCategory category, int n) const
{
    // `n` is the 1-based entry number; a missing item gives an empty hint.
    const QTableWidgetItem* item = mGrid->item(n - 1, Column(category));
    return item ? item->toolTip() : QString();
}

QString tTableWindow::CellText(tTableCategory category, int n) const
{
    const QTableWidgetItem* item = mGrid->item(n - 1, Column(category));
    return item ? item->text() : QString();
}

void tTableWindow::SetCellText(tTableCategory category, int n, const QString& text)
{
    if (QTableWidgetItem* item = mGrid->item(n - 1, Column(category)))
        item->setText(text);
}

void tTableWindow::SelectEntry(tTableCategory category, int n)
{
    mGrid->setCurrentCell(n - 1, Column(category));
}

tTableCategory tTableWindow::SelectedCategory() const
{
    return CategoryOfColumn(mGrid->currentColumn());
}

// Returns the 1-based entry number of the current cell, or 0 when the current cell is a number
// cell or there is none.
int tTableWindow::SelectedEntry() const
{
    return mGrid->currentColumn() > 0 && mGrid->currentRow() >= 0 ? mGrid->currentRow() + 1 : 0;
}

QString tTableWindow::ColumnHint(tTableCategory category) const
{
    return Text(TextFirstColumnHint + int(category));
}

QString tTableWindow::StatusText() const
{
    return mStatus->text();
}

// Each area cell is converted to CP1250, cut to the 255 bytes an entry holds, and parsed. The
// editor opens on the selected area entry, or on entry 1 when another column is current.
std::unique_ptr<tAreaEditor> tTableWindow::MakeAreaEditor()
{
    runtime::tAreaRecords records;
    for (int n = 1; n <= runtime::TableEntries; ++n)
        records[size_t(n - 1)] = language::ParseAreaText(ToCp1250(CellText(tTableCategory::Areas, n)).left(255));
    const int current = SelectedCategory() == tTableCategory::Areas && SelectedEntry() ? SelectedEntry() : 1;
    return std::make_unique<tAreaEditor>(records, current, this);
}

// Parsing the old text the same way `MakeAreaEditor` did means only areas the editor actually
// changed are rewritten, in the canonical form from `FormatAreaText`.
void tTableWindow::ApplyAreaEditor(const tAreaEditor& editor)
{
    for (int n = 1; n <= runtime::TableEntries; ++n) {
        const language::tArea& area = editor.Areas()[size_t(n - 1)];
        const QString before = CellText(tTableCategory::Areas, n);
        // An area the editor did not change keeps the text as the user typed it.
        if (language::ParseAreaText(ToCp1250(before).left(255)) != area)
            SetCellText(tTableCategory::Areas, n, FromCp1250(language::FormatAreaText(area)));
    }
    SelectEntry(tTableCategory::Areas, editor.CurrentArea());
}

// The lambda stores the grabbed area's number in `grabbed` and accepts the editor. `exec` then
// returns Accepted, so the edited areas are applied first and `Grab` follows. `grabbed` is
// captured by reference, which is only valid because the editor, and its connection, die at the
// end of this method.
void tTableWindow::EditAreas()
{
    std::unique_ptr<tAreaEditor> editor = MakeAreaEditor();
    // Grabbing an area takes the editor's areas and the area with it.
    int grabbed = 0;
    tAreaEditor* e = editor.get();
    connect(e, &tAreaEditor::AreaGrabbed, this, [e, &grabbed](int, int n) {
        grabbed = n;
        e->accept();
    });
    if (editor->exec() == QDialog::Accepted)
        ApplyAreaEditor(*editor);
    if (grabbed > 0)
        Grab(tTableCategory::Areas, grabbed);
}

// Transparency is recorded only for a picture entry. The signal goes out before the write-back and
// before this window accepts.
void tTableWindow::Grab(tTableCategory category, int n)
{
    mChosen = runtime::tTableReference{category, n, category == tTableCategory::Pictures && Transparent(), 0};
    mGrabbed = true;
    Q_EMIT ElementGrabbed(runtime::CategoryElement(category), n);
    WriteBack();
    accept();
}

// Does the same as `Grab` except that no signal is sent, and `mGrabbed` tells the caller that the
// entry was chosen rather than grabbed.
void tTableWindow::UseEntry()
{
    const int n = SelectedEntry();
    if (n == 0)
        return;
    const tTableCategory category = SelectedCategory();
    mChosen = runtime::tTableReference{category, n, category == tTableCategory::Pictures && Transparent(), 0};
    mGrabbed = false;
    WriteBack();
    accept();
}

// An entry number of 0 or less selects entry 1, because the grid has no row for it.
void tTableWindow::EditReference(const runtime::tTableReference& reference)
{
    mEditing = reference;
    SelectEntry(reference.category, std::max(reference.entry, 1));
    SetTransparent(reference.transparent);
}

bool tTableWindow::Transparent() const
{
    return mTransparent->isChecked();
}

void tTableWindow::SetTransparent(bool on)
{
    mTransparent->setChecked(on);
}

void tTableWindow::ZoomIn()
{
    showMaximized();
}

// Sets the width to at least 520 pixels, or wider when the layout's minimum hint needs it.
void tTableWindow::ZoomOut()
{
    // The corner of the table: the numbers and the first columns of the first rows.
    showNormal();
    resize(std::max(minimumSizeHint().width(), 520), 300);
}

// The copy covers the bounding rectangle of all selected ranges, with the left edge kept off the
// number column. Cells inside the rectangle that are not selected give empty fields. For example,
// selecting only (row 1, column 2) and (row 3, column 4) yields three lines of three tab-separated
// fields, most of them empty.
QString tTableWindow::SelectionText() const
{
    const QList<QTableWidgetSelectionRange> ranges = mGrid->selectedRanges();
    if (ranges.isEmpty())
        return {};
    int top = runtime::TableEntries, bottom = -1, left = runtime::TableCategories + 1, right = -1;
    for (const QTableWidgetSelectionRange& r : ranges) {
        top = std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
        left = std::min(left, std::max(r.leftColumn(), 1));
        right = std::max(right, r.rightColumn());
    }
    QStringList rows;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            const QTableWidgetItem* item = mGrid->item(row, column);
            cells << (item && item->isSelected() ? item->text() : QString());
        }
        rows << cells.join(u'\t');
    }
    return rows.join(u'\n');
}

// Returns false and leaves the clipboard untouched when nothing is selected.
bool tTableWindow::CopySelection()
{
    const QString text = SelectionText();
    if (mGrid->selectedItems().isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(text);
    return true;
}

// Cells are emptied only when the copy succeeded.
bool tTableWindow::CutSelection()
{
    if (!CopySelection())
        return false;
    DeleteSelection();
    return true;
}

bool tTableWindow::PasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // Pasting needs a current data cell as its top-left corner.
    if (text.isEmpty() || mGrid->currentColumn() <= 0)
        return false;
    PasteText(text);
    return true;
}

// CRLF line ends become LF, and one trailing newline is dropped so a copied block does not add an
// empty last row. Fields that would land below the last entry or right of the last category are
// dropped. The rectangle actually written is selected afterwards.
void tTableWindow::PasteText(const QString& text)
{
    const int top = mGrid->currentRow(), left = mGrid->currentColumn();
    if (top < 0 || left <= 0)
        return;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n'))
        t.chop(1);
    const QStringList rows = t.split(u'\n');
    mGrid->clearSelection();
    int lastRow = top, lastColumn = left;
    for (int r = 0; r < rows.size() && top + r < runtime::TableEntries; ++r) {
        const QStringList cells = rows[r].split(u'\t');
        for (int c = 0; c < cells.size() && left + c <= runtime::TableCategories; ++c) {
            // An entry holds 255 bytes at most, as the program stores it.
            const QString cell = FromCp1250(ToCp1250(cells[c]).left(255));
            // Every write emits `cellChanged`, so each pasted cell is checked at once.
            mGrid->item(top + r, left + c)->setText(cell);
            lastRow = std::max(lastRow, top + r);
            lastColumn = std::max(lastColumn, left + c);
        }
    }
    mGrid->setRangeSelected(QTableWidgetSelectionRange(top, left, lastRow, lastColumn), true);
}

// A cancelled dialog (empty path) and the area column are ignored. The name is stored relative to
// the project folder as `StoredEntryName` gives it, and quoted when it contains a space.
void tTableWindow::UseChosenFile(const QString& path)
{
    const int n = SelectedEntry();
    const tTableCategory category = SelectedCategory();
    if (n == 0 || category == tTableCategory::Areas || path.isEmpty())
        return;
    QString name = runtime::StoredEntryName(path, mProjectFolder);
    if (name.contains(u' '))
        name = u'"' + name + u'"';
    // The numbers after the name (start and end, a picture's corners) stay.
    const QString old = CellText(category, n).trimmed();
    QString rest;
    if (category != tTableCategory::Files && !old.isEmpty()) {
        // The rest starts after the closing quote of a quoted name, or at the first comma. For
        // example, an old text `a.wav,100,200` with the new name `b.wav` becomes `b.wav,100,200`.
        // Without a comma or closing quote, `indexOf` gives -1 or 0, and nothing is kept. A Files
        // entry is always replaced whole.
        const qsizetype end = old.startsWith(u'"') ? old.indexOf(u'"', 1) + 1 : old.indexOf(u',');
        if (end > 0 && end < old.size())
            rest = old.mid(end);
    }
    SetCellText(category, n, name + rest);
}

// Number cells cannot be selected, but the column test keeps them untouched regardless. Each
// emptied cell is checked again through `cellChanged`.
void tTableWindow::DeleteSelection()
{
    for (QTableWidgetItem* item : mGrid->selectedItems()) {
        if (item->column() > 0)
            item->setText(QString());
    }
}

void tTableWindow::Browse()
{
    const tTableCategory category = SelectedCategory();
    if (SelectedEntry() == 0 || category == tTableCategory::Areas)
        return;
    // The file dialog texts are numbered one below the category number, since the area column has
    // no dialog.
    const runtime::tFileDialogText d =
        runtime::FileDialogText(Text(TextFirstFileDialog + int(category) - 1));
    const QString chosen = QFileDialog::getOpenFileName(this, d.title, mProjectFolder, d.filter);
    UseChosenFile(chosen);
}

// The entry's text is turned into a launch with the temporary folder at hand. When it would start
// a program, the user must answer Yes first.
void tTableWindow::RunEntry()
{
    if (SelectedCategory() != tTableCategory::Files || SelectedEntry() == 0)
        return;
    const std::optional<runtime::tLaunch> launch =
        runtime::PrepareLaunch(CellText(tTableCategory::Files, SelectedEntry()), mProjectFolder, QDir::tempPath());
    if (!launch)
        return;
    if (runtime::StartsProgram(*launch)) {
        QMessageBox* box = NewAllowStartBox(this, runtime::CommandLine(*launch));
        const QPointer<QMessageBox> guard(box);
        const int answer = box->exec();
        // Deleting through the guard deletes the box only if it still exists after `exec`.
        delete guard.data();
        if (answer != QMessageBox::Yes)
            return;
    }
    try {
        runtime::Launch(*launch);
    } catch (const tError& e) {
        QMessageBox::warning(this, windowTitle(), e.Message());
    }
}

// Setting `mRecordingRow` to -1 after stopping keeps the `FinishRecording` in `StopPlaying` from
// writing a cell or opening a message box while the window is being destroyed.
tTableWindow::~tTableWindow()
{
    // A recording still going is saved: the sound a child made is never thrown away.
    if (mRecorder && Recording())
        mRecorder->Stop();
    mRecordingRow = -1;
    StopPlaying();
}

// A running recording is stopped and saved, and its name goes into the cell, even though Cancel
// writes nothing back to the table.
void tTableWindow::reject()
{
    FinishRecording();
    QDialog::reject();
}

void tTableWindow::Record()
{
    if (Recording())
        return;
    if (SelectedCategory() != tTableCategory::Wave || SelectedEntry() == 0) {
        QMessageBox::information(this, windowTitle(), Text(TextRecordingNoFile));
        return;
    }
    if (!platform::tWaveRecorder::HasInput()) {
        QMessageBox::warning(this, windowTitle(), Text(TextNoSoundInput));
        return;
    }
    const runtime::tFileDialogText d = runtime::FileDialogText(Text(TextRecordDialog));
    QString path = QFileDialog::getSaveFileName(this, d.title, mProjectFolder, d.filter);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets `.wav`.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wav");
    StartRecording(path);
}

// With `source` set, recording reads from that device through `StartFrom`; otherwise `Start` takes
// the default input. The check of the current cell is repeated because this entry point can be
// called without `Record`.
bool tTableWindow::StartRecording(const QString& path, QIODevice* source)
{
    if (SelectedCategory() != tTableCategory::Wave || SelectedEntry() == 0) {
        QMessageBox::information(this, windowTitle(), Text(TextRecordingNoFile));
        return false;
    }
    StopPlaying();
    // The recorder is made once, and its `Ended` signal finishes a recording that stops by itself.
    if (!mRecorder) {
        mRecorder = std::make_unique<platform::tWaveRecorder>();
        connect(mRecorder.get(), &platform::tWaveRecorder::Ended, this, &tTableWindow::FinishRecording);
    }
    const bool started = source ? mRecorder->StartFrom(source, path, 8000, 1, 16) : mRecorder->Start(path);
    if (!started) {
        QMessageBox::warning(this, windowTitle(), mRecorder->Error());
        return false;
    }
    // The row is stored, so the file name goes to the entry where recording began even if the
    // selection moves meanwhile.
    mRecordingRow = SelectedEntry() - 1;
    mStatus->setText(Text(TextRecording));
    return true;
}

bool tTableWindow::Recording() const
{
    return mRecordingRow >= 0;
}

void tTableWindow::FinishRecording()
{
    if (!mRecorder || mRecordingRow < 0)
        return;
    // The row is cleared before `Stop`, so a second call, for example from `Ended` during the
    // stop, returns at the check above.
    const int row = std::exchange(mRecordingRow, -1);
    const tSaveResult saved = mRecorder->Stop();
    if (!saved.ok) {
        mStatus->clear();
        QMessageBox::warning(this, windowTitle(), Text(TextRecordingFailed).arg(mRecorder->Error()));
        return;
    }
    QString name = runtime::StoredEntryName(saved.path, mProjectFolder);
    // Unlike `UseChosenFile`, a comma also causes quoting here, because the whole cell is
    // replaced.
    if (name.contains(u' ') || name.contains(u','))
        name = u'"' + name + u'"';
    mGrid->item(row, Column(tTableCategory::Wave))->setText(name);
    mStatus->setText(Text(TextRecordingSaved).arg(QFileInfo(saved.path).fileName()));
}

// A video entry is shown by playing it, and its window is returned. A picture entry is opened from
// the file found by case-insensitive lookup. Any failure beeps or warns and returns null.
QWidget* tTableWindow::ViewEntry()
{
    const tTableCategory category = SelectedCategory();
    const int n = SelectedEntry();
    if (category == tTableCategory::Avi)
        return PlayEntry() ? mVideoWindow.data() : nullptr;
    if (category != tTableCategory::Pictures || n == 0)
        return nullptr;
    const runtime::tEntryFile entry = runtime::ResolveEntryFile(CellText(category, n), mProjectFolder);
    if (entry.file.isEmpty()) {
        QApplication::beep();
        return nullptr;
    }
    QImage image;
    const QString found = FindPathCaseInsensitive(entry.file);
    if (!found.isEmpty()) {
        // A file whose extension names a bank is read as a bank and its picture is shown. A bank
        // without a picture, or one that fails to read, leaves the image null.
        if (formats::BankNumberFromExtension(QStringLiteral(".") + QFileInfo(found).suffix())) {
            world::tItemBank bank;
            try {
                formats::ReadBankFile(found, bank);
                if (bank.picture)
                    image = bank.picture->ToImage();
            } catch (const tError&) {
            }
        } else {
            QImageReader reader(found);
            // A picture larger than any screen is no picture of this system's.
            const QSize size = reader.size();
            if (size.isValid() && size.width() <= 8192 && size.height() <= 8192)
                image = reader.read();
        }
    }
    if (image.isNull()) {
        QMessageBox::warning(this, windowTitle(), Text(TextCannotView).arg(QFileInfo(entry.file).fileName()));
        return nullptr;
    }
    // Only one viewer is open at a time. The previous one is deleted if it still exists; its
    // `WA_DeleteOnClose` may already have removed it.
    delete mViewer.data();
    auto* viewer = new QDialog(this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QFileInfo(found).fileName());
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(viewer);
    auto* picture = new QLabel(scroll);
    picture->setPixmap(QPixmap::fromImage(image));
    scroll->setWidget(picture);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll);
    // The viewer fits the image plus a 4-pixel border, up to 800 by 600; larger pictures scroll.
    viewer->resize(std::min(image.width() + 4, 800), std::min(image.height() + 4, 600));
    viewer->show();
    mViewer = viewer;
    return viewer;
}

void tTableWindow::EditEntryFile()
{
    const tTableCategory category = SelectedCategory();
    const int n = SelectedEntry();
    if (category == tTableCategory::Areas || n == 0)
        return;
    const QString text = CellText(category, n);
    // For a Files entry the file is the launch target, and a text that gives no launch yields an
    // empty name. Other categories resolve the entry's file name directly.
    const runtime::tEntryFile entry = category == tTableCategory::Files
                                          ? runtime::tEntryFile{runtime::PrepareLaunch(text, mProjectFolder, QDir::tempPath())
                                                                    .value_or(runtime::tLaunch{}).target, {}}
                                          : runtime::ResolveEntryFile(text, mProjectFolder);
    // Empty names and URLs cannot be opened in the text editor, so the window only beeps.
    if (entry.file.isEmpty() || entry.file.contains(QStringLiteral("://"))) {
        QApplication::beep();
        return;
    }
    // The question is skipped only for a Files entry marked as text. No is the default, so Enter
    // does not open a binary file by accident.
    if (category != tTableCategory::Files || !runtime::EntryMarkedAsText(text)) {
        QMessageBox* box = new QMessageBox(QMessageBox::Question, windowTitle(), Text(TextNotMarkedAsText),
                                           QMessageBox::Yes | QMessageBox::No, this);
        box->button(QMessageBox::Yes)->setText(Text(TextYesButton));
        box->button(QMessageBox::No)->setText(Text(TextNoButton));
        box->setDefaultButton(QMessageBox::No);
        const QPointer<QMessageBox> guard(box);
        const int answer = box->exec();
        delete guard.data();
        if (answer != QMessageBox::Yes)
            return;
    }
    tTextFileEditor editor(entry.file, this);
    if (!editor.LoadError().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), editor.LoadError());
        return;
    }
    editor.exec();
}

// Any earlier playback, and any recording, ends first. The entry's first number is the start and
// the second the end, both in milliseconds. For example, `a.wav,500` plays from 500 to the sound's
// full length.
bool tTableWindow::PlayEntry()
{
    StopPlaying();
    const tTableCategory category = SelectedCategory();
    const int n = SelectedEntry();
    const runtime::tEntryFile entry = runtime::ResolveEntryFile(n > 0 ? CellText(category, n) : QString(), mProjectFolder);
    bool playing = false;
    if (!entry.file.isEmpty() && QFileInfo(entry.file).isFile()) {
        const int64_t from = entry.numbers[0].value_or(0);
        try {
            if (category == tTableCategory::Wave) {
                const formats::tWaveInfo info = formats::ReadWaveInfo(entry.file);
                if (!mWave)
                    mWave = std::make_unique<platform::tWaveRangePlayer>();
                playing = mWave->Play(entry.file, WaveSampleRange(info, from, entry.numbers[1].value_or(info.LengthMs())));
            } else if (category == tTableCategory::Midi) {
                const auto music =
                    std::make_shared<const platform::tMidiSequence>(formats::MidiSequence(formats::ReadMidiFile(entry.file)));
                if (!mMidi)
                    mMidi = std::make_unique<platform::tMidiPlayer>();
                // The sequence length is in microseconds, so dividing by 1000 gives the default
                // end in the same milliseconds as `from`.
                playing = mMidi->Play(music, from, entry.numbers[1].value_or(music->lengthUs / 1000));
            } else if (category == tTableCategory::Avi) {
                // The video gets its own top-level window that deletes itself on close. The player
                // is its child and goes with it, which `StopPlaying` relies on.
                auto* window = new QVideoWidget(this);
                window->setWindowFlag(Qt::Window);
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->setWindowTitle(QFileInfo(entry.file).fileName());
                window->resize(320, 240);
                auto* player = new QMediaPlayer(window);
                player->setVideoOutput(window);
                player->setSource(QUrl::fromLocalFile(entry.file));
                window->show();
                player->play();
                mVideoWindow = window;
                mVideo = player;
                playing = true;
            }
        } catch (const tError&) {
            playing = false;
        }
    }
    if (!playing)
        QApplication::beep();
    return playing;
}

// Deleting the video window also deletes its player; the pointers' `data()` is null when the
// window has already closed.
void tTableWindow::StopPlaying()
{
    FinishRecording();
    if (mWave)
        mWave->Stop();
    if (mMidi)
        mMidi->Stop();
    delete mVideoWindow.data();
}

// A video counts as playing only while its player, if it still exists, is in the playing state.
bool tTableWindow::PlayingEntry() const
{
    return (mWave && mWave->Playing()) || (mMidi && mMidi->Playing()) ||
           (mVideo && mVideo->playbackState() == QMediaPlayer::PlayingState);
}

// Only entries whose text differs from the stored one are set, so unchanged entries are left alone
// in the table.
void tTableWindow::WriteBack()
{
    // A recording in progress ends first, so that its cell holds its name.
    FinishRecording();
    for (int c = 0; c < runtime::TableCategories; ++c) {
        for (int n = 1; n <= runtime::TableEntries; ++n) {
            const QString text = CellText(tTableCategory(c), n);
            if (text != EntryText(mTable, tTableCategory(c), n))
                SetEntryText(mTable, tTableCategory(c), n, text);
        }
    }
}

}  // namespace kortie::ui
