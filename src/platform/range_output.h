// What the program's sound channels share in playing a range: the sound is made and fed to
// the audio output on a thread of the channel's own, so the caller never waits on the disc,
// a synthesizer or the device; the caller only sends orders (start, pause, stop) and hears
// back, through its own event queue, when a range has been played. Each range carries a
// number, so word of an old range that comes after a stop or a new range is ignored. The
// silent back end counts a range's length on a timer that pauses with the channel; it also
// takes over a range the thread could not play.
#pragma once

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class QAudioFormat;
class QAudioSink;
class QIODevice;

namespace kortie::platform {

// Lives on a channel's thread and is touched only there. A channel's worker makes the sound
// of a range and hands it to Feed, or reports that it could not.
class tRangeWorker : public QObject {
public:
    tRangeWorker();
    ~tRangeWorker() override;

    // Word of range `number`: played to its end (true), or it could not be played (false).
    std::function<void(uint64_t number, bool played)> report;
    QAudioDevice output;

    // Plays `sound` (open for reading) in `format` until it is drained, then reports.
    void Feed(std::unique_ptr<QIODevice> sound, const QAudioFormat& format, uint64_t number);
    void SetPaused(bool paused);
    // Silences the output; `later` while one of its own signals may be running.
    void StopSound(bool later);
    // The last order before the thread ends.
    virtual void Shutdown() { StopSound(false); }

private:
    std::unique_ptr<QAudioSink> mSink;
    std::unique_ptr<QIODevice> mSound;
};

// A channel's side on the caller's thread.
class tRangeOutput {
public:
    // What a range that its worker could not play does to later ranges.
    enum class tOnFailure { TimeThisRange, TimeFromNowOn };

    // `audible`: whether sound goes to the default output at all; `finished` is called on
    // the caller's thread when a range has been played (or timed) to its end; `make` makes
    // the channel's worker at the first audible range.
    tRangeOutput(QObject* owner, const QString& threadName, bool audible, tOnFailure onFailure,
                 std::function<void()> finished, std::function<tRangeWorker*()> make);
    ~tRangeOutput();

    bool Audible() const { return mAudible; }
    bool Playing() const { return mPlaying; }

    // Starts a range of `lengthMs`: timed at once without a device, otherwise `order` runs
    // on the channel's thread with the worker and the range's number.
    void Start(int64_t lengthMs, std::function<void(tRangeWorker&, uint64_t number)> order);
    void Stop();
    void SetPaused(bool paused);

private:
    QObject* mOwner;
    QString mThreadName;
    bool mAudible;
    tOnFailure mOnFailure;
    std::function<void()> mFinished;
    std::function<tRangeWorker*()> mMake;
    QAudioDevice mOutput;
    QThread mThread;
    tRangeWorker* mWorker = nullptr;  // on mThread
    uint64_t mNumber = 0;
    bool mPlaying = false;
    bool mPaused = false;
    bool mTimed = false;  // the range now playing is timed silently
    QTimer mTimer;
    QElapsedTimer mRunning;
    int64_t mRemainingMs = 0;

    void StartSilent(int64_t ms);
    void Heard(uint64_t number, bool played);
    void Order(std::function<void(tRangeWorker&)> order, Qt::ConnectionType type = Qt::QueuedConnection);
};

}  // namespace kortie::platform
