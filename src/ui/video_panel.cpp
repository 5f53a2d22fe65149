// The panel keeps the scene rectangle it was given and recomputes its place from the view's
// scale whenever the view changes size, so it always covers the same scene pixels.
#include "ui/video_panel.h"

#include "ui/scene_view.h"

#include <QEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace kortie::ui {

tVideoPanel::tVideoPanel(tSceneView* view, QRect sceneRect, bool stretch)
    : QWidget(view), mView(view), mSceneRect(sceneRect), mStretch(stretch), mVideo(new QVideoWidget(this))
{
    setObjectName(QStringLiteral("videoPanel"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    mVideo->setAspectRatioMode(stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mVideo);
    mPlayer.setVideoOutput(mVideo);
    // Pausing instead of stopping at the range's end keeps the last frame on screen. A toMs of 0
    // or less plays to the end.
    connect(&mPlayer, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (mToMs > 0 && position >= mToMs && mPlayer.playbackState() == QMediaPlayer::PlayingState)
            mPlayer.pause();
    });
    view->installEventFilter(this);
    Place();
    show();
    raise();
}

void tVideoPanel::Play(const QString& file, int64_t fromMs, int64_t toMs)
{
    mToMs = toMs;
    if (file != mFile) {
        mFile = file;
        mPlayer.setSource(QUrl::fromLocalFile(file));
    }
    // Seeks only when needed. The same file asked for from 0 after playing to 5000 ms is rewound;
    // a fresh source at 0 is left alone.
    if (fromMs > 0 || mPlayer.position() > 0)
        mPlayer.setPosition(fromMs);
    // While paused, the source and position are set, but playing waits for SetPaused(false).
    if (!mPaused)
        mPlayer.play();
}

void tVideoPanel::SetPaused(bool paused)
{
    mPaused = paused;
    // Resuming after the range has been played leaves the video paused on its last frame.
    if (paused)
        mPlayer.pause();
    else if (mToMs <= 0 || mPlayer.position() < mToMs)
        mPlayer.play();
}

bool tVideoPanel::Shows(const QString& file, QRect sceneRect, bool stretch) const
{
    return file == mFile && sceneRect == mSceneRect && stretch == mStretch;
}

bool tVideoPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mView && event->type() == QEvent::Resize)
        Place();
    return QWidget::eventFilter(watched, event);
}

void tVideoPanel::Place()
{
    if (!mView)
        return;
    // For example, a view origin of (10, 20), a scene rectangle (5, 5, 100, 50) and scale 2 give
    // the geometry (20, 30, 200, 100). The scale is taken as at least 1.
    const int scale = std::max(1, mView->Scale());
    const QPoint origin = mView->SceneRect().topLeft();
    setGeometry(QRect(origin + mSceneRect.topLeft() * scale, mSceneRect.size() * scale));
}

}  // namespace kortie::ui
