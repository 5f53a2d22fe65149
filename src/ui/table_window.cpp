#include "ui/table_window.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/text.h"
#include "formats/midi_file.h"
#include "formats/wave_file.h"
#include "platform/midi_player.h"
#include "platform/wave_range_player.h"
#include "runtime/file_entry.h"
#include "ui/area_editor.h"
#include "ui/dialog_buttons.h"
#include "ui/qt_run_host.h"

#include <QAction>
#include <QApplication>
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

QString Caption(tTableCategory category)
{
    return Text(TextFirstCaption + int(category));
}

tTableCategory CategoryOfColumn(int column)
{
    return tTableCategory(std::clamp(column - 1, 0, runtime::TableCategories - 1));
}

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
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* browse = AddButton(tools, TextBrowse);
    QAction* areas = tools->addAction(Text(TextAreaEditorTitle));
    QAction* run = AddButton(tools, TextRun);
    QAction* play = AddButton(tools, TextPlayEntry);
    QAction* stop = AddButton(tools, TextStopPlaying);
    tools->addSeparator();
    QAction* erase = AddButton(tools, TextDeleteEntry);
    erase->setShortcut(QKeySequence::Delete);
    tools->addSeparator();
    QAction* grab = AddButton(tools, TextGrab);
    layout->addWidget(tools);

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
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setBackground(palette().button());
        mGrid->setItem(n - 1, 0, number);
        for (int c = 0; c < runtime::TableCategories; ++c)
            mGrid->setItem(n - 1, c + 1, new QTableWidgetItem(EntryText(mTable, tTableCategory(c), n)));
    }
    layout->addWidget(mGrid, 1);

    mStatus = new QLabel(this);
    mStatus->setWordWrap(true);
    mStatus->setMinimumHeight(mStatus->fontMetrics().height() * 2 + 4);
    mStatus->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(mStatus);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    layout->addWidget(buttons);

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
    connect(grab, &QAction::triggered, this, [this] {
        if (const int n = SelectedEntry())
            Q_EMIT ElementGrabbed(runtime::CategoryElement(SelectedCategory()), n);
    });
    connect(mGrid, &QTableWidget::cellEntered, this,
            [this](int, int column) { mStatus->setText(column > 0 ? ColumnHint(CategoryOfColumn(column)) : QString()); });
    connect(mGrid, &QTableWidget::currentCellChanged, this, [this, browse, run, areas, play](int, int column) {
        const tTableCategory c = CategoryOfColumn(column);
        play->setEnabled(c == tTableCategory::Wave || c == tTableCategory::Midi || c == tTableCategory::Avi);
        browse->setEnabled(c != tTableCategory::Areas);
        run->setEnabled(c == tTableCategory::Files);
        areas->setEnabled(c == tTableCategory::Areas);
        mStatus->setText(column > 0 ? ColumnHint(c) : QString());
    });
    SelectEntry(tTableCategory::Areas, 1);
    resize(1000, 560);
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

std::unique_ptr<tAreaEditor> tTableWindow::MakeAreaEditor()
{
    runtime::tAreaRecords records;
    for (int n = 1; n <= runtime::TableEntries; ++n)
        records[size_t(n - 1)] = language::ParseAreaText(ToCp1250(CellText(tTableCategory::Areas, n)).left(255));
    const int current = SelectedCategory() == tTableCategory::Areas && SelectedEntry() ? SelectedEntry() : 1;
    return std::make_unique<tAreaEditor>(records, current, this);
}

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

void tTableWindow::EditAreas()
{
    std::unique_ptr<tAreaEditor> editor = MakeAreaEditor();
    connect(editor.get(), &tAreaEditor::AreaGrabbed, this, &tTableWindow::ElementGrabbed);
    if (editor->exec() == QDialog::Accepted)
        ApplyAreaEditor(*editor);
}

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
        const qsizetype end = old.startsWith(u'"') ? old.indexOf(u'"', 1) + 1 : old.indexOf(u',');
        if (end > 0 && end < old.size())
            rest = old.mid(end);
    }
    SetCellText(category, n, name + rest);
}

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
    const runtime::tFileDialogText d =
        runtime::FileDialogText(Text(TextFirstFileDialog + int(category) - 1));
    const QString chosen = QFileDialog::getOpenFileName(this, d.title, mProjectFolder, d.filter);
    UseChosenFile(chosen);
}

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

tTableWindow::~tTableWindow()
{
    StopPlaying();
}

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
                playing = mMidi->Play(music, from, entry.numbers[1].value_or(music->lengthUs / 1000));
            } else if (category == tTableCategory::Avi) {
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

void tTableWindow::StopPlaying()
{
    if (mWave)
        mWave->Stop();
    if (mMidi)
        mMidi->Stop();
    delete mVideoWindow.data();
}

bool tTableWindow::PlayingEntry() const
{
    return (mWave && mWave->Playing()) || (mMidi && mMidi->Playing()) ||
           (mVideo && mVideo->playbackState() == QMediaPlayer::PlayingState);
}

void tTableWindow::WriteBack()
{
    for (int c = 0; c < runtime::TableCategories; ++c) {
        for (int n = 1; n <= runtime::TableEntries; ++n) {
            const QString text = CellText(tTableCategory(c), n);
            if (text != EntryText(mTable, tTableCategory(c), n))
                SetEntryText(mTable, tTableCategory(c), n, text);
        }
    }
}

}  // namespace kortie::ui
