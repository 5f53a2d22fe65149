#include "base/cp1250.h"
#include "base/text.h"
#include "formats/program_file.h"
#include "formats/project_archive.h"
#include "formats/scene_file.h"
#include "language/program_text.h"
#include "runtime/run_codes.h"
#include "ui/debug_panel.h"
#include "ui/run_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace kortie;
using runtime::tRunStatus;

namespace {

// Lets the application run for `ms` milliseconds, or until `done` holds.
void Pump(int ms, const std::function<bool()>& done = {})
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(done && done())) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void SendKey(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
}

// A run window on a program in the text form, with a silent sound player. Every message
// box that opens is recorded and closed, so a box that should not appear fails the test
// instead of hanging it.
struct tWindowRun {
    explicit tWindowRun(const QString& text, const QString& resultFile = {})
        : banks(world::tBankTable::RunTimeLastBank),
          program(language::AssembleProgram(QStringLiteral("kortie-program 1\n") + text)),
          window(QStringLiteral("próba"), program, banks, {}, std::make_unique<platform::tRecordingSoundPlayer>())
    {
        if (!resultFile.isEmpty())
            window.Host().SetEvaluationMode(resultFile);
        QObject::connect(&window, &ui::tRunWindow::RunFinished, [this](const runtime::tRunOutcome& o) {
            ++reports;
            outcome = o;
        });
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                boxes << modal->windowTitle();
                modal->close();
            }
        });
        watchdog.start(20);
    }

    bool WaitForEnd(int ms = 5000)
    {
        Pump(ms, [this] { return reports > 0; });
        return reports > 0;
    }
    const runtime::tRunContext& Ctx() { return window.Engine().Context(); }

    world::tBankTable banks;
    language::tProgram program;
    ui::tRunWindow window;
    QTimer watchdog;
    int reports = 0;
    runtime::tRunOutcome outcome;
    QStringList boxes;
};

}  // namespace

TEST(RunWindow, LaysOutTheSceneAndTheButtonPanel)
{
    tWindowRun run(QStringLiteral("wait infinity"));
    EXPECT_EQ(run.window.size(), QSize(625, 400));
    EXPECT_EQ(run.window.View()->geometry(), QRect(20, 20, 585, 290));
    EXPECT_EQ(run.window.View()->Scale(), 1);
    EXPECT_EQ(run.window.PauseButton()->mapTo(&run.window, QPoint()), QPoint(574, 335));
    EXPECT_EQ(run.window.EndButton()->mapTo(&run.window, QPoint()), QPoint(574, 366));
    EXPECT_EQ(run.window.PauseButton()->size(), QSize(45, 33));
    EXPECT_EQ(run.window.windowTitle(), QStringLiteral("próba"));
}

TEST(RunWindow, ShortProgramFinishesNormallyAndReportsOnce)
{
    tWindowRun run(QStringLiteral("speed infinity step step"));
    run.window.Start();
    ASSERT_TRUE(run.WaitForEnd());
    Pump(100);
    EXPECT_EQ(run.reports, 1);
    EXPECT_EQ(run.outcome.status, tRunStatus::Normal);
    EXPECT_TRUE(run.outcome.message.isEmpty());
    EXPECT_EQ(run.Ctx().scene.wizardX, 3);
    EXPECT_FALSE(run.window.isVisible());
    EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join(',').toStdString();
}

TEST(RunWindow, KeepsTheProgramsPaceAndRunsBackToBackAtTopSpeed)
{
    const struct {
        const char* program;
        int atLeastMs;
        int atMostMs;
        int wizardX;
    } cases[] = {
        // One step at speed 5 takes 480 ms: no sooner, and not a tick-rounded lot later.
        {"speed 5 step", 450, 1500, 2},
        // 6000 statements at top speed: 30 a slice and a 50 ms tick alone would take 10 s.
        {"speed infinity 3000 begin right end step", 0, 3000, 2},
    };
    for (const auto& c : cases) {
        tWindowRun run(QString::fromUtf8(c.program));
        QElapsedTimer t;
        t.start();
        run.window.Start();
        ASSERT_TRUE(run.WaitForEnd(12000)) << c.program;
        const qint64 elapsed = t.elapsed();
        EXPECT_EQ(run.outcome.status, tRunStatus::Normal) << c.program;
        EXPECT_GE(elapsed, c.atLeastMs) << c.program;
        EXPECT_LE(elapsed, c.atMostMs) << c.program;
        EXPECT_EQ(run.Ctx().scene.wizardX, c.wizardX) << c.program;
    }
}

