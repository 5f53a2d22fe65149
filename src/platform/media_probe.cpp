// The length is taken the moment the player reports one above zero; a medium that loads
// without a length (a live stream) or fails to load finishes the probe without one.
#include "platform/media_probe.h"

#include <QFileInfo>
#include <QUrl>

namespace kortie::platform {

tMediaProbe::tMediaProbe(const QString& file, QObject* parent) : QObject(parent)
{
    connect(&mPlayer, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms > 0)
            Finish(ms);
    });
    connect(&mPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            Finish(std::nullopt);
        else if ((status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) && mPlayer.duration() > 0)
            Finish(mPlayer.duration());
        else if (status == QMediaPlayer::LoadedMedia)
            Finish(std::nullopt);
    });
    connect(&mPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString&) { Finish(std::nullopt); });
    if (!QFileInfo(file).isFile()) {
        mDone = true;
        return;
    }
    mPlayer.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

void tMediaProbe::Finish(std::optional<int64_t> length)
{
    if (mDone)
        return;
    mDone = true;
    mLength = length;
    mPlayer.disconnect(this);
    Q_EMIT Finished();
}

}  // namespace kortie::platform
