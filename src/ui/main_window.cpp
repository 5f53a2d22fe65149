/*
 * Runs the main window, which switches three pages (building, conjuring, programming) in a stacked
 * widget; each page has its own menus and tool bar, built once in BuildActions and swapped in by
 * SetPage. It owns the scene document, the program document, the bank loader and table, the macros
 * and the options, and makes the pickers, the find dialog, the search strip, the helpers window,
 * the painter and the print dialog on first use. Page changes and file opening first ask through
 * AskSaveScene and AskSaveProgram, where Cancel stops the step. Runs start in StartProgram and end
 * in its RunFinished handler; macros go forward one answer at a time through ContinueMacro.
 */
#include "ui/main_window.h"

#include "language/helper_labels.h"

#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "editor/clipboard_codec.h"
#include "editor/program_statistics.h"
#include "formats/scene_file.h"
#include "language/element_catalogue.h"
#include "language/element_codes.h"
#include "ui/building_page.h"
#include "ui/command_panel.h"
#include "ui/conjuring_page.h"
#include "ui/find_dialog.h"
#include "ui/helper_properties_window.h"
#include "ui/helpers_window.h"
#include "ui/item_picker.h"
#include "ui/macro_dialog.h"
#include "ui/options_dialog.h"
#include "ui/paint_dlg.h"
#include "ui/print_dialog.h"
#include "ui/statistics_window.h"
#include "ui/help_window.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"
#include "ui/run_window.h"
#include "ui/scene_view.h"
#include "ui/search_strip.h"
#include "ui/symbol_dialog.h"
#include "ui/table_window.h"
#include "ui/tool_icons.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kortie::ui {

namespace {

// The file dialogs name their filters ("Kortiego scena") and keep the patterns to themselves.
constexpr QFileDialog::Options DialogOptions = QFileDialog::HideNameFilterDetails;

// A dialog file filter from the string table's "Title|patterns|Title|patterns" form.
QString DialogFilter(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i].section(QLatin1Char('('), 0, 0).trimmed(), parts[i + 1]);
    return filters.join(QStringLiteral(";;"));
}

bool IsSceneFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    // A scene file has a three-character suffix, an S in either case followed by two digits:
    // "prog.S07" and "prog.s12" match, while "prog.S7" and "prog.bpr" do not.
    return suffix.size() == 3 && suffix[0].toUpper() == QLatin1Char('S') && suffix[1].isDigit() && suffix[2].isDigit();
}

}  // namespace

tMainWindow::tMainWindow(std::unique_ptr<platform::tSoundPlayer> player, QWidget* parent)
    : QMainWindow(parent), mPlayer(player ? std::move(player) : platform::CreateSoundPlayer()),
      mLoader(QString(), ProgramFolder()), mBanks(world::tBankTable::RunTimeLastBank, &mLoader), mScene(ProgramFolder()),
      mDocument(QDir::currentPath()), mPages(new QStackedWidget(this)), mShortHint(new QLabel(this)),
      mHousekeeping(new QTimer(this))
{
    setWindowIcon(ToolIcon(tToolIcon::Conjure));
    // The building page is made first, and both it and the scene are given the program's folder
    // and base so scene names follow the program.
    mBuilding = new tBuildingPage(mScene, this);
    mBuilding->SetAskSave([this] { return AskSaveScene(); });
    mBuilding->SetProgramName(mDocument.Folder(), mDocument.Base());
    mScene.SetProgramName(mDocument.Folder(), mDocument.Base());
    connect(mBuilding, &tBuildingPage::OpenRequested, this, [this] { ChooseAndOpenScene(); });
    connect(mBuilding, &tBuildingPage::SaveRequested, this, [this] { SaveScene(); });
    connect(mBuilding, &tBuildingPage::SaveAsRequested, this, [this] { ChooseAndSaveSceneAs(); });
    connect(mBuilding, &tBuildingPage::ExitRequested, this, [this] { close(); });
    connect(mBuilding, &tBuildingPage::HelpRequested, this, [this](const QString& topic) { ShowHelp(topic); });
    connect(mBuilding, &tBuildingPage::SceneNumberRequested, mBuilding, &tBuildingPage::GoToScene);
    connect(mBuilding, &tBuildingPage::HeldStatusChanged, this, [this](const QString& s) { mShortHint->setText(s); });
    connect(mBuilding, &tBuildingPage::StatusText, this, [this](const QString& s) { ShowStatus(s); });
    connect(mBuilding, &tBuildingPage::PainterRequested, this,
            [this](world::tElementCode code) { OpenPainter(code, false); });
    connect(mBuilding, &tBuildingPage::TransferRequested, this, [this] { TransferScene(); });
    connect(mBuilding, &tBuildingPage::BackRequested, this, [this] { SceneLinkBack(); });
    connect(mBuilding, &tBuildingPage::AcceptRequested, this, [this] { SceneLinkAccept(); });
    mConjuring = new tConjuringPage(mScene, mPlayer.get(), ProgramFolder(), this);
    // The conjuring page's chooser shares the lazily made item picker, which is built on the
    // building page's model. A code of 0 or below means nothing was chosen.
    mConjuring->SetItemChooser([this]() -> std::optional<world::tElementCode> {
        if (!mPicker)
            mPicker = new tItemPicker(mBuilding->PickerModel(), this);
        const world::tElementCode code = mPicker->Pick(mConjuring->CurrentItem());
        return code > 0 ? std::optional<world::tElementCode>(code) : std::nullopt;
    });
    mProgramming = new tProgrammingPage(mBanks, this);
    // Any change on the programming page marks the program modified, and the title shows it at
    // once.
    connect(mProgramming, &tProgrammingPage::Modified, this, [this] {
        mDocument.SetModified(true);
        UpdateTitle();
    });
    connect(mProgramming, &tProgrammingPage::StatusText, this, [this](const QString& s) { ShowStatus(s); });
    connect(mProgramming->Grid(), &tProgramGrid::HelpRequested, this, [this](const QString& topic) { ShowHelp(topic); });
    connect(mProgramming, &tProgrammingPage::HelpRequested, this, [this](const QString& topic) { ShowHelp(topic); });
    connect(mProgramming, &tProgrammingPage::PanelRowsChanged, this, [this] { LevelChanged(); });
    connect(mProgramming->Grid(), &tProgramGrid::RunBlockRequested, this,
            [this](int start, int end) { StartProgram(start, end - 1); });
    connect(mProgramming->Grid(), &tProgramGrid::ShowBankRequested, this, [this](world::tElementCode code) {
        // An element of bank 200 opens the command panel through the commands action, so it acts
        // as a press of that button; other banks open a picker, and the special one for banks
        // above LastUserBank.
        if (world::BankOf(code) == 200) {
            if (mCommandsAction)
                mCommandsAction->trigger();
        } else {
            PickIntoProgram(world::BankOf(code) > world::LastUserBank, code);
        }
    });
    connect(mProgramming->Grid(), &tProgramGrid::PainterRequested, this,
            [this](world::tElementCode code) { OpenPainter(code, true); });
    connect(mProgramming->Grid(), &tProgramGrid::AnimatorRequested, this, [this](int index) { OpenAnimatorFor(index); });
    connect(mProgramming->Grid(), &tProgramGrid::TableEntryRequested, this, [this](int index) { EditTable(false, index); });
    connect(mProgramming->Grid(), &tProgramGrid::SceneRequested, this,
            [this](int start, int end) { ChooseSceneForProgram(start, end); });
    connect(mProgramming->Grid(), &tProgramGrid::PanelRequested, this, [this](QPoint global) {
        // Only one pop-up is made at a time; while one exists, further requests are ignored.
        if (!mPanelPopup) {
            mPanelPopup = mProgramming->ShowPanelPopup(global);
            HideFindWhileShown(mPanelPopup);
            // Closed with nothing chosen: the place the insert menu named is forgotten.
            connect(mPanelPopup, &QObject::destroyed, mProgramming->Grid(), &tProgramGrid::CancelInsert);
        }
    });
    connect(mProgramming->Grid(), &tProgramGrid::PickRequested, this,
            [this](bool special, world::tElementCode at) { PickIntoProgram(special, at); });
    mProgramming->Grid()->SetOutsideDrop(
        [this](QPoint global, world::tElementCode code) { return DropOnProgrammingTools(global, code); });
    // A macro starts once the drop that brought its command is over.
    connect(mProgramming->Grid(), &tProgramGrid::NewElementDropped, this, [this](int index, world::tElementCode code) {
        // Queued, so the drop that brought the command finishes before the macro starts changing
        // the program.
        if (mMacros.Find(code) && mProgramming->Grid()->Edit())
            ContinueMacro(mMacros.Start(*mProgramming->Grid()->Edit(), code, index));
    }, Qt::QueuedConnection);
    connect(mProgramming->Grid(), &tProgramGrid::MacroTextFinished, this, [this](bool accepted) {
        // The grid's end of a macro text answers the waiting macro; with no macro playing it is
        // ignored.
        if (mMacros.Playing() && mProgramming->Grid()->Edit())
            ContinueMacro(mMacros.TextDone(*mProgramming->Grid()->Edit(), accepted));
    });
    connect(mProgramming, &tProgrammingPage::MacroRequested, this, [this](world::tElementCode code) { DefineMacro(code); });
    connect(mProgramming->Grid(), &tProgramGrid::SymbolPropertiesRequested, this,
            [this](int index, bool isNew) { OpenSymbolProperties(index, 0, isNew); });
    // The pages are added in the order of their page numbers, which SetPage passes straight to
    // setCurrentIndex.
    mPages->addWidget(mBuilding);
    mPages->addWidget(mConjuring);
    mPages->addWidget(mProgramming);
    setCentralWidget(mPages);
    statusBar()->addPermanentWidget(mShortHint);
    mShortHint->setMinimumWidth(140);

    // The actions must exist before LevelChanged enables them and before SetPage fills the menu
    // bar.
    BuildActions();
    LevelChanged();
    mProgramming->Show(mDocument.Program());
    connect(&mScene, &shell::tSceneDocument::NameChanged, this, &tMainWindow::UpdateTitle);
    connect(&mScene, &shell::tSceneDocument::ModifiedChanged, this, &tMainWindow::UpdateTitle);
    // Every 300 ms Housekeeping checks whether a run asked for at start can begin.
    mHousekeeping->setInterval(300);
    connect(mHousekeeping, &QTimer::timeout, this, &tMainWindow::Housekeeping);
    mHousekeeping->start();
    resize(642, 453);
    // mPage is set to -1 so that SetPage does not return early, and it builds the building page's
    // menus and tool bar.
    mPage = -1;
    SetPage(BuildingPage);
}