TEST(RunWindow, EscStopsALongProgramAndEvaluationWritesTheEscMessage)
{
    QTemporaryDir dir;
    const QString result = dir.filePath("wynik.txt");
    WriteText(result, "stare");
    tWindowRun run(QStringLiteral("speed 5 infinity begin right end"), result);
    run.window.Start();
    Pump(200);
    ASSERT_EQ(run.reports, 0);
    SendKey(run.window.View(), Qt::Key_Escape);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.outcome.status, tRunStatus::Stopped);
    EXPECT_EQ(run.outcome.message, Text(TextEscPressed));
    EXPECT_EQ(ReadText(result), Text(TextEscPressed));
    EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join(',').toStdString();
}

// A loop that only counts, at top speed, still leaves the window its events: it keeps
// counting while the window is shown, and Esc ends it at once. The while loop's statements
// all run in the driver's quick loop; the repetition goes back through the long way.
TEST(RunWindow, EscStopsATightLoopAtTopSpeedAtOnce)
{
    for (const char* loop : {"00 begin drawer.int#1 inc 1 end", "while 1 begin drawer.int#1 inc 1 end",
                             "while drawer.int#2 < 1 begin drawer.int#1 inc 1 end"}) {
        tWindowRun run(QStringLiteral("speed infinity drawer.int#1 assign 0 nl ") + QLatin1String(loop));
        run.window.Start();
        Pump(200);
        ASSERT_EQ(run.reports, 0) << loop;
        language::tRunErrors errors;
        const double counted = run.Ctx().drawers.Read({language::tSymbolType::Integer, 1}, errors).number;
        EXPECT_GT(counted, 1000) << loop;
        SendKey(run.window.View(), Qt::Key_Escape);
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(run.WaitForEnd()) << loop;
        EXPECT_LT(t.elapsed(), 100) << loop;
        EXPECT_EQ(run.outcome.status, tRunStatus::Stopped) << loop;
        EXPECT_EQ(run.outcome.message, Text(TextEscPressed)) << loop;
    }
}

// With the option for teachers, a program that ends normally leaves its final scene on
// show until a key or a click; a run stopped with Esc closes at once as always.
TEST(RunWindow, TheFinalSceneStaysUntilAKeyWhenAskedAndAStoppedRunClosesAtOnce)
{
    const std::function<void(ui::tRunWindow&)> enders[] = {
        [](ui::tRunWindow& w) { SendKey(w.View(), Qt::Key_Space); },
        [](ui::tRunWindow& w) {
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &click);
        },
        [](ui::tRunWindow& w) { w.EndButton()->click(); },
    };
    for (const auto& end : enders) {
        tWindowRun run(QStringLiteral("speed infinity step"));
        run.window.SetHoldAtEnd(true);
        run.window.Start();
        Pump(300);
        EXPECT_EQ(run.reports, 0);
        EXPECT_TRUE(run.window.Holding());
        EXPECT_TRUE(run.window.isVisible());
        EXPECT_EQ(run.Ctx().scene.wizardX, 2);
        end(run.window);
        ASSERT_TRUE(run.WaitForEnd());
        EXPECT_EQ(run.outcome.status, tRunStatus::Normal);
        EXPECT_FALSE(run.window.isVisible());
    }
    tWindowRun stopped(QStringLiteral("speed 5 infinity begin right end"));
    stopped.window.SetHoldAtEnd(true);
    stopped.window.Start();
    Pump(150);
    SendKey(stopped.window.View(), Qt::Key_Escape);
    ASSERT_TRUE(stopped.WaitForEnd());
    EXPECT_EQ(stopped.outcome.status, tRunStatus::Stopped);
    EXPECT_FALSE(stopped.window.isVisible());
}

