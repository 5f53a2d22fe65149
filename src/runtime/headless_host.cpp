#include "runtime/headless_host.h"

#include "base/cp1250.h"

#include <algorithm>

namespace kortie::runtime {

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
        bool good = ok && at >= 0 && words.size() >= 2 && words.size() <= 4;
        bool codeOk = false;
        const int code = words.value(2).toInt(&codeOk);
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
        } else if (what == QLatin1String("click") && words.size() == 4) {
            bool xOk = false, yOk = false;
            key.action = tAction::Click;
            key.point = QPointF(words[2].toInt(&xOk), words[3].toInt(&yOk));
            good = good && xOk && yOk;
        } else if (what == QLatin1String("char") && words.size() == 3) {
            const QString c = words[2];
            key.action = tAction::Character;
            const QByteArray bytes = ToCp1250(c);
            key.code = c.size() == 1 && !c[0].isDigit() ? (bytes.isEmpty() ? 0 : int(uint8_t(bytes[0]))) : code;
            good = good && (c.size() == 1 || (codeOk && code > 0 && code < 256)) && key.code > 0;
        } else {
            good = false;
        }
        if (!good) {
            if (error)
                *error = QStringLiteral("wiersz %1: oczekiwano \"MS esc\", \"MS key [KOD]\", \"MS press KOD\", "
                                        "\"MS release KOD\", \"MS char ZNAK\" lub \"MS click X Y\"").arg(lineNo);
            return std::nullopt;
        }
        keys.push_back(key);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const tScriptedKey& a, const tScriptedKey& b) { return a.atMs < b.atMs; });
    return keys;
}

tHeadlessHost::tHeadlessHost(uint64_t seed, const QDateTime& start)
    : mRandom(seed), mStart(start.date(), start.time(), Qt::UTC)
{
    // The calendar runs in UTC: the same on every machine, whatever its time zone, and
    // never shifted by a change to summer time in the middle of a run.
}

void tHeadlessHost::SetKeys(std::vector<tScriptedKey> keys)
{
    mKeys = std::move(keys);
    mNextKey = 0;
}

void tHeadlessHost::DeliverKeys()
{
    using tAction = tScriptedKey::tAction;
    while (mEngine && mNextKey < mKeys.size() && mKeys[mNextKey].atMs <= mClock.NowMs()) {
        const tScriptedKey& key = mKeys[mNextKey++];
        switch (key.esc ? tAction::Esc : key.action) {
        case tAction::Esc: mEngine->KeyPressed(true); break;
        case tAction::AnyKey: mEngine->KeyPressed(false); break;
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
        }
    }
}

void tHeadlessHost::WaitUntil(int64_t dueMs)
{
    DeliverKeys();
    if (mEngine && mEngine->Running() && mEngine->WaitingForInput()) {
        const int64_t timer = mEngine->HostTimerMs();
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
    int64_t target = std::max(mClock.NowMs(), dueMs);
    if (mNextKey < mKeys.size())
        target = std::min(target, std::max(mClock.NowMs(), mKeys[mNextKey].atMs));
    mClock.Set(target);
    DeliverKeys();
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
    engine.Start();
    while (engine.Running()) {
        DeliverKeys();
        engine.Slice();
        if (!engine.Running())
            break;
        if (maxMs >= 0 && mClock.NowMs() >= maxMs) {
            engine.EndRun(tRunStatus::Limit);
            break;
        }
        int64_t next;
        const int64_t timer = engine.HostTimerMs();
        if (engine.WaitingForInput()) {
            // Only a key or a timer can end the wait.
            if (mNextKey >= mKeys.size() && timer < 0) {
                engine.EndRun(tRunStatus::Blocked);
                break;
            }
            next = mNextKey < mKeys.size() ? mKeys[mNextKey].atMs : timer;
            if (timer >= 0)
                next = std::min(next, timer);
        } else {
            next = engine.HostDueMs();
            if (mNextKey < mKeys.size())
                next = std::min(next, mKeys[mNextKey].atMs);
        }
        if (maxMs >= 0)
            next = std::min(next, maxMs);
        mClock.Set(std::max(mClock.NowMs(), next));
    }
    mEngine = nullptr;
}

}  // namespace kortie::runtime
