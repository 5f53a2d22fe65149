// The search strip as a user drives it: clicks on the command panel and on the grid add to
// its row instead of picking anything up, F3 searches from the block, the question at the
// end of the program, and closing it gives the main window its clicks back.
#include "ui/command_panel.h"
#include "ui/program_grid.h"
#include "ui/search_strip.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kortie;
using language::tElementCode;

namespace {

constexpr tElementCode Step = 200001, Left = 200002;
constexpr tElementCode E = language::ElLineEnd;

void Press(QWidget* w, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
}

}  // namespace

TEST(SearchStrip, ClicksCollectTheRowAndF3SearchesFromTheBlock)
{
    language::tProgram program;
    program.SetElements({Step, Left, E, Step, Step, Left});
    editor::tProgramEdit edit(program);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new ui::tCommandPanel(&window);
    auto* grid = new ui::tProgramGrid(&window);
    layout->addWidget(panel);
    layout->addWidget(grid);
    window.resize(700, 400);
    grid->SetProgram(&edit);
    int panelClicks = 0;
    QObject::connect(panel, &ui::tCommandPanel::ElementClicked, [&] { ++panelClicks; });
    window.show();
    ui::tSearchStrip strip(grid, panel, nullptr, &window);
    strip.Open();

    Press(panel, panel->CellRect(0, 0).center());                    // step, from the panel
    Press(grid->viewport(), grid->CellRect(1).center());             // turn left, from the grid
    EXPECT_EQ(strip.State().Codes().Codes(), (std::vector<tElementCode>{Step, Left}));
    EXPECT_EQ(panelClicks, 0);
    EXPECT_FALSE(grid->IsCarrying());

    Key(grid, Qt::Key_F3);
    EXPECT_EQ(edit.Block(), (editor::tBlock{0, 2}));
    Key(grid, Qt::Key_F3);
    EXPECT_EQ(edit.Block(), (editor::tBlock{4, 6}));
    Key(grid, Qt::Key_Delete);  // other keys for the main window do nothing
    EXPECT_EQ(program.Count(), 6);

    // At the end: yes goes on from the beginning; no closes the strip.
    Key(grid, Qt::Key_F3);
    ASSERT_NE(strip.PendingMessage(), nullptr);
    strip.PendingMessage()->done(QMessageBox::Yes);
    EXPECT_EQ(edit.Block(), (editor::tBlock{0, 2}));
    Key(grid, Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_NE(strip.PendingMessage(), nullptr);
    strip.PendingMessage()->done(QMessageBox::No);
    QApplication::processEvents();
    EXPECT_FALSE(strip.isVisible());
    EXPECT_TRUE(edit.Block().IsEmpty());

    // Closed, the panel's clicks are the panel's again.
    Press(panel, panel->CellRect(0, 0).center());
    EXPECT_EQ(panelClicks, 1);
}