TEST(RunWindow, EvaluationAnswersQuestionsNoAndKeepsOnlyTheLastMessage)
{
    QTemporaryDir dir;
    const QString result = dir.filePath("wynik.txt");
    // An item of a bank that cannot be loaded is a question; the run goes on after it,
    // steps, and then meets a misplaced block end.
    tWindowRun run(QStringLiteral("speed infinity item:5:1 step end"), result);
    run.window.Start();
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.outcome.status, tRunStatus::Error);
    EXPECT_EQ(run.Ctx().scene.wizardX, 2);
    EXPECT_EQ(ReadText(result), QStringLiteral("Niewłaściwie umieszczony koniec bloku poleceń."));
    EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join(',').toStdString();
}

// A helper used as a value runs while the expression waits: the host lets time pass
// with the window alive, and Esc ends that wait too.
TEST(RunWindow, HelperInsideAnExpressionTakesRealTimeAndEscEndsIt)
{
    const QString program = QStringLiteral(
        "speed 7 drawer.int#1 assign helpervalue 4 nl drawer.int#1 step nl helper 4 step step helpervalue assign 2");
    {
        // Four steps at speed 7 take 960 ms; two of them inside the helper.
        tWindowRun run(program);
        QElapsedTimer t;
        t.start();
        run.window.Start();
        ASSERT_TRUE(run.WaitForEnd());
        EXPECT_GE(t.elapsed(), 900);
        EXPECT_EQ(run.outcome.status, tRunStatus::Normal);
        EXPECT_EQ(run.Ctx().scene.wizardX, 5);
    }
    {
        tWindowRun run(program);
        run.window.Start();
        Pump(150);
        SendKey(run.window.View(), Qt::Key_Escape);
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(run.WaitForEnd());
        EXPECT_LT(t.elapsed(), 200);
        EXPECT_EQ(run.outcome.status, tRunStatus::Stopped);
        EXPECT_LT(run.Ctx().scene.wizardX, 5);
        EXPECT_EQ(run.boxes.size(), 1);  // the Esc message, outside evaluation mode
    }
}

TEST(RunWindow, PauseButtonStopsTimeAndAKeyContinues)
{
    tWindowRun run(QStringLiteral("speed 5 step step step"));
    QToolButton* pause = run.window.PauseButton();
    EXPECT_EQ(pause->toolTip(), QStringLiteral("Wstrzymaj"));
    run.window.Start();
    Pump(150);
    pause->click();
    EXPECT_TRUE(run.window.Engine().Paused());
    EXPECT_EQ(pause->toolTip(), QStringLiteral("Kontynuuj"));
    const int64_t pausedAt = run.Ctx().clock.NowMs();
    const int x = run.Ctx().scene.wizardX;
    Pump(400);
    EXPECT_EQ(run.Ctx().clock.NowMs(), pausedAt);
    EXPECT_EQ(run.Ctx().scene.wizardX, x);
    EXPECT_EQ(run.reports, 0);

    SendKey(run.window.View(), Qt::Key_A);
    EXPECT_FALSE(run.window.Engine().Paused());
    EXPECT_FALSE(pause->isChecked());
    EXPECT_EQ(pause->toolTip(), QStringLiteral("Wstrzymaj"));
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.outcome.status, tRunStatus::Normal);
    EXPECT_EQ(run.Ctx().scene.wizardX, 4);
    // The pause added nothing to the run's own time: three steps at speed 5.
    EXPECT_LT(run.Ctx().clock.NowMs(), 1440 + 300);
}

TEST(RunWindow, WaitForeverPressesThePauseButtonUntilItIsReleased)
{
    tWindowRun run(QStringLiteral("speed infinity wait infinity step"));
    run.window.Start();
    Pump(150);
    EXPECT_TRUE(run.window.PauseButton()->isChecked());
    EXPECT_EQ(run.Ctx().scene.wizardX, 1);
    run.window.PauseButton()->click();
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.outcome.status, tRunStatus::Normal);
    EXPECT_EQ(run.Ctx().scene.wizardX, 2);
}

