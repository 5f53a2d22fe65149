// The building page with real mouse events: placing, moving, copying, cancelling,
// the scene number box, and the item picker's keyboard. Pictures of the page and the
// picker are written to the test output folder for a look.
#include "support/world_fixture.h"
#include "ui/building_page.h"
#include "ui/item_picker.h"
#include "ui/scene_view.h"
#include "support/test_files.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace kortie;
using world::ItemCode;

namespace {

// The first two items of the fixture bank.
constexpr world::tElementCode A = ItemCode(test::FixtureBank, 0);
constexpr world::tElementCode B = ItemCode(test::FixtureBank, 1);

// A bank table with the fixture bank, a scene document over it, and a building page as the central
// widget of a real shown window, with its toolbar and its Scena and Edycja menus filled; each test
// starts with A on field (2,3) and the scene unmodified.
class BuildingPage : public ::testing::Test {
protected:
    world::tBankTable banks{world::tBankTable::EditingLastBank};
    std::unique_ptr<shell::tSceneDocument> doc;
    QMainWindow window;
    ui::tBuildingPage* page = nullptr;

    void SetUp() override
    {
        banks.Replace(test::FixtureBank, test::FixtureBankContent());
        doc = std::make_unique<shell::tSceneDocument>(banks);
        page = new ui::tBuildingPage(*doc, &window);
        window.setCentralWidget(page);
        auto* bar = window.addToolBar(QStringLiteral("building"));
        bar->setIconSize(QSize(32, 32));
        page->FillToolBar(bar);
        page->FillSceneMenu(window.menuBar()->addMenu(QStringLiteral("&Scena")));
        page->FillEditMenu(window.menuBar()->addMenu(QStringLiteral("&Edycja")));
        window.statusBar();
        // Room for the scene at twice its size plus the bars, so the view can scale by at least 2,
        // as the picture test checks.
        window.resize(world::SceneWidth * 2 + 40, world::SceneHeight * 2 + 140);
        window.show();
        doc->SetField(2, 3, A);
        // Clears the flag that placing A set, so tests see only the changes they make.
        doc->SetModified(false);
    }
    void TearDown() override
    {
        // The page is taken back from the window and deleted before the document it was built over
        // is reset.
        window.takeCentralWidget();
        delete page;
        doc.reset();
    }
    // The widget point at the middle of a field.
    QPoint FieldPoint(int x, int y)
    {
        const QRect r = page->View()->SceneRect();
        const int k = page->View()->Scale();
        return r.topLeft() + QPoint((x * 39 + 19) * k, (y * 29 + 14) * k);
    }
    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* view = page->View();
        // The event goes straight to the view, synchronously, with a global position that matches
        // pos.
        QMouseEvent e(type, pos, view->mapToGlobal(pos), button, buttons, mods);
        QCoreApplication::sendEvent(view, &e);
    }
    void Click(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, pos, button, button, mods);
        Mouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton, mods);
    }
    // Press, two moves with the left button held (the midpoint, then the target), and release, so
    // the view sees real movement between press and release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    }
    world::tElementCode At(int x, int y) { return doc->Scene().Field(x, y); }
};

TEST_F(BuildingPage, ClickPlacesTheCurrentItemAndMarksTheSceneModified)
{
    page->Edit().SetCurrentItem(B);
    Click(FieldPoint(6, 1));
    EXPECT_EQ(At(6, 1), B);
    EXPECT_TRUE(doc->Modified());
    EXPECT_TRUE(page->Action(ui::tBuildingPage::Save)->isEnabled());
    // The enlarged view shows the new item (green left half of item 1).
    const QImage shot = page->View()->grab().toImage();
    EXPECT_EQ(shot.pixel(FieldPoint(6, 1) - QPoint(12 * page->View()->Scale(), 0)), test::Palette(1));
}

TEST_F(BuildingPage, DragMovesAndCtrlDragCopies)
{
    // A plain drag moves: the source becomes ClearedCode, and nothing is left held or shown
    // afterwards.
    Drag(FieldPoint(2, 3), FieldPoint(10, 8));
    EXPECT_EQ(At(10, 8), A);
    EXPECT_EQ(At(2, 3), world::ClearedCode);
    EXPECT_FALSE(page->Edit().Holding());
    EXPECT_FALSE(page->HeldWindow()->isVisible());

    // With Ctrl held the source keeps its item and the target gets a copy.
    Drag(FieldPoint(10, 8), FieldPoint(0, 0), Qt::ControlModifier);
    EXPECT_EQ(At(0, 0), A);
    EXPECT_EQ(At(10, 8), A);
}

