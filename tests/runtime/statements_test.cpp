// Statements run whole: control structures decide what the wizard does, and every error
// that statements and expressions raise reaches the user with its caption, its message and
// the element at fault.
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tRunStatus;

// One program and where its wizard must end. The check subtracts 1 from scene.wizardX before
// comparing with column, so wizardX counts columns from 1.
struct tWalkCase {
    const char* program;
    int column;     // where the wizard ends, counted from 0
    int direction;  // 1 east .. 4 north
};

// Each program runs in a fresh fixture and must end normally. The wizard's final column and
// direction then show which statements ran. "speed infinity 0 step" ends at column 0, direction 1,
// so that is the starting pose.
TEST(Statements, ControlStructuresDecideWhatRuns)
{
    // Worked examples: "3 * 4 step" repeats the step 3 × 4 = 12 times. "00 begin … break end"
    // repeats until break. "2 begin 00 begin step break end end" ends at column 2 because each
    // outer pass steps once. With "break 2" the first break also leaves the outer loop, so the
    // wizard ends at column 1. In the helper cases, helpervalue assigned 2 + 1 gives the drawer 3,
    // and the drawer then repeats the step three times.
    const tWalkCase cases[] = {
        {"speed infinity 3 * 4 step", 12, 1},
        {"speed infinity int\"3\" int\"4\" step", 12, 1},  // two numbers, not the digits 34
        {"speed infinity 0 step", 0, 1},
        {"speed infinity neg 2 step", 0, 1},
        {"speed infinity 0 begin step end", 0, 1},
        {"speed infinity 00 begin step if wizardx = 4 break end", 4, 1},
        {"speed infinity while wizardx < 3 step", 3, 1},
        {"speed infinity while 0 begin step end step", 1, 1},
        // if with a block, else on the next line: exactly one of the two runs
        {"speed infinity if 1 begin step end nl else begin step step end", 1, 1},
        {"speed infinity if 0 begin step end nl else begin step step end", 2, 1},
        {"speed infinity 3 if 0 step else left", 0, 2},
        // break leaves the inner loop only; break 2 leaves both
        {"speed infinity 2 begin 00 begin step break end end", 2, 1},
        {"speed infinity 2 begin 00 begin step break 2 end end", 1, 1},
        // a switch runs only its first matching case
        {"speed infinity if if 2 nl = 1 step nl = 2 , 3 begin step step end nl = 2 left nl else right", 2, 1},
        {"speed infinity if if 7 nl < 5 step nl > 3 interval 9 right nl else left", 0, 2},
        // for: start 5, end 1 and no step runs zero times; with step −1, five times
        {"speed infinity for drawer.int#1 assign 5 , 1 step", 0, 1},
        {"speed infinity for drawer.int#1 assign 5 , 1 , neg 1 step", 5, 1},
        {"speed infinity for ( drawer.int#1 assign 1 , 3 ) begin step end", 3, 1},
        // do-while: the block runs again while its condition holds
        {"speed infinity begin step end dowhile wizardx < 4", 4, 1},
        // helpers, with baskets given at the call
        {"speed infinity call 2 ( basket.int#1 assign 3 ) nl helper 2 basket.int#1 step", 3, 1},
        {"speed infinity call 2 step nl helper 2 step exit step", 2, 1},
        {"speed infinity drawer.int#1 assign helpervalue 4 nl drawer.int#1 step nl "
         "helper 4 helpervalue assign 2 + 1",
         3, 1},
    };
    // A new tRunFixture for every case keeps the wizard, drawers and helpers of one program from
    // reaching the next.
    for (const tWalkCase& c : cases) {
        tRunFixture run(QString::fromUtf8(c.program));
        const runtime::tRunOutcome& outcome = run.Run();
        // The outcome's message is streamed so that an unexpected error shows its text beside the
        // program.
        EXPECT_EQ(outcome.status, tRunStatus::Normal) << c.program << ": " << outcome.message.toStdString();
        // The scene is read through the engine's context after the run, where the statements left
        // it.
        const world::tScene& scene = run.engine->Context().scene;
        EXPECT_EQ(scene.wizardX - 1, c.column) << c.program;
        EXPECT_EQ(scene.direction, c.direction) << c.program;
    }
}

