// The animator window over the painter's engine: the run chooser that closes the animator
// when nothing is chosen, the boxes' clamps and the play-steps sign, the unit pairs that
// switch a coordinate's transfer, the conflict that blinks and holds "Użyj" back; and the
// main window putting statements into the program: the animator's, the scene transfer and
// the accepted scene of a program link, each one undoable change.
#include "language/element_codes.h"
#include "language/program_text.h"
#include "painter/paint_engine.h"
#include "platform/sound_player.h"
#include "ui/animator_window.h"
#include "ui/main_window.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"
#include "world/item_bank.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kortie;
using painter::tAnimBox;
using ui::tAnimatorWindow;

namespace {

// The engine is opened on a blank bank picture with every transparency entry set to 255, and the
// window's accept callback stores each plan it hands over in used; members are built in
// declaration order, so engine and used exist before window takes a reference to engine and a
// lambda capturing this.
struct tAnimator {
    tAnimator()
    {
        painter::tTransparency none;
        none.fill(255);
        engine.Open(world::BlankBankPicture(), none);
    }
    painter::tPaintEngine engine;
    std::vector<painter::tAnimationPlan> used;
    tAnimatorWindow window{engine, 3, [this](const painter::tAnimationPlan& s) { used.push_back(s); }, nullptr};
};

// Sets the text and emits editingFinished directly, as if the user had typed and left the box, so
// no focus change or key events are needed.
void Type(tAnimatorWindow& w, tAnimBox box, const QString& text)
{
    w.Box(box)->setText(text);
    Q_EMIT w.Box(box)->editingFinished();
}

// A few rounds of the event loop deliver posted events, such as the chooser popup opened by Start
// or the hide after it closes, before the checks run.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

TEST(AnimatorWindow, WithoutADescriptionTheChooserOpensAndNothingChosenClosesTheAnimator)
{
    tAnimator a;
    a.window.show();
    a.window.Start(std::nullopt);
    Settle();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // With no plan given, Start opens the run chooser as the active popup, at a fixed size of
    // 292×145.
    EXPECT_EQ(popup->size(), QSize(292, 145));
    popup->close();
    Settle();
    EXPECT_FALSE(a.window.isVisible());
}

TEST(AnimatorWindow, BoxesClampAndTheRunRestartsThePreview)
{
    tAnimator a;
    a.window.show();
    // Pictures 4 to 8 inclusive give PictureCount 5, and choosing a run restarts the preview at
    // frame 0.
    a.window.ChooseRun(4, 8);
    EXPECT_EQ(a.window.Plan().PictureCount(), 5);
    EXPECT_EQ(a.window.CurrentFrame(), 0);
    // The time box clamps: 150000 is stored and shown as 99999.
    Type(a.window, tAnimBox::Time, QStringLiteral("150000"));
    EXPECT_EQ(a.window.Plan().time, 99999);
    EXPECT_EQ(a.window.Box(tAnimBox::Time)->text(), QStringLiteral("99999"));
    // A negative count is split into a magnitude of 3 and the backward flag, while the box keeps
    // the sign as typed.
    Type(a.window, tAnimBox::PlaySteps, QStringLiteral("-3"));
    EXPECT_EQ(a.window.Plan().playSteps, 3);
    EXPECT_EQ(a.window.Plan().playBackward, 1);
    EXPECT_EQ(a.window.Box(tAnimBox::PlaySteps)->text(), QStringLiteral("-3"));
    // A pair of unit buttons: one down hands the coordinate over in its unit; none down, not at all.
    a.window.UnitButton(tAnimBox::StartX, true)->click();
    EXPECT_TRUE(a.window.Plan().Transfers(painter::TransferStartX));
    // With the unit button down, 3 is read in that unit and stored as 117 pixels, that is 3 × 39.
    Type(a.window, tAnimBox::StartX, QStringLiteral("3"));
    EXPECT_EQ(a.window.Plan().startX, 117);
    // Pressing the other button of the pair shows the stored value in pixels and releases the
    // first; pressing it again leaves neither down, which ends the transfer.
    a.window.UnitButton(tAnimBox::StartX, false)->click();
    EXPECT_EQ(a.window.Box(tAnimBox::StartX)->text(), QStringLiteral("117"));
    EXPECT_FALSE(a.window.UnitButton(tAnimBox::StartX, true)->isChecked());
    a.window.UnitButton(tAnimBox::StartX, false)->click();
    EXPECT_FALSE(a.window.Plan().Transfers(painter::TransferStartX));
}

TEST(AnimatorWindow, AConflictBlinksAndHoldsUseBackUntilASelectorRemovesIt)
{
    tAnimator a;
    a.window.show();
    a.window.ChooseRun(0, 2);
    a.window.TransferSwitch(painter::TransferStartVisibility)->click();
    a.window.TransferSwitch(painter::TransferEndVisibility)->click();
    // Transferring both visibilities is a conflict: Use refuses, nothing reaches the callback, and
    // both bits are highlighted.
    EXPECT_FALSE(a.window.Use());
    EXPECT_TRUE(a.used.empty());
    const uint32_t both = (1u << painter::TransferStartVisibility) | (1u << painter::TransferEndVisibility);
    EXPECT_EQ(a.window.Highlighted(), both);
    // The boxes blink: the highlight goes and comes back while the conflict stands.
    std::vector<uint32_t> seen;
    // Samples the highlight every 50 ms for 1.3 s and records only changes, so a blinking
    // highlight shows up as both bits, then 0, then both again.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (seen.empty() || seen.back() != a.window.Highlighted())
            seen.push_back(a.window.Highlighted());
    });
    watch.start(50);
    QEventLoop wait;
    QTimer::singleShot(1300, &wait, &QEventLoop::quit);
    wait.exec();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], both);
    EXPECT_EQ(seen[1], 0u);
    EXPECT_EQ(seen[2], both);
    a.window.TransferSwitch(painter::TransferEndSelector)->click();
    // With the conflict gone the next tick ends the highlight for good.
    QTimer::singleShot(600, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(a.window.Highlighted(), 0u);
    // Once the conflict is gone, Use hands the plan over exactly once, carrying the end selector
    // transfer that removed it.
    EXPECT_TRUE(a.window.Use());
    ASSERT_EQ(a.used.size(), 1u);
    EXPECT_TRUE(a.used[0].Transfers(painter::TransferEndSelector));
    // Picked pixel positions go into the plan at once: endX becomes 117 and the start Y is no
    // longer empty.
    a.window.PickPositions(QPoint(39, 58), QPoint(117, 29));
    EXPECT_EQ(a.window.Plan().endX, 117);
    EXPECT_FALSE(a.window.Plan().Empty(painter::EmptyStartY));
}

