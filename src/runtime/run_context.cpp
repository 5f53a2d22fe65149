/*
 * Carries out the run record's own work: sizing its per-element caches, classifying elements for
 * the scanner, keeping the program's timers and raising errors at an element. The constructor
 * sizes every per-element cache to the program's element count, with −1 or 0 meaning "not told
 * yet", and then calls PrepareScanner. AddTimer and FireTimersDueBy keep mNextTimerMs equal to the
 * earliest due time, so FireDueTimers can skip the clock when nothing waits. Each raise sets both
 * the cursor and errorPosition before it throws.
 */
#include "runtime/run_context.h"

#include "language/run_errors.h"
#include "platform/sound_player.h"

namespace kortie::runtime {

using namespace language;

tRunContext::tRunContext(tRunHost& runHost, const tProgram& source, world::tBankTable& bankTable,
                         const QString& soundFolder)
    : host(runHost), program(source), scanEnd(program.Count()), clock(runHost.Clock()), banks(bankTable),
      surfaces(scene, bankTable, drawSettings), schedule(clock), sounds(runHost.SoundPlayer(), soundFolder),
      wizard(surfaces, schedule, sounds)
{
    routineEnd = program.Count();
    // Stopping the wizard's wave sound stops WAVE channel 0 of the program's media through the
    // host.
    sounds.SetWaveStopper([this] { media.Stop(host, 0); });
    // Drawers draw on the same memory budget that basket blocks get in NewBaskets.
    drawers.SetBudget(&memory);
    // Runs after scanEnd is initialised, since the tokens are read only up to it.
    PrepareScanner();
    numericTermEnd.assign(size_t(program.Count()), -1);
    conditionTermEnd.assign(size_t(program.Count()), -1);
    statementEnd.assign(size_t(program.Count()), -1);
    for (auto& cache : parsedExpressions)
        cache.resize(size_t(program.Count()));
    constantTermEnd.assign(size_t(program.Count()), -1);
    constantTermValue.resize(size_t(program.Count()));
    drawerTermNumber.assign(size_t(program.Count()), 0);
}

void tRunContext::PrepareScanner()
{
    mTokens.resize(size_t(program.Count()));
    for (int i = 0; i < program.Count(); ++i)
        mTokens[size_t(i)] = language::TokenAt(program.Elements(), i, scanEnd, program.Texts());
    statementForm.assign(size_t(program.Count()), 0);
    steppedOver.assign(size_t(program.Count()), -1);
    // Decoded statements get one slot per element only when decoding is on; otherwise the vector
    // stays empty.
    decoded.assign(decodeStatements ? size_t(program.Count()) : 0, tDecodedStatement());
    loopTraces.clear();
}

void tRunContext::AddTimer(const tTimer& timer)
{
    // The id of the timer whose event is being handled, which must survive the clean-up below.
    const int32_t current = events.Current().kind == EventTimer ? events.Current().value : -2;
    // A due time below zero marks a timer that has already fired.
    std::erase_if(mTimers, [&](const tTimer& t) { return t.dueMs < 0 && t.id != current; });
    mTimers.insert(mTimers.begin(), timer);
    if (timer.dueMs >= 0 && (mNextTimerMs < 0 || timer.dueMs < mNextTimerMs))
        mNextTimerMs = timer.dueMs;
}

bool tRunContext::FireTimersDueBy(int64_t now)
{
    // Example: timers due at 100 and 250 with now at 120; the first posts its event, the second is
    // kept, and mNextTimerMs becomes 250.
    if (now < mNextTimerMs)
        return false;
    bool fired = false;
    int64_t next = -1;
    // Oldest first, so timers due at the same moment post their events in creation order.
    for (auto it = mTimers.rbegin(); it != mTimers.rend(); ++it) {
        if (it->dueMs < 0)
            continue;
        if (it->dueMs <= now) {
            it->dueMs = -1;
            events.Post(EventTimer, it->id);
            fired = true;
        } else if (next < 0 || it->dueMs < next) {
            next = it->dueMs;
        }
    }
    // Stays −1 when no timer is still waiting, which turns FireDueTimers off.
    mNextTimerMs = next;
    return fired;
}

QByteArray tRunContext::CurrentTimerName() const
{
    if (events.Current().kind != EventTimer)
        return {};
    for (const tTimer& t : mTimers) {
        if (t.id == events.Current().value)
            return t.name;
    }
    return {};
}

bool tRunContext::IsBlank(tElementCode code) const
{
    if (code == ElEmpty || code == ElLiteralPlaceholder)
        return true;
    // A literal whose text is empty counts as blank like the placeholder.
    return IsLiteral(code) && LiteralText(code).isEmpty();
}

bool tRunContext::TellSteppedOver(int position)
{
    const tElementCode code = CodeAt(position);
    const bool over = IsBlank(code) || IsLineEnd(code);
    if (position >= 0 && size_t(position) < steppedOver.size())
        steppedOver[size_t(position)] = over ? 1 : 0;
    return over;
}

void tRunContext::SkipSpaces()
{
    while (pos < scanEnd && IsBlank(program.At(pos)))
        ++pos;
}

QPointF tRunContext::WizardPixel() const
{
    const QPoint f = scene.WizardField();
    // A field such as (2, 3) becomes (2 × ItemWidth, 3 × ItemHeight).
    return QPointF(f.x() * world::ItemWidth, f.y() * world::ItemHeight);
}

QPointF tRunContext::InFrontPixel() const
{
    const QPoint f = scene.FieldInFront();
    return QPointF(f.x() * world::ItemWidth, f.y() * world::ItemHeight);
}

void tRunContext::RaiseAt(int position, tErrorKind kind, int textNo)
{
    // With errorPosition already set, AtElement leaves it as it is instead of pointing at its own
    // element.
    pos = errorPosition = position;
    throw tError(kind, textNo);
}

void tRunContext::RaiseRunErrorAt(int position, int code)
{
    pos = errorPosition = position;
    RaiseRunError(errors, code);
}

void tRunContext::RaiseQuestionAt(int position, const QString& caption, const QString& text)
{
    pos = errorPosition = position;
    throw tRunQuestion(caption, text);
}

}  // namespace kortie::runtime
