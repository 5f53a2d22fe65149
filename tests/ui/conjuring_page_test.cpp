// The conjuring page: the wizard steered by keys, a step and a conjuring each show eight
// phases, one request waits while he is busy, and what he does lands in the scene record.
#include "shell/scene_document.h"
#include "ui/conjuring_page.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace kortie;
using ui::tConjuringPage;

namespace {

struct tPage {
    tPage() : banks(world::tBankTable::RunTimeLastBank), scene(banks), player(), page(scene, &player, QString())
    {
        page.Activate();
    }
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &press);
    }
    // Ticks until the wizard rests; the number of ticks it took.
    int Settle()
    {
        int ticks = 0;
        while ((page.Busy() || page.Pending() != tConjuringPage::None) && ticks < 100) {
            page.Tick();
            ++ticks;
        }
        return ticks;
    }
    QPoint Field() const { return scene.Scene().WizardField(); }

    world::tBankTable banks;
    shell::tSceneDocument scene;
    platform::tRecordingSoundPlayer player;
    tConjuringPage page;
};

TEST(ConjuringPage, AStepWalksItsEightPhasesAndMarksTheSceneModified)
{
    tPage p;
    const QPoint start = p.Field();  // a new scene: column 0, row 9, facing east
    p.Key(Qt::Key_Up);
    EXPECT_TRUE(p.page.Busy());
    // The key shows the first phase at once, the timer the other seven, as in a program.
    EXPECT_EQ(p.Settle(), 7);
    EXPECT_EQ(p.Field(), start + QPoint(1, 0));
    EXPECT_TRUE(p.scene.Modified());
}

TEST(ConjuringPage, OnlyOneRequestWaitsWhileHeIsBusy)
{
    tPage p;
    const QPoint start = p.Field();
    p.Key(Qt::Key_Up);
    p.Key(Qt::Key_Up);
    p.Key(Qt::Key_Up);  // replaces the waiting one
    p.Settle();
    EXPECT_EQ(p.Field(), start + QPoint(2, 0));
}

TEST(ConjuringPage, ConjuringFillsTheFieldInFrontAfterTheStep)
{
    tPage p;
    p.page.SetCurrentItem(world::ItemCode(0, 6));
    p.Key(Qt::Key_Up);
    p.Key(Qt::Key_Down);  // waits for the end of the step
    p.Settle();
    const QPoint front = p.scene.Scene().FieldInFront();
    EXPECT_EQ(p.scene.Scene().Field(front.x(), front.y()), world::ItemCode(0, 6));
    // With no item chosen, conjuring empties the field in front.
    p.page.SetCurrentItem(-1);
    p.Key(Qt::Key_Down);
    p.Settle();
    EXPECT_LE(p.scene.Scene().Field(front.x(), front.y()), 0);
}

TEST(ConjuringPage, AtTheEdgeHeBumpsAndStays)
{
    tPage p;
    p.scene.SetWizard(world::SceneColumns, 1, world::East);
    p.scene.SetModified(false);
    p.Key(Qt::Key_Up);
    EXPECT_FALSE(p.page.Busy());
    EXPECT_EQ(p.Field(), QPoint(world::SceneColumns - 1, 0));
    p.Key(Qt::Key_Left);
    EXPECT_EQ(p.scene.Scene().direction, world::North);
    EXPECT_TRUE(p.scene.Modified());
}

TEST(ConjuringPage, FinishingCompletesTheStepAtOnce)
{
    tPage p;
    const QPoint start = p.Field();
    p.Key(Qt::Key_Up);
    p.page.Tick();
    p.page.Finish();
    EXPECT_FALSE(p.page.Busy());
    EXPECT_EQ(p.Field(), start + QPoint(1, 0));
}

}  // namespace
