// The main window: pages and titles, the save questions (a refused question keeps
// everything), opening programs with their scene 0, history, hand-overs from a second
// start, and a failed save that says so and keeps the scene modified.
#include "base/text.h"
#include "formats/bank_file.h"
#include "formats/program_file.h"
#include "formats/scene_file.h"
#include "language/element_catalogue.h"
#include "language/program_text.h"
#include "platform/sound_player.h"
#include "shell/app_settings.h"
#include "shell/help_topics.h"
#include "support/outside_tools.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/help_window.h"
#include "ui/command_panel.h"
#include "ui/program_grid.h"
#include "ui/programming_page.h"
#include "ui/run_window.h"
#include "ui/toolkit_translation.h"
#include "world/system_palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kortie;
using ui::tMainWindow;

namespace {

// Test fixture: one main window whose save questions are answered by script and whose modal boxes
// are recorded and closed. `questions` collects the first text of each question asked, `boxes`
// collects the title of each modal widget the watchdog closed, and `answer` is what every question
// returns. Tests compare these lists to prove which questions and messages appeared.
struct tWindow {
    // The window takes ownership of a recording sound player, so tests make no real sound.
    tWindow() : window(std::make_unique<platform::tRecordingSoundPlayer>())
    {
        // Replaces the window's question dialog. The lambda reads `answer` at the moment it is
        // called, so a test can change the answer between two calls. Only the first text is kept;
        // the second argument is ignored.
        window.SetQuestion([this](const QString& first, const QString&) {
            questions << first;
            return answer;
        });
        // Message boxes are recorded and closed, so one that should not open fails the test.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            // Only the topmost modal widget is handled on each tick. A second box stacked under it
            // is caught on a later tick.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                boxes << modal->windowTitle();
                modal->close();
            }
        });
        // The timer fires only while some event loop runs. That includes the modal box's own exec
        // loop, so a box is closed from inside its loop within about 20 ms and the call that
        // opened it returns.
        watchdog.start(20);
    }
    // Writes the item straight into the window's scene. Later tests rely on this marking the scene
    // as modified, which is what triggers the save question.
    void Place(int x, int y, world::tElementCode code) { window.Scene().SetField(x, y, code); }

    // Declared before `watchdog`, so the watchdog is destroyed first and its lambda never outlives
    // the window it inspects.
    tMainWindow window;
    // Cancel is the default, so a question a test did not expect refuses and keeps everything as
    // it was.
    tMainWindow::tAnswer answer = tMainWindow::tAnswer::Cancel;
    QStringList questions;
    QStringList boxes;
    QTimer watchdog;
};

// Prepends the format header line to `text`, assembles it, and saves it as `<base>.bpr` in `dir`.
// A failed save only records a non-fatal failure, and the path is still returned.
QString WriteProgram(const QDir& dir, const QString& base, const QString& text)
{
    language::tProgram program = language::AssembleProgram(QStringLiteral("kortie-program 1\n") + text);
    const QString path = dir.filePath(base + QStringLiteral(".bpr"));
    EXPECT_TRUE(formats::SaveProgram(program, path).ok);
    return path;
}

TEST(MainWindow, StartsOnTheBuildingPageWithANewScene)
{
    tWindow w;
    // A fresh window starts on the building page with an empty scene.
    EXPECT_EQ(w.window.Page(), tMainWindow::BuildingPage);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("nowa scena - Kortie"));
    // SetPage returns true when the switch happened. Nothing was modified, so no question is
    // asked.
    ASSERT_TRUE(w.window.SetPage(tMainWindow::ProgrammingPage));
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("nowy program - Kortie"));
    EXPECT_TRUE(w.questions.isEmpty());  // nothing to save
}

TEST(MainWindow, LeavingWithUnsavedChangesAsksAndCancelKeepsThePageAndTheChanges)
{
    tWindow w;
    // Placing one item marks the scene modified, so leaving for the programming page must ask.
    w.Place(3, 3, world::ItemCode(0, 4));
    w.answer = tMainWindow::tAnswer::Cancel;
    // With Cancel, SetPage returns false and the page, the modified flag and the placed item all
    // stay.
    EXPECT_FALSE(w.window.SetPage(tMainWindow::ProgrammingPage));
    EXPECT_EQ(w.window.Page(), tMainWindow::BuildingPage);
    EXPECT_EQ(w.questions, QStringList{QStringLiteral("Scena była zmieniona.")});
    EXPECT_TRUE(w.window.Scene().Modified());
    EXPECT_EQ(w.window.Scene().Scene().Field(3, 3), world::ItemCode(0, 4));
    // Building and conjuring share the scene: no question between them.
    EXPECT_TRUE(w.window.SetPage(tMainWindow::ConjuringPage));
    EXPECT_EQ(w.questions.size(), 1);
    // "No" goes on without saving.
    w.answer = tMainWindow::tAnswer::No;
    // After No, the switch goes ahead without saving.
    EXPECT_TRUE(w.window.SetPage(tMainWindow::ProgrammingPage));
}