// An expected failure. The caption is one of the two captions set up at the top of the test. The
// element is the index of the element the error points at, counted from 0 with line ends included.
// In "step nl begin step", step is 0, nl is 1 and the unclosed begin is 2.
struct tErrorCase {
    const char* program;
    const char* caption;
    const char* message;
    int element;
};

// Every program must stop with an error whose caption, message and element match exactly. In
// "drawer.int#1 assign 7 / 0" the expected element is 2, the 7 where the expression starts, not
// the "/" or the 0.
TEST(Statements, ErrorsShowCaptionMessageAndElement)
{
    const char* syntax = "Błąd syntaktyczny";
    const char* run = "Błąd wykonania programu";
    // Each case is one failing program with the caption, message and element index it must report.
    const tErrorCase cases[] = {
        {"end", run, "Niewłaściwie umieszczony koniec bloku poleceń.", 0},
        {"step nl begin step", run, "Brak końca bloku poleceń.", 2},
        {"call 1 nl helper 1 begin", run, "Brak końca bloku poleceń.", 5},
        // a block end first in a helper, with a block open in the caller, is misplaced
        {"begin call 1 end nl helper 1 end", run, "Niewłaściwie umieszczony koniec bloku poleceń.", 7},
        {"call 9", run, "Pomocnik nie był zadefinowany.", 0},
        {"call 5 nl helper 5 nl helper 5", run, "Pomocnik ten został już zadefinowany.", 7},
        {"call 1 nl helper 1 call 1", run, "Dozwolona liczba pomocników Kortiego została przekroczona.", 5},
        {"*/", syntax, "Niewłaściwie umieszczony koniec komentarza.", 0},
        {"wait neg 5", syntax, "Liczba milisekund powinna być dodatnia.", 0},
        {"const.int#1", syntax, "Nieoczekiwane polecenie.", 0},
        {"3 )", syntax, "Nieoczekiwane polecenie.", 1},
        {"drawer.int#1 assign 7 / 0", run, "Dzielenie przez zero.", 2},
        {"drawer.int#1 assign 7 mod 0", run, "Niewykonalna operacja matematyczna.", 2},
        {"basket.int#1 assign 1", syntax, "Zmienna lokalna (koszyk) nie należy do tego pomocnika.", 0},
        {"drawer.int#1 assign ( 1 + 2", syntax, "Błędne wyrażenie.", 2},
        {"drawer.int#1 assign sin", syntax, "Brak parametru.", 2},
        {"drawer.int#1 assign ln 0", run, "Niewykonalna operacja matematyczna.", 2},
        {"drawer.int#1 assign random ( 6", syntax, "Brak prawego nawiasu.", 2},
        {"if ( step", syntax, "Warunek błędny.", 1},
        {"drawer.int#121 = 0", syntax, "Błędne wyrażenie.", 0},
        {"drawer.int#121 = 2 nl drawer.int#1 assign drawer.int#121 [ 3 ]", run,
         "Element jest poza zasięgiem tablicy lub tablica nie jest zdefiniowana.", 6},
        {"drawer.str#1 assign \"a\" nl 30 begin drawer.str#1 inc drawer.str#1 end", run, "Brak pamięci.", 7},
        {"drawer.str#1 assign drawer.str#120 5", run,
         "Element jest poza zasięgiem tablicy lub tablica nie jest zdefiniowana.", 2},
        {"drawer.int#144 assign 5", syntax, "Przydzielenie błędne.", 2},
        {"break", run, "Polecenie \"przerwij\" stoi poza pętlą i blokiem poleceń.", 0},
        {"drawer.int#121 = [ 1 , 1 , 1 , 1 , 1 , 1 , 1 , 1 , 1 , 1 , 1 ]", run, "Błędny rozmiar tablicy.", 0},
        {"rect colour 17", run, "Błędny parametr.", 1},
        {"anim 0", run, "Błędny numer przedmiotu animowanego.", 0},
        {"anim 101", run, "Błędny numer przedmiotu animowanego.", 0},
        {"anim - 101", run, "Błędny numer przedmiotu animowanego.", 0},
        {"step nl anim 2 nl begin animvisible 3 nl animtime 100", syntax,
         "Brak końca bloku poleceń przedmiotu animowanego.", 2},
        {"anim 1 begin animvisible 3 step end", syntax, "Błędne polecenie animacji.", 5},
    };
    // Each case gets a fresh fixture, so messages the host collected earlier do not add up.
    for (const tErrorCase& c : cases) {
        tRunFixture r(QString::fromUtf8(c.program));
        const runtime::tRunOutcome& outcome = r.Run();
        // Error is the status that stops the run, unlike the Normal status of a run whose question
        // was answered.
        EXPECT_EQ(outcome.status, tRunStatus::Error) << c.program;
        EXPECT_EQ(outcome.caption, QString::fromUtf8(c.caption)) << c.program;
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message)) << c.program;
        EXPECT_EQ(outcome.element, c.element) << c.program;
        // The host must have shown exactly one message, the outcome's own, so each error reaches
        // the user once.
        EXPECT_EQ(r.host.Messages(), QStringList{outcome.message}) << c.program;
    }
}

