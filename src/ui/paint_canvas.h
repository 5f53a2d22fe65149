// The painter's picture control: the bank picture enlarged by the zoom factor (each picture
// pixel a square of screen pixels), the pixel grid from 400 %, and the tool engine's rubber
// bands, frames and markers drawn over it by inverting the screen. Mouse and key events
// reach the engine in picture coordinates; what the engine cannot do alone (menus, the
// text dialog, zooming) comes back to the window as a signal.
#pragma once

#include "painter/paint_engine.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace kortie::ui {

class tPaintCanvas : public QWidget {
    Q_OBJECT

public:
    tPaintCanvas(painter::tPaintEngine& engine, QWidget* parent = nullptr);

    int Zoom() const { return mZoom; }
    void SetZoom(int zoom);
    bool Grid() const { return mGrid; }
    void SetGrid(bool on);
    // The picture pixel under a widget position.
    QPoint PictureAt(QPoint widgetPos) const;
    // After the engine changed outside a mouse event: the picture is shown anew.
    void Refresh();
    QSize sizeHint() const override;
    // The picture as shown, at 100 %.
    const QImage& Image() const { return mImage; }

Q_SIGNALS:
    void PointerAt(QPoint picture);
    void Changed();
    void Request(const painter::tRequest& request, QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void AfterEvent(QPoint global);
    void UpdateCursor();
    void RebuildImage();

    painter::tPaintEngine& mEngine;
    int mZoom = 1;
    bool mGrid = false;
    QImage mImage;
    QPoint mPointer{-1, -1};
    QTimer mSpray;
};

}  // namespace kortie::ui
