#include "runtime/headless_host.h"

#include <algorithm>

namespace kortie::runtime {

std::optional<std::vector<tScriptedKey>> ParseKeyScript(const QString& text, QString* error)
{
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
        if (words.size() != 2 || !ok || at < 0 || (what != QLatin1String("key") && what != QLatin1String("esc"))) {
            if (error)
                *error = QStringLiteral("wiersz %1: oczekiwano \"MS key\" lub \"MS esc\"").arg(lineNo);
            return std::nullopt;
        }
        keys.push_back({at, what == QLatin1String("esc")});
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
    while (mEngine && mNextKey < mKeys.size() && mKeys[mNextKey].atMs <= mClock.NowMs())
        mEngine->KeyPressed(mKeys[mNextKey++].esc);
}

void tHeadlessHost::WaitUntil(int64_t dueMs)
{
    DeliverKeys();
    if (mEngine && mEngine->Running() && mEngine->WaitingForInput()) {
        if (mNextKey >= mKeys.size()) {
            mEngine->EndRun(tRunStatus::Blocked);
            return;
        }
        mClock.Set(std::max(mClock.NowMs(), mKeys[mNextKey].atMs));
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
        if (engine.WaitingForInput()) {
            if (mNextKey >= mKeys.size()) {
                engine.EndRun(tRunStatus::Blocked);
                break;
            }
            next = mKeys[mNextKey].atMs;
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