TEST(MainWindow, AProgramOpensWithItsSceneZeroAndEntersTheHistory)
{
    QTemporaryDir dir;
    // The program "ogród" assembles "step step", which the check below shows as two 200001
    // elements.
    const QString program = WriteProgram(QDir(dir.path()), QStringLiteral("ogród"), QStringLiteral("step step"));
    world::tScene scene;
    scene.SetField(2, 1, world::ItemCode(0, 9));
    // The scene file shares the program's base name and carries number 00. OpenFile loads this
    // scene together with the program.
    ASSERT_TRUE(formats::SaveSceneFile(scene, QDir(dir.path()).filePath(QStringLiteral("ogród.S00"))).ok);

    tWindow w;
    // Opening a .bpr file lands on the programming page, with the program unmodified and its path
    // as the only history entry.
    ASSERT_TRUE(w.window.OpenFile(program));
    EXPECT_EQ(w.window.Page(), tMainWindow::ProgrammingPage);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("ogród - Kortie"));
    EXPECT_EQ(std::vector<language::tElementCode>(w.window.Program().Elements().begin(), w.window.Program().Elements().end()),
              (std::vector<language::tElementCode>{200001, 200001}));
    EXPECT_FALSE(w.window.ProgramModified());
    EXPECT_EQ(w.window.Scene().Scene().Field(2, 1), world::ItemCode(0, 9));
    EXPECT_EQ(w.window.History(), QStringList{program});
    ASSERT_TRUE(w.window.SetPage(tMainWindow::BuildingPage));
    // The building page also shows the program's name, because the scene came with the program.
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("ogród - Kortie"));
}

TEST(MainWindow, AProgramsSceneWithALowerCaseExtensionOpensAndIsSavedInPlace)
{
    QTemporaryDir dir;
    const QString program = WriteProgram(QDir(dir.path()), QStringLiteral("gra"), QStringLiteral("step"));
    world::tScene scene;
    scene.SetField(2, 1, world::ItemCode(0, 9));
    // This scene's extension is lower case. Opening and saving must keep that exact name.
    ASSERT_TRUE(formats::SaveSceneFile(scene, QDir(dir.path()).filePath(QStringLiteral("gra.s00"))).ok);

    tWindow w;
    ASSERT_TRUE(w.window.OpenFile(program));
    ASSERT_TRUE(w.window.SetPage(tMainWindow::BuildingPage));
    EXPECT_EQ(w.window.Scene().Scene().Field(2, 1), world::ItemCode(0, 9));
    w.Place(5, 5, world::ItemCode(0, 3));
    // SaveScene writes back to the file the scene came from. No message box may appear.
    ASSERT_TRUE(w.window.SaveScene());
    EXPECT_TRUE(w.boxes.isEmpty()) << w.boxes.join(u',').toStdString();

    const QStringList scenes =
        QDir(dir.path()).entryList({QStringLiteral("*.s??")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    EXPECT_EQ(scenes, QStringList{QStringLiteral("gra.s00")});
    world::tScene saved;
    formats::LoadSceneFile(QDir(dir.path()).filePath(QStringLiteral("gra.s00")), saved);
    EXPECT_EQ(saved.Field(2, 1), world::ItemCode(0, 9));
    EXPECT_EQ(saved.Field(5, 5), world::ItemCode(0, 3));
}

TEST(MainWindow, ASceneFromAnotherNameDrawsWithItsOwnBanksWhileARunUsesThePrograms)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("inny")));
    // Bank 0 of the program all green, that of the other scene all orange.
    const auto writeBank = [](const QString& path, uint8_t colour) {
        world::tItemBank bank(0);
        auto picture = std::make_shared<gfx::tIndexedPicture>(world::BlankBankPicture());
        picture->FillRect(0, 0, world::SceneWidth, world::SceneHeight, colour);
        bank.picture = picture;
        return formats::SaveBankFile(bank, path).ok;
    };
    // The program's bank uses index 1. The other scene's bank, in folder "inny" with a lower-case
    // extension, uses index 13.
    ASSERT_TRUE(writeBank(root.filePath(QStringLiteral("gra.B00")), 1));
    ASSERT_TRUE(writeBank(root.filePath(QStringLiteral("inny/zoo.b00")), 13));
    // "wait infinity" keeps the run going until the test ends it with the End button.
    const QString program = WriteProgram(root, QStringLiteral("gra"), QStringLiteral("wait infinity"));
    world::tScene scene;
    // Both scenes hold item (0,1) at field (3,4). The colour drawn there shows which bank 0 was
    // used.
    scene.SetField(3, 4, world::ItemCode(0, 1));
    ASSERT_TRUE(formats::SaveSceneFile(scene, root.filePath(QStringLiteral("gra.S00"))).ok);
    ASSERT_TRUE(formats::SaveSceneFile(scene, root.filePath(QStringLiteral("inny/zoo.S00"))).ok);
    // Samples the window's scene layer 10 pixels inside field (3,4), so the pixel belongs to the
    // item's picture and not to a neighbour.
    const auto fieldColour = [](ui::tMainWindow& window) {
        return window.Scene().Surfaces().Layer().Pixel(3 * world::ItemWidth + 10, 4 * world::ItemHeight + 10);
    };

    tWindow w;
    ASSERT_TRUE(w.window.OpenFile(program));
    EXPECT_EQ(fieldColour(w.window), world::SystemPalette[1]);
    // Opening a scene from another folder and name reloads the drawing banks from that scene's own
    // folder.
    ASSERT_TRUE(w.window.OpenFile(root.filePath(QStringLiteral("inny/zoo.S00"))));
    EXPECT_EQ(fieldColour(w.window), world::SystemPalette[13]);

    // The run draws with the program's banks.
    w.window.show();
    // StartProgram opens a tRunWindow as a top-level widget. The loop below finds it; if there
    // were several, the last one wins.
    w.window.StartProgram();
    ASSERT_TRUE(w.window.ProgramRunning());
    ui::tRunWindow* run = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<ui::tRunWindow*>(top))
            run = r;
    ASSERT_NE(run, nullptr);
    const world::tItemBank* runBank = run->Engine().Context().banks.Available(0);
    ASSERT_TRUE(runBank && runBank->picture);
    // Index 1, not 13: the run loaded the program's own bank even though the window shows the
    // other scene.
    EXPECT_EQ(runBank->picture->Pixel(10, 10), 1);
    run->EndButton()->click();
    QElapsedTimer t;
    t.start();
    // Polls for up to 5 seconds, handling events for at most 20 ms per round, until the run has
    // ended.
    while (w.window.ProgramRunning() && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w.window.ProgramRunning());
    // The scene still draws with its own.
    EXPECT_EQ(fieldColour(w.window), world::SystemPalette[13]);
}

