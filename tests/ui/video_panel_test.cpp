// The AVI panel: it covers the scene rectangle it was given at the view's scale, and the
// generated clip plays in it, frame after frame (each frame of the clip has its own colour).
#include "ui/scene_view.h"
#include "ui/video_panel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <gtest/gtest.h>

namespace kortie::ui {
namespace {

TEST(VideoPanel, CoversItsRectangleAndShowsTheClipsFramesInTurn)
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
    panel->Play(QStringLiteral(KORTIE_FIXTURES "/media/clip.avi"), 0, 500);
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

}  // namespace
}  // namespace kortie::ui
