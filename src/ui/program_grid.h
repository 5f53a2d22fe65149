// The program grid: the program's elements as lines of 39 × 29 cells, scrolled by lines and
// columns, with the selected block, block marks coloured by depth, error marks and an
// insertion cursor that always lies between elements (0..count). The widget only shows and
// asks: every change of the program goes through tProgramEdit, every question of where
// things lie through tGridLayout, and the layout is rebuilt after each change, so what is
// drawn is always the program as it is. The mouse (picking up, carrying, putting down,
// selecting with a drag or a double-click) is implemented in program_grid_carry.cpp, the
// local menu's entries in grid_local_menu, the questions of new elements in choice_dialogs.
//
// Hosting it:
//   auto* grid = new ui::tProgramGrid(parent);
//   grid->SetProgram(&edit, &editingBanks);  // edit wraps the one program; banks draw items
//   grid->SetOptions(options);               // colours, error marks, auto-indent
//   connect(grid, &tProgramGrid::Modified, ...);        // the program changed; edit.Modified()
//                                                       // says whether it differs from the file
//   connect(grid, &tProgramGrid::StatusText, ...);      // "przesuń", "kopiuj", hints
//   connect(grid, &tProgramGrid::SelectionChanged, ...);// enable cut / copy / delete
//   connect(panel, &tCommandPanel::ElementClicked, grid, &tProgramGrid::InsertAtCursor);
// After the program changes elsewhere (load, new, run, find and replace) call Reload().
// SetProgram(nullptr) detaches the grid (it then shows an empty black grid). The edit and
// the bank table must outlive the grid or be detached first.
#pragma once

#include "editor/block_ops.h"
#include "editor/carry_state.h"
#include "editor/chosen_elements.h"
#include "editor/element_painter.h"
#include "editor/grid_layout.h"
#include "editor/options.h"
#include "runtime/program_check.h"
#include "world/bank_table.h"

#include <QAbstractScrollArea>
#include <QTimer>
#include <QColor>
#include <functional>
#include <optional>
#include <QHash>
#include <QImage>

class QLineEdit;
class QMenu;

namespace kortie::ui {

class tElementTextEditor;
class tHeldWindow;
enum class tLocalEntry;
struct tLocalMenuPlace;

// MIME type of one new element dragged from the command panel or a picker: the element
// code as decimal ASCII. A block dragged between windows uses the clipboard's own flavour.
inline constexpr char NewElementMimeType[] = "application/x-kortie-element";

class tProgramGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit tProgramGrid(QWidget* parent = nullptr);
    ~tProgramGrid() override;

    void SetProgram(editor::tProgramEdit* edit, world::tBankTable* banks = nullptr);
    editor::tProgramEdit* Edit() const { return mEdit; }
    void SetOptions(const editor::tOptions& options);
    // The program's commands as the grid last described them: joins, error marks, and the
    // whole command a double-click selects.
    const runtime::tProgramDescription& Description() const { return mDescription; }
    // Rebuilds the layout after a change made elsewhere and keeps cursor and view inside.
    void Reload();
    // After the program was changed elsewhere on the user's behalf (find and replace): the
    // layout is rebuilt and the change reported as the grid's own.
    void ChangedElsewhere();
    // Makes [start, end) the block and scrolls it into view, its first line first.
    void ShowBlock(int start, int end);
    // The first element of the top line shown.
    int FirstShownElement() const;
    // Before a jump (to a helper, a found place): where the view was, for F6.
    void RememberPlace();
    // F6: back to the remembered place, remembering this one instead; with nothing
    // remembered, to the first helper definition.
    void GoBack();