TEST(RunWindow, EndButtonAndClosingEndTheRunWithoutAMessage)
{
    const std::function<void(ui::tRunWindow&)> enders[] = {
        [](ui::tRunWindow& w) { w.EndButton()->click(); },
        [](ui::tRunWindow& w) { w.close(); },
    };
    for (const auto& end : enders) {
        QTemporaryDir dir;
        const QString result = dir.filePath("wynik.txt");
        WriteText(result, "bez zmian");
        tWindowRun run(QStringLiteral("speed 5 infinity begin right end"), result);
        run.window.Start();
        Pump(150);
        end(run.window);
        ASSERT_TRUE(run.WaitForEnd());
        Pump(50);
        EXPECT_EQ(run.reports, 1);
        EXPECT_EQ(run.outcome.status, tRunStatus::Stopped);
        EXPECT_TRUE(run.outcome.message.isEmpty());
        EXPECT_FALSE(run.window.isVisible());
        EXPECT_EQ(ReadText(result), QStringLiteral("bez zmian"));
        EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join(',').toStdString();
    }
}

TEST(RunWindow, TheInputWindowTakesDigitsBesideTheCursorUntilEnter)
{
    tWindowRun run(QStringLiteral("drawer.int#1 assign input 5 nl speed infinity step"));
    // The window waits in an event loop of its own, so the typing comes from a timer.
    QRect box;
    int maxLength = 0;
    QString typed;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        QLineEdit* edit = run.window.findChild<QLineEdit*>();
        if (!edit || !edit->isVisible())
            return;
        typist.stop();
        box = edit->geometry();
        maxLength = edit->maxLength();
        const auto type = [&](int key, const QString& text) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(edit, &press);
        };
        type(Qt::Key_4, QStringLiteral("4"));
        type(Qt::Key_X, QStringLiteral("x"));  // not a digit: refused
        type(Qt::Key_2, QStringLiteral("2"));
        typed = edit->text();
        type(Qt::Key_Return, QStringLiteral("\r"));
    });
    typist.start(10);
    run.window.Start();
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(box.topLeft(), QPoint(20, 20));  // the output cursor inside the margin
    EXPECT_EQ(maxLength, 5);
    EXPECT_EQ(typed, QStringLiteral("42"));
    EXPECT_EQ(run.outcome.status, tRunStatus::Normal);
    language::tRunErrors errors;
    language::tVariableRef ref;
    ref.number = 1;
    EXPECT_EQ(run.Ctx().drawers.Read(ref, errors).number, 42);
    EXPECT_EQ(run.Ctx().scene.wizardX, 2);  // Enter went to the window, not to the program
    EXPECT_EQ(run.window.findChild<QLineEdit*>(), nullptr);
}

// "kortie X.bzip /R /E RESULT" opens the packed project as the open dialog does and runs its
// program beside the project's files: here a scene the program loads, whose absence would
// be the run's last message.
TEST(RunWindowApp, RunsAPackedProjectFromTheCommandLineInEvaluationMode)
{
    // The message names the scene file by its whole path, wherever the project was unpacked.
    const QString missingScene = QStringLiteral("/gra.S07\".\nZatrzymać program?");
    const struct {
        const char* what;
        bool withScene;
        bool packed;
        int exitCode;
        QString resultEnd;  // empty: the result file is emptied and stays empty
    } cases[] = {
        {"the whole project", true, true, 0, QString()},
        {"a project without scene 7", false, true, 0, missingScene},
        {"no archive", true, false, 2, QString()},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORTIE_SILENT"), QStringLiteral("1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QDir project(dir.filePath(QStringLiteral("projekt")));
        ASSERT_TRUE(project.mkpath(QStringLiteral(".")));
        language::tProgram program =
            language::AssembleProgram(QStringLiteral("kortie-program 1\nspeed infinity nl\nscreen assign buildscene 7\n"));
        ASSERT_TRUE(formats::SaveProgram(program, project.filePath(QStringLiteral("gra.bpr"))).ok);
        if (c.withScene) {
            ASSERT_TRUE(formats::SaveSceneFile(world::tScene{}, project.filePath(QStringLiteral("gra.S07"))).ok);
        }
        const QString archive = dir.filePath(QStringLiteral("paczka.bzip"));
        if (c.packed)
            formats::PackProject(archive, project.path(), formats::ProjectFiles(project.path(), QStringLiteral("gra")));
        ASSERT_TRUE(project.removeRecursively());

        const QString result = dir.filePath(QStringLiteral("wynik.txt"));
        WriteText(result, "stary wynik");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORTIE_APP), {archive, QStringLiteral("/R"), QStringLiteral("/E"), result});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode) << p.readAllStandardError().toStdString();
        const QString written = ReadText(result);
        if (c.exitCode == 2)  // why nothing could run: no archive, and no program of its name
            EXPECT_TRUE(written.contains(QStringLiteral("paczka.bpr"))) << written.toStdString();
        else if (c.resultEnd.isEmpty())
            EXPECT_EQ(written, QString());
        else
            EXPECT_TRUE(written.startsWith(QStringLiteral("Nie można otworzyć pliku ze sceną \"")) &&
                        written.endsWith(c.resultEnd))
                << written.toStdString();
    }
}