// Saving as a ".bzip" in another folder packs the project where it lies: the program, its
// scenes, banks and data folder (read back with Python's zipfile); nothing of another
// project, and the program keeps its own name and file.
TEST(MainWindow, APackedSaveIntoAnotherFolderTakesTheProjectsScenesBanksAndDataFolder)
{
    // Returns an empty string when the tool cannot be found. The test is skipped rather than
    // failed in that case.
    const QString python = test::Tool("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    // The project folder holds the program "gra", its scenes 00 and 03, bank 01, the data folder
    // "graDane" and a scene "inny.S00" that belongs to another name.
    const QDir project(dir.filePath(QStringLiteral("ogród")));
    ASSERT_TRUE(project.mkpath(QStringLiteral("graDane")));
    const QString program = WriteProgram(project, QStringLiteral("gra"), QStringLiteral("step step"));
    world::tScene scene;
    scene.SetField(2, 1, world::ItemCode(0, 9));
    ASSERT_TRUE(formats::SaveSceneFile(scene, project.filePath(QStringLiteral("gra.S00"))).ok);
    ASSERT_TRUE(formats::SaveSceneFile(scene, project.filePath(QStringLiteral("gra.S03"))).ok);
    ASSERT_TRUE(formats::SaveBankFile(world::tItemBank{}, project.filePath(QStringLiteral("gra.B01"))).ok);
    test::Write(project.filePath(QStringLiteral("graDane/mapa.txt")), "mapa");
    ASSERT_TRUE(formats::SaveSceneFile(scene, project.filePath(QStringLiteral("inny.S00"))).ok);
    const QDir away(dir.filePath(QStringLiteral("wyniki")));
    ASSERT_TRUE(away.mkpath(QStringLiteral(".")));

    tWindow w;
    ASSERT_TRUE(w.window.OpenProgramFile(program));
    ASSERT_TRUE(w.window.Program().SetElements(std::vector<language::tElementCode>{200001, 200002}));
    // Emitting the page's Modified signal is what makes the window count the program as changed
    // and ask before packing.
    Q_EMIT w.window.Programming()->Modified();
    // A changed program is saved first, after a question; Cancel packs nothing.
    EXPECT_FALSE(w.window.SaveProgramAs(away.filePath(QStringLiteral("paczka.bzip"))));
    EXPECT_EQ(w.questions, QStringList{Text(2313)});
    EXPECT_TRUE(away.isEmpty());
    w.answer = tMainWindow::tAnswer::Yes;
    ASSERT_TRUE(w.window.SaveProgramAs(away.filePath(QStringLiteral("paczka.bzip"))));
    EXPECT_TRUE(w.boxes.isEmpty()) << w.boxes.join(u' ').toStdString();

    // The Python snippet prints the archive's member names, sorted and joined by spaces.
    const test::tToolRun names = test::RunTool(
        python, {QStringLiteral("-c"),
                 QStringLiteral("import sys, zipfile; print(' '.join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))"),
                 away.filePath(QStringLiteral("paczka.bzip"))});
    ASSERT_EQ(names.exitCode, 0) << names.err.toStdString();
    // Python sorts by code point: '.' (0x2E) comes before 'D' (0x44), and upper case comes before
    // lower case. That gives gra.B01, gra.S00, gra.S03, gra.bpr, then graDane/mapa.txt. inny.S00
    // is absent.
    EXPECT_EQ(names.out.trimmed().toStdString(), "gra.B01 gra.S00 gra.S03 gra.bpr graDane/mapa.txt");
    // Only the archive lands in the target folder. No loose program or scene is written there.
    EXPECT_EQ(away.entryList(QDir::Files).join(u' ').toStdString(), "paczka.bzip");

    // The changed program went into its own file, which it still names.
    EXPECT_EQ(w.window.ProgramPath().toStdString(), program.toStdString());
    EXPECT_FALSE(w.window.ProgramModified());
    language::tProgram saved;
    formats::LoadProgram(program, saved);
    EXPECT_EQ(std::vector<language::tElementCode>(saved.Elements().begin(), saved.Elements().end()),
              (std::vector<language::tElementCode>{200001, 200002}));
}

TEST(MainWindow, TheProgramGridKeepsItsPlaceBetweenStarts)
{
    QTemporaryDir dir;
    QString text;
    // Sixty "step nl" lines give the grid more rows than fit, so scrolling to row 12 is possible.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("step nl\n");
    const QString program = WriteProgram(QDir(dir.path()), QStringLiteral("długi"), text);
    tWindow w;
    ASSERT_TRUE(w.window.OpenProgramFile(program));
    w.window.ScrollProgramTo(12, 0);
    w.window.SetPage(tMainWindow::ProgrammingPage);
    w.window.show();
    // A few rounds of events let the shown window lay out the grid before its scroll place is
    // read.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    shell::tAppSettings settings;
    // StoreSettings copies the grid's top row and left column into programTop and programLeft.
    w.window.StoreSettings(settings);
    EXPECT_EQ(settings.programTop, 12);
    EXPECT_EQ(settings.programLeft, 0);
}

TEST(MainWindow, AnElementPutDownOnTheHelpOrAPickerButtonOpensItsHelpOrItsBank)
{
    QTemporaryDir dir;
    // Element 0 is the item and element 1 is the step. The drags below address them by these
    // indexes.
    const QString path = WriteProgram(QDir(dir.path()), QStringLiteral("narzędzia"), QStringLiteral("item:0:5 step"));
    tWindow w;
    ASSERT_TRUE(w.window.OpenProgramFile(path));
    w.window.SetPage(tMainWindow::ProgrammingPage);
    w.window.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    auto* grid = w.window.findChild<ui::tProgramGrid*>();
    QToolBar* bar = nullptr;
    // The last visible tool bar is taken; only the current page's bar is expected to be visible.
    for (QToolBar* b : w.window.findChildren<QToolBar*>())
        if (b->isVisible())
            bar = b;
    ASSERT_TRUE(grid && bar);
    // Finds a tool-bar action by its text with '&' mnemonic markers removed and returns the widget
    // that shows it. Returns null if there is none.
    const auto button = [&](const QString& text) -> QWidget* {
        for (QAction* a : bar->actions())
            if (a->text().remove(QLatin1Char('&')) == text)
                return bar->widgetForAction(a);
        return nullptr;
    };
    QWidget* help = button(QStringLiteral("Pomoc kontekstowa"));
    QWidget* items = button(QStringLiteral("Przedmioty"));
    ASSERT_TRUE(help && items);
    QWidget* vp = grid->viewport();
    // Drags element `index` out of the grid and lets go over `target`.
    const auto dragOut = [&](int index, QWidget* target) {
        // Start point: the centre of the element's cell. End point: the target's centre mapped
        // through global coordinates into viewport coordinates. The release is therefore delivered
        // to the grid's viewport even though it lies outside it.
        const QPoint from = grid->CellRect(index).center();
        const QPoint to = vp->mapFromGlobal(target->mapToGlobal(target->rect().center()));
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton pressed, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), QPointF(vp->mapToGlobal(at)), pressed, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(vp, &e);
        };
        // Press, a short move, a move to the target, then release. All are sent straight to the
        // viewport, so the grid's own mouse handling sees a drag without the platform's drag and
        // drop.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(8, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        // Ten rounds of events let any queued opening of the help window or the picker take place.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    };
    const std::vector<language::tElementCode> before(w.window.Program().Elements().begin(),
                                                     w.window.Program().Elements().end());
    const auto elements = [&] {
        return std::vector<language::tElementCode>(w.window.Program().Elements().begin(),
                                                   w.window.Program().Elements().end());
    };

    // On the help button: the step's help page, and the program stays as it was.
    dragOut(1, help);
    ASSERT_NE(ui::tHelpWindow::Instance(), nullptr);
    EXPECT_TRUE(ui::tHelpWindow::Instance()->isVisible());
    // The help address is kept before the window closes. It is checked at the end against the
    // step's help topic.
    const QString helpPage = ui::tHelpWindow::Instance()->CurrentUrl().toString();
    ui::tHelpWindow::Instance()->close();
    EXPECT_EQ(elements(), before);
    EXPECT_FALSE(w.window.ProgramModified());

    // On the items button: the picker opens at the item's bank (the watchdog closes it).
    dragOut(0, items);
    // The picker is modal, so the watchdog records its title and closes it. The test waits up to 2
    // seconds for that to happen.
    QElapsedTimer waited;
    waited.start();
    while (w.boxes.isEmpty() && waited.elapsed() < 2000)
        QApplication::processEvents();
    EXPECT_EQ(w.boxes, QStringList{QStringLiteral("Wybierz przedmiot")});
    EXPECT_EQ(elements(), before);

    // Anywhere else outside the grid, a moved element is deleted.
    dragOut(0, w.window.statusBar());
    EXPECT_EQ(elements(), std::vector<language::tElementCode>{200001});
    EXPECT_TRUE(w.window.ProgramModified());
    // HelpPlace turns the step's help topic into a page and an anchor. The opened address must
    // contain the page and end with the anchor.
    const shell::tHelpPlace step = shell::HelpPlace(QString::fromLatin1(language::FindElement(200001)->helpTopic));
    EXPECT_TRUE(helpPage.contains(step.page) && helpPage.endsWith(step.anchor)) << helpPage.toStdString();
}