    // The insertion point, 0..count: new elements from the panel go in here.
    int Cursor() const { return mCursor; }
    void SetCursor(int index);
    int TopLine() const { return mTopLine; }
    int LeftColumn() const { return mLeftColumn; }
    const editor::tGridLayout& Layout() const { return mLayout; }
    // How the grid draws its elements (its banks, colours and font), for a printout.
    const editor::tElementPainter& ElementPainter() const { return mPainter; }
    // The viewport rectangle of an element's cells (may lie outside the visible part).
    QRect CellRect(int index) const;
    // True while an element or block is picked up: pressed, dragged, or held after a click
    // until the next click puts it down (the closing half of a pair too).
    bool IsCarrying() const { return mCarry.IsCarrying(); }
    // The window that shows what is carried under the mouse (nullptr before the first carry).
    QWidget* HeldWindow() const;
    // What is carried and put down outside the grid is offered here first (the page's
    // buttons: help, the pickers; a click in another window of the program, such as the
    // find dialog, while something is held), with the screen point and the carried code (the block's
    // is 200150); true when it was taken there. Otherwise a moved element or block is
    // deleted, as dragging out of the grid deletes, and a new element is given up.
    using tOutsideDrop = std::function<bool(QPoint global, language::tElementCode code)>;
    void SetOutsideDrop(tOutsideDrop drop) { mOutsideDrop = std::move(drop); }
    // While an element picked up from the program is offered outside: where it stands (-1
    // for anything else).
    int OutsideDropFrom() const { return mOutsideFrom; }
    // "&Rysuj..." on the element at `index`: the painter on an item, the animator on an
    // animated-item statement, the building page to choose the scene of a scene command.
    void DrawAt(int index);
    // Carries a call of a helper (200500): the call element and the helper's header.
    void TakeCall(std::vector<language::tElementCode> codes);
    // Carries several elements as one (a reference to an entry of the table and its
    // number), shown as the first of them; they go in together where they are put down.
    void TakeElements(std::vector<language::tElementCode> codes);
    // The elements the last call of a helper carried stands for.
    const std::vector<language::tElementCode>& CarriedCall() const { return mCarriedCall; }
    // Block-select mode ("Zaznacz blok", and in rows "Wybierz wiersze"): the next press on
    // the grid starts a selection drag, snapped to whole lines in rows mode; the mode ends
    // with the release. Arming it again disarms it. Either way the block is cleared.
    void ArmBlockSelect(bool rows);
    bool BlockSelectArmed() const { return mSelectMode != tSelectMode::None; }
    // How the grid draws one element, as one cell (what the carrying window shows).
    QImage ElementPicture(language::tElementCode code) const;
    // The small window of variants that a few new elements open (nullptr when closed), and
    // the text editor of a comment or literal (nullptr when closed).
    QWidget* VariantChooser() const { return mChooser; }
    QLineEdit* TextEditor() const;
    // Opens the text editor on a comment or literal; false for any other element. A literal
    // gets three type buttons beside it (integer, real, string; Up and Down cycle them).
    bool EditText(int index);
    // Opens the text editor on a comment or literal a macro just put in: its text is new, and
    // Esc leaves the element to the macro, which takes it back. MacroTextFinished follows.
    bool EditMacroText(int index);
    // What the font dialog of a dropped font element gave: a face, a size in points, style
    // letters (B, I, U, S) and a colour (white is left out of the program).
    using tFontChoice = editor::tFontChoice;
    using tFontAsker = std::function<std::optional<tFontChoice>()>;
    // Replaces the system's font dialog (tests answer it themselves).
    void SetFontAsker(tFontAsker asker) { mAskFont = std::move(asker); }
    // What the colour chooser of a dropped colour element gave: a palette colour, or
    // (palette −1) any colour.
    using tColourChoice = editor::tColourChoice;
    using tColourAsker = std::function<std::optional<tColourChoice>()>;
    void SetColourAsker(tColourAsker asker) { mAskColour = std::move(asker); }
    // The format dialog of a dropped parameters element: the format string, or nothing.
    using tFormatAsker = std::function<std::optional<QByteArray>()>;
    void SetFormatAsker(tFormatAsker asker) { mAskFormat = std::move(asker); }

