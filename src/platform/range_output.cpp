/*
 * Plays ranges of sound off the caller's thread and reports on the caller's thread when each range
 * is done. tRangeOutput lives on the caller's thread. At its first audible Start it makes the
 * worker, moves it to a thread of its own, and from then on sends it orders as queued calls. The
 * worker plays through a QAudioSink and reports by posting Heard to the owner's event queue. Heard
 * drops any report whose number is no longer current. Silent ranges run on a single-shot timer
 * whose remaining time is kept across pauses.
 */
#include "platform/range_output.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>

namespace kortie::platform {

tRangeWorker::tRangeWorker() = default;

tRangeWorker::~tRangeWorker() = default;

void tRangeWorker::Feed(std::unique_ptr<QIODevice> sound, const QAudioFormat& format, uint64_t number)
{
    // Any earlier sink and sound are stopped first, and their deletion goes through the event loop
    // as `later` asks.
    StopSound(true);
    mSound = std::move(sound);
    mSink = std::make_unique<QAudioSink>(output, format);
    // `number` is captured so the report names the range this sink played, and Heard can drop it
    // once a newer range or a stop has come.
    connect(mSink.get(), &QAudioSink::stateChanged, this, [this, number](QAudio::State state) {
        // The sink also goes idle when its source cannot supply data fast enough, so idle counts
        // as the end only when the source is at its end.
        const bool ended = state == QAudio::IdleState && mSound && mSound->atEnd();
        // A device that went away counts the range as played.
        const bool lost = state == QAudio::StoppedState && mSink && mSink->error() != QAudio::NoError;
        if (ended || lost) {
            // This runs inside the sink's own stateChanged signal, so the sink must not be
            // destroyed here; `later` defers its deletion.
            StopSound(true);
            report(number, true);
        }
    });
    mSink->start(mSound.get());
}

void tRangeWorker::SetPaused(bool paused)
{
    if (!mSink)
        return;
    if (paused)
        mSink->suspend();
    else
        mSink->resume();
}

void tRangeWorker::StopSound(bool later)
{
    if (mSink) {
        // Disconnecting first keeps the StoppedState that stop() emits from reaching the handler
        // above and reporting the range as played.
        mSink->disconnect(this);
        mSink->stop();
    }
    if (later) {
        if (mSink)
            mSink.release()->deleteLater();
        if (mSound)
            mSound.release()->deleteLater();
    } else {
        mSink.reset();
        mSound.reset();
    }
}

tRangeOutput::tRangeOutput(QObject* owner, const QString& threadName, bool audible, tOnFailure onFailure,
                           std::function<void()> finished, std::function<tRangeWorker*()> make)
    : mOwner(owner),
      mThreadName(threadName),
      mAudible(audible && !qEnvironmentVariableIsSet("KORTIE_SILENT") && !QMediaDevices::audioOutputs().isEmpty()),
      mOnFailure(onFailure),
      mFinished(std::move(finished)),
      mMake(std::move(make))
{
    if (mAudible)
        mOutput = QMediaDevices::defaultAudioOutput();
    mTimer.setSingleShot(true);
    QObject::connect(&mTimer, &QTimer::timeout, mOwner, [this] {
        mPlaying = false;
        mFinished();
    });
}

tRangeOutput::~tRangeOutput()
{
    Stop();
    if (mWorker) {
        // Blocking, so the worker releases its sink on its own thread before that thread quits;
        // the worker is then deleted here.
        Order([](tRangeWorker& worker) { worker.Shutdown(); }, Qt::BlockingQueuedConnection);
        mThread.quit();
        mThread.wait();
        delete mWorker;
    }
}

void tRangeOutput::Order(std::function<void(tRangeWorker&)> order, Qt::ConnectionType type)
{
    tRangeWorker* worker = mWorker;
    QMetaObject::invokeMethod(worker, [worker, order = std::move(order)] { order(*worker); }, type);
}

void tRangeOutput::StartSilent(int64_t ms)
{
    mTimed = true;
    mRemainingMs = ms;
    if (mPaused)
        return;
    mRunning.start();
    // QTimer takes an int, so for example 3,000,000,000 ms is cut to INT32_MAX (about 24.8 days).
    mTimer.start(int(std::min<int64_t>(mRemainingMs, INT32_MAX)));
}

void tRangeOutput::Heard(uint64_t number, bool played)
{
    // Stop and Start both change mNumber, so a report already in the queue for an earlier range
    // fails this test.
    if (number != mNumber || !mPlaying)
        return;
    if (played) {
        mPlaying = false;
        mFinished();
        return;
    }
    // With TimeFromNowOn, every later Start is timed without the device; with TimeThisRange, the
    // next range tries the device again.
    if (mOnFailure == tOnFailure::TimeFromNowOn)
        mAudible = false;
    // The failed range is timed for the time left in mRemainingMs, which an audible range does not
    // lower while it plays.
    StartSilent(mRemainingMs);
}

void tRangeOutput::Start(int64_t lengthMs, std::function<void(tRangeWorker&, uint64_t)> order)
{
    // Stop already raised mNumber, and the new range takes one more, so its number differs from
    // that of every range before it.
    Stop();
    mPlaying = true;
    mRemainingMs = lengthMs;
    const uint64_t number = ++mNumber;
    if (!mAudible) {
        StartSilent(lengthMs);
        return;
    }
    if (!mWorker) {
        // `report` is called on mThread, so it posts Heard to the owner's queue rather than
        // calling it directly.
        mWorker = mMake();
        mWorker->output = mOutput;
        QObject* owner = mOwner;
        mWorker->report = [this, owner](uint64_t n, bool played) {
            QMetaObject::invokeMethod(owner, [this, n, played] { Heard(n, played); }, Qt::QueuedConnection);
        };
        mWorker->moveToThread(&mThread);
        mThread.setObjectName(mThreadName);
        mThread.start();
    }
    Order([order = std::move(order), number](tRangeWorker& worker) { order(worker, number); });
}

void tRangeOutput::Stop()
{
    mPlaying = false;
    mPaused = false;
    mTimed = false;
    // Raising the number makes any report in flight for the stopped range stale.
    ++mNumber;
    mTimer.stop();
    if (mWorker)
        Order([](tRangeWorker& worker) { worker.StopSound(false); });
}

void tRangeOutput::SetPaused(bool paused)
{
    if (!mPlaying || paused == mPaused)
        return;
    mPaused = paused;
    // An audible range pauses its sink on the worker's thread; a timed range keeps its own count
    // of the time left.
    if (!mTimed && mWorker) {
        Order([paused](tRangeWorker& worker) { worker.SetPaused(paused); });
        return;
    }
    if (paused) {
        // For example, a 10000 ms timed range paused after 4000 ms keeps 6000 ms, and resuming
        // starts the timer with 6000.
        mRemainingMs = std::max<int64_t>(0, mRemainingMs - mRunning.elapsed());
        mTimer.stop();
    } else {
        StartSilent(mRemainingMs);
    }
}

}  // namespace kortie::platform
