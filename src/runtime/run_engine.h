// The execution driver: one run of a program from start to end. The host calls Slice()
// from its timers and idle time; a slice executes statements while the schedule is due
// (at most 30 a slice), advancing the wizard's walk and cloud between them, and shows what
// changed at its end. Program errors end the run with a message and the element at fault;
// run-time problems are questions, and "no" goes on after the failing statement. A helper
// called from inside an expression runs in a nested loop of slices until it returns.
#pragma once

#include "language/program.h"
#include "runtime/run_context.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>

namespace kortie::runtime {

enum class tRunStatus {
    Running,
    Normal,   // the last statement has run
    Error,    // a program error ended the run
    Stopped,  // the user ended it (Esc, the end button, a question answered yes)
    Limit,    // a limit of a headless run was reached
    Blocked,  // a headless run waits for input that will never come
};

struct tRunOutcome {
    tRunStatus status = tRunStatus::Running;
    QString caption;
    QString message;
    int element = -1;  // the editor's index of the element at fault, −1 when none
};

struct tRunOptions {
    QString soundFolder;     // where the wizard's sound files are
    QString documentPrefix;  // the project's folder and base name
    // A selected block of the editor's program to run instead of the whole program.
    int selectionStart = -1;
    int selectionEnd = -1;
    // The scene the run starts on instead of the empty one (tools and tests).
    std::optional<world::tScene> startScene;
    int64_t maxStatements = -1;  // −1: no limit
    // What the program's variables may hold, in bytes; past it the run stops with "Brak pamięci.".
    int64_t memoryLimit = language::tMemoryBudget::DefaultLimit;
    // A run that lasts longer than this in real time, waits and pauses included, stops with a
    // message (−1: no limit).
    int64_t timeLimitMs = -1;
    // Whether the program's media commands play (the "ProgramSounds" option); when off they
    // do nothing, raise nothing, and the media conditions are false.
    bool programSounds = true;
    // The environment's font table (the "FONTS" settings): entry n - 1 is the face a font
    // written as the number n names; empty entries and a short list take the defaults.
    QStringList fontTable;
    // How many spaces a tab stands for in text written on the scene ("SpacesInTab").
    int spacesInTab = 1;
    // Whether the statements met most often are decoded once per position; off only to
    // compare the decoded statements with the long way.
    bool decodedStatements = true;
};

class tRunEngine final : public tExpressionCalls {
public:
    tRunEngine(tRunHost& host, const language::tProgram& program, world::tBankTable& banks, tRunOptions options);
    ~tRunEngine() override;

    tRunContext& Context() { return *mCtx; }
    const tRunContext& Context() const { return *mCtx; }

    // Resets the run-time world and puts the cursor on the first statement.
    void Start();
    // One time slice.
    void Slice();

    bool Running() const { return mOutcome.status == tRunStatus::Running; }
    const tRunOutcome& Outcome() const { return mOutcome; }
    int64_t Slices() const { return mSlices; }

    // When the next statement or phase is due, on the host's clock.
    int64_t HostDueMs() const;
    // Whether that is still ahead: HostDueMs() > the host's time, with one look at the clock.
    bool DueLater() const;
    // When the program's next timer is due on the host's clock, −1 when none runs.
    int64_t HostTimerMs() const;
    // The program waits for a key (speed 0) or is paused (the pause button, a wait for ever).
    bool WaitingForInput() const
    {
        const tRunContext& ctx = *mCtx;
        return ctx.schedule.WaitingForKey() || ctx.clock.Paused() || (ctx.events.Waiting() && ctx.waitTimeoutAt < 0);
    }
    bool Paused() const { return mCtx->clock.Paused(); }
    void SetPaused(bool paused);

    // A key press: continues a paused run or a wait of speed 0; Esc ends the run while the
    // program allows it.
    void KeyPressed(bool esc);
    // A key pressed or released, by its key code (the numeric keypad's digits count as the
    // main ones) and scan code, with the character it typed (0 for none). While the
    // keyboard is enabled it reaches the program's events and the held keys.
    void KeyEvent(bool pressed, int keyCode, int scanCode, uint8_t character);
    // A mouse button (0 left, 1 middle, 2 right) pressed or released at a point of the
    // scene (it may lie outside, over the margins), and the pointer moved.
    void MouseButton(bool pressed, int button, QPointF scenePoint);
    void MouseMoved(QPointF scenePoint);
    // Ends the run from outside: a headless limit, an input that never comes, the end button.
    void EndRun(tRunStatus status);

    tValue CallFromExpression(tRunContext& ctx, int labelPosition) override;

private:
    tRunHost& mHost;
    tRunOptions mOptions;
    std::unique_ptr<tRunContext> mCtx;
    tRunOutcome mOutcome;
    int64_t mSlices = 0;
    bool mInSlice = false;
    int mNestedLoops = 0;
    // The run ends when this many statements have run (the largest count when there is no limit).
    int64_t mStatementLimit = std::numeric_limits<int64_t>::max();
    QElapsedTimer mRunTime;

    // Ends the run with its message once it has outlasted its time limit; true then.
    bool EndAtTimeLimit();

    // One iteration of a slice: a phase of the wizard or one statement. Questions are
    // asked here; program errors and stop requests go up to the slice.
    void Step();
    // A question raised by the statement being run: the user may stop the run, or it goes
    // on after that statement.
    void AnswerQuestion(const tRunQuestion& question);
    // Whether the quick loop of the driver may run the next statements (see QuickFetches).
    bool QuickFetchesAllowed() const;
    // The element the run would execute next, for showing where it stopped.
    int NextElement() const;
    void Finish(tRunStatus status, const QString& caption, const QString& message, int runIndex);
    void ReportError(const tError& error);
};

}  // namespace kortie::runtime