// 2501 helper definitions exceed the allowed count. The limit is checked before any statement
// runs, so the leading step never moves the wizard.
TEST(Statements, TooManyHelperDefinitionsStopTheRunBeforeItsFirstStatement)
{
    // The single step comes first and each helper follows on its own line.
    QString program = QStringLiteral("step nl ");
    for (int i = 1; i <= 2501; ++i)
        program += QStringLiteral("helper %1 step nl ").arg(i);
    // The whole program is built before the fixture is made, so all 2501 definitions are present
    // when the run starts.
    tRunFixture run(program);
    const runtime::tRunOutcome& outcome = run.Run();
    EXPECT_EQ(outcome.message, QStringLiteral("Dozwolona liczba pomocników Kortiego została przekroczona."));
    EXPECT_EQ(outcome.caption, QStringLiteral("Błąd wykonania programu"));
    EXPECT_EQ(run.engine->Context().scene.wizardX, 1);  // the step never ran
}

// 1001 opening blocks pass the nesting limit. No block is ever closed, so the limit is reached
// before any missing end could be reported.
TEST(Statements, NestedBlocksStopAtTheirLimit)
{
    // The speed setting takes two elements, so the first begin is element 2.
    QString deep = QStringLiteral("speed infinity ");
    for (int i = 0; i < 1001; ++i)
        deep += QStringLiteral("begin ");
    tRunFixture run(deep);
    const runtime::tRunOutcome& outcome = run.Run();
    EXPECT_EQ(outcome.message, QStringLiteral("Za dużo zagnieżdżonych bloków poleceń."));
    // "speed infinity" takes elements 0 and 1, and the first 1000 begins take 2..1001. Index 1002
    // is therefore the 1001st begin.
    EXPECT_EQ(outcome.element, 1002);  // the 1001st block
}

// The counter runs 2147483645, 2147483646, 2147483647, three passes in all. If stepping past the
// end wrapped the int around, the loop would never end and drawer 2 would not be 3.
TEST(Statements, AnIntegerForLoopUpToTheLargestIntegerEnds)
{
    tRunFixture run(QStringLiteral("for drawer.int#1 assign 2147483645 , 2147483647 drawer.int#2 inc 1"));
    const runtime::tRunOutcome& outcome = run.Run();
    ASSERT_EQ(outcome.status, tRunStatus::Normal) << outcome.message.toStdString();
    // Drawers are read back through a variable reference holding only the drawer's number. errors
    // collects any failure of the read.
    language::tRunErrors errors;
    language::tVariableRef ref;
    ref.number = 2;
    EXPECT_EQ(run.engine->Context().drawers.Read(ref, errors).number, 3);
}

// A drawer written alone as a statement conjures the item whose code it holds, for both a positive
// and a negative value.
TEST(Statements, ADrawerStandingAloneConjuresTheItemItHolds)
{
    tRunFixture run(QStringLiteral("speed infinity nocloud drawer.int#1 assign 12 nl drawer.int#1 nl "
                                   "north drawer.int#1 assign neg 13 nl drawer.int#1"));
    // nocloud is part of the program so that the conjured items land on the fields checked below.
    ASSERT_EQ(run.Run().status, tRunStatus::Normal);
    const world::tScene& scene = run.engine->Context().scene;
    EXPECT_EQ(scene.Field(1, 9), 12);
    EXPECT_EQ(scene.Field(0, 8), 13);  // a negative code conjures the item itself
}

