// tQtSoundPlayer: the calling thread checks the file and leaves the newest request; the
// sound thread applies it to its voices and publishes how many sound. A voice remembers
// the file it loaded, so a repeat only rewinds. The media player can wait a second in
// stop() on a sound just started and in setSource() on a voice still loading: voices are
// silenced by pausing, a loading voice is never touched, and a sound that finds every
// voice loading waits (up to a second) for one unless a newer request replaces it.
#include "platform/qt_sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <vector>

namespace kortie::platform {

namespace {

// How long past its end a sound may still report playing before it counts as ended.
constexpr qint64 kOverrunMs = 2000;
// How often the sound thread looks again while anything sounds.
constexpr int kWatchMs = 250;
// A sound waiting for a free voice: how often it tries again, and for how long.
constexpr int kRetryMs = 10;
constexpr qint64 kGiveUpMs = 1000;

// The address of source for the media player, or an empty one when source is not a
// readable WAVE file.
QUrl PlayableUrl(const QString& source)
{
    if (source.isEmpty())
        return {};
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return {};
    if (source.startsWith(QLatin1String(":/"))) {
        QUrl url;
        url.setScheme(QStringLiteral("qrc"));
        url.setPath(source.mid(1));
        return url;
    }
    return QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
}

// What the calling thread asks for: play url, or silence everything when url is empty.
struct tRequest {
    quint64 serial = 0;
    QUrl url;
};

// State shared by the calling thread and the sound thread.
struct tShared {
    QMutex mutex;
    tRequest pending;         // under mutex; only the newest request counts
    bool wakePosted = false;  // under mutex
    std::atomic<quint64> handled{0};
    std::atomic<int> sounding{0};
    std::atomic<int> voices{0};
};

// One media player with its own output; the player is destroyed before the output.
struct tVoice {
    QAudioOutput output;
    QMediaPlayer player;
    QUrl url;
    qint64 startedAt = 0;
    bool failed = false;

    tVoice()
    {
        player.setAudioOutput(&output);
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &player, [this] { failed = true; });
    }

    bool Sounding(qint64 now) const
    {
        if (failed || player.playbackState() != QMediaPlayer::PlayingState
            || player.mediaStatus() == QMediaPlayer::InvalidMedia)
            return false;
        const qint64 length = player.duration();
        return length <= 0 || now - startedAt <= length + kOverrunMs;
    }

    bool Loading() const { return player.mediaStatus() == QMediaPlayer::LoadingMedia; }

    bool Loaded(const QUrl& wanted) const
    {
        const auto status = player.mediaStatus();
        return !failed && url == wanted && status != QMediaPlayer::NoMedia
            && status != QMediaPlayer::InvalidMedia && status != QMediaPlayer::LoadingMedia;
    }

    void Silence()
    {
        if (player.playbackState() == QMediaPlayer::PlayingState)
            player.pause();
    }
};

// Lives on the sound thread: owns the voices and applies requests.
class tSoundWorker final : public QObject {
public:
    explicit tSoundWorker(tShared& shared)
        : mShared(shared)
        , mWatch(this)
        , mRetry(this)
    {
        mClock.start();
        mWatch.setInterval(kWatchMs);
        connect(&mWatch, &QTimer::timeout, this, [this] { Publish(0); });
        mRetry.setInterval(kRetryMs);
        connect(&mRetry, &QTimer::timeout, this, [this] { Retry(); });
    }

    void Process()
    {
        tRequest request;
        {
            QMutexLocker lock(&mShared.mutex);
            request = std::move(mShared.pending);
            mShared.wakePosted = false;
        }
        if (!mDevices) {
            mDevices = std::make_unique<QMediaDevices>();
            connect(mDevices.get(), &QMediaDevices::audioOutputsChanged, this, [this] { FollowDefaultOutput(); });
        }
        for (auto& voice : mVoices) {
            if (request.url.isEmpty() || voice->url != request.url)
                voice->Silence();
        }
        mWaiting = QUrl();
        if (!request.url.isEmpty() && !Start(request.url)) {
            mWaiting = request.url;
            mWaitingSince = mClock.elapsed();
        }
        Publish(request.serial);
    }

    // Releases the voices on this thread, then hands this object to target to delete.
    void Shutdown(QThread* target)
    {
        mWatch.stop();
        mRetry.stop();
        mWaiting = QUrl();
        mVoices.clear();
        mDevices.reset();
        Publish(0);
        moveToThread(target);
    }

private:
    // False when every voice is still loading.
    bool Start(const QUrl& url)
    {
        tVoice* voice = PickVoice(url);
        if (!voice)
            return false;
        if (voice->Loaded(url)) {
            voice->player.setPosition(0);
        } else {
            if (voice->failed)
                voice->player.setSource(QUrl());
            voice->failed = false;
            voice->url = url;
            voice->player.setSource(url);
        }
        voice->player.play();
        voice->startedAt = mClock.elapsed();
        return true;
    }