TEST(RunWindowApp, RunsAProgramFromTheCommandLineInEvaluationMode)
{
    QTemporaryDir dir;
    const QString faulty = dir.filePath("blad.txt");
    const QString fine = dir.filePath("dobry.txt");
    const QString result = dir.filePath("wynik.txt");
    WriteText(faulty, "kortie-program 1\nend\n");
    WriteText(fine, "kortie-program 1\nspeed infinity step\n");
    const QString misplacedEnd = QStringLiteral("Niewłaściwie umieszczony koniec bloku poleceń.");

    const struct {
        QStringList args;
        int exitCode;
        QString resultText;
    } cases[] = {
        {{faulty, "/R", "/E", result, "drugi"}, 1, misplacedEnd},
        {{faulty, "--run", "--eval", result}, 1, misplacedEnd},
        // Evaluation mode without a result file: nothing is shown and nothing written.
        {{faulty, "/R", "/E"}, 1, QStringLiteral("stary wynik")},
        // A run without messages leaves the result file empty, whatever it held before.
        {{fine, "/r", "/E", result}, 0, QString()},
        // A program that cannot be read: the reason on stderr and in the result file, status 2.
        {{dir.filePath("brak.txt"), "/R", "/E", result}, 2,
         QStringLiteral("Nie można otworzyć pliku \"%1\".").arg(dir.filePath("brak.txt"))},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORTIE_SILENT"), QStringLiteral("1"));
    for (const auto& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        WriteText(result, "stary wynik");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORTIE_APP), c.args);
        ASSERT_TRUE(p.waitForFinished(30000)) << what;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(p.exitCode(), c.exitCode) << what;
        EXPECT_EQ(ReadText(result), c.resultText) << what;
        if (c.exitCode == 2) {
            EXPECT_TRUE(p.readAllStandardError().contains("brak.txt")) << what;
        }
    }

    // The headless run reports the same message.
    QProcess cli;
    cli.start(QStringLiteral(KORTIE_CLI), {QStringLiteral("run"), faulty});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QJsonObject summary = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    EXPECT_EQ(summary.value(QStringLiteral("message")).toString(), misplacedEnd);
    EXPECT_EQ(cli.exitCode(), 1);
}

// Evaluation runs honour the user's "ProgramSounds" option: with it off, a missing WAVE
// file raises no question.
TEST(RunWindowApp, EvaluationRunKeepsTheProgramSoundsOption)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("dzwiek.txt");
    const QString result = dir.filePath("wynik.txt");
    WriteText(program, "kortie-program 1\nwave \"brak.wav\"\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORTIE_SILENT"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    for (const bool on : {true, false}) {
        QDir().mkpath(dir.filePath("config/kortie"));
        WriteText(dir.filePath("config/kortie/KORTIE.INI"), on ? "" : "[OPTIONS]\r\nProgramSounds=0\r\n");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORTIE_APP), {program, QStringLiteral("/R"), QStringLiteral("/E"), result});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(ReadText(result).contains(QStringLiteral("brak.wav")), on) << ReadText(result).toStdString();
    }
}

