/*
 * Shows a window-sized cut of the picture that the callback returns. The cut starts at Origin,
 * which centres the last pixel given to SetCentre but keeps the cut inside the picture. A press
 * stores the grab offset from the window's corner, and each move with the left button keeps that
 * offset under the cursor.
 */
#include "ui/paint_thumbnail.h"

#include "world/element_code.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace kortie::ui {

tPaintThumbnail::tPaintThumbnail(QWidget* owner, std::function<const QImage&()> picture)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), mPicture(std::move(picture))
{
    setMinimumSize(32, 32);
    setMaximumSize(world::BankPictureWidth, world::BankPictureHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
}

void tPaintThumbnail::SetCentre(QPoint pixel)
{
    if (pixel == mCentre)
        return;
    mCentre = pixel;
    update();
}

QPoint tPaintThumbnail::Origin() const
{
    const QSize picture(world::BankPictureWidth, world::BankPictureHeight);
    // For example, a window 120 wide with centre x 10 gives 10 − 60 = −50, which is clamped to 0.
    // The upper bound is never below 0, even when the window is wider than the picture.
    return QPoint(std::clamp(mCentre.x() - width() / 2, 0, std::max(0, picture.width() - width())),
                  std::clamp(mCentre.y() - height() / 2, 0, std::max(0, picture.height() - height())));
}

void tPaintThumbnail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.drawImage(QPoint(0, 0), mPicture(), QRect(Origin(), size()));
    p.setPen(Qt::darkGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void tPaintThumbnail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mGrab = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void tPaintThumbnail::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - mGrab);
}

}  // namespace kortie::ui
