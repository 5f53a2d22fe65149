#include "runtime/run_engine.h"

#include "base/text.h"
#include "language/helper_labels.h"
#include "language/run_errors.h"
#include "runtime/animation.h"
#include "runtime/run_codes.h"
#include "runtime/statements.h"

#include <QFileInfo>
#include <new>

namespace kortie::runtime {

using namespace language;

namespace {

constexpr int StepsPerSlice = 30;
// The keys with a light of their own.
constexpr int KeyCapsLock = 20;
constexpr int KeyNumLock = 144;
constexpr int KeyScrollLock = 145;
// Helpers called from expressions wait in nested loops; so many may be open at once.
constexpr int MaxNestedLoops = 200;
// A helper running inside an expression looks at the time limit once in so many steps.
constexpr int StepsBetweenTimeChecks = 64;

}  // namespace

tRunEngine::tRunEngine(tRunHost& host, const tProgram& program, world::tBankTable& banks, tRunOptions options)
    : mHost(host), mOptions(std::move(options)),
      mCtx(std::make_unique<tRunContext>(host, program, banks, mOptions.soundFolder))
{
    mCtx->expressionCalls = this;
    mCtx->documentPrefix = mOptions.documentPrefix;
    mCtx->programSounds = mOptions.programSounds;
    mCtx->fontTable = mOptions.fontTable;
    mCtx->spacesInTab = mOptions.spacesInTab;
    mCtx->memory.SetLimit(mOptions.memoryLimit);
    mCtx->decodeStatements = mOptions.decodedStatements;
    if (!mCtx->decodeStatements)
        mCtx->decoded.clear();
    if (mOptions.maxStatements >= 0)
        mStatementLimit = mOptions.maxStatements;
    // The figures over the scene: the animated items, the wizard, blinking while the program
    // waits, and his cloud.
    mCtx->surfaces.SetFigurePainter([this](gfx::tSurface& buffer, const QRect& dirty) {
        DrawAnimatedItems(*mCtx, buffer, dirty);
        mCtx->wizard.DrawFigures(buffer, WaitingForInput(), dirty);
    });
    if (!mOptions.documentPrefix.isEmpty())
        mCtx->writeGuard.SetProjectFolder(QFileInfo(mOptions.documentPrefix).absolutePath());
}

tRunEngine::~tRunEngine()
{
    mCtx->surfaces.SetFigurePainter({});
}

void tRunEngine::Start()
{
    tRunContext& ctx = *mCtx;
    mRunTime.start();
    ctx.surfaces.ResetScene();
    if (mOptions.startScene) {
        ctx.scene = *mOptions.startScene;
        ctx.scene.NormaliseWizard();
        ctx.surfaces.DrawScene();
    }
    ctx.wizard.Reset();
    ResetAnimatedItems(ctx);
    ctx.areas = ParseAreas(ctx.program.Program().FileTable());
    ctx.sounds.SetEnabled(false);
    ctx.drawers.LoadInitialValues(ctx.program.Symbols());
    ctx.realFunctions.Reset();
    ctx.errors = {};
    ctx.files.reset();
    ctx.currentFileSlot = 0;
    ctx.showRunErrors = true;
    ctx.escEnds = true;
    ctx.keyboardEnabled = true;
    ctx.debugBlocked = false;
    ctx.schedule.ScheduleNow();

    int start = 0;
    if (mOptions.selectionStart >= 0) {
        start = ctx.program.RunIndex(mOptions.selectionStart);
        if (mOptions.selectionEnd >= mOptions.selectionStart)
            ctx.scanEnd = std::max(start, ctx.program.RunIndex(mOptions.selectionEnd + 1));
        ctx.PrepareScanner();
    }
    ctx.pos = start;
    ctx.routineEnd = std::min(RoutineEnd(ctx, start), ctx.scanEnd);
    if (ctx.CodeAt(start) == ElHelperDefinition) {
        // A selection that begins with a helper's header runs that helper's body.
        tHelperFrame frame;
        frame.cursor = ctx.scanEnd;
        frame.routineEnd = ctx.scanEnd;
        ctx.stacks.helpers.Push(frame, ctx.errors);
        ctx.baskets.push_back(ctx.NewBaskets());
        ++ctx.pos;
        while (ctx.pos < ctx.scanEnd && IsDigitLike(ctx.Code()))
            ++ctx.pos;
        if (ctx.pos == start + 1)
            ++ctx.pos;
        ctx.routineEnd = std::min(RoutineEnd(ctx, ctx.pos), ctx.scanEnd);
    }
    if (ctx.Code() == CmdHide)
        ctx.wizard.SetVisibleQuietly(false);
    ctx.surfaces.Repaint();

    // Repeated helper labels and too many helpers are reported before the first statement.
    const tHelperCheck labels = CheckHelperLabels(ctx.program.Program());
    if (!labels.ok) {
        ctx.errors.code = labels.textNo == TextHelperTwice ? RunErrorHelperTwice : RunErrorTooManyHelpers;
        ReportError(tError(tErrorKind::Syntax, TextWrongExpression));
        mOutcome.element = ctx.program.EditorIndex(labels.position);
    }
}

int64_t tRunEngine::HostDueMs() const
{
    return mCtx->schedule.Due() + (mHost.Clock().NowMs() - mCtx->clock.NowMs());
}

bool tRunEngine::DueLater() const
{
    return mCtx->schedule.Due() > mCtx->clock.NowMs();
}

int64_t tRunEngine::HostTimerMs() const
{
    const int64_t next = mCtx->NextTimerMs();
    return next < 0 ? -1 : next + (mHost.Clock().NowMs() - mCtx->clock.NowMs());
}

void tRunEngine::SetPaused(bool paused)
{
    if (paused)
        mCtx->clock.Pause();
    else
        mCtx->clock.Resume();
}

void tRunEngine::KeyPressed(bool esc)
{
    // Enter stands for any key.
    KeyEvent(true, esc ? 27 : 13, 0, esc ? 27 : 13);
    KeyEvent(false, esc ? 27 : 13, 0, 0);
}

void tRunEngine::KeyEvent(bool pressed, int keyCode, int scanCode, uint8_t character)
{
    tRunContext& ctx = *mCtx;
    if (!Running() || !ctx.keyboardEnabled)
        return;
    if (keyCode >= 96 && keyCode <= 105)
        keyCode -= 48;  // the numeric keypad's digits
    keyCode &= 0xFF;
    scanCode &= 0x1FF;
    if (pressed && keyCode == 27 && ctx.escEnds) {
        Finish(tRunStatus::Stopped, Text(TextStoppedCaption), Text(TextEscPressed), NextElement());
        return;
    }
    if (pressed && ctx.clock.Paused()) {
        ctx.clock.Resume();  // the key only continues the run
        return;
    }
    if (pressed)
        ctx.schedule.KeyPressed();
    const bool waiting = ctx.events.Waiting();
    // Key code 0: a character typed without a key of its own (an input method).
    if (keyCode != 0) {
        if (pressed) {
            if (keyCode == KeyCapsLock || keyCode == KeyNumLock || keyCode == KeyScrollLock)
                ctx.toggledOn.flip(size_t(keyCode));
            if (!ctx.keyDown.test(size_t(keyCode)))
                ++ctx.keysHeld;
            ctx.keyDown.set(size_t(keyCode));
            ctx.scanDown.set(size_t(scanCode));
        } else {
            if (ctx.keyDown.test(size_t(keyCode)))
                --ctx.keysHeld;
            ctx.keyDown.reset(size_t(keyCode));
            ctx.scanDown.reset(size_t(scanCode));
        }
        ctx.events.Post(pressed ? EventPressed : EventReleased, keyCode | (scanCode << 16));
    }
    if (pressed && character != 0)
        ctx.events.Post(EventCharacter, character);
    if (waiting && !ctx.events.Waiting()) {
        // The event the program waited for has come: it goes on at once.
        ctx.waitTimeoutAt = -1;
        ctx.schedule.ScheduleNow();
    }
}

void tRunEngine::MouseButton(bool pressed, int button, QPointF scenePoint)
{
    tRunContext& ctx = *mCtx;
    if (!Running() || button < 0 || button > 2)
        return;
    ctx.mouse.pointer = scenePoint;
    auto& points = pressed ? ctx.mouse.pressed : ctx.mouse.released;
    points[size_t(button)] = scenePoint;
    points[3] = scenePoint;  // any button
    // The buttons are keys 1 (left), 4 (middle) and 2 (right), with scan codes of their own.
    static constexpr int KeyCodes[] = {1, 4, 2};
    static constexpr int ScanCodes[] = {256, 512, 768};
    KeyEvent(pressed, KeyCodes[button], ScanCodes[button], 0);
}

void tRunEngine::MouseMoved(QPointF scenePoint)
{
    mCtx->mouse.pointer = scenePoint;
}

int tRunEngine::NextElement() const
{
    const tRunContext& ctx = *mCtx;
    int next = ctx.pos;
    // At the end of a pass through a repeated statement the next element is its start.
    const int floor = ctx.stacks.helpers.Empty() ? 0 : ctx.stacks.helpers.Top().blockDepth;
    if (ctx.stacks.blocks.Depth() > floor) {
        const tBlockFrame& top = ctx.stacks.blocks.At(ctx.stacks.blocks.Depth() - 1);
        if (top.statementEnd == next)
            next = top.resume;
    }
    return std::min(next, std::max(ctx.program.Count() - 1, 0));
}

void tRunEngine::EndRun(tRunStatus status)
{
    if (Running())
        Finish(status, {}, {}, -1);
}

void tRunEngine::Finish(tRunStatus status, const QString& caption, const QString& message, int runIndex)
{
    mOutcome.status = status;
    mOutcome.caption = caption;
    mOutcome.message = message;
    mOutcome.element = runIndex >= 0 ? mCtx->program.EditorIndex(runIndex) : -1;
    mCtx->sounds.Play(world::SoundStopWalking);
    mCtx->media.StopAll(mHost);
    if (!message.isEmpty())
        mHost.ShowMessage(caption, message);
}

void tRunEngine::ReportError(const tError& error)
{
    tRunContext& ctx = *mCtx;
    const int position = ctx.errorPosition >= 0 ? ctx.errorPosition : ctx.statementStart;
    const tShownError shown = ShowError(error, ctx.errors);
    Finish(tRunStatus::Error, shown.caption, shown.text, position);
}

void tRunEngine::Step()
{
    tRunContext& ctx = *mCtx;
    ctx.errorPosition = -1;
    ctx.FireDueTimers();
    // A reading statement waits for its event, or for its timeout.
    if (ctx.events.Waiting()) {
        if (ctx.waitTimeoutAt >= 0 && ctx.clock.NowMs() >= ctx.waitTimeoutAt) {
            ctx.waitTimeoutAt = -1;
            ctx.events.Post(EventTimeout, -1);
        }
        if (ctx.events.Waiting())
            return;
    }
    if (ctx.wizard.IsBusy()) {
        ctx.wizard.Tick();
        return;
    }
    try {
        if (AnimationPlaying(ctx)) {
            StepAnimation(ctx);
        } else {
            ctx.statementStart = ctx.pos;
            FetchAndExecute(ctx);
        }
        if (ctx.finished && Running() && mNestedLoops == 0)
            Finish(tRunStatus::Normal, {}, {}, -1);
        if (ctx.statements >= mStatementLimit && Running())
            Finish(tRunStatus::Limit, {}, {}, -1);
    } catch (const tRunQuestion& question) {
        AnswerQuestion(question);
    }
}

void tRunEngine::AnswerQuestion(const tRunQuestion& question)
{
    tRunContext& ctx = *mCtx;
    const int failing = ctx.errorPosition >= 0 ? ctx.errorPosition : ctx.statementStart;
    if (!ctx.showRunErrors) {
        ctx.pos = StatementEndAt(ctx, ctx.statementStart);
        return;
    }
    if (mHost.AskStop(question.Caption(), question.Message())) {
        mOutcome.status = tRunStatus::Stopped;
        mOutcome.caption = Text(TextStoppedCaption);
        mOutcome.message = Text(TextStoppedByUser);
        mOutcome.element = ctx.program.EditorIndex(failing);
        mHost.ShowMessage(mOutcome.caption, mOutcome.message);
        return;
    }
    // "No": the run goes on after the failing statement, never in its middle.
    ctx.schedule.ScheduleNow();
    ctx.pos = StatementEndAt(ctx, ctx.statementStart);
}

bool tRunEngine::QuickFetchesAllowed() const
{
    const tRunContext& ctx = *mCtx;
    return ctx.NextTimerMs() < 0 && !ctx.events.Waiting() && !ctx.wizard.IsBusy() && !AnimationPlaying(ctx) &&
           ctx.sounds.LastPlayed() == world::SoundStopWalking && ctx.expressionDepth == 0 && !ctx.statementLog &&
           ctx.evaluating && !ctx.finished && mNestedLoops == 0 && !ctx.decoded.empty();
}

bool tRunEngine::EndAtTimeLimit()
{
    if (mOptions.timeLimitMs < 0 || !Running() || !mRunTime.isValid() || mRunTime.elapsed() < mOptions.timeLimitMs)
        return false;
    Finish(tRunStatus::Limit, Text(TextTimeLimitCaption),
           Text(TextTimeLimitPassed).arg(QString::number(double(mOptions.timeLimitMs) / 1000.0)), NextElement());
    return true;
}

void tRunEngine::Slice()
{
    tRunContext& ctx = *mCtx;
    // Looked at before anything else: a paused run, or one waiting inside a slice, ends too.
    if (EndAtTimeLimit())
        return;
    if (Running())
        ctx.media.HoldAll(mHost, ctx.clock.Paused());
    if (!Running() || ctx.clock.Paused() || mInSlice)
        return;
    mInSlice = true;
    ++mSlices;
    int step = 0;
    bool failed = true;
    try {
        // The clock only moves forward: it is read again only when the schedule seems ahead.
        int64_t now = ctx.clock.NowMs();
        if (ctx.media.AnyPlaying())
            ctx.media.Update(mHost, now);
        // A timer's event may end the wait of a reading statement.
        if (ctx.events.Waiting() && ctx.FireDueTimers() && !ctx.events.Waiting())
            ctx.schedule.ScheduleNow();
        // The quick statements may go on into the slices after this one when the host lets
        // them and none of those slices would find anything else to do when it starts: no
        // media to follow, no wait for a timer to end. Quick statements start none of these
        // and draw nothing; and so that the scene is shown as each slice's end shows it,
        // they go on only while nothing is drawn and waits to be shown.
        const int later = ctx.media.AnyPlaying() || ctx.events.Waiting() ? 0 : mHost.SlicesAtOnce() - 1;
        int laterDone = 0;
        // A slice that quick statements ended in a later slice: the slices they finished
        // are counted, and the last one is this one.
        const auto settle = [&] {
            while (step > StepsPerSlice) {
                step -= StepsPerSlice;
                ++mSlices;
                ++laterDone;
            }
        };
        while (step < StepsPerSlice && Running() && !WaitingForInput()) {
            if (now < ctx.schedule.Due()) {
                now = ctx.clock.NowMs();
                if (now < ctx.schedule.Due())
                    break;
            }
            // While nothing is pending that a step looks at first (a timer, a wait, a walk,
            // an animation, a sound to stop), the statements that cannot start any of these
            // run back to back, as many steps as they take; the rest go through Step().
            if (QuickFetchesAllowed()) {
                const int before = step;
                const int steps = StepsPerSlice * (ctx.surfaces.IsDirty() ? 1 : 1 + later - laterDone);
                try {
                    QuickFetches(ctx, step, steps, mStatementLimit);
                } catch (const tRunQuestion& question) {
                    AnswerQuestion(question);
                    ++step;
                    settle();
                    continue;
                }
                const bool ran = step > before;
                settle();
                if (ran) {
                    if (ctx.statements >= mStatementLimit && Running())
                        Finish(tRunStatus::Limit, {}, {}, -1);
                    continue;
                }
            }
            Step();
            ++step;
        }
        failed = false;
    } catch (const tError& error) {
        if (error.Kind() == tErrorKind::Stop) {
            if (Running())
                Finish(tRunStatus::Stopped, {}, {}, -1);
        } else {
            ReportError(error);
        }
    } catch (const std::bad_alloc&) {
        ctx.errors.code = RunErrorOutOfMemory;
        ReportError(tError(tErrorKind::Syntax, TextWrongExpression));
    } catch (const std::exception&) {
        Finish(tRunStatus::Error, Text(TextRunErrorCaption), Text(TextInternalFailure), ctx.statementStart);
    }
    // A step that failed in a later slice of quick statements ended that slice (`step` is
    // the failed step's).
    for (; failed && step >= StepsPerSlice; step -= StepsPerSlice)
        ++mSlices;
    if (WaitingForInput())
        ctx.surfaces.MarkDirty(ctx.scene.wizardX - 1, ctx.scene.wizardY - 1);
    ctx.surfaces.Flush();
    mInSlice = false;
    mHost.SliceDone();
}

tValue tRunEngine::CallFromExpression(tRunContext& ctx, int labelPosition)
{
    if (mNestedLoops >= MaxNestedLoops)
        ctx.RaiseAt(labelPosition - 1, tErrorKind::Program, TextTooManyHelpers);
    const int depth = ctx.stacks.helpers.Depth();
    const int statementStart = ctx.statementStart;
    CallHelper(ctx, labelPosition, true);
    ++mNestedLoops;
    struct tLeave {
        int& loops;
        ~tLeave() { --loops; }
    } leave{mNestedLoops};
    // The helper runs in slices of its own until its frame is popped.
    for (int steps = 0; ctx.stacks.helpers.Depth() > depth; ++steps) {
        if (steps % StepsBetweenTimeChecks == 0)
            EndAtTimeLimit();
        if (!Running())
            throw tError(tErrorKind::Stop, 0);
        if (WaitingForInput() || ctx.clock.NowMs() < ctx.schedule.Due()) {
            ctx.surfaces.Flush();
            mHost.SliceDone();
            mHost.WaitUntil(WaitingForInput() ? mHost.Clock().NowMs() + 50 : HostDueMs());
            continue;
        }
        Step();
    }
    ctx.statementStart = statementStart;
    ctx.expressionReturned = false;
    return ctx.helperResult;
}

}  // namespace kortie::runtime