// The question before a program deletes a folder is a box of the run window: Esc answers
// no and the folder stays, Yes deletes it, and the run goes on after both.
TEST(RunWindow, TheQuestionBeforeAFolderIsDeletedIsTheWindowsAndEscKeepsTheFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("A"));
    WriteText(dir.filePath(QStringLiteral("A/x.txt")), "x");
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    const language::tProgram program = language::AssembleProgram(
        QStringLiteral("kortie-program 1\nspeed infinity folder neg \"A\" nl folder neg \"A\" nl step"));
    runtime::tRunOptions options;
    options.documentPrefix = dir.filePath(QStringLiteral("gra"));
    ui::tRunWindow window(QStringLiteral("próba"), program, banks, options,
                          std::make_unique<platform::tRecordingSoundPlayer>());
    QStringList questions;
    bool keptAfterEsc = false;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        questions << box->windowTitle() + u'|' + box->text();
        EXPECT_EQ(box->parentWidget(), &window);
        if (questions.size() == 1) {
            SendKey(box, Qt::Key_Escape);
        } else {
            keptAfterEsc = QFileInfo::exists(dir.filePath(QStringLiteral("A/x.txt")));
            box->button(QMessageBox::Yes)->click();
        }
    });
    watchdog.start(20);
    int reports = 0;
    runtime::tRunOutcome outcome;
    QObject::connect(&window, &ui::tRunWindow::RunFinished, [&](const runtime::tRunOutcome& o) {
        ++reports;
        outcome = o;
    });
    window.Start();
    Pump(5000, [&] { return reports > 0; });
    ASSERT_EQ(reports, 1);
    EXPECT_EQ(outcome.status, tRunStatus::Normal) << outcome.message.toStdString();
    const QString question = QStringLiteral("Plik|Chcesz usunąć folder %1 ?").arg(dir.filePath(QStringLiteral("A")));
    EXPECT_EQ(questions, (QStringList{question, question}));
    EXPECT_TRUE(keptAfterEsc);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("A"))));
    EXPECT_EQ(window.Engine().Context().scene.wizardX, 2);
}

// The variable display: switched on, it shows the drawers of the three types with their
// names on the colour of their type; switched off or blocked by the program, the pane is the
// button face; paging shows the next page and back.
TEST(RunWindow, TheVariableDisplayShowsDrawersInTheColoursOfTheirTypesAndPages)
{
    tWindowRun run(QStringLiteral(
        "speed infinity drawer.int#1 assign 42 nl drawer.real#1 assign 1.5 nl drawer.str#1 assign \"Ala\" nl"
        " wait infinity"));
    runtime::tDebugView view;
    run.window.SetDebugView(view);
    const std::array<QColor, 3> colours = {QColor(0, 255, 255), QColor(0, 255, 0), QColor(255, 200, 0)};
    run.window.SetDebugColours(colours);
    ui::tDebugPanel* panel = run.window.DebugPanel();
    ui::tDebugPane* pane = panel->Pane();
    EXPECT_EQ(panel->ShowButton()->mapTo(&run.window, QPoint()), QPoint(1, 333));
    EXPECT_EQ(pane->mapTo(&run.window, QPoint()), QPoint(60, 331));
    run.window.Start();
    Pump(300, [&] { return run.window.Engine().WaitingForInput(); });
    ASSERT_EQ(run.reports, 0);
    // Off: only the switch shows, and the pane is blank.
    EXPECT_TRUE(pane->Blank());
    EXPECT_TRUE(panel->ShowButton()->isVisible());
    EXPECT_FALSE(panel->DrawersButton()->isVisible());
    EXPECT_EQ(panel->ShowButton()->toolTip(), Text(TextShowVariablesHint));

    panel->ShowButton()->click();
    EXPECT_TRUE(view.showVariables);
    EXPECT_EQ(panel->ShowButton()->toolTip(), Text(TextHideVariablesHint));
    EXPECT_TRUE(panel->DrawersButton()->isVisible());
    EXPECT_TRUE(panel->BasketsButton()->isVisible());
    EXPECT_EQ(panel->DrawersButton()->toolTip(), Text(TextHideDrawersHint));
    EXPECT_FALSE(panel->PreviousButton()->isVisible());
    EXPECT_FALSE(panel->NextButton()->isVisible());
    ASSERT_EQ(pane->Page().cells.size(), 3u);
    const QImage shot = pane->grab().toImage();
    const char* texts[] = {"Klawisz:42", "Klawisz:1.5", "Klawisz:Ala"};
    for (int i = 0; i < 3; ++i) {
        const runtime::tDebugCell& cell = pane->Page().cells[size_t(i)];
        EXPECT_EQ((cell.name + QLatin1Char(':') + cell.value).toStdString(), texts[i]);
        // The ground of the name, just inside its left edge, is the colour of the type.
        const QRect name = pane->NameRect(i);
        const qreal ratio = shot.devicePixelRatio();
        EXPECT_EQ(QColor(shot.pixel(QPointF(name.left() + 0.5, name.center().y()).toPoint() * ratio)), colours[size_t(i)])
            << texts[i];
    }
    // Hiding the drawers empties the pane; showing them again brings them back.
    panel->DrawersButton()->click();
    EXPECT_EQ(panel->DrawersButton()->toolTip(), Text(TextShowDrawersHint));
    EXPECT_TRUE(pane->Page().cells.empty());
    panel->DrawersButton()->click();
    EXPECT_EQ(pane->Page().cells.size(), 3u);
    panel->ShowButton()->click();
    EXPECT_TRUE(pane->Blank());
    EXPECT_FALSE(panel->DrawersButton()->isVisible());
    SendKey(run.window.View(), Qt::Key_Escape);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.boxes, QStringList{Text(TextStoppedCaption)});
}

