// Kortie's main window: one frame for the three working pages (building the scene with the
// mouse, conjuring with the wizard, programming), each with its own menus and tool bar, a
// status line that shows the long hint of whatever the mouse is over, and a title that
// names the scene or the program. The window owns the scene and the program; before either
// is replaced or the window closes, unsaved changes are asked about, and a refused or failed
// save keeps everything as it was.
#pragma once

#include "editor/macros.h"
#include "formats/bank_file.h"
#include "language/program.h"
#include "runtime/debug_view.h"
#include "runtime/run_engine.h"
#include "platform/single_instance.h"
#include "platform/sound_player.h"
#include "shell/app_settings.h"
#include "shell/item_picker_model.h"
#include "shell/program_document.h"
#include "shell/scene_document.h"
#include "ui/painter_window.h"
#include "world/bank_table.h"

#include "painter/animation_plan.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace kortie::ui {

class tBuildingPage;
class tCharTable;
class tConjuringPage;
class tFontsMenu;
class tFindDialog;
class tHelpersWindow;
class tSearchStrip;
class tItemPicker;
class tPaintDlg;
class tProgrammingPage;
class tPrintDialog;
class tRunWindow;

class tMainWindow : public QMainWindow {
    Q_OBJECT

public:
    enum tPage : int { BuildingPage = 0, ConjuringPage = 1, ProgrammingPage = 2 };
    // The answers of the save question.
    enum class tAnswer { Yes, No, Cancel };
    using tQuestion = std::function<tAnswer(const QString& first, const QString& second)>;

    explicit tMainWindow(std::unique_ptr<platform::tSoundPlayer> player = nullptr, QWidget* parent = nullptr);
    ~tMainWindow() override;

    int Page() const { return mPage; }
    // Switches pages; false when the user refused (a cancelled save question).
    bool SetPage(int page);
    // 0 novice, 1 advanced: switches to the programming page and its command panel.
    void SetLevel(int level);
    int Level() const { return mLevel; }
    void UpdateTitle();

    // Proceed (true) or not: nothing to save, saved, or the user chose not to save.
    bool AskSaveScene();
    bool AskSaveProgram();
    // "Przenieś scenę": the scene-building command and the scene's number at the program's
    // cursor (after a question when the scene is not the program's). False when nothing went in.
    bool TransferScene();
    // The programming page sends the user to choose a scene for the elements [start, end):
    // the building page shows its back and accept buttons until one of them is pressed.
    void ChooseSceneForProgram(int start, int end);
    void SceneLinkBack();
    bool SceneLinkAccept();
    bool SceneLinked() const { return mSceneLink.has_value(); }
    // A message with only an OK button (through the question hook when tests set one).
    void Inform(const QString& text);

    // Replaces the question dialog (tests answer it themselves).
    void SetQuestion(tQuestion question) { mQuestion = std::move(question); }

    // Opens a program or project file, with its scene 0; a scene file opens as the scene.
    bool OpenFile(const QString& path);
    bool OpenProgramFile(const QString& path);
    bool OpenSceneFile(const QString& path);
    bool SaveScene();
    bool SaveSceneAs(const QString& path);
    bool SaveProgram();
    bool SaveProgramAs(const QString& path);
    // Goes to scene `number` of the current scene name (asking about unsaved changes).
    bool GoToScene(int number);

    // Runs the current program in the run window, or only its elements from selectionStart
    // to selectionEnd (the editor's indices, both included); nothing while one runs.
    void StartProgram(int selectionStart = -1, int selectionEnd = -1);
    // The message that ended a run, in a box of this window.
    void ShowRunMessage(const runtime::tRunOutcome& outcome);
    bool ProgramRunning() const { return !mRun.isNull(); }
    // Runs the program as soon as the window is shown, and closes when that run ends.
    // What writes the settings file now (the window's state with the rest of the settings);
    // the options dialog's OK calls it, so a choice survives whatever happens after.
    void SetSettingsSaver(std::function<void()> save) { mSaveSettings = std::move(save); }
    void SetRunAtStart(bool on) { mRunAtStart = on; }
    bool RunAtStart() const { return mRunAtStart; }
    // How the last run ended.
    runtime::tRunStatus LastOutcome() const { return mLastOutcome; }

    // Window geometry, page, history and options from the settings file, and back.
    void ApplySettings(const shell::tAppSettings& settings);
    void StoreSettings(shell::tAppSettings& settings) const;
    // A second start's request: bring the window forward, or open its file (and run it).
    // Requests wait while a question of this window is open.
    void SetSingleInstance(platform::tSingleInstance* instance) { mInstance = instance; }
    void HandOver(const platform::tHandOver& request);
    // The program grid's first shown line and column (kept in the settings between starts).
    void ScrollProgramTo(int topLine, int leftColumn);
    const QStringList& History() const { return mHistory; }

