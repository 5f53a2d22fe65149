/*
 * Runs an engine with no window or user: a timed script of input events stands in for the user,
 * and a simulated clock jumps to the next moment something can happen instead of waiting.
 * ParseKeyScript reads the script, SetKeys splits typed lines from other events, and Run drives
 * the engine in slices. Between slices, DeliverKeys hands over each event that is due, and the run
 * ends as Blocked when it waits with no event or timer left, or as Limit at the time cap.
 * Questions, launches and media calls are answered from fixed settings and recorded as messages or
 * JSON actions.
 */
#include "runtime/headless_host.h"

#include "base/cp1250.h"
#include "base/text.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace kortie::runtime {

// Each line reads "MS ACTION [ARGS]" and blank or "#" lines are skipped. The first bad line fails
// the whole script, with its number in `error`, and the events come back ordered by time.
std::optional<std::vector<tScriptedKey>> ParseKeyScript(const QString& text, QString* error)
{
    using tAction = tScriptedKey::tAction;
    std::vector<tScriptedKey> keys;
    int lineNo = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        const qint64 at = words.value(0).toLongLong(&ok);
        const QString what = words.value(1);
        tScriptedKey key;
        key.atMs = at;
        // The time must be a whole number of at least 0, and an action word must follow it.
        bool good = ok && at >= 0 && words.size() >= 2;
        bool codeOk = false;
        const int code = words.value(2).toInt(&codeOk);
        // Whole numbers at words[from..]: all of them readable.
        auto numbers = [&](int from, int count, int* out) {
            // The word count must be exactly `from + count`, so extra words make the line bad.
            // `all` is then reused as each toInt's success flag.
            bool all = words.size() == from + count;
            for (int i = 0; i < count && all; ++i)
                out[i] = words.value(from + i).toInt(&all);
            return all;
        };
        int n[3] = {0, 0, 0};
        // "esc" sets the `esc` flag as well as the action, and DeliverKeys checks that flag first.
        if (what == QLatin1String("esc") && words.size() == 2) {
            key.action = tAction::Esc;
            key.esc = true;
        } else if (what == QLatin1String("key") && words.size() == 2) {
            key.action = tAction::AnyKey;
        } else if ((what == QLatin1String("key") || what == QLatin1String("press") || what == QLatin1String("release")) &&
                   words.size() == 3 && codeOk && code > 0 && code < 256) {
            key.action = what == QLatin1String("key") ? tAction::Stroke
                       : what == QLatin1String("press") ? tAction::Press : tAction::Release;
            key.code = code;
        } else if (what == QLatin1String("click") || what == QLatin1String("move")) {
            key.action = what == QLatin1String("click") ? tAction::Click : tAction::Move;
            // A bad click still gets its action set, but `good` is false, so the line is rejected.
            good = good && numbers(2, 2, n);
            key.point = QPointF(n[0], n[1]);
        } else if (what == QLatin1String("joystick")) {
            key.action = tAction::Joystick;
            // Only joysticks 1 and 2 are accepted, which keeps the index in DeliverKeys within
            // 0..1.
            good = good && numbers(2, 3, n) && (n[0] == 1 || n[0] == 2);
            key.code = n[0];
            key.point = QPointF(n[1], n[2]);
        } else if ((what == QLatin1String("pause") || what == QLatin1String("continue")) && words.size() == 2) {
            key.action = what == QLatin1String("pause") ? tAction::Pause : tAction::Continue;
        } else if (what == QLatin1String("line")) {
            // The rest of the line as typed, spaces inside it kept.
            key.action = tAction::Line;
            // The first "line" in the trimmed line is the action word, since the first word is
            // digits. For "500 line ala ma kota", `after` is 8 and the text is "ala ma kota": one
            // space is dropped, and any further spaces stay in the text.
            const qsizetype after = line.indexOf(QLatin1String("line")) + 4;
            key.text = line.mid(after + 1);
        } else if (what == QLatin1String("line-esc") && words.size() == 2) {
            key.action = tAction::LineCancelled;
        } else if (what == QLatin1String("char") && words.size() == 3) {
            const QString c = words[2];
            key.action = tAction::Character;
            const QByteArray bytes = ToCp1250(c);
            // A single non-digit character is sent as its CP1250 byte: "char a" gives 97. A digit
            // or a longer word is read as a code from 1 to 255: "char 7" gives 7, and "char 0" is
            // rejected by the `key.code > 0` check.
            key.code = c.size() == 1 && !c[0].isDigit() ? (bytes.isEmpty() ? 0 : int(uint8_t(bytes[0]))) : code;
            good = good && (c.size() == 1 || (codeOk && code > 0 && code < 256)) && key.code > 0;
        } else {
            good = false;
        }
        if (!good) {
            if (error)
                *error = QStringLiteral("wiersz %1: oczekiwano \"MS esc\", \"MS key [KOD]\", \"MS press KOD\", "
                                        "\"MS release KOD\", \"MS char ZNAK\", \"MS click X Y\", \"MS move X Y\", "
                                        "\"MS joystick N X Y\", \"MS pause\", \"MS continue\", \"MS line TEKST\" "
                                        "lub \"MS line-esc\"").arg(lineNo);
            return std::nullopt;
        }
        keys.push_back(key);
    }
    // The sort is stable, so events sharing one moment keep the order they have in the script.
    std::stable_sort(keys.begin(), keys.end(), [](const tScriptedKey& a, const tScriptedKey& b) { return a.atMs < b.atMs; });
    return keys;
}