    // The local menu of a right click at a viewport point: the block menu inside the block,
    // the drop menu elsewhere while there is a block, the element menu on an element, the
    // insert menu on empty space. The grid owns it until it closes.
    QMenu* LocalMenuAt(QPoint pos);

public Q_SLOTS:
    // A new element at the cursor (a click on the command panel). A pair goes in whole with
    // the cursor between its halves. False when nothing was inserted.
    bool InsertAtCursor(language::tElementCode code);
    // A new element (a click on the command panel, a pick from a picker) follows the mouse
    // until a click on the grid puts it down where it points; Enter puts it in at the
    // cursor; Esc, or a click outside the grid, gives it up.
    void TakeNewElement(language::tElementCode code);
    // Forgets the place the insert menu named, when its panel or picker gave nothing.
    void CancelInsert() { mInsertAt.reset(); }
    // Puts `codes` in place of the `removeCount` elements at `position` as one undoable
    // change (`texts[i]` for a literal or comment at i); the cursor goes after them. False,
    // with nothing changed, when the program would pass its capacity.
    bool PutElements(int position, int removeCount, std::vector<language::tElementCode> codes,
                     const std::vector<QByteArray>& texts = {});
    bool Undo();
    // Whether Undo has anything to take back.
    bool CanUndo() const;
    bool Copy();
    bool Cut();
    bool Paste();
    // Deletes the block, or the element after the cursor when there is no block. A block
    // partly out of view is deleted only after the user says yes to a question.
    bool DeleteSelection();
    void SelectAll();
    // The status line's text for the statement holding element `index`: "line:icon" and a
    // tab when the option ShowPosition is on, then the statement in words; empty for no element.
    QString StatementHint(int index) const;
    // After a run's error or stop: the element at fault selected, the cursor before it and a
    // marker blinking around it until the next key or click.
    void ShowFailingElement(int index);
    int MarkedElement() const { return mMarked; }

Q_SIGNALS:
    void Modified();
    void CursorMoved(int index);
    void SelectionChanged(bool hasBlock);
    void StatusText(const QString& text);
    // The help of an element (its help topic), and a run of the selected block.
    void HelpRequested(const QString& topic);
    void RunBlockRequested(int start, int end);
    // A left click on empty space while there is no block: the commands to choose from,
    // shown at this screen point.
    void PanelRequested(QPoint global);
    // The insert menu's key, symbol or item: a picker opened at `at` (a code, or a bank × 1000
    // mark); what comes back through TakeNewElement goes in where the menu was opened.
    void PickRequested(bool special, language::tElementCode at);
    // "Pokaż bank" on an element: the bank it comes from, shown so that another can be taken.
    void ShowBankRequested(language::tElementCode code);
    // "&Znajdź..." in the local menu.
    void FindRequested();
    // A new element, or a copy of one, was put down at `index` (never a move or a block):
    // where a macro of the command starts.
    void NewElementDropped(int index, language::tElementCode code);
    // The text editor opened by EditMacroText closed.
    void MacroTextFinished(bool accepted);
    // "Ed&ytuj..." or F2 on a constant, variable or key, or a drop of one not yet defined:
    // the symbol properties dialog on the element at `index`.
    void SymbolPropertiesRequested(int index, bool isNew);
    // "&Właściwości..." on a helper definition or call.
    void HelperPropertiesRequested(int index);
    // "Ed&ytuj..." or F2 on an element that refers to an entry of the table of areas and
    // files: the table window, to choose the entry it refers to.
    void TableEntryRequested(int index);
    // The insert menu's "pomocnik": the helpers window, inserting at `index`.
    void HelpersRequested(int index);
    // "&Rysuj..." on an item: the painter at that item.
    void PainterRequested(language::tElementCode code);
    // "&Rysuj..." on an animated-item statement at `index`: the animator filled from it.
    void AnimatorRequested(int index);
    // "&Rysuj..." on a scene-building command: a scene chosen on the building page replaces
    // the elements [start, end) (its literal).
    void SceneRequested(int start, int end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class tSelectMode { None, Block, Rows };

    editor::tProgramEdit* mEdit = nullptr;
    editor::tOptions mOptions;
    editor::tGridLayout mLayout;
    runtime::tProgramDescription mDescription;
    int mHovered = -1;            // the element whose statement the status line shows
    int mMarked = -1;             // the failing element the marker blinks around
    bool mMarkOn = false;
    QTimer* mBlink = nullptr;
    void StopMarker();
    int mCursor = 0;
    int mTopLine = 0;
    int mLeftColumn = 0;
    int mShiftAnchor = -1;       // where a Shift+arrow selection began
    bool mSelecting = false;     // a selection drag with the mouse
    int mSelectAnchor = 0;
    QPoint mSelectPress;
    editor::tCarryState mCarry;
    int mOutsideFrom = -1;
    std::vector<language::tElementCode> mCarriedCall;  // what a carried 200500 puts in
    language::tElementCode mCarriedShown = 0;           // how it looks, when not as a call
    tHeldWindow* mHeldWindow = nullptr;
    bool mFollowing = false;   // the application's mouse and keys are watched for the carry
    tOutsideDrop mOutsideDrop;
    tSelectMode mSelectMode = tSelectMode::None;
    bool mSelectRows = false;  // the selection drag in progress snaps to whole lines
    bool mPanelOnRelease = false;  // a left press on empty space with no block
    bool mReleaseDone = false;     // the press put something down: its release is spent
    std::optional<editor::tDropTarget> mInsertAt;  // where the insert menu's next choice goes
    std::optional<editor::tDropTarget> mDropShown;  // where an outside drag would land
    QWidget* mChooser = nullptr;
    tFontAsker mAskFont;
    tColourAsker mAskColour;
    tFormatAsker mAskFormat;
    tElementTextEditor* mTextEditor = nullptr;
    int mTextIndex = -1;       // the element being edited
    bool mTextIsNew = false;   // inserted just for this edit: Esc takes it away again
    bool mTextForMacro = false;  // opened by a macro: it is told, and takes it away itself
    editor::tDropTarget mChooserTarget;  // where the chosen variant goes
    bool mChooserReplaces = false;
    editor::tElementPainter mPainter;
    int mBackCursor = -1;

    void Relayout();
    void UpdateScrollBars();
    void EnsureCursorVisible();
    void AfterChange(bool changed);
    void SetCursorInternal(int index, bool extend);
    int LineInsertEnd(int line) const;
    int CursorColumn() const;
    int IndexAtColumn(int line, int column) const;
    editor::tDropTarget DropTargetAt(QPoint pos, language::tElementCode code) const;
    // The thin bar in front of an insertion point (0..count), in viewport pixels.
    QRect InsertionRect(int index) const;
    bool DropNewCode(editor::tDropTarget target, language::tElementCode code);
    // A new font, colour or parameters element: the question it asks, then the elements
    // that say what was chosen.
    bool DropAsked(editor::tDropTarget target, editor::tAskedChoice asked);
    // New codes in at the target, the cursor after them; false when refused.
    bool DropCodes(editor::tDropTarget target, const std::vector<language::tElementCode>& codes,
                   const std::vector<QByteArray>* texts = nullptr);
    // After a new element went in at `index`: opens the variant chooser or the text editor
    // when the element asks for one.
    void AfterNewElement(int index, language::tElementCode code, bool replaced);
    void OpenChooser(int index, bool replaces, const std::vector<language::tElementCode>& variants);
    void CloseChooser();
    void FinishTextEdit(bool accept);
    bool FinishCarry(QPoint pos, bool copy);
    // Puts down what is carried at a viewport point (outside the viewport: see SetOutsideDrop).
    bool PutDown(QPoint pos, bool copy);
    // After the opening half of a pair went in, its closing half is held for the next click.
    void HandOverClosingHalf(language::tElementCode code, QPoint pos);
    // A new element held at a viewport point until the next click.
    void HoldNewElement(language::tElementCode code, QPoint pos);
    // What an entry of the local menu opened at `place` does; new elements go in at `here`.
    void DoLocalEntry(tLocalEntry entry, const tLocalMenuPlace& place, editor::tDropTarget here, QPoint global);
    void CancelCarry();
    void ClearCarry();
    // Shows the held window and watches the whole application while something is carried.
    void FollowMouse(bool on);
    void UpdateCarryPosition(QPoint global);
    void ShowCarryStatus();
    // The selection a double-click makes at a viewport point; `onBlock` when the block was
    // picked up by its first click.
    void DoubleClickSelect(QPoint pos, bool onBlock, bool alt);
    void SelectBetween(int anchor, QPoint pos);
    // The whole command an element belongs to (a block mark: through its matching mark).
    editor::tBlock StatementAround(int index) const;
    bool BlockFullyShown() const;
    // Deletes the block or the element, asking first (with this question) when part of the
    // block lies outside the view; the answer comes later, the window is never held up.
    bool DeleteAsking(int questionText);
    bool DeleteNow();
    // The options' colours and the grid's font, handed to the element painter.
    void UpdateLook();
};

}  // namespace kortie::ui