TEST(RunWindow, MoreDrawersThanThePaneHoldsArePagedAndTheProgramCanBlankThePane)
{
    tWindowRun run(QStringLiteral("drawer.int#1 interval drawer.int#40 assign 7 nl wait infinity nl"
                                  " freeze freeze 1 nl wait infinity"));
    runtime::tDebugView view;
    view.showVariables = true;
    run.window.SetDebugView(view);
    ui::tDebugPanel* panel = run.window.DebugPanel();
    ui::tDebugPane* pane = panel->Pane();
    run.window.Start();
    Pump(2000, [&] { return run.window.Engine().WaitingForInput(); });
    Pump(100);
    const int page = pane->PageCells();
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 40);
    ASSERT_EQ(int(pane->Page().cells.size()), page);
    EXPECT_EQ(pane->Page().cells.front().name, QStringLiteral("Klawisz"));
    EXPECT_TRUE(panel->NextButton()->isVisible());
    EXPECT_FALSE(panel->PreviousButton()->isVisible());
    EXPECT_EQ(panel->NextButton()->toolTip(), Text(TextNextVariablesHint));
    // The cells fill the pane column by column.
    EXPECT_EQ(pane->CellRect(1).left(), pane->CellRect(0).left());
    EXPECT_GT(pane->CellRect(pane->Rows()).left(), pane->CellRect(0).left());

    panel->NextButton()->click();
    EXPECT_EQ(view.firstIndex, page + 1);
    ASSERT_FALSE(pane->Page().cells.empty());
    const QString second = pane->Page().cells.front().name;
    EXPECT_EQ(second, QString::fromLatin1(run.program.Symbols().SymbolName(203001 + page)).isEmpty()
                          ? QStringLiteral("#%1").arg(page + 1)
                          : FromCp1250(run.program.Symbols().SymbolName(203001 + page)));
    EXPECT_TRUE(panel->PreviousButton()->isVisible());
    EXPECT_EQ(panel->PreviousButton()->toolTip(), Text(TextPreviousVariablesHint));
    panel->PreviousButton()->click();
    panel->PreviousButton()->click();
    EXPECT_EQ(view.firstIndex, 1);
    EXPECT_FALSE(panel->PreviousButton()->isVisible());

    // A key goes on to the block: the pane is blank although the display is on.
    SendKey(run.window.View(), Qt::Key_Return);
    Pump(2000, [&] { return pane->Blank(); });
    EXPECT_TRUE(pane->Blank());
    EXPECT_TRUE(view.showVariables);
    const QImage shot = pane->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), pane->palette().color(QPalette::Button));
    SendKey(run.window.View(), Qt::Key_Escape);
    ASSERT_TRUE(run.WaitForEnd());
}