tMainWindow::~tMainWindow()
{
    // The painter goes first; the lazily made dialogs follow, then the pages.
    mPaint.reset();
    // The pages draw on the scene document: they go before it does.
    delete mPicker;
    delete mSpecialPicker;
    delete mFind;
    delete mStrip;
    delete mRun;
    delete takeCentralWidget();
    // Once the pages are gone, the scene's surfaces are given an empty figure painter and
    // presenter.
    mScene.Surfaces().SetFigurePainter({});
    mScene.Surfaces().SetPresenter({});
}

QAction* tMainWindow::Action(int text, int hint, const QIcon& icon, const QKeySequence& key, std::function<void()> run)
{
    // The label is the first '|' section of the text. With a hint, the tooltip is its first
    // section and the status tip the rest; hint 0 leaves both unset.
    auto* action = new QAction(icon, Text(text).section(QLatin1Char('|'), 0, 0), this);
    if (hint != 0) {
        const QString h = Text(hint);
        action->setToolTip(h.section(QLatin1Char('|'), 0, 0));
        action->setStatusTip(h.section(QLatin1Char('|'), 1));
    }
    if (!key.isEmpty())
        action->setShortcut(key);
    connect(action, &QAction::triggered, this, std::move(run));
    // Passing over an action shows its tooltip in the permanent short-hint label of the status
    // bar.
    connect(action, &QAction::hovered, this, [this, action] { mShortHint->setText(action->toolTip()); });
    return action;
}

// The scene menu, the same on the building and conjuring pages.
QMenu* tMainWindow::SceneMenu()
{
    auto* menu = new QMenu(Text(TextSceneMenu), this);
    menu->addAction(Action(TextNewScene, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (AskSaveScene())
            mScene.New();
    }));
    // The order counts: BuildConjuringPage puts actions()[1] (open), actions()[2] (save) and the
    // last one (quit) on the tool bar, so inserting or reordering entries here changes those
    // buttons.
    menu->addAction(Action(TextOpenScene, TextOpenSceneHint, ToolIcon(tToolIcon::Open),
                           QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ChooseAndOpenScene(); }));
    menu->addAction(Action(TextSave, TextSaveSceneHint, ToolIcon(tToolIcon::Save), QKeySequence(Qt::CTRL | Qt::Key_S),
                           [this] { SaveScene(); }));
    menu->addAction(Action(TextSaveAs, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { ChooseAndSaveSceneAs(); }));
    menu->addSeparator();
    menu->addAction(Action(TextQuit, TextQuitHint, ToolIcon(tToolIcon::Exit), {}, [this] { close(); }));
    return menu;
}

QMenu* tMainWindow::ModesMenu()
{
    auto* menu = new QMenu(Text(TextModesMenu), this);
    // Each call makes a new menu, so every page has its own modes menu, which SetPage can enable
    // or disable alone.
    menu->addAction(Action(TextBuildingMode, 0, {}, {}, [this] { SetPage(BuildingPage); }));
    menu->addAction(Action(TextConjuringMode, 0, {}, {}, [this] { SetPage(ConjuringPage); }));
    menu->addSeparator();
    QMenu* programming = menu->addMenu(Text(TextProgrammingMode));
    // Both levels switch to the programming page first, through SetLevel.
    programming->addAction(Action(TextNoviceLevel, 0, {}, {}, [this] { SetLevel(0); }));
    programming->addAction(Action(TextAdvancedLevel, 0, {}, {}, [this] { SetLevel(1); }));
    return menu;
}

QMenu* tMainWindow::HelpMenu()
{
    auto* menu = new QMenu(Text(TextHelpMenu), this);
    menu->addAction(Action(TextTutorialMenu, 0, {}, {}, [this] { RunTutorial(); }));
    menu->addAction(Action(TextContextHelp, TextHelpHint, ToolIcon(tToolIcon::Help), QKeySequence(Qt::CTRL | Qt::Key_F1),
                           [this] {
                               // The topics are indexed by page number and must stay in the page
                               // order used by mPages.
                               static const char* const Topics[] = {"BuildScene", "ConjureScene", "Programming"};
                               ShowHelp(QString::fromLatin1(Topics[mPage]));
                           }));
    menu->addAction(Action(TextHelpContents, 0, {}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F1),
                           [this] { ShowHelp(QStringLiteral("Contents")); }));
    menu->addAction(Action(TextAbout, 0, {}, {}, [this] {
        QMessageBox::about(this, Text(TextAppTitle), Text(TextAboutText));
    }));
    return menu;
}

QAction* tMainWindow::ClearAction()
{
    return Action(TextClear, TextClearHint, ToolIcon(tToolIcon::Clear), {}, [this] { mScene.Clear(); });
}

// The building page brings its own commands.
void tMainWindow::BuildBuildingPage()
{
    auto* scene = new QMenu(Text(TextSceneMenu), this);
    // The building page fills its own scene and edit menus and tool bar; only the modes and help
    // menus are shared.
    mBuilding->FillSceneMenu(scene);
    auto* edit = new QMenu(Text(TextEditMenu), this);
    mBuilding->FillEditMenu(edit);
    mMenus[BuildingPage] = {scene, edit, ModesMenu(), HelpMenu()};
    auto* bar = addToolBar(QStringLiteral("building"));
    bar->setIconSize(QSize(32, 32));
    mBuilding->FillToolBar(bar);
    mToolBars[BuildingPage] = bar;
}

void tMainWindow::BuildConjuringPage()
{
    QMenu* scene = SceneMenu();
    auto* edit = new QMenu(Text(TextEditMenu), this);
    // The conjuring page's own actions appear in both the edit menu and the tool bar, so their
    // checked and enabled state is shared.
    edit->addAction(mConjuring->StepAction());
    edit->addAction(mConjuring->TurnLeftAction());
    edit->addAction(mConjuring->TurnRightAction());
    edit->addSeparator();
    edit->addAction(mConjuring->ChooseAction());
    edit->addAction(mConjuring->ConjureAgainAction());
    QAction* draw = Action(TextDrawItems, TextHintDrawItems, ToolIcon(tToolIcon::Draw), {},
                           [this] { OpenPainter(mConjuring->CurrentItem(), false); });
    edit->addAction(draw);
    edit->addSeparator();
    QAction* clear = ClearAction();
    edit->addAction(clear);
    auto* options = new QMenu(Text(TextOptionsMenu), this);
    options->addAction(mConjuring->SoundAction());
    // Index 4 of this list is the help menu, which the tool bar below reaches for the context-help
    // button.
    mMenus[ConjuringPage] = {scene, edit, options, ModesMenu(), HelpMenu()};
    auto* bar = addToolBar(QStringLiteral("conjuring"));
    bar->setIconSize(QSize(32, 32));
    bar->addAction(scene->actions()[1]);
    bar->addAction(scene->actions()[2]);
    bar->addAction(clear);
    bar->addSeparator();
    bar->addAction(mConjuring->TurnLeftAction());
    bar->addAction(mConjuring->StepAction());
    bar->addAction(mConjuring->TurnRightAction());
    bar->addAction(mConjuring->ChooseAction());
    bar->addAction(mConjuring->ConjureAgainAction());
    bar->addAction(draw);
    bar->addSeparator();
    bar->addAction(mMenus[ConjuringPage][4]->actions()[1]);  // context help
    bar->addAction(scene->actions().last());
    mToolBars[ConjuringPage] = bar;
}