    shell::tSceneDocument& Scene() { return mScene; }
    language::tProgram& Program() { return mDocument.Program(); }
    bool ProgramModified() const { return mDocument.Modified(); }
    QString ProgramPath() const;
    tBuildingPage* Building() { return mBuilding; }
    tConjuringPage* Conjuring() { return mConjuring; }
    tProgrammingPage* Programming() { return mProgramming; }
    // The print dialog (made on first use; it keeps its choices while the window lives).
    tPrintDialog* PrintDialog();
    // "cały program..." (false) and "wybrany blok..." (true): the print dialog for the whole
    // program or the selected block; the number of pages printed.
    int OpenPrint(bool block);
    // "S&tatystyka...": the program's numbers in a window of their own.
    void ShowStatistics();
    // The find-and-replace dialog (made on first use).
    tFindDialog* FindDialog();
    // The search strip (made on first use).
    tSearchStrip* SearchStrip();
    editor::tMacros& Macros() { return mMacros; }
    // The definition dialog of a command's macro (window-modal, answered later).
    QDialog* DefineMacro(world::tElementCode command);
    // The symbol properties dialog (window-modal, answered later) on the program's element
    // `index`, or with index -1 on the picker's slot `slot`; `isNew` for an element dropped
    // undefined. Owned by `owner` (the main window when none).
    // The helpers window "Pomocnicy" for inserting at `insertPosition` (-1: none).
    tHelpersWindow* OpenHelpersWindow(int insertPosition);
    tHelpersWindow* HelpersWindow();
    QDialog* OpenSymbolProperties(int index, world::tElementCode slot, bool isNew, QWidget* owner = nullptr);
    // Opens the item painter on an item's bank (bank 0 for no item), zoomed on the item;
    // the scene's bank set or the program's.
    // `animation`: the animator opens over the painter with a description read from the
    // program, and its "Użyj" replaces `replaceCount` elements at `replaceAt`.
    struct tPainterAnimation {
        painter::tAnimationPlan plan;
        int replaceAt = 0;
        int replaceCount = 0;
    };
    void OpenPainter(world::tElementCode code, bool programBanks, std::optional<tPainterAnimation> animation = std::nullopt);
    // "&Rysuj..." on an animated-item statement: the painter and the animator filled from it.
    void OpenAnimatorFor(int index);
    // The animator's description put into the program as the animated-item statement.
    bool PutAnimation(const painter::tAnimationPlan& plan, const QString& bankFile,
                      const std::optional<tPainterAnimation>& replacing);
    // The painter's host component (tests reach the painter window through it).
    tPaintDlg& Painter();

    // "Tablica znaków" (made on first use): a character clicked there goes into the text
    // being typed in the program grid, or to the clipboard when none is.
    tCharTable* CharTable();
    void PutCharacter(QChar character);
    tFontsMenu* FontsMenu() const { return mFontsMenu; }
    // "Sortuj stałe i zmienne": by names (0) or by tags (1), one undoable change.
    void SortSymbols(int order);
    // The tutorial: its project opened and run; when it cannot be found, the question
    // whether to look for it, and the file the user picks. `choose` picks that file (the
    // file dialog when empty). False when nothing runs.
    bool RunTutorial(std::function<QString()> choose = {});

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<platform::tSoundPlayer> mPlayer;
    // The program's bank set (the programming page and runs); the scene keeps its own.
    formats::tBankFileLoader mLoader;
    world::tBankTable mBanks;
    shell::tSceneDocument mScene;
    shell::tProgramDocument mDocument;
    int mPage = BuildingPage;
    int mLevel = 0;
    bool mRunAtStart = false;
    runtime::tRunStatus mLastOutcome = runtime::tRunStatus::Normal;
    // The run window's variable display, kept from run to run of one program.
    runtime::tDebugView mDebugView;
    bool mClosing = false;
    tQuestion mQuestion;
    std::unique_ptr<tPaintDlg> mPaint;
    std::optional<std::pair<int, int>> mSceneLink;  // the program elements a chosen scene replaces
    // The painter's drawing state for the scene's banks and for the program's.
    std::array<tPainterState, 2> mPainterStates;
    // The painter's real-size view rectangle from the settings (absent: the painter's own).
    std::optional<QRect> mPainterThumbnail;
    // The scene's edit count when the user last chose not to save its changes.
    std::optional<uint64_t> mSceneDeclined;
    platform::tSingleInstance* mInstance = nullptr;
    editor::tOptions mOptions;
    QStringList mHistory;
    std::function<void()> mSaveSettings;
    int mHistoryCount = shell::DefaultHistoryCount;
    QList<QAction*> mHistoryActions;
    QMenu* mProgramMenu = nullptr;
    tPrintDialog* mPrint = nullptr;
    QAction* mPrintBlockAction = nullptr;  // enabled while a block is selected
    QAction* mCommandsAction = nullptr;
    struct {
        QAction* undo = nullptr;
        QAction* selectAll = nullptr;
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* remove = nullptr;
    } mEditActions;                      // the programming page's Edit menu
    std::array<QAction*, 2> mTableActions{};  // the tables of files and of areas
    QAction* mItemsAction = nullptr;     // the programming page's pickers
    QAction* mKeysAction = nullptr;
    QAction* mProgramHelpAction = nullptr;
    tFontsMenu* mFontsMenu = nullptr;
    QMenu* mSortMenu = nullptr;          // advanced level only
    tCharTable* mCharTable = nullptr;
    std::unique_ptr<shell::tItemPickerModel> mSpecialModel;  // keys, constants, drawers, baskets
    tItemPicker* mSpecialPicker = nullptr;
    QPointer<QWidget> mPanelPopup;
    std::optional<QPoint> mPendingScroll;  // column, line

