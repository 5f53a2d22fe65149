/*
 * Draws the held picture inside a 2-pixel yellow border, and a red cross over it while refused.
 * The window never takes focus or mouse input, and Follow moves it only while it is shown.
 */
#include "ui/held_window.h"

#include <QPainter>

namespace kortie::ui {

tHeldWindow::tHeldWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void tHeldWindow::SetPicture(const QPixmap& picture)
{
    mPicture = picture;
    // Sized in device-independent pixels so a high-DPI pixmap keeps its logical size; the extra 4
    // leaves room for the 2-pixel border that paintEvent draws round the picture.
    setFixedSize(picture.deviceIndependentSize().toSize() + QSize(4, 4));
    update();
}

void tHeldWindow::SetRefused(bool refused)
{
    if (refused != mRefused) {
        mRefused = refused;
        update();
    }
}

void tHeldWindow::Follow(QPoint global)
{
    if (isVisible())
        move(global - QPoint(width() / 2, height() / 2));
}

void tHeldWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 0));
    p.drawPixmap(2, 2, mPicture);
    if (mRefused) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(220, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        const QRect r = rect().adjusted(4, 4, -5, -5);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    }
}

}  // namespace kortie::ui