TEST(MainWindow, TheEditMenuAndTheLevelOfferWhatWouldActOnSomething)
{
    QTemporaryDir dir;
    const QString path = WriteProgram(QDir(dir.path()), QStringLiteral("menu"), QStringLiteral("step left"));
    tWindow w;
    ASSERT_TRUE(w.window.OpenProgramFile(path));
    w.window.SetPage(tMainWindow::ProgrammingPage);
    w.window.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // Matches the action text exactly, '&' included, so the strings below carry their mnemonics.
    const auto action = [&](const QString& text) -> QAction* {
        for (QAction* a : w.window.findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    };
    QAction* undo = action(QStringLiteral("&Cofnij"));
    QAction* cut = action(QStringLiteral("&Wytnij"));
    QAction* all = action(QStringLiteral("Wybierz wsz&ystko"));
    ASSERT_TRUE(undo && cut && all);
    auto* grid = w.window.findChild<ui::tProgramGrid*>();
    // A freshly opened program has nothing to undo.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(cut->isEnabled() && all->isEnabled());  // the element after the cursor
    grid->SelectAll();
    // Once everything is selected, "select all" has nothing left to act on.
    EXPECT_FALSE(all->isEnabled());
    // Cutting the full selection empties the two-element program. Undo then becomes available,
    // while cut and select all do not.
    cut->trigger();
    EXPECT_EQ(w.window.Program().Count(), 0);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(cut->isEnabled() || all->isEnabled());
    // One undo restores both elements and empties the undo history.
    undo->trigger();
    EXPECT_EQ(w.window.Program().Count(), 2);
    EXPECT_FALSE(undo->isEnabled());

    // The tables belong to the advanced level; the pop-up panel to the novice one.
    QAction* files = action(QStringLiteral("Tablica &plików"));
    QAction* commands = action(QStringLiteral("Polecenia"));
    ASSERT_TRUE(files && commands);
    EXPECT_FALSE(files->isEnabled());
    EXPECT_TRUE(commands->isEnabled());
    // Level 1 enables the file table and disables the pop-up command panel. Going back to level 0
    // reverses this.
    w.window.SetLevel(1);
    EXPECT_TRUE(files->isEnabled());
    EXPECT_FALSE(commands->isEnabled());
    w.window.SetLevel(0);
    EXPECT_FALSE(files->isEnabled());

    // The strip's rows come from the settings and go back to them; at the advanced level a
    // lower strip makes the pop-up panel worth offering.
    shell::tAppSettings settings;
    // Storing first keeps every other setting at the window's current value, so only level and
    // rows change when applied.
    w.window.StoreSettings(settings);
    settings.level = 1;
    settings.commandPanelRows = 4;
    w.window.ApplySettings(settings);
    EXPECT_TRUE(files->isEnabled());
    // At level 1 with the default strip the panel was disabled. With 4 strip rows it is enabled.
    EXPECT_TRUE(commands->isEnabled());
    shell::tAppSettings stored;
    w.window.StoreSettings(stored);
    EXPECT_EQ(stored.level, 1);
    EXPECT_EQ(stored.commandPanelRows, 4);
}

TEST(MainWindow, AHandOverOpensTheOtherFileInThisWindow)
{
    QTemporaryDir dir;
    world::tScene scene;
    scene.SetField(0, 0, world::ItemCode(0, 2));
    // A lone scene named PARK with number 5, taken from the S05 extension.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("PARK.S05"));
    ASSERT_TRUE(formats::SaveSceneFile(scene, path).ok);

    tWindow w;
    platform::tHandOver request;
    request.kind = platform::tHandOver::tKind::Open;
    request.file = path;
    // An Open hand-over loads the file into this window. The title marks it as a scene, not a
    // program, and the scene number comes from the extension.
    w.window.HandOver(request);
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("PARK (scena) - Kortie"));
    EXPECT_EQ(w.window.Scene().Name().number, 5);
    EXPECT_EQ(w.window.Scene().Scene().Field(0, 0), world::ItemCode(0, 2));
}

