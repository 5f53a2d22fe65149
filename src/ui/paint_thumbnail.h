// The painter's real-size view: a small window without caption that shows the bank picture
// at 100 % around the picture pixel under the mouse. The part shown is centred on that
// pixel and kept inside the picture; the window is moved by dragging anywhere in it and
// sized by its corner grip between 32 × 32 pixels and the picture's size.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace kortie::ui {

class tPaintThumbnail : public QWidget {
public:
    // `picture` gives the picture as it is shown now.
    tPaintThumbnail(QWidget* owner, std::function<const QImage&()> picture);

    void SetCentre(QPoint pixel);
    // The top-left picture pixel shown for the current centre and size.
    QPoint Origin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::function<const QImage&()> mPicture;
    QPoint mCentre{292, 145};
    QPoint mGrab;
};

}  // namespace kortie::ui