// The host answers each question "no", so every one of the three passes asks once and still goes
// on to its step.
TEST(Statements, AQuestionAnsweredNoGoesOnAfterTheFailingStatement)
{
    // The repetition's statement fails each time; "no" goes on with the next pass.
    tRunFixture run(QStringLiteral("3 begin item:5:1 step end"));
    const runtime::tRunOutcome& outcome = run.Run();
    EXPECT_EQ(outcome.status, tRunStatus::Normal);
    // One question per pass, three in all.
    EXPECT_EQ(run.host.Messages().size(), 3);
    // All three steps still ran despite the failures.
    EXPECT_EQ(run.engine->Context().scene.wizardX - 1, 3);
}

// errorno 0 turns run-time errors off. The failing item statement then raises no message, and the
// step after it still runs.
TEST(Statements, WithRunTimeErrorsOffAProblemIsPassedOverSilently)
{
    tRunFixture run(QStringLiteral("errorno 0 nl item:5:1 nl step"));
    EXPECT_EQ(run.Run().status, tRunStatus::Normal);
    EXPECT_TRUE(run.host.Messages().isEmpty());
    EXPECT_EQ(run.engine->Context().scene.wizardX - 1, 1);
}

// The first run loops forever until the scripted Esc at 500 ms stops it. The second forbids Esc
// through escexit and must run to its end.
TEST(Statements, EscEndsTheRunUnlessTheProgramForbidsIt)
{
    tRunFixture stopped(QStringLiteral("00 step"));
    stopped.host.SetKeys({{500, true}});
    EXPECT_EQ(stopped.Run().status, tRunStatus::Stopped);
    // The stop message is compared exactly, including its leading space.
    EXPECT_EQ(stopped.engine->Outcome().message, QStringLiteral(" Program zatrzymany. Naciśnięto Esc"));

    tRunFixture forbidden(QStringLiteral("escexit assign 0 nl 4 step"));
    forbidden.host.SetKeys({{500, true}});
    EXPECT_EQ(forbidden.Run().status, tRunStatus::Normal);
    // Four steps at 480 ms each bring the clock to 1920 ms. The Esc at 500 ms fell inside that
    // time and was ignored.
    EXPECT_EQ(forbidden.host.NowMs(), 4 * 480);
}

// At speed 0 each action ends only after a key is pressed.
TEST(Statements, SpeedZeroWaitsForAKeyAfterEachAction)
{
    tRunFixture run(QStringLiteral("speed 0 step step"));
    // The scripted key at 5000 ms is not Esc, so it only releases the wait of the first step.
    run.host.SetKeys({{5000, false}});
    const runtime::tRunOutcome& outcome = run.Run();
    // One key lets the first step end; the second waits for a key that never comes.
    EXPECT_EQ(outcome.status, tRunStatus::Blocked);
    // Both walks moved the wizard. Only the wait after the second is left open, which is why the
    // status is Blocked.
    EXPECT_EQ(run.engine->Context().scene.wizardX - 1, 2);
    // The clock waited until the key at 5000 ms, then ran the second walk's seven delays of 110
    // ms, 770 ms in all.
    EXPECT_EQ(run.host.NowMs(), 5000 + 7 * 110);  // the second walk's seven delays at speed 0
}

// Comments and rem lines are stripped only from the run's own copy of the program. The user's
// elements must stay identical.
TEST(Statements, TheUsersProgramIsNeverChangedByARun)
{
    tRunFixture run(QStringLiteral("rem step step nl /* step /* step */ step */ step"));
    // The elements are copied into a vector before the run so that the comparison afterwards does
    // not read a range the run might alter.
    const std::vector<language::tElementCode> before(run.program.Elements().begin(), run.program.Elements().end());
    run.Run();
    EXPECT_EQ(std::vector<language::tElementCode>(run.program.Elements().begin(), run.program.Elements().end()), before);
    // The line end and the step are the two elements left in the run's copy.
    EXPECT_EQ(run.engine->Context().program.Count(), 2);  // the line end and the step
}

}  // namespace
}  // namespace kortie::test