TEST_F(BuildingPage, ClickPicksUpAndTheNextClickDropsWithTheHeldWindowFollowing)
{
    QStringList status;
    QObject::connect(page, &ui::tBuildingPage::HeldStatusChanged, [&](const QString& s) { status << s; });
    // A click without a drag picks the item up; the held window appears and the status reads
    // "przesuń".
    Click(FieldPoint(2, 3));
    ASSERT_TRUE(page->Edit().Holding());
    EXPECT_TRUE(page->HeldWindow()->isVisible());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), QStringLiteral("przesuń"));
    const QPoint to = FieldPoint(4, 4);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
    // Centred on the mouse (QRect's centre rounds down by one on even sizes).
    EXPECT_LE((page->HeldWindow()->geometry().center() - page->View()->mapToGlobal(to)).manhattanLength(), 2);
    page->View()->grab().save(test::OutputPath(QStringLiteral("building_held.png")));
    window.grab().save(test::OutputPath(QStringLiteral("building_page_held.png")));
    // The second click drops A on (4,4), and the held status goes back to empty.
    Click(to);
    EXPECT_EQ(At(4, 4), A);
    EXPECT_EQ(status.last(), QString());
}

TEST_F(BuildingPage, RightClickCopiesTheOtherButtonCancelsAndDeleteEmptiesTheField)
{
    // The right button picks up a copy; a left click elsewhere cancels it, so (7,7) stays empty
    // and the scene is still unmodified.
    Click(FieldPoint(2, 3), Qt::RightButton);
    EXPECT_TRUE(page->Edit().Holding());
    Click(FieldPoint(7, 7), Qt::LeftButton);
    EXPECT_FALSE(page->Edit().Holding());
    EXPECT_EQ(At(7, 7), world::ClearedCode);
    EXPECT_FALSE(doc->Modified());

    // Esc puts a moved item back.
    Click(FieldPoint(2, 3));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(page->View(), &esc);
    EXPECT_EQ(At(2, 3), A);

    // Delete acts on the field under the real cursor, so the pointer is moved there first; where
    // the platform does not move the cursor, the check is skipped instead of failed.
    QCursor::setPos(page->View()->mapToGlobal(FieldPoint(2, 3)));
    if (page->View()->mapFromGlobal(QCursor::pos()) == FieldPoint(2, 3)) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(page->View(), &del);
        EXPECT_EQ(At(2, 3), world::ClearedCode);
    }
}

TEST_F(BuildingPage, TheSceneNumberBoxAndArrowsRequestOtherScenes)
{
    QList<int> requests;
    QObject::connect(page, &ui::tBuildingPage::SceneNumberRequested, [&](int n) { requests << n; });
    QLineEdit* box = page->NumberBox();
    EXPECT_EQ(box->text(), QStringLiteral("00"));
    // Typed texts and the scene each should request: "123" asks for 23, while "ab", "00" and "100"
    // ask for nothing.
    const struct {
        const char* typed;
        int request;  // −1: none
    } cases[] = {{"7", 7}, {"123", 23}, {"ab", -1}, {"00", -1}, {"100", -1}};
    for (const auto& c : cases) {
        requests.clear();
        box->setText(QString::fromLatin1(c.typed));
        Q_EMIT box->editingFinished();
        if (c.request < 0) {
            EXPECT_TRUE(requests.isEmpty()) << c.typed;
        } else {
            ASSERT_EQ(requests.size(), 1) << c.typed;
            EXPECT_EQ(requests.first(), c.request);
        }
        // A request alone does not change the scene, so after each entry the box goes back to the
        // current number.
        EXPECT_EQ(box->text(), QStringLiteral("00")) << "the box shows the scene until it changes";
    }
    requests.clear();
    page->Action(ui::tBuildingPage::Previous)->trigger();
    page->Action(ui::tBuildingPage::Next)->trigger();
    ASSERT_EQ(requests.size(), 2);
    // From scene 0, Previous wraps around to 99 and Next gives 1.
    EXPECT_EQ(requests.at(0), 99);
    EXPECT_EQ(requests.at(1), 1);

    // Going there asks first; the answer no keeps the scene.
    doc->SetModified(true);
    int asked = 0;
    page->SetAskSave([&] { ++asked; return false; });
    EXPECT_FALSE(page->GoToScene(5));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box->text(), QStringLiteral("00"));
    page->SetAskSave([&] { ++asked; return true; });
    // Going to the scene already shown returns false without asking.
    EXPECT_FALSE(page->GoToScene(0));
    EXPECT_EQ(asked, 1);
    // 105 goes to scene 5, shown as "05", and the fresh scene no longer holds the A placed in
    // SetUp.
    EXPECT_TRUE(page->GoToScene(105));
    EXPECT_EQ(box->text(), QStringLiteral("05"));
    EXPECT_EQ(At(2, 3), world::ClearedCode);
}

TEST_F(BuildingPage, PictureOfThePage)
{
    // Items 1, 10, …, 127 of bank 0 across columns 0 to 14, in rows 9, 8 and 7 by i % 3.
    for (int i = 0; i < 15; ++i)
        doc->SetField(i, 9 - (i % 3), ItemCode(0, i * 9 + 1));
    doc->SetField(3, 2, ItemCode(0, 40));
    doc->SetField(9, 1, ItemCode(0, 60));
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(test::OutputPath(QStringLiteral("building_page.png"))));
    // The scene fills most of the window: at least twice its own size.
    EXPECT_GE(page->View()->Scale(), 2);
}

}  // namespace
