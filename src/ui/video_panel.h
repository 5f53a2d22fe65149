// The AVI command's panel: a borderless black panel over a rectangle of the scene view, in
// which a video plays (stretched to the panel when the program gave the rectangle, else in
// its own proportions). The panel follows the view when it is resized; the last frame
// stays shown when the video's range has been played, until the panel is removed.
#pragma once

#include <QMediaPlayer>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>

class QVideoWidget;

namespace kortie::ui {

class tSceneView;

class tVideoPanel final : public QWidget {
    Q_OBJECT
public:
    // Shows over `view`, which is its parent; `sceneRect` in scene pixels, corners inside.
    tVideoPanel(tSceneView* view, QRect sceneRect, bool stretch);

    // Plays [fromMs, toMs) of the file; the same file again starts from `fromMs` at once.
    void Play(const QString& file, int64_t fromMs, int64_t toMs);
    // Whether the panel plays `file` over `sceneRect` in that manner.
    bool Shows(const QString& file, QRect sceneRect, bool stretch) const;
    void SetPaused(bool paused);
    QMediaPlayer& Player() { return mPlayer; }
    QVideoWidget* Video() const { return mVideo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<tSceneView> mView;
    QRect mSceneRect;
    bool mStretch;
    QString mFile;
    QVideoWidget* mVideo;
    QMediaPlayer mPlayer;
    int64_t mToMs = 0;
    bool mPaused = false;

    void Place();
};

}  // namespace kortie::ui