void tMainWindow::BuildProgrammingPage()
{
    auto* program = new QMenu(Text(TextProgramMenu), this);
    mProgramMenu = program;
    program->addAction(Action(TextNewProgram, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        // The scene is asked about before the program; cancelling either keeps the current
        // program. The debug view is reset with the new program.
        if (AskSaveScene() && AskSaveProgram()) {
            mDocument.New();
            mDebugView = {};
            mProgramming->Show(mDocument.Program());
            UpdateTitle();
        }
    }));
    program->addAction(Action(TextOpenProgram, TextOpenProgramHint, ToolIcon(tToolIcon::Open),
                              QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ChooseAndOpenProgram(); }));
    program->addAction(Action(TextSave, TextSaveProgramHint, ToolIcon(tToolIcon::Save),
                              QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveProgram(); }));
    program->addAction(Action(TextSaveAs, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { ChooseAndSaveProgramAs(); }));
    program->addSeparator();
    QMenu* print = program->addMenu(Text(TextPrintMenu));
    print->menuAction()->setObjectName(QStringLiteral("printMenu"));
    // Printing the whole program and printing the block are separate actions; UpdateEditActions
    // enables the block one only while a block exists.
    QAction* printAll = Action(TextPrintWholeProgram, TextPrintProgramHint, {}, QKeySequence(Qt::CTRL | Qt::Key_P),
                               [this] { OpenPrint(false); });
    printAll->setObjectName(QStringLiteral("printProgram"));
    mPrintBlockAction = Action(TextPrintSelectedBlock, TextPrintBlockHint, {}, {}, [this] { OpenPrint(true); });
    mPrintBlockAction->setObjectName(QStringLiteral("printBlock"));
    print->addAction(printAll);
    print->addAction(mPrintBlockAction);
    QAction* start = Action(TextStart, TextStartHint, ToolIcon(tToolIcon::Start), QKeySequence(Qt::CTRL | Qt::Key_F9),
                            [this] { StartProgram(); });
    program->addAction(start);
    // Alt+F9 starts the program too; its entry is never shown, so it lives on the page.
    QAction* hiddenStart = Action(TextRunHidden, 0, {}, QKeySequence(Qt::ALT | Qt::Key_F9), [this] { StartProgram(); });
    hiddenStart->setObjectName(QStringLiteral("hiddenStart"));
    // Added to the page widget and not to a menu, so its shortcut works while the programming page
    // is shown and nowhere else.
    mProgramming->addAction(hiddenStart);
    program->addSeparator();
    QAction* statistics = Action(TextStatisticsMenu, 0, {}, {}, [this] { ShowStatistics(); });
    statistics->setObjectName(QStringLiteral("statistics"));
    program->addAction(statistics);
    program->addSeparator();
    program->addAction(Action(TextLeave, TextQuitHint, ToolIcon(tToolIcon::Exit), {}, [this] { close(); }));
    auto* edit = new QMenu(Text(TextEditMenu), this);
    tProgramGrid* grid = mProgramming->Grid();
    // The edit actions call the grid directly; UpdateEditActions enables them from the grid's
    // state.
    mEditActions.undo = Action(TextUndo, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_Z), [grid] { grid->Undo(); });
    edit->addAction(mEditActions.undo);
    edit->addAction(Action(TextSelectBlock, 0, {}, {}, [grid] { grid->ArmBlockSelect(false); }));
    edit->addAction(Action(TextSelectLines, 0, {}, {}, [grid] { grid->ArmBlockSelect(true); }));
    mEditActions.selectAll = Action(TextSelectAll, 0, {}, {}, [grid] { grid->SelectAll(); });
    mEditActions.cut = Action(TextCut, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_X), [grid] { grid->Cut(); });
    mEditActions.copy = Action(TextCopy, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_C), [grid] { grid->Copy(); });
    mEditActions.paste = Action(TextPaste, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_V), [grid] { grid->Paste(); });
    mEditActions.remove =
        Action(TextDelete, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_Delete), [grid] { grid->DeleteSelection(); });
    edit->addActions({mEditActions.selectAll, mEditActions.cut, mEditActions.copy, mEditActions.paste,
                      mEditActions.remove});
    edit->addSeparator();
    edit->addAction(Action(TextFindMenu, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindDialog()->Open(); }));
    edit->addAction(Action(TextFindNextMenu, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_F3),
                           [this] { FindDialog()->SearchAgain(true); }));
    edit->addAction(Action(TextFindPreviousMenu, 0, {}, QKeySequence(Qt::SHIFT | Qt::Key_F3),
                           [this] { FindDialog()->SearchAgain(false); }));
    edit->addAction(Action(TextStripMenu, 0, {}, QKeySequence(Qt::Key_F3), [this] {
        // F3 searches again when the strip is already open, and opens it otherwise.
        if (SearchStrip()->isVisible())
            SearchStrip()->Search(true);
        else
            SearchStrip()->Open();
    }));
    connect(grid, &tProgramGrid::FindRequested, this, [this] { FindDialog()->Open(); });
    edit->addAction(Action(TextHelpersMenu, 0, {}, QKeySequence(Qt::CTRL | Qt::Key_H), [this] { OpenHelpersWindow(-1); }));
    // The insert menu's "pomocnik" opens the list to put a call in there.
    connect(grid, &tProgramGrid::HelpersRequested, this, [this](int index) {
        // With no program being edited there is nothing to put a call into, so the request is
        // dropped.
        if (mProgramming->Grid()->Edit())
            HelpersWindow()->Open(index, true);
    });
    connect(grid, &tProgramGrid::HelperPropertiesRequested, this,
            [this](int index) { HelpersWindow()->Properties()->ShowFor(index); });
    // What the Edit menu offers follows the program, the block and the clipboard.
    connect(edit, &QMenu::aboutToShow, this, &tMainWindow::UpdateEditActions);
    connect(grid, &tProgramGrid::SelectionChanged, this, &tMainWindow::UpdateEditActions);
    connect(grid, &tProgramGrid::Modified, this, &tMainWindow::UpdateEditActions);
    connect(grid, &tProgramGrid::CursorMoved, this, &tMainWindow::UpdateEditActions);
    // Paste depends on what is on the clipboard, so each clipboard change updates it too.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &tMainWindow::UpdateEditActions);
    // The element at the cursor: an item, an animated-item or a scene command.
    edit->addAction(Action(TextDrawItems, TextHintDrawItems, {}, {}, [this] {
        mProgramming->Grid()->DrawAt(mProgramming->Grid()->Cursor());
    }));
    edit->addSeparator();
    // The table actions are kept in mTableActions so that LevelChanged can enable them for the
    // advanced level only.
    QAction* files = Action(TextFilesTable, 0, ToolIcon(tToolIcon::Table), {}, [this] { EditTable(false); });
    QAction* areas = Action(TextAreasTable, 0, ToolIcon(tToolIcon::Areas), {}, [this] { EditTable(true); });
    mTableActions = {files, areas};
    edit->addAction(files);
    edit->addAction(areas);
    // Index 4 here is again the help menu, read below for the tool bar's help button.
    mMenus[ProgrammingPage] = {program, edit, OptionsMenu(), ModesMenu(), HelpMenu()};
    auto* bar = addToolBar(QStringLiteral("programming"));
    bar->setIconSize(QSize(32, 32));
    // Open and save are actions 1 and 2 of the program menu; the last action is read here, before
    // RebuildHistoryMenu appends history entries after it.
    bar->addAction(program->actions()[1]);
    bar->addAction(program->actions()[2]);
    bar->addSeparator();
    bar->addAction(start);
    // "Polecenia": the command panel as a pop-up under the button.
    QAction* commands = Action(TextCommands, TextCommandsHint, ToolIcon(tToolIcon::Choose), {}, [this, bar] {
        QWidget* button = bar->widgetForAction(mCommandsAction);
        // The pop-up opens under the tool-bar button, or at the pointer when the action has no
        // visible button.
        const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
        mPanelPopup = mProgramming->ShowPanelPopup(at);
        HideFindWhileShown(mPanelPopup);
    });
    mCommandsAction = commands;
    // With the option, passing over the button is enough.
    connect(commands, &QAction::hovered, this, [this, commands] {
        // Automatic opening is skipped while a pop-up exists, so passing over the button again
        // does not stack pop-ups.
        if (mOptions.autoPopup && !mPanelPopup)
            commands->trigger();
    });
    bar->addAction(commands);
    // The pickers open where they were left last time.
    mItemsAction = Action(TextPickItems, TextPickItems, ToolIcon(tToolIcon::Items), {},
                          [this] { PickIntoProgram(false, world::ClearedCode); });
    mKeysAction = Action(TextPickSpecial, TextPickSpecial, ToolIcon(tToolIcon::Keys), {},
                         [this] { PickIntoProgram(true, world::ClearedCode); });
    bar->addAction(mItemsAction);
    bar->addAction(mKeysAction);
    bar->addAction(files);
    bar->addAction(areas);
    bar->addSeparator();
    mProgramHelpAction = mMenus[ProgrammingPage][4]->actions()[1];  // context help
    bar->addAction(mProgramHelpAction);
    bar->addAction(program->actions().last());
    mToolBars[ProgrammingPage] = bar;
}

