// Input and time: reading and waiting for keys, clearing them, the mouse pointer, the
// stopwatch, waits and named timers, the beep, and the settings that decide how the run
// meets errors, keys and Esc. Waiting statements only schedule; the driver does the waiting.
#include "runtime/statements_internal.h"

#include "base/text.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <algorithm>

namespace kortie::runtime::statements {

using namespace language;

// A reading statement: which events it takes (characters, presses, the kinds of a "DUCT"
// string, or a key press), for the waiting form an optional timeout, then the keys and
// characters that count (key elements, strings by their last character, ranges).
void ReadEvents(tRunContext& ctx, bool waiting)
{
    uint16_t mask = 0;
    std::vector<int> filter;
    if (ctx.Expect(CmdInputChar)) {
        mask = WaitCharacter;
    } else if (ctx.Expect(CmdAnyKey)) {
        mask = WaitPressed;
    } else if (StartsString(ctx)) {
        const int mark = ctx.pos;
        const QByteArray kinds = ReadString(ctx, true).value_or(QByteArray()).toUpper();
        const char* letters = "DUCT";
        for (int k = 0; k < 4; ++k) {
            if (kinds.contains(letters[k]))
                mask |= uint16_t(1u << (k + 1));
        }
        if (mask == 0)
            ctx.pos = mark;  // not kinds: a key for the filter
    }
    if (mask == 0)
        mask = WaitKeyPress;
    int64_t timeout = -1;
    if (waiting && StartsNumber(ctx)) {
        timeout = std::max<int64_t>(ReadIntegerOr(ctx, 1), 1);
        mask |= WaitTimeout;
    }
    // The filter: a key element or a string's last character, or a range of them.
    auto entry = [&]() -> std::optional<int> {
        const tElementCode code = ctx.Code();
        if (code > 0 && world::BankOf(code) == KeyBank) {
            ++ctx.pos;
            return int(code);
        }
        if (code >= MouseLeft && code <= MouseRight) {
            ++ctx.pos;
            return 201076 + int(code - MouseLeft);  // the mouse buttons' key elements
        }
        if (StartsString(ctx)) {
            const QByteArray text = ReadString(ctx, true).value_or(QByteArray());
            return text.isEmpty() ? 0 : int(uint8_t(text.back()));
        }
        return std::nullopt;
    };
    for (;;) {
        const std::optional<int> first = entry();
        if (!first)
            break;
        if (ctx.Expect(CmdInterval)) {
            const int last = entry().value_or(*first);
            const bool keys = *first > 255;
            const int lo = std::min(*first, last), hi = std::max(*first, last);
            for (int k = lo; k <= hi && k - lo < 256; ++k)
                filter.push_back(k);
            // A range of keys awaits presses, a range of characters characters.
            mask = uint16_t((mask & ~(WaitKeyPress | WaitPressed)) | (keys ? WaitPressed : WaitCharacter));
        } else {
            filter.push_back(*first);
        }
        ctx.Expect(ElComma);
    }
    if (!ctx.evaluating)
        return;
    tMessageQueue& events = ctx.events;
    events.SetFilter(filter);
    events.SetWaitMask(mask);
    const bool found = (mask & ~WaitTimeout) == WaitKeyPress ? events.TakeKeyPress()
                                                            : events.TakeMatching(uint16_t(mask & ~WaitTimeout));
    if (found || !waiting) {
        events.EndWait();
        return;
    }
    if (timeout >= 0) {
        ctx.waitTimeoutAt = ctx.clock.NowMs() + timeout;
        ctx.schedule.ScheduleNow();
        ctx.schedule.AddDelayMs(timeout);
    }
}

// The stopwatch: reset (stopped, or running), set to a value, or started and stopped in turn.
void Stopwatch(tRunContext& ctx, bool reset, bool run)
{
    const int64_t now = ctx.clock.NowMs();
    if (reset) {
        if (ctx.evaluating) {
            ctx.stopwatchMs = 0;
            ctx.stopwatchStart = run ? now : -1;
        }
        return;
    }
    if (ctx.Expect(OpAssign)) {
        const tNumberRead n = ReadNumber(ctx);
        if (!ctx.evaluating)
            return;
        // A time or a span counts in milliseconds, any other value in days.
        const int kind = n.value.kind;
        const bool milliseconds = IsTimeKind(kind) || kind == ValueSpan;
        const double ms = milliseconds ? n.value.number : n.value.number * 86400000.0;
        ctx.stopwatchMs = SaturatedInt64(std::round(ms));
        if (ctx.stopwatchStart >= 0)
            ctx.stopwatchStart = now;
        return;
    }
    if (!ctx.evaluating)
        return;
    if (ctx.stopwatchStart >= 0) {
        ctx.stopwatchMs += now - ctx.stopwatchStart;
        ctx.stopwatchStart = -1;
    } else {
        ctx.stopwatchStart = now;
    }
}

// Waiting for a key or for time: for ever (the run pauses), for a number of milliseconds
// that keys end (a negative number: only the time ends it), or for any key.
void WaitForKey(tRunContext& ctx)
{
    if (ctx.Expect(CmdInfinity)) {
        if (ctx.evaluating)
            ctx.clock.Pause();
        return;
    }
    if (ctx.Expect(CmdStopwatch)) {
        if (ctx.evaluating)
            ctx.waitReference = ctx.clock.NowMs();  // the start of a paced wait
        return;
    }
    if (StartsNumber(ctx)) {
        const int64_t n = ReadIntegerOr(ctx, 0);
        if (!ctx.evaluating)
            return;
        const int64_t ms = std::max<int64_t>(ctx.PacedWait(n < 0 ? -n : n), 1);
        ctx.events.SetFilter({});
        ctx.events.SetWaitMask(uint16_t(n < 0 ? WaitTimeout : WaitTimeout | WaitAnyKeyPress));
        ctx.waitTimeoutAt = ctx.clock.NowMs() + ms;
        ctx.schedule.ScheduleNow();
        ctx.schedule.AddDelayMs(ms);
        return;
    }
    if (ctx.evaluating) {
        ctx.events.SetFilter({});
        ctx.events.SetWaitMask(WaitAnyKeyPress);
    }
}

// "pressed stopwatch" resets it stopped, "pressed pressed stopwatch" resets it running.
void Pressed(tRunContext& ctx, int start)
{
    const bool twice = ctx.Expect(CmdPressed);
    if (!ctx.Expect(CmdStopwatch)) {
        if (ctx.evaluating || ctx.checking)
            ctx.RaiseAt(start, tErrorKind::Syntax, TextUnexpectedCommand);
        return;
    }
    Stopwatch(ctx, true, twice);
}

void ClearKeys(tRunContext& ctx)
{
    if (ctx.evaluating)
        ctx.events.Clear();
}

// The mouse pointer moved to a position, which the program's mouse reads at once.
void Pointer(tRunContext& ctx)
{
    const tPositionRead p = ReadPosition(ctx, ctx.InFrontPixel(), ctx.WizardPixel());
    if (ctx.evaluating && p.result > 0) {
        ctx.mouse.pointer = p.point;
        ctx.host.MovePointer(p.point);
    }
}

void Beep(tRunContext& ctx)
{
    const int64_t kind = ReadIntegerOr(ctx, 0);
    if (ctx.evaluating)
        ctx.host.Beep(int(kind));
}

// A named timer: its event comes after the interval (55 ms when none is given).
void StartTimer(tRunContext& ctx)
{
    const QByteArray name = ReadString(ctx).value_or(QByteArray());
    ctx.Expect(ElComma);
    const int64_t interval = ReadIntegerOr(ctx, 55);
    if (!ctx.evaluating)
        return;
    tRunContext::tTimer timer;
    timer.id = name.isEmpty() ? -1 : ctx.nextTimerId++;
    timer.name = name;
    timer.dueMs = ctx.clock.NowMs() + std::max<int64_t>(interval, 1);
    // Timers that have fired are kept only while their event is the current one, so a
    // program that sets timers in a loop never gathers them without end.
    ctx.AddTimer(timer);
}

// Waiting for ever (the run pauses), a named timer, the start of a paced wait, or a wait
// of a number of milliseconds.
void Wait(tRunContext& ctx, int start)
{
    if (ctx.Expect(CmdInfinity)) {
        if (ctx.evaluating)
            ctx.clock.Pause();
        return;
    }
    if (StartsString(ctx)) {
        StartTimer(ctx);
        return;
    }
    if (ctx.Expect(CmdStopwatch)) {
        if (ctx.evaluating)
            ctx.waitReference = ctx.clock.NowMs();
        return;
    }
    const int64_t ms = ReadIntegerOr(ctx, 0);
    if (ctx.evaluating) {
        if (ms < 0)
            ctx.RaiseAt(start, tErrorKind::Syntax, TextNegativeWait);
        ctx.schedule.ScheduleNow();
        ctx.schedule.AddDelayMs(ctx.PacedWait(ms));
    }
}

// Whether run-time errors are shown (1, the default) or passed over (0).
void ErrorNumber(tRunContext& ctx)
{
    const int64_t n = ReadIntegerOr(ctx, 1);
    if (ctx.evaluating)
        ctx.showRunErrors = n != 0;
}

// Whether the keyboard is taken away from the program (1, the default) or given back (0).
void NoKeys(tRunContext& ctx)
{
    const int64_t n = ReadIntegerOr(ctx, 1);
    if (ctx.evaluating)
        ctx.keyboardEnabled = n == 0;
}

// Whether Esc ends the run (1, the default) or not (0).
void EscExit(tRunContext& ctx)
{
    ctx.Expect(OpAssign);
    const int64_t n = ReadIntegerOr(ctx, 1);
    if (ctx.evaluating)
        ctx.escEnds = n != 0;
}

}  // namespace kortie::runtime::statements