// The start date and time are taken as they read and labelled UTC, with no conversion from local
// time.
tHeadlessHost::tHeadlessHost(uint64_t seed, const QDateTime& start)
    : mRandom(seed), mStart(start.date(), start.time(), Qt::UTC)
{
    // The calendar runs in UTC: the same on every machine, whatever its time zone, and
    // never shifted by a change to summer time in the middle of a run.
}

void tHeadlessHost::SetKeys(std::vector<tScriptedKey> keys)
{
    using tAction = tScriptedKey::tAction;
    // Lines typed into the input window wait for the window; everything else comes in time.
    mKeys.clear();
    mLines.clear();
    // Relative order within each list is kept. Typed lines are consumed only by ReadInput, so
    // DeliverKeys never meets them.
    for (tScriptedKey& key : keys)
        (key.action == tAction::Line || key.action == tAction::LineCancelled ? mLines : mKeys).push_back(std::move(key));
    mNextKey = 0;
    mNextLine = 0;
}

void tHeadlessHost::DeliverKeys()
{
    using tAction = tScriptedKey::tAction;
    // Every event due by the clock's current time is delivered, in order. Without an engine,
    // nothing is consumed.
    while (mEngine && mNextKey < mKeys.size() && mKeys[mNextKey].atMs <= mClock.NowMs()) {
        const tScriptedKey& key = mKeys[mNextKey++];
        switch (key.esc ? tAction::Esc : key.action) {
        case tAction::Esc: mEngine->KeyPressed(true); break;
        case tAction::AnyKey: mEngine->KeyPressed(false); break;
        // A stroke is a press followed at once by a release of the same code. A character is sent
        // as one press carrying the byte, with no release.
        case tAction::Stroke:
            mEngine->KeyEvent(true, key.code, 0, 0);
            mEngine->KeyEvent(false, key.code, 0, 0);
            break;
        case tAction::Press: mEngine->KeyEvent(true, key.code, 0, 0); break;
        case tAction::Release: mEngine->KeyEvent(false, key.code, 0, 0); break;
        case tAction::Character:
            mEngine->KeyEvent(true, 0, 0, uint8_t(key.code));
            break;
        case tAction::Click:
            mEngine->MouseButton(true, 0, key.point);
            mEngine->MouseButton(false, 0, key.point);
            break;
        case tAction::Move: mEngine->MouseMoved(key.point); break;
        // `code` was checked at parse time to be 1 or 2.
        case tAction::Joystick: mJoysticks[size_t(key.code - 1)] = key.point.toPoint(); break;
        case tAction::Pause: mEngine->SetPaused(true); break;
        case tAction::Continue: mEngine->SetPaused(false); break;
        case tAction::Line:
        case tAction::LineCancelled: break;
        }
    }
}