    void Retry()
    {
        if (!mWaiting.isEmpty() && (Start(mWaiting) || mClock.elapsed() - mWaitingSince > kGiveUpMs))
            mWaiting = QUrl();
        Publish(0);
    }

    tVoice* PickVoice(const QUrl& url)
    {
        const qint64 now = mClock.elapsed();
        tVoice* idle = nullptr;
        tVoice* oldest = nullptr;
        for (auto& voice : mVoices) {
            if (voice->Loading())
                continue;
            if (voice->Sounding(now)) {
                if (!oldest || voice->startedAt < oldest->startedAt)
                    oldest = voice.get();
                continue;
            }
            if (voice->Loaded(url))
                return voice.get();
            if (!idle)
                idle = voice.get();
        }
        if (idle)
            return idle;
        if (static_cast<int>(mVoices.size()) < tQtSoundPlayer::kMaxVoices) {
            auto voice = std::make_unique<tVoice>();
            connect(&voice->player, &QMediaPlayer::playbackStateChanged, this, [this] { Publish(0); });
            connect(&voice->player, &QMediaPlayer::mediaStatusChanged, this, [this] { Publish(0); });
            connect(&voice->player, &QMediaPlayer::errorOccurred, this, [this] { Publish(0); });
            mVoices.push_back(std::move(voice));
            return mVoices.back().get();
        }
        return oldest;
    }

    // Tells the calling thread how many voices sound; serial, when not 0, is the
    // request this state follows.
    void Publish(quint64 serial)
    {
        const qint64 now = mClock.elapsed();
        int sounding = mWaiting.isEmpty() ? 0 : 1;
        for (const auto& voice : mVoices)
            sounding += voice->Sounding(now) ? 1 : 0;
        mShared.sounding.store(sounding, std::memory_order_release);
        mShared.voices.store(static_cast<int>(mVoices.size()), std::memory_order_release);
        if (serial)
            mShared.handled.store(serial, std::memory_order_release);
        if (sounding > 0 && !mWatch.isActive())
            mWatch.start();
        else if (sounding == 0 && mWatch.isActive())
            mWatch.stop();
        if (!mWaiting.isEmpty() && !mRetry.isActive())
            mRetry.start();
        else if (mWaiting.isEmpty() && mRetry.isActive())
            mRetry.stop();
    }

    void FollowDefaultOutput()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        for (auto& voice : mVoices)
            voice->output.setDevice(device);
    }

    tShared& mShared;
    std::vector<std::unique_ptr<tVoice>> mVoices;
    std::unique_ptr<QMediaDevices> mDevices;
    QTimer mWatch;
    QTimer mRetry;
    QUrl mWaiting;  // the newest sound, still without a voice
    qint64 mWaitingSince = 0;
    QElapsedTimer mClock;
};

}  // namespace

// The calling thread's side: the sound thread, its worker and the requests made.
struct tQtSoundPlayer::tEngine {
    tShared shared;
    QThread thread;
    std::unique_ptr<tSoundWorker> worker;
    quint64 requested = 0;
    bool lastWasPlay = false;

    void Post(QUrl url)
    {
        lastWasPlay = !url.isEmpty();
        bool wake = false;
        {
            QMutexLocker lock(&shared.mutex);
            shared.pending = tRequest{++requested, std::move(url)};
            wake = !shared.wakePosted;
            shared.wakePosted = true;
        }
        if (wake)
            QMetaObject::invokeMethod(worker.get(), [w = worker.get()] { w->Process(); }, Qt::QueuedConnection);
    }
};

tQtSoundPlayer::tQtSoundPlayer()
    : mEngine(std::make_unique<tEngine>())
{
    mEngine->worker = std::make_unique<tSoundWorker>(mEngine->shared);
    mEngine->thread.setObjectName(QStringLiteral("kortie-sound"));
    mEngine->worker->moveToThread(&mEngine->thread);
    mEngine->thread.start();
}

tQtSoundPlayer::~tQtSoundPlayer()
{
    if (!mEngine->thread.isRunning())
        return;
    QThread* here = QThread::currentThread();
    QMetaObject::invokeMethod(mEngine->worker.get(), [w = mEngine->worker.get(), here] { w->Shutdown(here); },
                              Qt::BlockingQueuedConnection);
    mEngine->thread.quit();
    mEngine->thread.wait();
}

bool tQtSoundPlayer::Play(const QString& source)
{
    QUrl url = PlayableUrl(source);
    const bool playable = !url.isEmpty();
    mEngine->Post(std::move(url));
    return playable;
}

void tQtSoundPlayer::Stop()
{
    mEngine->Post(QUrl());
}

bool tQtSoundPlayer::IsPlaying() const
{
    if (mEngine->shared.handled.load(std::memory_order_acquire) != mEngine->requested)
        return mEngine->lastWasPlay;
    return mEngine->shared.sounding.load(std::memory_order_acquire) > 0;
}

int tQtSoundPlayer::VoiceCount() const
{
    return mEngine->shared.voices.load(std::memory_order_acquire);
}

}  // namespace kortie::platform