    QStackedWidget* mPages;
    tBuildingPage* mBuilding;
    tConjuringPage* mConjuring;
    tItemPicker* mPicker = nullptr;
    tProgrammingPage* mProgramming;
    std::array<QList<QMenu*>, 3> mMenus;
    std::array<QToolBar*, 3> mToolBars{};
    QLabel* mShortHint;
    QPointer<tRunWindow> mRun;
    tFindDialog* mFind = nullptr;
    tHelpersWindow* mHelpers = nullptr;
    std::optional<QRect> mHelpersAt;  // the helpers window's place from the settings
    std::optional<QPoint> mAnimatorAt;  // where the animator opens, kept across painters
    tSearchStrip* mStrip = nullptr;
    editor::tMacros mMacros;  // defined in this window's life, never stored
    std::optional<QPoint> mFindAt;  // where the find dialog was shown, from the settings
    QTimer* mHousekeeping;

    void BuildActions();
    // The menus and tool bars of each page, and the menus they share.
    void BuildBuildingPage();
    void BuildConjuringPage();
    void BuildProgrammingPage();
    QMenu* SceneMenu();
    QMenu* ModesMenu();
    QMenu* HelpMenu();
    // The programming page's options menu: fonts, characters, sorting, environment.
    QMenu* OptionsMenu();
    QAction* ClearAction();
    QAction* Action(int text, int hint, const QIcon& icon, const QKeySequence& key, std::function<void()> run);
    // The buttons a question offers; OK answers Yes, and Esc always answers Cancel (No
    // when there is no Cancel).
    enum class tButtons { YesNoCancel, YesNo, OkCancel };
    tAnswer Ask(const QString& first, const QString& second, tButtons buttons = tButtons::YesNoCancel,
                const QString& title = {});
    void ShowStatus(const QString& text);
    void ChooseAndOpenScene();
    void ChooseAndOpenProgram();
    void ChooseAndSaveSceneAs();
    void ChooseAndSaveProgramAs();
    // Whether the program may be written over `path`: a write-protected file is written only
    // when the user agrees, and is then made writable.
    bool MayOverwrite(const QString& path);
    // The table window; opened from the program element at `elementIndex` (or -1 from the
    // menu). What its "&Użyj" or "&Chwyć" chose goes into the program afterwards.
    void EditTable(bool areas, int elementIndex = -1);
    void ShowHelp(const QString& topic);
    // The item picker (items) or the special banks' picker, opened at the bank of `at`; the
    // element taken there goes to the program grid, which carries it to where it belongs.
    void PickIntoProgram(bool special, world::tElementCode at);
    tItemPicker* Picker(bool special);
    void HideFindWhileShown(QWidget* popup);
    // The macro's next question to the user, or its end.
    void ContinueMacro(const editor::tMacroRequest& request);
    // Enables the Edit menu's commands by what they would act on.
    void UpdateEditActions();
    // Enables what the user level offers.
    void LevelChanged();
    // What the grid puts down outside itself: on the help button the element's help, on a
    // picker button the picker at the element's bank. True when taken there.
    bool DropOnProgrammingTools(QPoint global, world::tElementCode code);
    void EditOptions();
    void Housekeeping();
    void AddToHistory(const QString& path);
    void RebuildHistoryMenu();
    void ApplyPendingScroll();
};

}  // namespace kortie::ui