void tHeadlessHost::WaitUntil(int64_t dueMs)
{
    DeliverKeys();
    // While the engine waits for input, only a scripted event or its timer can wake it. The clock
    // jumps to whichever comes first, and no further than that.
    if (mEngine && mEngine->Running() && mEngine->WaitingForInput()) {
        const int64_t timer = mEngine->Paused() ? -1 : mEngine->HostTimerMs();
        if (mNextKey >= mKeys.size() && timer < 0) {
            mEngine->EndRun(tRunStatus::Blocked);
            return;
        }
        int64_t next = mNextKey < mKeys.size() ? mKeys[mNextKey].atMs : timer;
        if (timer >= 0)
            next = std::min(next, timer);
        mClock.Set(std::max(mClock.NowMs(), next));
        DeliverKeys();
        return;
    }
    // The clock stops at the next scripted event when that comes before `dueMs`. For example, with
    // the clock at 100, `dueMs` at 500 and an event at 300, the clock goes to 300 so the event
    // arrives on time.
    int64_t target = std::max(mClock.NowMs(), dueMs);
    if (mNextKey < mKeys.size())
        target = std::min(target, std::max(mClock.NowMs(), mKeys[mNextKey].atMs));
    mClock.Set(target);
    DeliverKeys();
}

tInputResult tHeadlessHost::ReadInput(const tInputRequest& request)
{
    using tAction = tScriptedKey::tAction;
    // Without a further scripted line, the run is ended as Blocked and the input counts as
    // cancelled.
    if (mNextLine >= mLines.size()) {
        // Nothing will ever be typed: the run waits for good.
        if (mEngine)
            mEngine->EndRun(tRunStatus::Blocked);
        return {QString(), true};
    }
    const tScriptedKey& line = mLines[mNextLine++];
    mClock.Set(std::max(mClock.NowMs(), line.atMs));
    // Keys struck while the window was open went into it, not to the program.
    while (mNextKey < mKeys.size() && mKeys[mNextKey].atMs <= mClock.NowMs()) {
        const tAction a = mKeys[mNextKey].action;
        // Mouse moves, joystick positions, pause and continue are not typing. Scanning stops at
        // the first of these, so it and every later event stay for DeliverKeys.
        if (a == tAction::Move || a == tAction::Joystick || a == tAction::Pause || a == tAction::Continue)
            break;
        ++mNextKey;
    }
    // Esc empties a number; a text keeps what the window opened with.
    if (line.action == tAction::LineCancelled)
        return {request.numeric ? QString() : request.text, true};
    QString typed;
    for (const QChar c : line.text) {
        // `maxLength` counts the characters kept. A numeric input keeps only digits, commas and
        // minus signs, so "12a,5" becomes "12,5".
        if (typed.size() >= request.maxLength)
            break;
        if (!request.numeric || c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-'))
            typed += c;
    }
    return {typed, false};
}

std::optional<QPoint> tHeadlessHost::JoystickPosition(int joystick)
{
    // Only joysticks 1 and 2 exist; before any scripted position they report whatever `mJoysticks`
    // holds.
    if (joystick < 1 || joystick > 2)
        return std::nullopt;
    return mJoysticks[size_t(joystick - 1)];
}

// The question is recorded and answered with the fixed setting, without any wait.
bool tHeadlessHost::Confirm(const QString&, const QString& text)
{
    mMessages << text;
    return mAnswerConfirm;
}

bool tHeadlessHost::AllowStart(const QString& commandLine)
{
    mMessages << Text(TextAllowStart).arg(commandLine);
    return mAllowStart;
}

void tHeadlessHost::Launch(const tLaunch& launch)
{
    QStringList words{launch.target};
    words << launch.arguments;
    mMessages << QStringLiteral("[uruchom] ") + words.join(QLatin1Char(' '));
    // The launch is logged in every case, but it reaches the base host's launch only when starts
    // are allowed.
    if (mAllowStart)
        tRunHost::Launch(launch);
}

bool tHeadlessHost::AskStop(const QString&, const QString& text)
{
    mMessages << text;
    return mAnswerStop;
}

void tHeadlessHost::ShowMessage(const QString&, const QString& text)
{
    mMessages << text;
}

void tHeadlessHost::Run(tRunEngine& engine, int64_t maxMs)
{
    mEngine = &engine;
    mMaxMs = maxMs;
    mRunning = true;
    // The destructor clears `mRunning` on every way out of this function, including an exception
    // thrown by the engine.
    struct tDriven {
        bool& running;
        ~tDriven() { running = false; }
    } driven{mRunning};
    engine.Start();
    while (engine.Running()) {
        if (mNextKey < mKeys.size())
            DeliverKeys();
        // Each slice runs the engine until it has to wait for either a time or an input. The clock
        // is moved only between slices.
        engine.Slice();
        if (!engine.Running())
            break;
        // The cap is checked after the slice, so a slice that starts just before `maxMs` still
        // runs.
        if (maxMs >= 0 && mClock.NowMs() >= maxMs) {
            engine.EndRun(tRunStatus::Limit);
            break;
        }
        int64_t next;
        if (engine.WaitingForInput()) {
            // A paused run's timers stand still with it: only a scripted event can go on.
            const int64_t timer = engine.Paused() ? -1 : engine.HostTimerMs();
            // Only a key or a timer can end the wait.
            if (mNextKey >= mKeys.size() && timer < 0) {
                engine.EndRun(tRunStatus::Blocked);
                break;
            }
            next = mNextKey < mKeys.size() ? mKeys[mNextKey].atMs : timer;
            if (timer >= 0)
                next = std::min(next, timer);
        } else {
            // Without waiting for input, the engine names the moment it is due. A scripted event
            // that comes earlier cuts the jump short.
            next = engine.HostDueMs();
            if (mNextKey < mKeys.size())
                next = std::min(next, mKeys[mNextKey].atMs);
        }
        if (maxMs >= 0)
            next = std::min(next, maxMs);
        // The clock never moves backward, even when an event or timer was due in the past.
        mClock.Set(std::max(mClock.NowMs(), next));
    }
    mEngine = nullptr;
}

namespace {

QString ChannelName(int channel)
{
    static const char* const names[] = {"wave", "midi", "cd", "video"};
    // Out-of-range channels are clamped: -1 logs as "wave" and 7 as "video".
    return QString::fromLatin1(names[std::clamp(channel, 0, 3)]);
}

}  // namespace

void tHeadlessHost::MediaPlay(const tMediaPlay& play)
{
    QJsonObject action;
    action[QStringLiteral("channel")] = ChannelName(play.channel);
    action[QStringLiteral("action")] = QStringLiteral("play");
    if (play.channel == 2)
        action[QStringLiteral("track")] = play.track;
    else
        action[QStringLiteral("file")] = QFileInfo(play.file).fileName();
    action[QStringLiteral("from_ms")] = qint64(play.fromMs);
    action[QStringLiteral("to_ms")] = qint64(play.toMs);
    // A playing's moment is on the run's clock, which stands still while the run is paused;
    // the log keeps every action on the host's clock.
    const int64_t pausedMs = mEngine ? mClock.NowMs() - mEngine->Context().clock.NowMs() : 0;
    action[QStringLiteral("at_ms")] = qint64(play.atMs + pausedMs);
    if (play.channel == 3) {
        // The rectangle is written as [left, top, right, bottom] using QRect's own edge values.
        action[QStringLiteral("rect")] = QJsonArray{play.rect.left(), play.rect.top(), play.rect.right(), play.rect.bottom()};
        action[QStringLiteral("stretch")] = play.stretch;
    }
    mMedia.append(action);
}

std::optional<std::vector<int64_t>> ParseCdDisc(const QString& text)
{
    std::vector<int64_t> tracks;
    // Each comma-separated part is one track length in ms, from 1 to the int32 maximum; "180000,
    // 240000" gives two tracks. One bad or empty part, including an empty text, rejects the disc.
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const qint64 ms = part.trimmed().toLongLong(&ok);
        if (!ok || ms < 1 || ms > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        tracks.push_back(ms);
    }
    return tracks;
}

std::optional<int64_t> tHeadlessHost::CdTrackLength(int track)
{
    // Tracks are counted from 1, and there is nothing to report without a disc.
    if (!mCdDisc || track < 1 || size_t(track) > mCdDisc->size())
        return std::nullopt;
    return (*mCdDisc)[size_t(track - 1)];
}

void tHeadlessHost::MediaStop(int channel)
{
    QJsonObject action;
    action[QStringLiteral("channel")] = ChannelName(channel);
    action[QStringLiteral("action")] = QStringLiteral("stop");
    // Stops and pauses are stamped with the host clock directly.
    action[QStringLiteral("at_ms")] = qint64(mClock.NowMs());
    mMedia.append(action);
}

void tHeadlessHost::MediaPause(int channel, bool paused)
{
    QJsonObject action;
    action[QStringLiteral("channel")] = ChannelName(channel);
    action[QStringLiteral("action")] = paused ? QStringLiteral("pause") : QStringLiteral("resume");
    action[QStringLiteral("at_ms")] = qint64(mClock.NowMs());
    mMedia.append(action);
}

}  // namespace kortie::runtime