TEST(MainWindow, ARunAskedForAtStartRunsOnceTheWindowIsUpAndClosesIt)
{
    QTemporaryDir dir;
    // "speed infinity step" lets the run end almost at once and normally.
    const QString program = WriteProgram(QDir(dir.path()), QStringLiteral("bieg"), QStringLiteral("speed infinity step"));
    tWindow w;
    ASSERT_TRUE(w.window.OpenFile(program));
    // The run waits until the window is shown; once the run ends, the window closes itself. The
    // loop gives this up to 10 seconds.
    w.window.SetRunAtStart(true);
    w.window.show();
    QElapsedTimer t;
    t.start();
    while (w.window.isVisible() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_EQ(w.window.LastOutcome(), runtime::tRunStatus::Normal);
    // Nothing was modified, so closing asked no question.
    EXPECT_TRUE(w.questions.isEmpty());
}

TEST(MainWindow, AFailedSaveSaysSoAndTheSceneStaysModified)
{
    tWindow w;
    w.Place(1, 1, world::ItemCode(0, 3));
    // The folder does not exist, so the save fails. Exactly one message box, titled "Kortie", is
    // recorded, and the scene stays modified.
    EXPECT_FALSE(w.window.SaveSceneAs(QStringLiteral("/nonexistent-folder/x.S00")));
    EXPECT_EQ(w.boxes, QStringList{QStringLiteral("Kortie")});  // the message
    EXPECT_TRUE(w.window.Scene().Modified());
    QApplication::processEvents();
    // Closing asks again rather than quitting silently; "cancel" keeps the window.
    w.answer = tMainWindow::tAnswer::Cancel;
    w.window.show();
    // close() returns false when the close event is refused. That happens here because the save
    // question is asked again and answered Cancel.
    EXPECT_FALSE(w.window.close());
    EXPECT_EQ(w.questions.size(), 1);
}

// Whatever a run is waiting in (a timed wait, a run-time question, the input window, the
// message that ends it), Esc and closing the run window never take Kortie down: the run
// ends once the wait is over, and the programming page keeps the program as it was.
TEST(MainWindow, EscAndCloseDuringEveryWaitOfARunLeaveKortieOnTheProgrammingPage)
{
    // Each program ends in a very long wait followed by a step. The run should therefore end by
    // Esc or closing, not by reaching its end.
    const struct {
        const char* name;
        const char* program;
    } cases[] = {
        {"a long wait", "speed 5 wait 100000 step"},
        {"a run-time question", "speed 5 item:5:1 wait 100000 step"},
        {"the input window", "drawer.int#1 assign input 5 nl wait 100000 step"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = WriteProgram(QDir(dir.path()), QStringLiteral("czekaj"), QString::fromUtf8(c.program));
        tWindow w;
        // The fixture's watchdog is stopped, so only the `user` timer below decides what happens
        // to a modal box.
        w.watchdog.stop();
        ASSERT_TRUE(w.window.OpenFile(path));
        ASSERT_TRUE(w.window.SetPage(tMainWindow::ProgrammingPage));
        w.window.show();
        const auto codes = [&w] {
            const auto elements = w.window.Program().Elements();
            return std::vector<world::tElementCode>(elements.begin(), elements.end());
        };
        const std::vector<world::tElementCode> before = codes();

        // value(0) yields null when no run window is found. The wait loop uses this to end once
        // the run window has gone.
        const auto run = [] { return qApp->findChildren<ui::tRunWindow*>().value(0); };
        const auto escTo = [](QWidget* to) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(to, &press);
        };
        // At every wait the user presses Esc and closes the run window; then the wait ends.
        QStringList waits;
        QTimer user;
        // Every 30 ms, acts only when a modal box or the run window's visible input line is
        // waiting. Each such wait is recorded, by the box's title or as "input".
        QObject::connect(&user, &QTimer::timeout, [&] {
            ui::tRunWindow* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* r = qobject_cast<ui::tRunWindow*>(top))
                    window = r;
            QWidget* modal = QApplication::activeModalWidget();
            QLineEdit* edit = window ? window->findChild<QLineEdit*>() : nullptr;
            if (!modal && !(edit && edit->isVisible()))
                return;
            waits << (modal ? modal->windowTitle() : QStringLiteral("input"));
            // Posted, as the window system would deliver them, so they arrive inside the wait.
            if (window) {
                QCoreApplication::postEvent(window->View(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(window, new QCloseEvent);
            }
            if (modal)
                QMetaObject::invokeMethod(modal, &QWidget::close, Qt::QueuedConnection);
            else
                QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        user.start(30);
        w.window.StartProgram();
        ASSERT_TRUE(w.window.ProgramRunning()) << c.name;
        QElapsedTimer t;
        t.start();
        // 600 ms of events first, giving the question and input cases time to reach their wait.
        while (t.elapsed() < 600)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (w.window.ProgramRunning() && waits.isEmpty()) {
            // Only the long wait gets here: nothing asked yet, so Esc comes now.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* r = qobject_cast<ui::tRunWindow*>(top))
                    escTo(r->View());
        }
        t.restart();
        // Runs until there is neither a running program nor a run window, for up to 10 seconds.
        // Posted deletions are flushed explicitly so objects queued for deletion really go and
        // run() can become null.
        while ((w.window.ProgramRunning() || run()) && t.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        user.stop();
        EXPECT_FALSE(w.window.ProgramRunning()) << c.name;
        EXPECT_FALSE(waits.isEmpty()) << c.name;
        // Stopped, as opposed to a normal end or an error. The window stays visible on the
        // programming page with the program's elements unchanged.
        EXPECT_EQ(w.window.LastOutcome(), runtime::tRunStatus::Stopped) << c.name;
        EXPECT_TRUE(w.window.isVisible()) << c.name;
        EXPECT_EQ(w.window.Page(), tMainWindow::ProgrammingPage) << c.name;
        EXPECT_EQ(codes(), before) << c.name;
    }
}

// Changes the user chose not to save when going to the programming page are not asked
// about again when Kortie closes, and the page stays as it is.
TEST(MainWindow, ADeclinedSceneQuestionIsNotAskedAgainWhenClosing)
{
    tWindow w;
    w.window.show();
    w.Place(2, 2, world::ItemCode(0, 4));
    w.answer = tMainWindow::tAnswer::No;
    // No lets the switch go ahead and records one question.
    ASSERT_TRUE(w.window.SetPage(tMainWindow::ProgrammingPage));
    EXPECT_EQ(w.questions, QStringList{Text(2311)});
    // Closing succeeds without asking again about the changes already declined.
    EXPECT_TRUE(w.window.close());
    EXPECT_EQ(w.questions, QStringList{Text(2311)});
    EXPECT_EQ(w.window.Page(), tMainWindow::ProgrammingPage);

    // A further change is a new question.
    tWindow again;
    again.window.show();
    again.Place(2, 2, world::ItemCode(0, 4));
    again.answer = tMainWindow::tAnswer::No;
    ASSERT_TRUE(again.window.SetPage(tMainWindow::ProgrammingPage));
    again.window.SetPage(tMainWindow::BuildingPage);
    again.Place(3, 3, world::ItemCode(0, 5));
    again.answer = tMainWindow::tAnswer::Cancel;
    // The new change brings a second question. Cancel keeps the window open.
    EXPECT_FALSE(again.window.close());
    EXPECT_EQ(again.questions.size(), 2);
}

// A write-protected program is written over only when the user agrees; a save that fails
// says so with the write-error text and keeps the program modified.
TEST(MainWindow, AWriteProtectedProgramIsOverwrittenOnlyAfterAYes)
{
    QTemporaryDir dir;
    const QString path = WriteProgram(QDir(dir.path()), QStringLiteral("zadanie"), QStringLiteral("step"));
    // The file's bytes are kept, to show that No leaves the file untouched.
    const QByteArray before = test::Read(path);
    tWindow w;
    ASSERT_TRUE(w.window.OpenProgramFile(path));
    ASSERT_TRUE(w.window.Program().SetElements(std::vector<language::tElementCode>{200001, 200001, 200002}));
    Q_EMIT w.window.Programming()->Modified();
    // With only read permissions the file is write-protected, so SaveProgram asks before
    // overwriting.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    w.answer = tMainWindow::tAnswer::No;
    // No: the save returns false, the file keeps its bytes, the program stays modified and no box
    // appears.
    EXPECT_FALSE(w.window.SaveProgram());
    EXPECT_EQ(w.questions, QStringList{QStringLiteral("File is write-protected. Overwrite?")});
    EXPECT_EQ(test::Read(path), before);
    EXPECT_TRUE(w.window.ProgramModified());
    EXPECT_TRUE(w.boxes.isEmpty());

    w.answer = tMainWindow::tAnswer::Yes;
    // Yes: the file is written and the program counts as saved.
    EXPECT_TRUE(w.window.SaveProgram());
    EXPECT_NE(test::Read(path), before);
    EXPECT_FALSE(w.window.ProgramModified());

    // A folder that is not there: the write-error message, and the changes stay.
    Q_EMIT w.window.Programming()->Modified();
    // The folder "brak" does not exist. The result is one "Write error" box and the program stays
    // modified.
    EXPECT_FALSE(w.window.SaveProgramAs(dir.filePath(QStringLiteral("brak/zadanie.bpr"))));
    EXPECT_EQ(w.boxes, QStringList{QStringLiteral("Write error")});
    EXPECT_TRUE(w.window.ProgramModified());
}

// The toolkit's own dialogs speak Polish: the file dialog's buttons come from the
// translation Kortie installs at start-up.
TEST(MainWindow, TheToolkitsDialogsArePolish)
{
    // Returns null when no toolkit translation could be loaded; otherwise the translator is
    // already installed in the application.
    QTranslator* polish = ui::InstallToolkitTranslation(*qApp);
    ASSERT_NE(polish, nullptr) << "qtbase_pl is not installed";
    QFileDialog dialog(nullptr, QStringLiteral("próba"));
    // With the non-native dialog, its buttons are QPushButton children that can be searched for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    // The translator is removed and deleted before the checks, so later tests run without it.
    QCoreApplication::removeTranslator(polish);
    delete polish;
    EXPECT_TRUE(texts.contains(QStringLiteral("Anuluj"))) << texts.join(u',').toStdString();
}

// A larger window is the pages' room: the program grid grows with it, and the room
// beside the command strip is the page's colour, not a black band.
TEST(MainWindow, TheProgrammingPageUsesTheWindowsRoom)
{
    tWindow w;
    ASSERT_TRUE(w.window.SetPage(tMainWindow::ProgrammingPage));
    w.window.resize(700, 500);
    w.window.show();
    QApplication::processEvents();
    const QSize small = w.window.Programming()->Grid()->size();
    w.window.resize(1400, 950);
    QApplication::processEvents();
    const QSize large = w.window.Programming()->Grid()->size();
    // The window grows by 700 by 450 pixels. The grid must take at least 650 by 400 of that.
    EXPECT_GE(large.width(), small.width() + 650);
    EXPECT_GE(large.height(), small.height() + 400);

    QWidget* panel = w.window.Programming()->Panel();
    const QImage strip = panel->grab().toImage();
    // 16 * 39 + 20 = 644 pixels wide at least, so the probe at x = 634 below lies inside the grab.
    ASSERT_GT(strip.width(), 16 * 39 + 20);
    EXPECT_EQ(strip.pixelColor(5, 5) == QColor(Qt::black), false);  // an icon, not the ground
    // The probe at x = 16 * 39 + 10 = 634, half-way down, must show the page's ground and not
    // black.
    EXPECT_NE(strip.pixelColor(16 * 39 + 10, strip.height() / 2), QColor(Qt::black));
}

}  // namespace

// The options dialog's OK writes the settings at once, so a choice survives a crash after
// it; Cancel writes nothing.
TEST(MainWindow, OptionsOkWritesTheSettingsAtOnceAndCancelDoesNot)
{
    // Runs once with OK and once with Cancel, each time with a fresh window.
    for (const bool ok : {true, false}) {
        tMainWindow window(std::make_unique<platform::tRecordingSoundPlayer>());
        int saves = 0;
        // Counts how often the window writes its settings.
        window.SetSettingsSaver([&] { ++saves; });
        QAction* environment = nullptr;
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->text() == Text(TextEnvironment))
                environment = action;
        }
        ASSERT_TRUE(environment);
        // Fires 50 ms later inside the modal loop that trigger() starts. It ticks the
        // minimize-before-run box and then accepts or rejects the dialog.
        QTimer::singleShot(50, [ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                if (box->text() == QStringLiteral("&Minimalizuj przed uruchomieniem"))
                    box->click();
            }
            ok ? dialog->accept() : dialog->reject();
        });
        environment->trigger();
        // OK writes exactly once; Cancel writes nothing. minimizeAtRun then equals the chosen
        // button.
        EXPECT_EQ(saves, ok ? 1 : 0);
        shell::tAppSettings settings;
        window.StoreSettings(settings);
        EXPECT_EQ(settings.options.minimizeAtRun, ok);
    }
}

namespace kortie {
namespace {

// A run that fails brings the programming page up with the failing element selected and
// marked, its statement in words on the status line.
TEST(MainWindow, AfterAProgramErrorTheGridSelectsTheFailingElement)
{
    QTemporaryDir dir;
    // The program's last statement is expected to fail at run time. The checks below expect it at
    // element 4.
    const QString program = WriteProgram(QDir(dir.path()), QStringLiteral("blad"), QStringLiteral("step nl wizard 3 , 4"));
    tWindow w;
    ASSERT_TRUE(w.window.OpenFile(program));
    // Starting from the building page shows that the error itself switches to the programming
    // page.
    ASSERT_TRUE(w.window.SetPage(ui::tMainWindow::BuildingPage));
    w.window.show();
    w.window.StartProgram();
    QElapsedTimer t;
    t.start();
    while ((w.window.ProgramRunning() || qApp->findChildren<ui::tRunWindow*>().value(0)) && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(w.window.LastOutcome(), runtime::tRunStatus::Error);
    EXPECT_EQ(w.window.Page(), ui::tMainWindow::ProgrammingPage);
    ui::tProgramGrid* grid = w.window.Programming()->Grid();
    EXPECT_EQ(grid->MarkedElement(), 4);
    ASSERT_NE(grid->Edit(), nullptr);
    // The selection is exactly one element: the block from 4 up to, but not including, 5.
    EXPECT_EQ(grid->Edit()->Block().start, 4);
    EXPECT_EQ(grid->Edit()->Block().end, 5);
    EXPECT_TRUE(grid->StatementHint(4).startsWith(QStringLiteral("2:3\tprzesuń Kortiego w 3"))) << grid->StatementHint(4).toStdString();
    // A key goes on editing: the marker stops.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &right);
    EXPECT_EQ(grid->MarkedElement(), -1);
}

}  // namespace
}  // namespace kortie

TEST(MainWindow, TheHistoryEntriesEndTheProgramMenuNumberedAndReopenToTheTop)
{
    QTemporaryDir dir;
    QStringList paths;
    for (const char* base : {"jeden", "dwa", "trzy"})
        paths << WriteProgram(QDir(dir.path()), QString::fromLatin1(base), QStringLiteral("step"));
    tWindow w;
    // Opened in the order jeden, dwa, trzy. The history lists the newest first.
    for (const QString& p : paths)
        ASSERT_TRUE(w.window.OpenProgramFile(p));
    w.window.SetPage(tMainWindow::ProgrammingPage);
    QMenu* program = nullptr;
    for (QAction* a : w.window.menuBar()->actions())
        if (a->text() == Text(TextProgramMenu))
            program = a->menu();
    ASSERT_TRUE(program);
    // The last four entries of the program menu: a separator followed by three numbered history
    // entries. A separator shows as "-".
    const auto tail = [&] {
        QStringList texts;
        const QList<QAction*> actions = program->actions();
        for (qsizetype i = actions.size() - 4; i < actions.size(); ++i)
            texts << (actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text());
        return texts;
    };
    EXPECT_EQ(tail(), (QStringList{"-", "&1." + paths[2], "&2." + paths[1], "&3." + paths[0]}));
    // The last entry is "&3." jeden. Reopening it moves it to the top, giving jeden, trzy, dwa.
    program->actions().last()->trigger();
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("jeden - Kortie"));
    EXPECT_EQ(tail(), (QStringList{"-", "&1." + paths[0], "&2." + paths[2], "&3." + paths[1]}));
}
