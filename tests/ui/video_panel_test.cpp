// The AVI panel: it covers the scene rectangle it was given at the view's scale, and the
// generated clips (an AVI and another container) play in it, frame after frame (each frame
// of a clip has its own colour).
#include "support/media_files.h"
#include "support/test_files.h"
#include "ui/scene_view.h"
#include "ui/video_panel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <gtest/gtest.h>

namespace kortie::ui {
namespace {

// Shows `file` in a panel over a view and counts the colours its frames bring; skips when
// this machine's media player cannot play it at all.
void ExpectFramesInTurn(const QString& file, int64_t toMs)
{
    tSceneView view;
    view.resize(view.sizeHint());
    view.show();
    auto* panel = new tVideoPanel(&view, QRect(QPoint(10, 20), QPoint(109, 69)), true);
    const int scale = view.Scale();
    EXPECT_EQ(panel->geometry(), QRect(view.SceneRect().topLeft() + QPoint(10, 20) * scale, QSize(100, 50) * scale));
    EXPECT_TRUE(panel->isVisible());

    QSet<QRgb> colours;
    QObject::connect(panel->Video()->videoSink(), &QVideoSink::videoFrameChanged, panel, [&colours](const QVideoFrame& frame) {
        const QImage image = frame.toImage();
        if (!image.isNull())
            colours.insert(image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF);
    });
    panel->Play(file, 0, toMs);
    QElapsedTimer t;
    t.start();
    while (colours.size() < 3 && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    if (panel->Player().error() != QMediaPlayer::NoError)
        GTEST_SKIP() << "this machine's media player cannot play the clip: " << panel->Player().errorString().toStdString();
    EXPECT_GE(colours.size(), 3);  // red, green, blue and the rest, one after another
    delete panel;
}

TEST(VideoPanel, CoversItsRectangleAndShowsTheClipsFramesInTurn)
{
    ExpectFramesInTurn(QStringLiteral(KORTIE_FIXTURES "/media/clip.avi"), 500);
}

// A video in another container than AVI plays in the panel the same way.
TEST(VideoPanel, ShowsTheFramesOfAVideoThatIsNoAvi)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("film.mkv"));
    test::Write(file, test::MakeMatroskaClip({Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::white}));
    ExpectFramesInTurn(file, 500);
}

}  // namespace
}  // namespace kortie::ui
