// The command panel: what each level shows, what a click hands over, the tool tips and
// the right button's help.
#include "language/element_catalogue.h"
#include "ui/command_panel.h"
#include "support/test_files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace kortie;
using language::tElementCode;

namespace {

// Press, then a release with no buttons left down, the same state a real click gives.
void Click(QWidget* w, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

TEST(CommandPanel, NoviceShowsTheFirstTwoRowsAdvancedAllNine)
{
    ui::tCommandPanel panel;
    EXPECT_EQ(panel.Level(), ui::tCommandPanel::Novice);
    const std::vector<tElementCode> novice = panel.ShownCodes();
    // The novice level shows 2 rows of 16, which gives 32 codes, and the size hint is 624×58, that
    // is 2 × 29 high.
    ASSERT_EQ(novice.size(), 32u);
    EXPECT_EQ(novice.front(), 200001);
    EXPECT_EQ(novice.back(), 200015);
    EXPECT_EQ(panel.sizeHint(), QSize(624, 58));
    panel.resize(panel.sizeHint());
    panel.show();
    panel.grab().save(test::OutputPath(QStringLiteral("panel_novice.png")));

    panel.SetLevel(ui::tCommandPanel::Advanced);
    const std::vector<tElementCode> advanced = panel.ShownCodes();
    // The advanced level shows 9 rows of 16, which gives 144 codes, at 9 × 29 = 261 high.
    ASSERT_EQ(advanced.size(), 144u);
    // The novice codes are the first 32 advanced ones, so raising the level only adds rows.
    EXPECT_TRUE(std::equal(novice.begin(), novice.end(), advanced.begin()));
    EXPECT_EQ(advanced.back(), 200098);
    EXPECT_EQ(panel.sizeHint(), QSize(624, 261));
    panel.resize(panel.sizeHint());
    panel.grab().save(test::OutputPath(QStringLiteral("panel_advanced.png")));

    // No code appears twice, and levels above advanced read as advanced.
    std::vector<tElementCode> sorted = advanced;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Levels out of range clamp: 7 reads as advanced with 9 rows, −3 as novice with 2.
    panel.SetLevel(7);
    EXPECT_EQ(panel.Rows(), 9);
    panel.SetLevel(-3);
    EXPECT_EQ(panel.Rows(), 2);
}

TEST(CommandPanel, ClickHandsOverTheCellsCodeOnlyWithinTheShownRows)
{
    ui::tCommandPanel panel;
    panel.resize(624, 261);
    panel.show();
    std::vector<tElementCode> clicked;
    QObject::connect(&panel, &ui::tCommandPanel::ElementClicked, [&](tElementCode c) { clicked.push_back(c); });
    Click(&panel, panel.CellRect(0, 1).center());
    Click(&panel, panel.CellRect(1, 15).center());
    Click(&panel, panel.CellRect(4, 0).center());  // row 4 is not shown to a novice
    EXPECT_EQ(clicked, (std::vector<tElementCode>{200002, 200015}));

    panel.SetLevel(ui::tCommandPanel::Advanced);
    Click(&panel, panel.CellRect(4, 0).center());
    // x 700 lies beyond the panel's width of 624, so the click hands nothing over.
    Click(&panel, QPoint(700, 10));  // beside the table
    EXPECT_EQ(clicked, (std::vector<tElementCode>{200002, 200015, 200061}));
}

TEST(CommandPanel, TheStripShowsWholeRowsUpToItsLevel)
{
    ui::tCommandPanel panel;
    panel.show();
    std::vector<tElementCode> clicked;
    QObject::connect(&panel, &ui::tCommandPanel::ElementClicked, [&](tElementCode c) { clicked.push_back(c); });
    panel.SetLevel(ui::tCommandPanel::Advanced);
    EXPECT_EQ(panel.Rows(), 9);
    // SetRows reports whether the row count changed, so a second call with 3 returns false; the
    // height becomes 3 × 29 = 87.
    EXPECT_TRUE(panel.SetRows(3));
    EXPECT_FALSE(panel.SetRows(3));
    EXPECT_EQ(panel.sizeHint().height(), 3 * 29);
    Click(&panel, panel.CellRect(4, 0).center());  // hidden now
    Click(&panel, panel.CellRect(2, 2).center());
    EXPECT_EQ(clicked, std::vector<tElementCode>{200129});
    // Rows clamp to the level's range: 20 gives 9 and −4 gives 0.
    panel.SetRows(20);
    EXPECT_EQ(panel.Rows(), 9);
    panel.SetRows(-4);
    EXPECT_EQ(panel.Rows(), 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &enter);  // nothing shown, nothing handed over
    EXPECT_EQ(clicked.size(), 1u);
    // A level shows all of its rows again.
    panel.SetLevel(ui::tCommandPanel::Novice);
    EXPECT_EQ(panel.Rows(), 2);
    // Back at novice, SetLevel shows both rows, and 5 clamps to those 2, so SetRows reports no
    // change.
    EXPECT_FALSE(panel.SetRows(5));
}

TEST(CommandPanel, TheRightButtonOffersACommandsHelpAndItsMacro)
{
    ui::tCommandPanel panel;
    panel.resize(624, 261);
    panel.show();
    QString topic;
    QObject::connect(&panel, &ui::tCommandPanel::HelpRequested, [&](const QString& t) { topic = t; });
    const QPoint at = panel.CellRect(0, 0).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), panel.mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), panel.mapToGlobal(QPointF(at)), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &press);
    QCoreApplication::sendEvent(&panel, &release);
    // A right click opens a popup menu with two actions: the first asks for the element's help
    // topic, the second for its macro.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    tElementCode macro = 0;
    // Connected after the menu opens but before its actions are triggered, so the macro signal is
    // still caught.
    QObject::connect(&panel, &ui::tCommandPanel::MacroRequested, [&](tElementCode c) { macro = c; });
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().front()->trigger();
    menu->actions().back()->trigger();
    menu->close();
    EXPECT_EQ(topic, QString::fromLatin1(language::FindElement(200001)->helpTopic));
    EXPECT_EQ(macro, 200001);
}

