// The building page: the scene enlarged, edited with the mouse through tBuildingEdit,
// and the page's commands as actions for the main window's tool bar and menus. The page
// does the placing, moving, deleting, clearing and the current item itself; opening,
// saving, leaving, help, the painter and going to another scene number are requests the
// window answers (GoToScene does the last for it when asked). While something is held
// the page sees every press in its window, so a drop can land on a tool-bar button.
#pragma once

#include "shell/building_edit.h"
#include "shell/item_picker_model.h"

#include <QAction>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace kortie::ui {

class tSceneView;
class tItemPicker;
class tHeldWindow;

class tBuildingPage : public QWidget {
    Q_OBJECT

public:
    enum tCommand {
        New, Open, Save, SaveAs, Clear, Current, Previous, Number, Next, Choose, Draw, Help, Exit, Transfer, Back,
        Accept, CommandCount
    };

    explicit tBuildingPage(shell::tSceneDocument& document, QWidget* parent = nullptr);
    ~tBuildingPage() override;

    QAction* Action(tCommand command) const { return mActions[command]; }
    // Tool-bar order: open, save, clear, current item, previous, number, next, choose,
    // draw, transfer, help, exit (back and accept beside it, shown only with a program link).
    void FillToolBar(QToolBar* bar) const;
    // "&Scena": new, open, save, save as, separator, exit. "&Edycja": choose, draw,
    // separator, clear.
    void FillSceneMenu(QMenu* menu) const;
    void FillEditMenu(QMenu* menu) const;

    // Asked before the scene is replaced; true means go on (the window's AskSaveScene).
    void SetAskSave(std::function<bool()> askSave) { mAskSave = std::move(askSave); }
    // The program's folder and base name, which a scene chosen by number belongs to.
    void SetProgramName(const QString& folder, const QString& base);
    // Shows the back and accept buttons instead of exit while a program waits for a scene.
    void SetProgramLink(bool linked);

    shell::tBuildingEdit& Edit() { return mEdit; }
    shell::tItemPickerModel& PickerModel() { return mPickerModel; }
    tSceneView* View() const { return mView; }
    QLineEdit* NumberBox() const { return mNumberBox; }
    QWidget* HeldWindow() const;
    // Gives up whatever is held, putting a moved item back (the window's
    // CancelTransientState calls it first).
    void CancelHolding();

public Q_SLOTS:
    // Goes to a scene number by the page's rules, asking first; true when it changed.
    bool GoToScene(int number);
    // Opens the item picker; a chosen item becomes current and is held as a copy.
    void ChooseItem(world::tElementCode at = world::ClearedCode);

Q_SIGNALS:
    void OpenRequested();
    void SaveRequested();
    void SaveAsRequested();
    void ExitRequested();
    void HelpRequested(const QString& topic);
    void PainterRequested(world::tElementCode code);
    void TransferRequested();
    void BackRequested();
    void AcceptRequested();
    // The number box, previous or next asked for another scene (0..99, never the shown one).
    void SceneNumberRequested(int number);
    // "przesuń" or "kopiuj" while something is held, empty when nothing is.
    void HeldStatusChanged(const QString& status);
    // A status-line text (also sent up as a status tip).
    void StatusText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    shell::tSceneDocument& mDocument;
    shell::tBuildingEdit mEdit;
    shell::tItemPickerModel mPickerModel;
    tSceneView* mView;
    tItemPicker* mPicker = nullptr;
    QLineEdit* mNumberBox;
    QToolButton* mCurrentButton;
    tHeldWindow* mHeldWindow;
    QAction* mActions[CommandCount] = {};
    QTimer mFollow;
    std::function<bool()> mAskSave;
    QString mProgramFolder;
    QString mProgramBase;
    // The press that picked: where, with which button, and whether it became a drag.
    QPoint mPressPos;
    Qt::MouseButton mPressButton = Qt::NoButton;
    bool mDragging = false;
    bool mFilteringApp = false;

    void MakeActions();
    void AttachSurfaces();
    void HeldChanged();
    void ShowNumber();
    void NumberEntered();
    void MoveHeldWindow(QPoint global);
    void Hint(const QString& hint);
    shell::tDropTarget TargetAt(QPoint global) const;
    void Press(QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void React(shell::tPressOutcome outcome);
    void UpdateCurrentButton();
    QPixmap ItemPixmap(world::tElementCode code, int scale) const;
};

}  // namespace kortie::ui
