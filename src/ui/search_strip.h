// The search strip: a small window above the others that collects a row of up to 40
// commands from clicks on the command panel and the program grid, and searches the program
// for it down (F3) or up (Shift+F3). While it is shown it filters the main window's input:
// a left press on the panel's icons or on the grid's elements goes to the strip instead of
// picking anything up, the grid's scroll bars and the status line work as usual, and every
// other key or button for the main window is dropped, its menu shortcuts included. Closing
// it gives the main window its input back and clears the block.
#pragma once

#include "editor/element_painter.h"
#include "editor/find_replace.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace kortie::ui {

class tCommandPanel;
class tProgramGrid;

class tSearchStrip : public QWidget {
    Q_OBJECT

public:
    tSearchStrip(tProgramGrid* grid, tCommandPanel* panel, world::tBankTable* banks, QWidget* mainWindow);
    ~tSearchStrip() override;

    const editor::tStripSearch& State() const { return mState; }
    // Shows the strip (or, when shown, brings it forward) and starts filtering.
    void Open();
    // A click on an element: appended to the row; false (with a beep) when the row is full.
    bool Add(language::tElementCode code, const QByteArray& text = {});
    void RemoveLast();
    void Search(bool down);
    // The question at the end of the program (nullptr when none): tests answer it.
    QMessageBox* PendingMessage() const { return mMessage; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    tProgramGrid* mGrid;
    tCommandPanel* mPanel;
    QWidget* mMain;
    editor::tStripSearch mState;
    editor::tElementPainter mPainter;
    QPointer<QMessageBox> mMessage;
    bool mFiltering = false;
    QRect mRowRect;

    void Filter(bool on);
    void ShowOutcome(const editor::tFindOutcome& outcome, bool down);
    // Whether a left press at a screen point on the main window goes to the strip, and what
    // it adds there.
    bool TakePress(QWidget* target, QPoint global);
};

}  // namespace kortie::ui