TEST(CommandPanel, TheArrowsChooseACommandAndEnterHandsItOver)
{
    ui::tCommandPanel panel;
    panel.show();
    std::vector<tElementCode> handed;
    QObject::connect(&panel, &ui::tCommandPanel::ElementClicked, [&](tElementCode c) { handed.push_back(c); });
    const auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &press);
    };
    // Right moves to column 1 and Return hands over 200002; Down twice stays on row 1, End goes to
    // the last column and Space hands over 200015.
    for (int k : {Qt::Key_Right, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Space})
        key(k);
    // The novice strip has two rows: the second Down stays on row 1.
    EXPECT_EQ(handed, (std::vector<tElementCode>{200002, 200015}));
    // Three Lefts, two Ups and Home come back to the first cell, so Return hands over 200001.
    for (int k : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Home, Qt::Key_Return})
        key(k);
    EXPECT_EQ(handed.back(), 200001);
}

TEST(CommandPanel, PanelPicturesAndDescriptions)
{
    // A few commands are shown with a panel picture of their own.
    EXPECT_EQ(ui::tCommandPanel::PictureCode(200231), 200277);
    EXPECT_EQ(ui::tCommandPanel::PictureCode(200260), 200281);
    EXPECT_EQ(ui::tCommandPanel::PictureCode(200001), 200001);
    // The first commands a child meets have a Polish tool tip.
    EXPECT_EQ(language::ElementDescription(ui::tCommandPanel::CodeAt(0, 0)).section(u'|', -1),
              QStringLiteral("idź jedno pole do przodu"));
    int described = 0;
    for (int row = 0; row < ui::tCommandPanel::TableRows; ++row)
        for (int column = 0; column < ui::tCommandPanel::Columns; ++column)
            described += !language::ElementDescription(ui::tCommandPanel::CodeAt(row, column)).isEmpty();
    // Every one of the 144 table cells has a description.
    EXPECT_EQ(described, 144);
    // Positions outside the table, row 9 or column 16, give code 0.
    EXPECT_EQ(ui::tCommandPanel::CodeAt(9, 0), 0);
    EXPECT_EQ(ui::tCommandPanel::CodeAt(0, 16), 0);
}

}  // namespace
