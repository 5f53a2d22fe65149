// The programming page's pop-up command panel (a command clicked there closes the pop-up
// and follows the mouse until a click on the grid puts it down) and the grip that makes the
// command strip higher or lower by whole rows.
#include "ui/command_panel.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

using namespace kortie;

TEST(ProgrammingPage, ACommandClickedInThePopUpIsCarriedToTheGrid)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    language::tProgram program;
    ui::tProgrammingPage page(banks);
    page.Show(program);
    page.show();
    QPointer<QWidget> popup = page.ShowPanelPopup(QPoint(10, 10));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    auto* panel = popup->findChild<ui::tCommandPanel*>();
    ASSERT_NE(panel, nullptr);
    const QPoint at = panel->CellRect(0, 0).center();  // the step
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), panel->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), panel->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &press);
    QCoreApplication::sendEvent(panel, &release);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!popup || !popup->isVisible());
    EXPECT_TRUE(page.Grid()->IsCarrying());
    EXPECT_EQ(program.Count(), 0);
    QWidget* vp = page.Grid()->viewport();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &down);
    EXPECT_EQ(program.Count(), 1);
    EXPECT_EQ(program.ElementAt(0), ui::tCommandPanel::CodeAt(0, 0));
    EXPECT_TRUE(!popup || !popup->isVisible());
}

TEST(ProgrammingPage, TheGripUnderTheStripShowsWholeRows)
{
    world::tBankTable banks(world::tBankTable::EditingLastBank);
    language::tProgram program;
    ui::tProgrammingPage page(banks);
    page.Show(program);
    page.SetLevel(1);
    page.resize(700, 500);
    page.show();
    ui::tCommandPanel* panel = page.Panel();
    QWidget* grip = nullptr;
    for (QWidget* w : page.findChildren<QWidget*>())
        if (w->parentWidget() == &page && w->cursor().shape() == Qt::SizeVerCursor)
            grip = w;
    ASSERT_NE(grip, nullptr);
    int reported = -1;
    QObject::connect(&page, &ui::tProgrammingPage::PanelRowsChanged, [&](int rows) { reported = rows; });
    // Pressed, then moved to just over three and a half rows from the strip's top: four rows.
    const QPoint at = grip->rect().center();
    const QPoint to = panel->mapToGlobal(QPoint(20, 3 * 29 + 16));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), grip->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip->mapFromGlobal(to)), QPointF(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grip, &press);
    QCoreApplication::sendEvent(grip, &move);
    EXPECT_EQ(panel->Rows(), 4);
    EXPECT_EQ(reported, 4);
}