// Picked positions are handed over with their ends' selectors, in the unit each coordinate
// has (pixels when none was chosen), so the preview moves the item between them at once.
TEST(AnimatorWindow, PickedPositionsAreHandedOverAndThePreviewMovesBetweenThem)
{
    tAnimator a;
    a.window.show();
    a.window.Start(painter::tAnimationPlan());
    Settle();
    a.window.UnitButton(tAnimBox::EndY, true)->click();
    // With only a start point picked, only the start selector is transferred and the end stays
    // untouched.
    a.window.PickPositions(QPoint(0, 0), std::nullopt);
    EXPECT_TRUE(a.window.Plan().Transfers(painter::TransferStartSelector));
    EXPECT_FALSE(a.window.Plan().Transfers(painter::TransferEndSelector));
    a.window.PickPositions(QPoint(39, 58), QPoint(117, 29));
    const painter::tAnimationPlan& s = a.window.Plan();
    for (int bit : {painter::TransferStartSelector, painter::TransferStartX, painter::TransferStartY,
                    painter::TransferEndSelector, painter::TransferEndX, painter::TransferEndY})
        EXPECT_TRUE(s.Transfers(bit)) << bit;
    // StartX had no unit chosen, so it gets the pixel button, while EndY keeps the unit button
    // pressed before the pick.
    EXPECT_TRUE(a.window.UnitButton(tAnimBox::StartX, false)->isChecked());
    EXPECT_TRUE(a.window.UnitButton(tAnimBox::EndY, true)->isChecked());
    EXPECT_EQ(painter::ConflictBits(s), 0u);
    EXPECT_EQ(a.window.Preview().Item().start.position, QPoint(39, 58));
    EXPECT_EQ(a.window.Preview().Item().end.position, QPoint(117, 29));
}

// A main window with a recording sound player, whose question hook logs the first text of each
// question and returns answer, so tests steer yes/no dialogs and can see what was asked.
struct tMain {
    tMain() : window(std::make_unique<platform::tRecordingSoundPlayer>())
    {
        window.SetQuestion([this](const QString& first, const QString&) {
            questions << first;
            return answer;
        });
    }
    // The disassembly with its whitespace collapsed to single spaces, so a whole program can be
    // compared as one line.
    QString Program() { return language::DisassembleProgram(Grid()->Edit()->Program()).simplified(); }
    // Finds the first programming page among the window's children and returns its grid.
    ui::tProgramGrid* Grid() { return window.findChild<ui::tProgrammingPage*>()->Grid(); }
    ui::tMainWindow window;
    ui::tMainWindow::tAnswer answer = ui::tMainWindow::tAnswer::Yes;
    QStringList questions;
};

