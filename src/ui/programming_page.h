// The programming page: the command panel above the program grid, with a grip between them
// that shows more or fewer of the panel's rows. The page keeps the one editing state of the
// current program (its undo and its block), made afresh whenever the window puts another
// program in its place, and reports every change so that the window knows the program is
// modified.
#pragma once

#include "editor/block_ops.h"
#include "editor/options.h"
#include "language/program.h"
#include "world/bank_table.h"

#include <QWidget>
#include <memory>

namespace kortie::ui {

class tCommandPanel;
class tProgramGrid;

class tProgrammingPage : public QWidget {
    Q_OBJECT

public:
    explicit tProgrammingPage(world::tBankTable& banks, QWidget* parent = nullptr);
    ~tProgrammingPage() override;

    // Shows `program`, which the page edits from now on; its undo starts empty.
    void Show(language::tProgram& program);
    void SetOptions(const editor::tOptions& options);
    // 0 novice, 1 advanced: the commands the panel offers.
    void SetLevel(int level);

    // The command panel as a floating pop-up at a screen point: a click on a command closes
    // the pop-up and hands the command to the grid, where the next click puts it down; Esc
    // or a click elsewhere closes it with nothing taken.
    QWidget* ShowPanelPopup(QPoint globalPos);

    tProgramGrid* Grid() { return mGrid; }
    tCommandPanel* Panel() { return mPanel; }

Q_SIGNALS:
    // The program changed in the grid.
    void Modified();
    void StatusText(const QString& text);
    // The strip was made higher or lower (the grip under it).
    void PanelRowsChanged(int rows);
    // A command's help, asked for on the panel.
    void HelpRequested(const QString& topic);
    // "&Makro" on a command of the panel or of its pop-up.
    void MacroRequested(language::tElementCode code);

private:
    world::tBankTable& mBanks;
    tCommandPanel* mPanel;
    tProgramGrid* mGrid;
    QWidget* mGrip;
    std::unique_ptr<editor::tProgramEdit> mEdit;
    int mLevel = 0;
};

}  // namespace kortie::ui
