#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kortie::ui {

namespace {

constexpr int Side = 32;

void Arrow(QPainter& p, bool left)
{
    // A quarter turn drawn as a thick arc with its head.
    QPainterPath arc;
    const QRectF box(7, 9, 18, 18);
    arc.arcMoveTo(box, left ? 0 : 180);
    arc.arcTo(box, left ? 0 : 180, left ? 110 : -110);
    p.setPen(QPen(QColor(30, 110, 200), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    const QPointF tip = arc.currentPosition();
    QPolygonF head;
    if (left)
        head << tip + QPointF(-6, 0) << tip + QPointF(4, -6) << tip + QPointF(4, 6);
    else
        head << tip + QPointF(6, 0) << tip + QPointF(-4, -6) << tip + QPointF(-4, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 200));
    p.drawPolygon(head);
}

void Cloud(QPainter& p, QColor colour)
{
    p.setPen(QPen(QColor(90, 90, 140), 1.5));
    p.setBrush(colour);
    QPainterPath cloud;
    cloud.addEllipse(QRectF(5, 12, 12, 12));
    cloud.addEllipse(QRectF(11, 7, 13, 13));
    cloud.addEllipse(QRectF(17, 12, 11, 11));
    cloud.addRect(QRectF(10, 17, 13, 7));
    p.drawPath(cloud.simplified());
}

}  // namespace

QIcon ToolIcon(tToolIcon icon)
{
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case tToolIcon::Open:
        p.setPen(QPen(QColor(150, 100, 20), 1.5));
        p.setBrush(QColor(250, 200, 80));
        p.drawRect(QRectF(4, 9, 24, 17));
        p.setBrush(QColor(255, 225, 120));
        p.drawPolygon(QPolygonF{QPointF(4, 26), QPointF(9, 14), QPointF(30, 14), QPointF(26, 26)});
        break;
    case tToolIcon::Save:
        p.setPen(QPen(QColor(20, 40, 90), 1.5));
        p.setBrush(QColor(60, 100, 200));
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 5, 14, 8));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(9, 17, 14, 10));
        break;
    case tToolIcon::Clear:
        // A broom sweeping.
        p.setPen(QPen(QColor(140, 80, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 4), QPointF(14, 19));
        p.setPen(QPen(QColor(150, 120, 20), 1));
        p.setBrush(QColor(240, 200, 60));
        p.drawPolygon(QPolygonF{QPointF(10, 17), QPointF(18, 22), QPointF(14, 29), QPointF(4, 25)});
        break;
    case tToolIcon::Step:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 160, 60));
        p.drawPolygon(QPolygonF{QPointF(16, 3), QPointF(28, 16), QPointF(21, 16), QPointF(21, 29), QPointF(11, 29),
                                QPointF(11, 16), QPointF(4, 16)});
        break;
    case tToolIcon::TurnLeft:
        Arrow(p, true);
        break;
    case tToolIcon::TurnRight:
        Arrow(p, false);
        break;
    case tToolIcon::Conjure:
    case tToolIcon::ConjureAgain:
        Cloud(p, icon == tToolIcon::Conjure ? QColor(235, 235, 255) : QColor(255, 240, 200));
        p.setPen(QPen(QColor(230, 170, 0), 2, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF& s : {QPointF(6, 6), QPointF(26, 5), QPointF(27, 27)}) {
            p.drawLine(s - QPointF(3, 0), s + QPointF(3, 0));
            p.drawLine(s - QPointF(0, 3), s + QPointF(0, 3));
        }
        break;
    case tToolIcon::Help: {
        p.setPen(QPen(QColor(20, 90, 40), 1.5));
        p.setBrush(QColor(80, 190, 100));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        QFont font = p.font();
        font.setPixelSize(20);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case tToolIcon::Exit:
        p.setPen(QPen(QColor(90, 50, 20), 1.5));
        p.setBrush(QColor(170, 110, 60));
        p.drawRect(QRectF(8, 4, 16, 25));
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QRectF(19, 16, 3, 3));
        break;
    case tToolIcon::Start:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 170, 60));
        p.drawPolygon(QPolygonF{QPointF(8, 5), QPointF(27, 16), QPointF(8, 27)});
        break;
    case tToolIcon::Table:
    case tToolIcon::Areas:
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 6, 24, 20));
        for (int y = 11; y < 26; y += 5)
            p.drawLine(QPointF(4, y), QPointF(28, y));
        p.drawLine(QPointF(12, 6), QPointF(12, 26));
        if (icon == tToolIcon::Areas) {
            p.setPen(QPen(QColor(220, 60, 60), 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(14, 13, 11, 9));
        }
        break;
    }
    return QIcon(pixmap);
}

}  // namespace kortie::ui