void tMainWindow::BuildActions()
{
    BuildBuildingPage();
    BuildConjuringPage();
    BuildProgrammingPage();
    for (QToolBar* bar : mToolBars) {
        // The tool bars cannot be moved, floated or hidden from a context menu; SetPage alone
        // decides which one shows.
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

void tMainWindow::SetLevel(int level)
{
    // The level changes only once the programming page is shown; a cancelled save question leaves
    // both page and level as they were.
    if (!SetPage(ProgrammingPage))
        return;
    // Only levels 0 (novice) and 1 (advanced) exist; other values are clamped.
    mLevel = std::clamp(level, 0, 1);
    mProgramming->SetLevel(mLevel);
    LevelChanged();
}

void tMainWindow::LevelChanged()
{
    // The tables of files and areas belong to the advanced level; the pop-up panel offers
    // more than the strip only at the novice level.
    for (QAction* action : mTableActions)
        if (action)
            action->setEnabled(mLevel >= 1);
    // The sort menu, once made, follows the same rule as the tables: advanced level only.
    if (mSortMenu)
        mSortMenu->setEnabled(mLevel >= 1);
    // The pop-up panel offers what the strip does not show (at the novice level, the same
    // two rows floating where they are wanted).
    if (mCommandsAction)
        mCommandsAction->setEnabled(mLevel == 0 || mProgramming->Panel()->Rows() < tCommandPanel::LevelRows(mLevel));
}

bool tMainWindow::SetPage(int page)
{
    // An unknown page number falls back to the building page.
    if (page < BuildingPage || page > ProgrammingPage)
        page = BuildingPage;
    if (page == mPage)
        return true;
    // Leaving the conjuring page finishes it first, even when the switch is then refused by the
    // save question.
    if (mPage == ConjuringPage)
        mConjuring->Finish();
    if (page == ProgrammingPage && mPage != ProgrammingPage) {
        // Only entering the programming page asks about the scene; Cancel leaves the current page
        // in place and returns false.
        if (!AskSaveScene())
            return false;
    }
    const bool fromProgramming = mPage == ProgrammingPage;
    mPage = page;
    // Going from programming back to a scene page reloads the scene's current number when it has a
    // name and no unsaved changes; a load error is ignored.
    if (fromProgramming && page != ProgrammingPage && !mScene.IsNew() && !mScene.Modified()) {
        QString error;
        mScene.LoadNumber(mScene.Name().number, &error);
    }
    mPages->setCurrentIndex(page);
    // The keys go to the program grid first (the command panel is reached with Tab).
    if (page == ProgrammingPage)
        mProgramming->Grid()->setFocus(Qt::OtherFocusReason);
    // The menu bar is rebuilt from the new page's menu list each time.
    menuBar()->clear();
    for (QMenu* menu : mMenus[size_t(page)])
        menuBar()->addMenu(menu);
    // Only the shown page's menus and buttons answer their shortcuts.
    for (int p = 0; p < 3; ++p) {
        // Several pages share shortcuts such as Ctrl+N, Ctrl+O and Ctrl+S; disabling the hidden
        // pages' menus and tool bars keeps them from clashing.
        mToolBars[size_t(p)]->setVisible(p == page);
        for (QMenu* menu : mMenus[size_t(p)])
            menu->setEnabled(p == page);
    }
    if (page == ConjuringPage) {
        mConjuring->Activate();
    } else if (page == BuildingPage) {
        mBuilding->setFocus();
    } else {
        // The grid is given the current program again each time the page is shown, then any scroll
        // waiting for a visible grid is applied.
        mProgramming->Show(mDocument.Program());
        ApplyPendingScroll();
    }
    UpdateTitle();
    return true;
}

void tMainWindow::UpdateTitle()
{
    // Program and scene count as one project when both are named, their bases match ignoring case
    // and they lie in the same folder; the title then uses the shared suffix instead of the
    // program or scene one.
    const bool sameProject = !mDocument.IsNew() && !mScene.IsNew() &&
                             mScene.Name().base.compare(mDocument.Base(), Qt::CaseInsensitive) == 0 &&
                             QDir(mScene.Name().folder) == QDir(mDocument.Folder());
    QString title;
    if (mPage == ProgrammingPage) {
        if (mDocument.IsNew())
            title = Text(TextNewProgramTitle);
        else
            title = mDocument.Base() + Text(sameProject ? TextTitleSuffix : TextProgramTitleSuffix);
    } else if (mScene.IsNew()) {
        title = Text(TextNewSceneTitle);
    } else {
        title = mScene.Name().base + Text(sameProject ? TextTitleSuffix : TextSceneTitleSuffix);
    }
    setWindowTitle(title);
}

tPaintDlg& tMainWindow::Painter()
{
    // The painter dialog is made on first use and kept, so its state lasts between openings.
    if (!mPaint)
        mPaint = std::make_unique<tPaintDlg>(this);
    return *mPaint;
}

void tMainWindow::OpenPainter(world::tElementCode code, bool programBanks, std::optional<tPainterAnimation> animation)
{
    // Only a positive code of a user bank opens that bank at that item; anything else opens bank 0
    // with index -1.
    const bool isItem = code > 0 && world::BankOf(code) <= world::LastUserBank;
    const int bank = isItem ? world::BankOf(code) : 0;
    const int index = isItem ? world::IndexOf(code) : -1;
    const QString defaults = QDir(ProgramFolder()).filePath(QStringLiteral("KORTIE"));
    // Program banks are read through the program's prefix and scene banks through the scene's
    // bank-set prefix. With no prefix, the default KORTIE files in the program folder are used,
    // with the bank's extension added.
    const QString prefix = programBanks ? mLoader.DocumentPrefix() : mScene.BankSetPrefix();
    QString fileName = (prefix.isEmpty() ? defaults : prefix) + formats::BankFileExtension(bank);

    tPaintDlg& paint = Painter();
    paint.defaultBanks = defaults;
    paint.beginnerMode = mLevel == 0;
    paint.initGrid = true;
    paint.initZoomed = index;
    // Only the programming page takes the animator's statement.
    paint.animationUse = programBanks;
    paint.initAnimation = animation ? std::optional<painter::tAnimationPlan>(animation->plan) : std::nullopt;
    // The painter keeps two states, slot 0 for scene banks and slot 1 for program banks; each is
    // copied back after the dialog closes.
    paint.state = mPainterStates[programBanks ? 1 : 0];
    if (mPainterThumbnail)
        paint.thumbnail = *mPainterThumbnail;
    paint.animatorPosition = mAnimatorAt;
    // When a bank file does not exist, the default file with the same extension is used if one
    // exists, and the name is changed to point at it. Bank 0 alone falls back to the built-in
    // standard picture. Otherwise the painter goes on with the name as it is.
    paint.hooks.bankFastLoad = [defaults](QString& name) -> std::optional<world::tItemBank> {
        if (ExistsCaseInsensitive(name))
            return std::nullopt;
        const QString ext = QLatin1Char('.') + QFileInfo(name).suffix();
        const std::optional<int> number = formats::BankNumberFromExtension(ext);
        if (ExistsCaseInsensitive(defaults + ext.toUpper())) {
            name = FindPathCaseInsensitive(defaults + ext.toUpper());
            return std::nullopt;
        }
        if (number == 0) {
            world::tItemBank builtIn(0);
            builtIn.picture = world::BuiltInStandardPicture();
            return builtIn;
        }
        return std::nullopt;
    };
    // A saved file whose extension gives no bank number changes no table.
    paint.hooks.bankSaved = [this, defaults](const QString& file, const world::tItemBank& saved) {
        const QString ext = QLatin1Char('.') + QFileInfo(file).suffix();
        const std::optional<int> number = formats::BankNumberFromExtension(ext);
        if (!number)
            return;
        const auto same = [](const QString& a, const QString& b) {
            return !a.isEmpty() && !b.isEmpty()
                   && QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
        };
        // Each bank set takes the picture when the saved file is the very file it reads.
        const std::array<std::pair<world::tBankTable*, QString>, 2> sets = {
            {{&mScene.Banks(), mScene.BankSetPrefix()}, {&mBanks, mLoader.DocumentPrefix()}}};
        bool changed = false;
        // For each bank set, the file it reads is found: the prefixed file, else the default. Only
        // the set whose file is the saved one takes the new picture; both sets can take it when
        // both read the default file.
        for (const auto& [table, setPrefix] : sets) {
            QString reads = setPrefix.isEmpty() ? QString() : FindPathCaseInsensitive(setPrefix + ext.toUpper());
            if (reads.isEmpty())
                reads = FindPathCaseInsensitive(defaults + ext.toUpper());
            if (!same(reads, file))
                continue;
            world::tItemBank content = saved;
            // A bank that was already loaded keeps its attribute and its project flag, and only
            // the picture and contents come from the save.
            if (const world::tItemBank* old = table->Slot(*number); old && old->IsLoaded()) {
                content.attribute = old->attribute;
                content.fromProject = old->fromProject;
            }
            table->Replace(*number, std::move(content));
            changed = true;
        }
        // The scene and the program grid are repainted only when some table changed, so they show
        // the new picture.
        if (changed) {
            mScene.Redraw();
            mProgramming->Grid()->viewport()->update();
        }
    };
    QString name = fileName;
    paint.Execute(tPaintDlg::tMode::BankFile, name);
    mPainterStates[programBanks ? 1 : 0] = paint.state;
    mPainterThumbnail = paint.thumbnail;
    mAnimatorAt = paint.animatorPosition;
    // The plan for this opening is cleared, so the next opening starts without it unless one is
    // given again.
    paint.initAnimation.reset();
    // An animation the painter handed back is put into the program, replacing the one being edited
    // when there was one.
    if (paint.usedAnimation) {
        const painter::tAnimationPlan used = *paint.usedAnimation;
        paint.usedAnimation.reset();
        PutAnimation(used, name, animation);
    }
}

void tMainWindow::OpenAnimatorFor(int index)
{
    if (!mProgramming->Grid()->Edit())
        return;
    const language::tProgram& program = mProgramming->Grid()->Edit()->Program();
    const std::span<const world::tElementCode> all = program.Elements();
    // An index outside the program opens nothing.
    if (index < 0 || index >= int(all.size()))
        return;
    const std::optional<painter::tReadAnimation> read = painter::ReadAnimationStatement(all.subspan(size_t(index)));
    // An element that starts no readable animation statement opens the painter on the program
    // banks with no item chosen.
    if (!read) {
        OpenPainter(0, true);
        return;
    }
    // The leading element and the item's number stay; the rest is written again.
    int pictures = index + 1;
    // The digits after the leading element are the item's number and stay in place. With the
    // statement at 10, digits at 11 and 12 and a length of 6, pictures is 13 and 10 + 6 − 13 = 3
    // elements are written again.
    while (pictures < int(all.size()) && language::CodeBits(all[size_t(pictures)]) >= language::ElDigit0
           && language::CodeBits(all[size_t(pictures)]) <= language::ElDigit9)
        ++pictures;
    tPainterAnimation animation{read->plan, pictures, index + read->length - pictures};
    // The painter opens at the statement's bank, on the first picture of the plan.
    OpenPainter(world::ItemCode(read->bank, read->plan.firstPicture), true, animation);
}

bool tMainWindow::PutAnimation(const painter::tAnimationPlan& plan, const QString& bankFile,
                               const std::optional<tPainterAnimation>& replacing)
{
    // The bank comes from the painter's file name, or 0 when that gives none.
    const int bank = painter::BankOfPainterFile(bankFile).value_or(0);
    tProgramGrid* grid = mProgramming->Grid();
    // When replacing, the old elements are overwritten in place; otherwise the animation goes in
    // at the cursor. The two cases build the elements with different last arguments.
    const bool ok = replacing
                        ? grid->PutElements(replacing->replaceAt, replacing->replaceCount, painter::AnimationElements(plan, bank, false))
                        : grid->PutElements(grid->Cursor(), 0, painter::AnimationElements(plan, bank, true));
    if (!ok)
        Inform(Text(TextTransferProgramFull));
    return ok;
}

void tMainWindow::Inform(const QString& text)
{
    // When a question function is set it also receives every message, and its answer is ignored.
    if (mQuestion) {
        mQuestion(text, QString());
        return;
    }
    QMessageBox::warning(this, Text(TextAppTitle), text);
}

bool tMainWindow::TransferScene()
{
    const formats::tSceneName& scene = mScene.Name();
    // Folder and base are compared ignoring case; a scene of another project asks before the
    // transfer, and "no" cancels it.
    const bool same = QDir::cleanPath(scene.folder).toUpper() == QDir::cleanPath(mDocument.Folder()).toUpper()
                      && scene.base.toUpper() == mDocument.Base().toUpper();
    if (!same && Ask(Text(TextTransferSceneQuestion), QString(), tButtons::YesNo, Text(TextTransferSceneTitle)) != tAnswer::Yes)
        return false;
    // The literal is the scene number after a leading "0": scene 7 gives the text "07". It goes in
    // at the cursor together with the scene command.
    const QByteArray literal = "0" + QByteArray::number(scene.number);
    tProgramGrid* grid = mProgramming->Grid();
    const bool ok = grid->PutElements(grid->Cursor(), 0, {language::CmdBuildScene, language::FirstLiteral}, {QByteArray(), literal});
    if (!ok)
        Inform(Text(TextTransferProgramFull));
    return ok;
}

void tMainWindow::ChooseSceneForProgram(int start, int end)
{
    // The range is stored with its end at least its start, so that SceneLinkAccept replaces end −
    // start ≥ 0 elements.
    mSceneLink = std::make_pair(start, std::max(start, end));
    mBuilding->SetProgramLink(true);
    // When the switch fails, the link is undone so the building page does not stay in linked mode.
    if (!SetPage(BuildingPage)) {
        mSceneLink.reset();
        mBuilding->SetProgramLink(false);
    }
}

void tMainWindow::SceneLinkBack()
{
    // Back leaves the program as it was and returns to the programming page.
    mSceneLink.reset();
    mBuilding->SetProgramLink(false);
    SetPage(ProgrammingPage);
}

bool tMainWindow::SceneLinkAccept()
{
    // Accepting with no link only returns to the programming page.
    if (!mSceneLink) {
        SceneLinkBack();
        return false;
    }
    const auto [start, end] = *mSceneLink;
    // The scene number is read before the page switch, so the literal is the scene that was
    // accepted.
    const QByteArray literal = "0" + QByteArray::number(mScene.Name().number);
    mSceneLink.reset();
    mBuilding->SetProgramLink(false);
    if (!SetPage(ProgrammingPage)) {
        // A cancelled save question keeps the user on the scene, still linked.
        mSceneLink = std::make_pair(start, end);
        mBuilding->SetProgramLink(true);
        return false;
    }
    // The stored range is replaced by the one literal: for start 12 and end 15, three elements
    // give way to it.
    const bool ok = mProgramming->Grid()->PutElements(start, end - start, {language::FirstLiteral}, {literal});
    if (!ok)
        Inform(Text(TextTransferProgramFull));
    return ok;
}

tMainWindow::tAnswer tMainWindow::Ask(const QString& first, const QString& second, tButtons buttons,
                                      const QString& title)
{
    // A question function, when set, answers every question in place of a message box.
    if (mQuestion)
        return mQuestion(first, second);
    const QString text = second.isEmpty() ? first : first + QLatin1Char('\n') + second;
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? Text(TextConfirmation) : title, text,
                    QMessageBox::NoButton, this);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    // OkCancel shows OK and Cancel; YesNo shows Yes and No; any other value shows Yes, No and
    // Cancel.
    if (buttons == tButtons::OkCancel) {
        yes = box.addButton(QMessageBox::Ok);
    } else {
        yes = box.addButton(Text(TextYes), QMessageBox::YesRole);
        no = box.addButton(Text(TextNo), QMessageBox::NoRole);
        yes->setToolTip(Text(TextYesHint).section(QLatin1Char('|'), 1));
        no->setToolTip(Text(TextNoHint).section(QLatin1Char('|'), 1));
    }
    if (buttons != tButtons::YesNo) {
        cancel = box.addButton(Text(TextCancel), QMessageBox::RejectRole);
        cancel->setToolTip(Text(TextCancelHint).section(QLatin1Char('|'), 1));
    }
    box.setDefaultButton(yes);
    // Esc means Cancel when there is one, and No otherwise.
    box.setEscapeButton(cancel ? cancel : no);
    // The instance is held while the box waits, and released when it ends.
    if (mInstance)
        mInstance->Hold();
    box.exec();
    if (mInstance)
        mInstance->Release();
    if (box.clickedButton() == yes)
        return tAnswer::Yes;
    // Only a click on No gives No; when there is no No button, the null test keeps a missing click
    // from counting as No. Anything else is Cancel.
    return box.clickedButton() == no && no ? tAnswer::No : tAnswer::Cancel;
}

bool tMainWindow::AskSaveScene()
{
    // Changes the user chose not to save are not asked about again until the scene changes.
    if (!mScene.Modified() || (mSceneDeclined && *mSceneDeclined == mScene.Edits()))
        return true;
    // On the programming page, the building page is shown behind the question so the user sees the
    // scene it is about; the page is put back afterwards.
    if (mPage == ProgrammingPage)
        mPages->setCurrentIndex(BuildingPage);
    const tAnswer answer = Ask(Text(TextSceneChanged), Text(TextSaveChanges));
    if (mPage == ProgrammingPage)
        mPages->setCurrentIndex(ProgrammingPage);
    if (answer == tAnswer::Cancel)
        return false;
    if (answer == tAnswer::No) {
        // Declining remembers the scene's current edit count; the question returns only after a
        // further edit.
        mSceneDeclined = mScene.Edits();
        return true;
    }
    // Yes returns whether the save succeeded, so a failed save stops the caller as Cancel does.
    return SaveScene();
}

bool tMainWindow::AskSaveProgram()
{
    if (!mDocument.Modified())
        return true;
    const tAnswer answer = Ask(Text(TextProgramChanged), Text(TextSaveChanges));
    if (answer == tAnswer::Cancel)
        return false;
    // No goes on without saving; Yes goes on only if the save succeeds.
    return answer == tAnswer::No || SaveProgram();
}

QString tMainWindow::ProgramPath() const
{
    return mDocument.FilePath();
}

void tMainWindow::ShowStatus(const QString& text)
{
    statusBar()->showMessage(text, 3000);
}

bool tMainWindow::OpenFile(const QString& path)
{
    // A scene file switches to the building page even when opening fails; a program switches to
    // the programming page only on success.
    if (IsSceneFile(path)) {
        const bool opened = OpenSceneFile(path);
        SetPage(BuildingPage);
        return opened;
    }
    const bool opened = OpenProgramFile(path);
    if (opened)
        SetPage(ProgrammingPage);
    return opened;
}

bool tMainWindow::OpenProgramFile(const QString& path)
{
    // The scene is asked about first, then the program; Cancel on either leaves everything as it
    // was.
    if (!AskSaveScene() || !AskSaveProgram())
        return false;
    QString error;
    if (!mDocument.Open(path, &error)) {
        QMessageBox::warning(this, Text(TextAppTitle), Text(TextCannotOpenWhy).arg(error));
        return false;
    }
    const QString folder = mDocument.Folder(), base = mDocument.Base();
    ShowStatus(Text(TextLoadingProgram) + base + QStringLiteral("..."));
    // The loader takes the new program's prefix and the user banks are discarded, before the scene
    // or the grid reads any bank.
    mLoader.SetDocumentPrefix(mDocument.Prefix());
    mBanks.DiscardUserBanks();
    mScene.SetProgramName(folder, base);
    // The program's own scene 0 becomes the scene.
    formats::tSceneName name;
    name.folder = folder;
    name.base = base;
    name.number = 0;
    mScene.SetName(name);
    // A load error for scene 0 is ignored, so a program without that scene still opens.
    mScene.LoadNumber(0, &error);
    // The debug view belongs to the previous program and is reset.
    mDebugView = {};
    mProgramming->Show(mDocument.Program());
    mBuilding->SetProgramName(folder, base);
    AddToHistory(ProgramPath());
    UpdateTitle();
    return true;
}

bool tMainWindow::OpenSceneFile(const QString& path)
{
    // Only the scene is asked about; opening a scene never touches the program.
    if (!AskSaveScene())
        return false;
    const formats::tSceneName name = formats::SplitSceneFileName(QFileInfo(path).absoluteFilePath());
    ShowStatus(Text(TextLoadingScene) + name.base + QStringLiteral("..."));
    const QString found = FindPathCaseInsensitive(path);
    // A name that matches no file makes a new, empty scene with that name and number 0, and counts
    // as opened.
    if (found.isEmpty()) {
        // A new scene of that name.
        mScene.New();
        formats::tSceneName fresh = name;
        fresh.number = 0;
        mScene.SetName(fresh);
        return true;
    }
    QString error;
    if (!mScene.Load(found, &error)) {
        QMessageBox::warning(this, Text(TextAppTitle), Text(TextCannotOpenWhy).arg(error));
        return false;
    }
    return true;
}

bool tMainWindow::SaveScene()
{
    // The conjuring page is finished first, so its last changes are in the scene before it is
    // written.
    if (mPage == ConjuringPage)
        mConjuring->Finish();
    if (mScene.IsNew()) {
        // An unnamed scene goes through the save dialog; it counts as saved only when the scene is
        // no longer modified afterwards, so a cancelled dialog returns false.
        ChooseAndSaveSceneAs();
        return !mScene.Modified();
    }
    return SaveSceneAs(mScene.FilePath());
}

bool tMainWindow::SaveSceneAs(const QString& path)
{
    QString error;
    if (!mScene.SaveAs(path, &error)) {
        QMessageBox::warning(this, Text(TextAppTitle), error);
        return false;
    }
    return true;
}

bool tMainWindow::SaveProgram()
{
    // An unnamed program goes through the save dialog, and the result is judged the same way as
    // for a scene.
    if (mDocument.IsNew()) {
        ChooseAndSaveProgramAs();
        return !mDocument.Modified();
    }
    return SaveProgramAs(ProgramPath());
}

bool tMainWindow::SaveProgramAs(const QString& path)
{
    // A packed target asks OK/Cancel first when the program has changes; only OK goes on.
    const bool packed = shell::tProgramDocument::IsPacked(path);
    if (packed && mDocument.Modified() &&
        Ask(Text(TextProgramChanged), Text(TextSaveChanges), tButtons::OkCancel) != tAnswer::Yes)
        return false;
    // For an unpacked save the program file the path maps to is checked for write protection, and
    // a status message is shown.
    const QString target = shell::tProgramDocument::ProgramFileFor(path);
    if (!packed && !MayOverwrite(target))
        return false;
    if (!packed)
        ShowStatus(Text(TextSavingProgram) + QFileInfo(target).completeBaseName() + QStringLiteral("..."));
    QString error;
    // A failed write shows the error and keeps the old names, prefixes and history.
    if (!mDocument.SaveAs(path, &error)) {
        QMessageBox::critical(this, Text(TextWriteErrorTitle), Text(TextWriteError) + QLatin1Char('\n') + error);
        return false;
    }
    // After a save the loader, the building page and the scene follow the new name and prefix.
    mLoader.SetDocumentPrefix(mDocument.Prefix());
    mBuilding->SetProgramName(mDocument.Folder(), mDocument.Base());
    mScene.SetProgramName(mDocument.Folder(), mDocument.Base());
    AddToHistory(ProgramPath());
    UpdateTitle();
    return true;
}

bool tMainWindow::MayOverwrite(const QString& path)
{
    const QFileInfo existing(FindPathCaseInsensitive(path));
    // The owner's write permission is the file's read-only mark, whoever runs Kortie.
    if (!existing.isFile() || (existing.permissions() & QFileDevice::WriteOwner))
        return true;
    if (Ask(Text(TextWriteProtected), QString(), tButtons::YesNo, Text(TextWriteProtectedTitle)) != tAnswer::Yes)
        return false;
    // Yes adds write permission for the owner and the user and goes on.
    QFile::setPermissions(existing.filePath(), existing.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return true;
}

bool tMainWindow::GoToScene(int number)
{
    // The number is wrapped into 0..99: −1 becomes 99 and 105 becomes 5.
    number = ((number % 100) + 100) % 100;
    if (number == mScene.Name().number)
        return true;
    if (!AskSaveScene())
        return false;
    // An unnamed scene first takes the program's folder and base, or "prog" when the program is
    // new, and keeps its number, so LoadNumber has a name to load from.
    if (mScene.IsNew()) {
        formats::tSceneName name;
        name.folder = mDocument.Folder();
        name.base = mDocument.IsNew() ? QStringLiteral("prog") : mDocument.Base();
        name.number = mScene.Name().number;
        mScene.SetName(name);
    }
    ShowStatus(Text(TextLoadingScene) + mScene.Name().base + QStringLiteral("..."));
    QString error;
    // A load failure is shown, and false tells the caller the scene did not change.
    if (!mScene.LoadNumber(number, &error)) {
        QMessageBox::warning(this, Text(TextAppTitle), Text(TextCannotOpenWhy).arg(error));
        return false;
    }
    return true;
}

void tMainWindow::ChooseAndOpenScene()
{
    // The dialog starts in the scene's folder, or in the program's folder when the scene is new.
    const QString folder = mScene.IsNew() ? mDocument.Folder() : mScene.Name().folder;
    const QString path = QFileDialog::getOpenFileName(this, Text(TextSceneOpenTitle), folder,
                                                      DialogFilter(Text(TextSceneOpenFilter)), nullptr, DialogOptions);
    if (!path.isEmpty())
        OpenSceneFile(path);
}

void tMainWindow::ChooseAndSaveSceneAs()
{
    // A new scene proposes "prog.S" with its number padded to two digits in the program folder:
    // scene 3 gives prog.S03.
    const QString proposal = mScene.IsNew()
                                 ? QDir(mDocument.Folder()).filePath(QStringLiteral("prog.S%1").arg(mScene.Name().number, 2, 10, QLatin1Char('0')))
                                 : mScene.FilePath();
    const QString path = QFileDialog::getSaveFileName(this, Text(TextSceneSaveTitle), proposal,
                                                      DialogFilter(Text(TextSceneSaveFilter)), nullptr, DialogOptions);
    // A chosen name that is not a scene file name is turned into one from its folder, its base and
    // the current scene number.
    if (!path.isEmpty())
        SaveSceneAs(IsSceneFile(path) ? path : formats::SceneFileName(QFileInfo(path).absolutePath() + QLatin1Char('/'),
                                                                       QFileInfo(path).completeBaseName(), mScene.Name().number));
}

void tMainWindow::ChooseAndOpenProgram()
{
    // The proposal uses the program's base, else the scene's base, else an empty base, followed by
    // ".bpr".
    const QString proposal = QDir(mDocument.Folder()).filePath(
        (mDocument.IsNew() ? (mScene.IsNew() ? QString() : mScene.Name().base) : mDocument.Base()) +
        QStringLiteral(".bpr"));
    const QString path = QFileDialog::getOpenFileName(this, Text(TextProgramOpenTitle), proposal,
                                                      DialogFilter(Text(TextProgramOpenFilter)), nullptr, DialogOptions);
    if (!path.isEmpty() && OpenProgramFile(path))
        SetPage(ProgrammingPage);
}

void tMainWindow::ChooseAndSaveProgramAs()
{
    const QString proposal =
        QDir(mDocument.Folder()).filePath((mDocument.IsNew() ? QStringLiteral("prog") : mDocument.Base()) + QStringLiteral(".bpr"));
    const QString filters = DialogFilter(Text(TextProgramSaveFilter));
    QString chosenFilter;
    QString path = QFileDialog::getSaveFileName(this, Text(TextProgramSaveTitle), proposal, filters, &chosenFilter,
                                                DialogOptions);
    if (path.isEmpty())
        return;
    // The packed filter makes a name without an extension a packed project.
    if (QFileInfo(path).suffix().isEmpty() && chosenFilter == filters.section(QStringLiteral(";;"), 1, 1))
        path += QStringLiteral(".bzip");
    SaveProgramAs(path);
}

void tMainWindow::EditTable(bool areas, int elementIndex)
{
    tProgramGrid* grid = mProgramming->Grid();
    std::optional<runtime::tTableReference> edited;
    // When an element index is given, the table reference starting there is read so the window can
    // show and replace it.
    if (elementIndex >= 0 && grid->Edit())
        edited = runtime::ReadTableReference(grid->Edit()->Program().Elements(), elementIndex);
    tTableWindow window(mDocument.Program().FileTable(), mDocument.Folder(), this);
    // Opening for areas selects the first areas entry.
    if (areas)
        window.SelectEntry(runtime::tTableCategory::Areas, 1);
    if (edited)
        window.EditReference(*edited);
    // An element followed by a number that is no entry's (WAVE -1 stops the channel) keeps
    // it: what is chosen goes in at the cursor instead.
    if (edited && edited->entry == 0) {
        const world::tElementCode next = language::CodeBits(grid->Edit()->Program().ElementAt(elementIndex + 1));
        if ((next >= language::ElDigit0 && next <= language::ElDigit9) || next == language::OpMinus
            || next == language::ElDecimalPoint)
            edited.reset();
    }
    if (window.exec() != QDialog::Accepted)
        return;
    // An accepted window marks the program modified even when nothing is chosen, since the table
    // may have changed.
    mDocument.SetModified(true);
    UpdateTitle();
    const std::optional<runtime::tTableReference> chosen = window.ChosenReference();
    if (!chosen || !grid->Edit())
        return;
    std::vector<world::tElementCode> codes = runtime::TableReferenceElements(chosen->category, chosen->entry, chosen->transparent);
    // A reference grabbed in the window goes into the grid's hand and not into the program.
    if (window.ChosenByGrab()) {
        grid->TakeElements(std::move(codes));
        return;
    }
    // The element being edited is changed; otherwise the reference goes in at the cursor.
    const bool ok = edited ? grid->PutElements(elementIndex, edited->length, std::move(codes))
                           : grid->PutElements(grid->Cursor(), 0, std::move(codes));
    if (!ok)
        Inform(Text(TextTransferProgramFull));
}

tPrintDialog* tMainWindow::PrintDialog()
{
    if (!mPrint)
        mPrint = new tPrintDialog(this);
    return mPrint;
}

int tMainWindow::OpenPrint(bool block)
{
    tProgramGrid* grid = mProgramming->Grid();
    const editor::tProgramEdit* edit = grid->Edit();
    // Printing is refused while a program runs or when nothing is being edited; 0 is returned.
    if (!edit || ProgramRunning())
        return 0;
    const language::tProgram& program = edit->Program();
    // The range is inclusive: the whole program is 0..Count−1, and a block {4, 9} prints 4..8. An
    // empty program or block gives an empty range.
    shell::tPrintRange range = {0, program.Count() - 1};
    if (block) {
        const editor::tBlock b = edit->Block();
        if (b.IsEmpty())
            return 0;
        range = {b.start, b.end - 1};
    }
    if (range.IsEmpty()) {
        Inform(Text(TextPrintEmpty));
        return 0;
    }
    shell::tPrintSource source;
    source.program = &program;
    // The print takes the grid's banks and look, so the pages match what is on screen.
    source.banks = grid->ElementPainter().Banks();
    source.look = grid->ElementPainter().Look();
    source.wholeCommands = mOptions.wholeCommands;
    source.showErrors = mOptions.showErrors;
    return PrintDialog()->Open(source, range, mDocument.Prefix());
}

void tMainWindow::ShowStatistics()
{
    const editor::tProgramEdit* edit = mProgramming->Grid()->Edit();
    if (!edit)
        return;
    tStatisticsWindow window(editor::ProgramStatistics(edit->Program()), this);
    window.exec();
}

void tMainWindow::EditOptions()
{
    // Options are changed only on OK; the grid, the history menu and the stored settings then
    // follow.
    tOptionsDialog dialog(mOptions, mHistoryCount, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    mOptions = dialog.Options();
    mProgramming->SetOptions(mOptions);
    mHistoryCount = dialog.HistoryCount();
    RebuildHistoryMenu();
    if (mSaveSettings)
        mSaveSettings();
}

void tMainWindow::ShowHelp(const QString& topic)
{
    tHelpWindow::ShowTopic(this, topic);
}

void tMainWindow::UpdateEditActions()
{
    // Before BuildProgrammingPage has made the actions there is nothing to update.
    if (!mEditActions.undo)
        return;
    tProgramGrid* grid = mProgramming->Grid();
    const editor::tProgramEdit* edit = grid->Edit();
    const int count = edit ? edit->Program().Count() : 0;
    const bool block = edit && !edit->Block().IsEmpty();
    // Without a block, cut, copy and delete take the element after the cursor.
    const bool something = block || grid->Cursor() < count;
    if (mPrintBlockAction)
        mPrintBlockAction->setEnabled(block);
    mEditActions.undo->setEnabled(grid->CanUndo());
    mEditActions.cut->setEnabled(something);
    mEditActions.copy->setEnabled(something);
    mEditActions.remove->setEnabled(something);
    // Without an edit count is 0, so edit is set whenever its block is read here. Select-all is
    // off when the block already covers the whole program.
    mEditActions.selectAll->setEnabled(count > 0 && !(edit->Block() == editor::tBlock{0, count}));
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    // Paste needs an edit and a block on the clipboard.
    mEditActions.paste->setEnabled(edit && mime && editor::HoldsBlock(*mime));
}

tItemPicker* tMainWindow::Picker(bool special)
{
    // The special picker has its own model, made on first use; the item picker shares the building
    // page's model, so item choices are remembered across pages.
    tItemPicker*& picker = special ? mSpecialPicker : mPicker;
    if (!picker) {
        if (special) {
            mSpecialModel = std::make_unique<shell::tItemPickerModel>(mBanks, shell::tPickerKind::Special);
            picker = new tItemPicker(*mSpecialModel, this);
            // A right click on a constant, drawer or basket opens its properties over the picker.
            connect(picker->Grid(), &tItemGrid::PropertiesRequested, this, [this, picker](world::tElementCode code) {
                // Only symbol banks have properties, and only while a program is being edited.
                if (!language::IsSymbolBank(world::BankOf(code)) || !mProgramming->Grid()->Edit())
                    return;
                QDialog* dialog = OpenSymbolProperties(-1, code, false, picker);
                // The picker repaints when the dialog closes, so a name that was changed shows on
                // its icon.
                connect(dialog, &QDialog::finished, picker->Grid(), qOverload<>(&QWidget::update));
            });
            // Constants and variables carry the names the program gave them.
            picker->SetSymbolNames([this](world::tElementCode code) { return mDocument.Program().Symbols().SymbolName(code); });
        } else {
            picker = new tItemPicker(mBuilding->PickerModel(), this);
        }
    }
    return picker;
}

void tMainWindow::PickIntoProgram(bool special, world::tElementCode at)
{
    const world::tElementCode code = Picker(special)->Pick(at);
    // An element is taken only while the programming page is shown; any other outcome cancels the
    // insert the grid was waiting on.
    if (code > 0 && mPage == ProgrammingPage)
        mProgramming->Grid()->TakeNewElement(code);
    else
        mProgramming->Grid()->CancelInsert();
}

QDialog* tMainWindow::DefineMacro(world::tElementCode command)
{
    // The dialog starts from the command's stored macro, when one exists. It is not modal and
    // deletes itself on close; only OK stores the line and the option.
    auto* dialog = new tMacroDialog(command, mMacros.Find(command), &mBanks, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        mMacros.Store(dialog->Command(), dialog->Elements(), dialog->Options());
    });
    dialog->open();
    return dialog;
}

tHelpersWindow* tMainWindow::HelpersWindow()
{
    if (!mHelpers) {
        mHelpers = new tHelpersWindow(mProgramming->Grid(), this);
        // The window takes back the place saved from an earlier run.
        if (mHelpersAt)
            mHelpers->setGeometry(*mHelpersAt);
        connect(mHelpers, &tHelpersWindow::HelpRequested, this, [this](const QString& topic) { ShowHelp(topic); });
        connect(mHelpers, &tHelpersWindow::MacroRequested, this, [this](world::tElementCode code) { DefineMacro(code); });
        // "Nowy pomocnik" plays the macro defined for helper definitions.
        mHelpers->onNewElement = [this](int index, world::tElementCode code) {
            if (mMacros.Find(code) && mProgramming->Grid()->Edit())
                ContinueMacro(mMacros.Start(*mProgramming->Grid()->Edit(), code, index));
        };
    }
    return mHelpers;
}

tHelpersWindow* tMainWindow::OpenHelpersWindow(int insertPosition)
{
    // Without a program being edited the window does not open, and null is returned.
    if (!mProgramming->Grid()->Edit())
        return nullptr;
    HelpersWindow()->Open(insertPosition);
    return mHelpers;
}

QDialog* tMainWindow::OpenSymbolProperties(int index, world::tElementCode slot, bool isNew, QWidget* owner)
{
    tProgramGrid* grid = mProgramming->Grid();
    if (!grid->Edit())
        return nullptr;
    // The dialog is told whether a picker is on screen.
    const bool pickerShown = (mSpecialPicker && mSpecialPicker->isVisible()) || (mPicker && mPicker->isVisible());
    auto* dialog = new tSymbolDialog(grid, index, slot, isNew, pickerShown, owner ? owner : this);
    // Closing the dialog updates the edit actions, since a symbol may have changed the program.
    connect(dialog, &tSymbolDialog::Closed, this, [this] { UpdateEditActions(); });
    dialog->open();
    return dialog;
}

void tMainWindow::ContinueMacro(const editor::tMacroRequest& request)
{
    tProgramGrid* grid = mProgramming->Grid();
    if (!grid->Edit())
        return;
    // The grid is told the program changed outside it before each step.
    grid->ChangedElsewhere();
    switch (request.kind) {
    case editor::tMacroRequest::Finished:
        if (!request.block.IsEmpty())
            grid->ShowBlock(request.block.start, request.block.end);
        break;
    case editor::tMacroRequest::EditText:
        // When the grid cannot edit the macro's text, the step counts as a declined text and the
        // macro goes on.
        if (!grid->EditMacroText(request.index))
            ContinueMacro(mMacros.TextDone(*grid->Edit(), false));
        break;
    case editor::tMacroRequest::Pick: {
        // The picker is window-modal and answers through its signal: the play waits
        // without an event loop of its own.
        tItemPicker* picker = Picker(request.pick != editor::MacroAskItem);
        // A request for a key opens at a fixed code in the key bank; the other requests open where
        // the picker was left.
        picker->Prepare(request.pick == editor::MacroAskKey ? world::tElementCode(201001) : world::ClearedCode);
        picker->adjustSize();
        picker->move(geometry().center() - picker->rect().center());
        connect(picker, &QDialog::finished, this, [this, picker](int result) {
            // Every connection from the picker to this window is cut first, so this handler runs
            // only once and a later opening of the same picker starts clean.
            picker->disconnect(this);
            const world::tElementCode code = result == QDialog::Accepted ? picker->Result() : world::ClearedCode;
            // If the macro stopped or the edit went away while the picker was open, its answer is
            // dropped.
            if (!mMacros.Playing() || !mProgramming->Grid()->Edit())
                return;
            // A symbol not yet defined, or the new-symbol element, is defined first.
            if (code > 0 && tSymbolDialog::Undefined(mProgramming->Grid()->Edit()->Program(), code)) {
                auto* dialog = static_cast<tSymbolDialog*>(OpenSymbolProperties(-1, code, true));
                if (!dialog)
                    return;
                // The macro goes on with the newly defined symbol, or with nothing when the dialog
                // was cancelled.
                connect(dialog, &tSymbolDialog::Closed, this, [this](bool accepted, world::tElementCode defined) {
                    if (mMacros.Playing() && mProgramming->Grid()->Edit())
                        ContinueMacro(mMacros.Picked(*mProgramming->Grid()->Edit(),
                                                     accepted ? std::optional<world::tElementCode>(defined) : std::nullopt));
                });
                return;
            }
            // A cancelled picker, or a code of 0 or below, passes no element on.
            ContinueMacro(mMacros.Picked(*mProgramming->Grid()->Edit(),
                                             code > 0 ? std::optional<world::tElementCode>(code) : std::nullopt));
        });
        picker->open();
        break;
    }
    }
}

void tMainWindow::HideFindWhileShown(QWidget* popup)
{
    // The find dialog steps aside for the commands' pop-up and comes back when it closes.
    if (!popup || !mFind || !mFind->isVisible())
        return;
    mFind->hide();
    connect(popup, &QObject::destroyed, this, [this] {
        if (mFind)
            mFind->Open();
    });
}

tFindDialog* tMainWindow::FindDialog()
{
    if (!mFind) {
        // The find dialog is made on first use and shows at the place restored from settings.
        mFind = new tFindDialog(mProgramming->Grid(), &mBanks, this);
        mFind->SetShownAt(mFindAt);
    }
    return mFind;
}

tSearchStrip* tMainWindow::SearchStrip()
{
    if (!mStrip)
        mStrip = new tSearchStrip(mProgramming->Grid(), mProgramming->Panel(), &mBanks, this);
    return mStrip;
}

bool tMainWindow::DropOnProgrammingTools(QPoint global, world::tElementCode code)
{
    // The tools are tried in order: the find dialog, the helper properties window, then the
    // tool-bar buttons. The first to take the drop ends the search.
    if (mFind && mFind->DropAt(global, code))
        return true;
    if (mHelpers && mHelpers->Properties()->DropAt(global, code, mProgramming->Grid()->OutsideDropFrom()))
        return true;
    QToolBar* bar = mToolBars[ProgrammingPage];
    const auto over = [bar, global](QAction* action) {
        QWidget* button = action && bar ? bar->widgetForAction(action) : nullptr;
        return button && button->isVisible() && button->rect().contains(button->mapFromGlobal(global));
    };
    // Dropping an element on the help button opens that element's help topic.
    if (over(mProgramHelpAction)) {
        ShowHelp(language::HelpTopic(code, mDocument.Program().Texts()));
        return true;
    }
    const int bank = world::BankOf(language::CodeBits(code));
    // Only elements of user banks or of banks 201–210 can open a picker, and it opens on the
    // element that was dropped.
    const bool pickable = bank <= world::LastUserBank || (bank > 200 && bank <= 210);
    if (pickable && (over(mItemsAction) || over(mKeysAction))) {
        // The picker opens once the click that put the element down is over.
        const world::tElementCode at = language::CodeBits(code);
        QTimer::singleShot(0, this, [this, bank, at] { PickIntoProgram(bank > world::LastUserBank, at); });
        return true;
    }
    // False tells the grid that nothing outside it took the drop.
    return false;
}

void tMainWindow::StartProgram(int selectionStart, int selectionEnd)
{
    // Only one run at a time; a second start does nothing.
    if (ProgramRunning())
        return;
    // The options may ask for the program to be saved first (after a question).
    if (mOptions.saveProgramAtRun && mDocument.Modified() && !mRunAtStart) {
        if (mOptions.promptBeforeSaving) {
            const tAnswer answer = Ask(Text(TextProgramChanged), Text(TextSaveChanges));
            if (answer == tAnswer::Cancel)
                return;
            if (answer == tAnswer::Yes && !SaveProgram())
                return;
        } else if (!SaveProgram()) {
            return;
        }
    }
    runtime::tRunOptions options;
    options.soundFolder = ProgramFolder();
    options.documentPrefix = mDocument.Prefix();
    options.selectionStart = selectionStart;
    options.selectionEnd = selectionEnd;
    options.programSounds = mOptions.programSounds;
    options.fontTable = mOptions.FontTable();
    options.spacesInTab = mOptions.spacesInTab;
    const QString title = mDocument.IsNew() ? Text(TextAppTitle) : mDocument.Base();
    // Without program sounds the run plays into a silent player.
    std::unique_ptr<platform::tSoundPlayer> player;
    // With program sounds off, the run gets a player that makes no sound; with them on, no player
    // is passed.
    if (!mOptions.programSounds)
        player = std::make_unique<platform::tRecordingSoundPlayer>();
    mRun = new tRunWindow(title, mDocument.Program(), mBanks, std::move(options), std::move(player), nullptr);
    // The window is not deleted when it closes; the RunFinished handler deletes it later, so that
    // the outcome can still be read.
    mRun->setAttribute(Qt::WA_DeleteOnClose, false);
    mRun->SetHoldAtEnd(mOptions.holdSceneAtEnd && !mRunAtStart);
    // A run asked for on the command line shows its message itself: this window closes with it.
    mRun->Host().SetMessagesToCaller(!mRunAtStart);
    mRun->SetDebugView(mDebugView);
    std::array<QColor, 3> debugColours;
    for (size_t i = 0; i < debugColours.size(); ++i)
        debugColours[i] = editor::StoredToColour(mOptions.debugColors[i]);
    mRun->SetDebugColours(debugColours);
    // Minimising is skipped for a run asked for at start.
    const bool minimized = mOptions.minimizeAtRun && !mRunAtStart;
    if (minimized)
        showMinimized();
    connect(mRun, &tRunWindow::RunFinished, this, [this, minimized](const runtime::tRunOutcome& outcome) {
        mLastOutcome = outcome.status;
        // The run is over from here on, even before its window is gone.
        tRunWindow* run = mRun;
        mRun = nullptr;
        if (run)
            run->deleteLater();
        if (minimized)
            showNormal();
        // Where the run failed or was stopped: the programming page with that element marked.
        const bool failed = outcome.status == runtime::tRunStatus::Error || outcome.status == runtime::tRunStatus::Stopped;
        // A failed or stopped run with a known element switches to the programming page and marks
        // that element, unless the window is closing or the run was asked for at start.
        if (failed && outcome.element >= 0 && !mRunAtStart && !mClosing && SetPage(ProgrammingPage))
            mProgramming->Grid()->ShowFailingElement(outcome.element);
        // Then the message, over the element it is about.
        if (!mRunAtStart && !mClosing && !outcome.message.isEmpty())
            ShowRunMessage(outcome);
        if (mRunAtStart) {
            // A run asked for on the command line closes the window without a question.
            mClosing = true;
            close();
        }
    });
    mRun->Start();
}

// The message box is Information when the caption is the stopped caption, and Critical otherwise.
void tMainWindow::ShowRunMessage(const runtime::tRunOutcome& outcome)
{
    // Window-modal and without an event loop of its own: this window owns the box and
    // outlives it, and Esc or closing either of them ends it.
    const bool stopped = outcome.caption == Text(TextStoppedCaption);
    auto* box = new QMessageBox(stopped ? QMessageBox::Information : QMessageBox::Critical, outcome.caption,
                                outcome.message, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("runMessage"));
    // The box deletes itself when it closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void tMainWindow::Housekeeping()
{
    // The run waits until the window is shown and no run is going. The timer then stops, so it
    // starts only once.
    if (mRunAtStart && isVisible() && !ProgramRunning() && !mClosing) {
        StartProgram();
        mHousekeeping->stop();
    }
}

void tMainWindow::AddToHistory(const QString& path)
{
    // An empty path, as for a new program, is not recorded.
    if (path.isEmpty())
        return;
    shell::AddToHistory(mHistory, path);
    RebuildHistoryMenu();
}

void tMainWindow::RebuildHistoryMenu()
{
    if (!mProgramMenu)
        return;
    // The old entries, their separator included, are taken off the program menu and deleted later,
    // so the menu never holds stale paths.
    for (QAction* action : mHistoryActions) {
        mProgramMenu->removeAction(action);
        action->deleteLater();
    }
    mHistoryActions.clear();
    // Only as many entries as the history count allows are shown; with none, not even the
    // separator is added.
    const QStringList shown = shell::VisibleHistory(mHistory, mHistoryCount);
    if (shown.isEmpty())
        return;
    mHistoryActions << mProgramMenu->addSeparator();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString path = shown[i];
        // The entries are numbered with mnemonics: "&1.", "&2." and so on, followed by the path.
        QAction* action = mProgramMenu->addAction(QStringLiteral("&%1.%2").arg(i + 1).arg(path));
        connect(action, &QAction::triggered, this, [this, path] {
            // Choosing an entry opens that program and switches to the programming page only if it
            // opened.
            if (OpenProgramFile(path))
                SetPage(ProgrammingPage);
        });
        mHistoryActions << action;
    }
}

void tMainWindow::ApplySettings(const shell::tAppSettings& settings)
{
    mOptions = settings.options;
    mPainterThumbnail = settings.thumbnail;
    mAnimatorAt = settings.animator;
    mProgramming->SetOptions(mOptions);
    mLevel = settings.level;
    mProgramming->SetLevel(mLevel);
    // The level and the panel rows are set before LevelChanged, which enables the commands button
    // from them.
    mProgramming->Panel()->SetRows(settings.commandPanelRows);
    LevelChanged();
    mConjuring->SoundAction()->setChecked(settings.options.kortieSounds);
    mFindAt = settings.find;
    mHelpersAt = settings.helpers;
    // A helpers window that already exists moves at once; otherwise the place is applied when it
    // is made.
    if (mHelpers && mHelpersAt)
        mHelpers->setGeometry(*mHelpersAt);
    if (mFind)
        mFind->SetShownAt(mFindAt);
    mHistory = settings.history;
    mHistoryCount = settings.historyCount;
    RebuildHistoryMenu();
    // The normal geometry is set before maximising, so leaving the maximised state restores it.
    if (settings.window.isValid())
        setGeometry(settings.window);
    if (settings.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // The page is set last, once menus, options and level are in place.
    SetPage(settings.page);
}

void tMainWindow::StoreSettings(shell::tAppSettings& settings) const
{
    settings.page = mPage;
    settings.level = mLevel;
    settings.commandPanelRows = mProgramming->Panel()->Rows();
    settings.maximized = isMaximized();
    // The geometry is stored only from the normal state, so maximised or minimised sizes do not
    // replace the remembered one.
    if (!isMaximized() && !isMinimized())
        settings.window = geometry();
    settings.options = mOptions;
    settings.options.kortieSounds = mConjuring->SoundAction()->isChecked();
    settings.history = mHistory;
    settings.historyCount = mHistoryCount;
    settings.scene = mScene.Name();
    settings.program = mDocument.Prefix();
    settings.programTop = mProgramming->Grid()->TopLine();
    settings.find = mFind ? mFind->ShownAt() : mFindAt;
    // The helpers window's place is stored only once it has been shown; otherwise the loaded place
    // is kept.
    settings.helpers = mHelpers && mHelpers->WasShown() ? std::optional<QRect>(mHelpers->geometry()) : mHelpersAt;
    settings.programLeft = mProgramming->Grid()->LeftColumn();
    settings.thumbnail = mPainterThumbnail;
    settings.animator = mAnimatorAt;
}

void tMainWindow::ScrollProgramTo(int topLine, int leftColumn)
{
    // The point holds the left column as x and the top line as y.
    mPendingScroll = QPoint(leftColumn, topLine);
    ApplyPendingScroll();
}

void tMainWindow::ApplyPendingScroll()
{
    // The grid scrolls only once it is shown and laid out at its size.
    if (!mPendingScroll || !mProgramming->Grid()->isVisible())
        return;
    // The scroll waits for the event loop, when the grid has its final size; it is cleared after
    // it is applied, so later shows do not scroll again.
    QTimer::singleShot(0, this, [this] {
        if (!mPendingScroll)
            return;
        mProgramming->Grid()->verticalScrollBar()->setValue(mPendingScroll->y());
        mProgramming->Grid()->horizontalScrollBar()->setValue(mPendingScroll->x());
        mPendingScroll.reset();
    });
}

void tMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A scroll asked for before the window was visible is applied once it shows.
    ApplyPendingScroll();
}

void tMainWindow::HandOver(const platform::tHandOver& request)
{
    // The window comes to the front for any hand-over, even when it opens nothing.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Only an Open request, and only when no program is running, opens a file.
    if (request.kind != platform::tHandOver::tKind::Open || ProgramRunning())
        return;
    // The program runs only when the file opened and the request asks for a run.
    if (OpenFile(request.file) && request.RunsAtStart())
        StartProgram();
}

void tMainWindow::closeEvent(QCloseEvent* event)
{
    // The window cannot close while a program runs.
    if (ProgramRunning()) {
        event->ignore();
        return;
    }
    if (!mClosing) {
        // The page is kept, so the stack can be set back to it after the questions.
        const int page = mPage;
        if (!AskSaveScene() || !AskSaveProgram()) {
            event->ignore();
            return;
        }
        // With the exit prompt, any answer other than Yes keeps the window open; a run asked for
        // at start never asks.
        if (mOptions.exitPrompt && !mRunAtStart && Ask(Text(TextReallyQuit), QString(), tButtons::YesNo, Text(TextAppTitle)) != tAnswer::Yes) {
            event->ignore();
            return;
        }
        mPages->setCurrentIndex(page);
        // mClosing makes a later close, such as the one after a run asked for at start, skip the
        // questions.
        mClosing = true;
    }
    // The conjuring page is finished each time the window closes.
    if (mPage == ConjuringPage)
        mConjuring->Finish();
    event->accept();
}

}  // namespace kortie::ui