TEST(MainWindowPrograms, TheSceneGoesToTheProgramAsBuildSceneAndItsNumber)
{
    tMain m;
    QString error;
    m.window.Scene().LoadNumber(7, &error);
    m.window.Scene().SetProgramName(QStringLiteral("/nowhere"), QStringLiteral("OTHER"));
    // The answer decides whether the transfer happens: with No TransferScene fails, with Yes it
    // puts two elements into the empty program.
    m.answer = ui::tMainWindow::tAnswer::No;
    EXPECT_FALSE(m.window.TransferScene());
    m.answer = ui::tMainWindow::tAnswer::Yes;
    ASSERT_TRUE(m.window.TransferScene());
    const language::tProgram& p = m.Grid()->Edit()->Program();
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.ElementAt(0), language::CmdBuildScene);
    // The scene number goes in as a text element, 7 becoming "07".
    EXPECT_EQ(p.Texts().TextOf(language::TextKeyOf(p.ElementAt(1))), QByteArray("07"));
    // One undo removes both elements, so the transfer is a single undoable change.
    EXPECT_TRUE(m.Grid()->Undo());
    EXPECT_EQ(p.Count(), 0);
}

TEST(MainWindowPrograms, AnAcceptedSceneReplacesTheLinkedElementsAndBackChangesNothing)
{
    tMain m;
    ASSERT_TRUE(m.Grid()->PutElements(0, 0, {language::CmdBuildScene, language::CmdStep, language::CmdStep}));
    m.window.ChooseSceneForProgram(1, 3);
    EXPECT_TRUE(m.window.SceneLinked());
    EXPECT_EQ(m.window.Page(), ui::tMainWindow::BuildingPage);
    // Going back ends the link and leaves the three elements untouched.
    m.window.SceneLinkBack();
    EXPECT_FALSE(m.window.SceneLinked());
    EXPECT_EQ(m.Grid()->Edit()->Program().Count(), 3);
    m.window.ChooseSceneForProgram(1, 3);
    QString error;
    m.window.Scene().LoadNumber(12, &error);
    // Accepting after loading scene 12 replaces the three elements with two: the build-scene
    // element and a text of "012".
    ASSERT_TRUE(m.window.SceneLinkAccept());
    EXPECT_EQ(m.window.Page(), ui::tMainWindow::ProgrammingPage);
    const language::tProgram& p = m.Grid()->Edit()->Program();
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Texts().TextOf(language::TextKeyOf(p.ElementAt(1))), QByteArray("012"));
}

TEST(MainWindowPrograms, TheAnimatorsStatementGoesInAtTheCursorOrInPlaceOfTheOneItWasReadFrom)
{
    tMain m;
    painter::tAnimationPlan s;
    s.firstPicture = 4;
    s.lastPicture = 8;
    s.time = 2000;
    s.SetTransfer(painter::TransferTime, true);
    // With no earlier statement given, the animation goes in at the cursor of the empty program;
    // the plan's pictures 4 and 8 show in the disassembly as item:2:5 and item:2:9.
    ASSERT_TRUE(m.window.PutAnimation(s, QStringLiteral("/x/KORTIE.B02"), std::nullopt));
    EXPECT_EQ(m.Program(), QStringLiteral("kortie-program 1 anim item:2:5 item:2:9 animtime 2000"));
    // Read back from the program, changed and put in place: the leading element stays.
    const std::optional<painter::tReadAnimation> read = painter::ReadAnimationStatement(m.Grid()->Edit()->Program().Elements());
    ASSERT_TRUE(read);
    painter::tAnimationPlan changed = read->plan;
    changed.time = 500;
    // Start 1 and length minus one mark the span to replace; the undo below restores time 2000, so
    // the replacement is one change.
    ASSERT_TRUE(m.window.PutAnimation(changed, QStringLiteral("/x/KORTIE.B02"),
                                      ui::tMainWindow::tPainterAnimation{changed, 1, read->length - 1}));
    EXPECT_EQ(m.Program(), QStringLiteral("kortie-program 1 anim item:2:5 item:2:9 animtime 500"));
    EXPECT_TRUE(m.Grid()->Undo());
    EXPECT_EQ(m.Program(), QStringLiteral("kortie-program 1 anim item:2:5 item:2:9 animtime 2000"));
}

TEST(MainWindowPrograms, AStatementThatDoesNotFitIsRefusedWithAMessage)
{
    tMain m;
    // The program is filled to two elements short of ProgramCapacity, so a statement longer than
    // two elements cannot fit.
    ASSERT_TRUE(m.Grid()->PutElements(0, 0, std::vector<world::tElementCode>(language::ProgramCapacity - 2, language::CmdStep)));
    painter::tAnimationPlan s;
    s.firstPicture = 0;
    s.lastPicture = 2;
    // The refusal leaves the element count unchanged and asks exactly one question, whose text
    // names 32000.
    EXPECT_FALSE(m.window.PutAnimation(s, QStringLiteral("/x/KORTIE.B00"), std::nullopt));
    EXPECT_EQ(m.Grid()->Edit()->Program().Count(), language::ProgramCapacity - 2);
    ASSERT_EQ(m.questions.size(), 1);
    EXPECT_TRUE(m.questions[0].contains(QStringLiteral("32000")));
}

}  // namespace
