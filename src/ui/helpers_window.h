// The helpers window "Pomocnicy": one row per helper of the program (its number, then the
// icons of its header row), rebuilt from the program whenever it changes. Rows are moved,
// copied and deleted by dragging their number; a click jumps to a helper or hands a call of
// it to the grid. Every change goes through the helper-list operations, so each is one
// undoable block operation. A tool window of the main window; questions it asks are its own.
#pragma once

#include "editor/helper_list.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;
class QScrollArea;

namespace kortie::ui {

class tProgramGrid;
class tHelperRows;

class tHelpersWindow : public QDialog {
    Q_OBJECT
public:
    tHelpersWindow(tProgramGrid* grid, QWidget* parent);

    // Opens (or raises) the window for inserting at `insertPosition` (-1: none). In call
    // mode a click on a row puts a call of that helper in (at the position, or into the
    // grid's hand when there is none) instead of going to it.
    void Open(int insertPosition, bool callMode = false);
    bool CallMode() const { return mCallMode; }
    // Whether the window has been shown since the program started (its place is kept then).
    bool WasShown() const { return mWasShown; }
    // Rebuilds the list from the program.
    void Refresh();
    const std::vector<editor::tHelperInfo>& Helpers() const { return mHelpers; }
    tHelperRows* Rows() const { return mRows; }
    QString CountText() const;
    // A helper's header row and the pictures of its elements.
    std::vector<language::tElementCode> Header(int helper) const;
    QImage Picture(language::tElementCode code) const;

    // The actions the rows and buttons start (public for tests).
    void NewHelperClicked();
    void CallClicked(language::tElementCode code);
    void JumpTo(int helper, bool back);
    bool MoveHelper(int from, int before, bool copy);
    void DeleteHelper(int helper);
    void CopyHelper(int helper, bool cut);
    void PasteBefore(int helper);
    void ShowProperties(int helper);
    void CallOf(int helper);
    // The helper properties window (made on first use, owned by the main window).
    class tHelperPropertiesWindow* Properties();

    // The macro played after "Nowy pomocnik" put a definition in at `index`.
    std::function<void(int index, language::tElementCode code)> onNewElement;

Q_SIGNALS:
    // The element buttons' menu: the help page of an element, the macro of a command.
    void HelpRequested(const QString& topic);
    void MacroRequested(language::tElementCode code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    tProgramGrid* mGrid;
    int mInsertPosition = -1;
    bool mCallMode = false;
    bool mWasShown = false;
    class tHelperPropertiesWindow* mProperties = nullptr;
    std::vector<editor::tHelperInfo> mHelpers;
    std::vector<int> mReturnTo;  // per helper, the grid position last left from it (-1: none)
    tHelperRows* mRows = nullptr;
    QScrollArea* mScroll = nullptr;
    QLabel* mCount = nullptr;

    bool Ask(int textNo);
    void AfterChange();
    void ElementMenu(language::tElementCode code, QPoint global);
};

// The list picture: rows of 29 pixels, a 32-pixel number column, then the header icons.
class tHelperRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 29;
    static constexpr int NumberWidth = 32;
    explicit tHelperRows(tHelpersWindow* window);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    tHelpersWindow* mWindow;
    int mDragFrom = -1;
    Qt::MouseButton mDragButton = Qt::NoButton;
    int RowAt(QPoint pos) const;
};

}  // namespace kortie::ui
