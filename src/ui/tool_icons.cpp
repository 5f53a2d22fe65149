/*
 * Paints each tool icon as vector shapes on a transparent pixmap twice the icon's side, with the
 * painter scaled by two, so all coordinates below lie in a 32 by 32 square. ToolIcon picks the
 * picture in one switch. Arrow draws the quarter-turn arrows, Cloud the conjuring cloud, and a
 * local lambda the straight arrows that Previous, Next and Transfer share. Shapes that set no pen
 * of their own are outlined by the dark pen set before the switch. Conjure and ConjureAgain share
 * one drawing, as do Table and Areas, differing only in a colour or an extra mark.
 */
#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kortie::ui {

namespace {

// The icon's side in drawing units; the pixmap has twice as many pixels.
constexpr int Side = 32;

void Arrow(QPainter& p, bool left)
{
    // A quarter turn drawn as a thick arc with its head.
    QPainterPath arc;
    const QRectF box(7, 9, 18, 18);
    // Qt's angles run counter-clockwise from three o'clock. The left arrow sweeps from 0° up by
    // 110° and ends near (12.9, 9.5); the right one sweeps from 180° down by 110° and ends near
    // (19.1, 9.5). Both end just past the top of a circle centred at (16, 18).
    arc.arcMoveTo(box, left ? 0 : 180);
    arc.arcTo(box, left ? 0 : 180, left ? 110 : -110);
    p.setPen(QPen(QColor(30, 110, 200), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    const QPointF tip = arc.currentPosition();
    QPolygonF head;
    // The head's point lies 6 units beyond the arc's end, in the direction the arrow turns, and
    // its base lies 4 units back.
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
    // simplified merges the overlapping shapes into one outline, so the borders inside the cloud
    // are not stroked.
    p.drawPath(cloud.simplified());
}

}  // namespace

QIcon ToolIcon(tToolIcon icon)
{
    // Drawn at twice the size, so the pictures stay sharp on a screen that doubles them.
    QPixmap pixmap(Side * 2, Side * 2);
    // A new pixmap's pixels are undefined, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    const QPen outline(QColor(40, 40, 40), 1.5);
    p.setPen(outline);
    auto arrow = [&](bool right, QColor c) {
        QPainterPath a;
        // Seven points: a shaft from x 6 to 16 between y 12 and 20, then a head reaching x 28, or
        // x 4 when mirrored.
        if (right)
            a.addPolygon(QPolygonF({{6, 12}, {16, 12}, {16, 5}, {28, 16}, {16, 27}, {16, 20}, {6, 20}}));
        else
            a.addPolygon(QPolygonF({{26, 12}, {16, 12}, {16, 5}, {4, 16}, {16, 27}, {16, 20}, {26, 20}}));
        a.closeSubpath();
        p.setBrush(c);
        p.drawPath(a);
    };
    switch (icon) {
    case tToolIcon::Open:
        p.setBrush(QColor(240, 190, 60));
        p.drawRoundedRect(QRectF(3, 9, 26, 18), 2, 2);
        p.setBrush(QColor(255, 220, 100));
        p.drawPolygon(QPolygonF({{3, 13}, {7, 6}, {14, 6}, {16, 9}, {29, 9}, {29, 13}}));
        break;
    case tToolIcon::Save:
        p.setBrush(QColor(60, 110, 210));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 5, 14, 9));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(10, 19, 12, 8));
        break;
    case tToolIcon::Clear:
        // The eraser is drawn around the origin after the origin is moved to the centre and turned
        // 35° counter-clockwise.
        p.translate(16, 16);
        p.rotate(-35);
        p.setBrush(QColor(250, 130, 160));
        p.drawRoundedRect(QRectF(-12, -6, 16, 12), 2, 2);
        p.setBrush(QColor(90, 150, 230));
        p.drawRoundedRect(QRectF(4, -6, 9, 12), 2, 2);
        // resetTransform also drops the doubling, so the scale is set again before the line under
        // the eraser is drawn.
        p.resetTransform();
        p.scale(2, 2);
        p.setPen(QPen(QColor(255, 200, 0), 2));
        p.drawLine(QPointF(4, 27), QPointF(12, 27));
        break;
    case tToolIcon::Previous: arrow(false, QColor(80, 190, 80)); break;
    case tToolIcon::Next: arrow(true, QColor(80, 190, 80)); break;
    case tToolIcon::Choose: {
        const QColor colours[] = {QColor(230, 60, 60), QColor(60, 170, 60), QColor(60, 90, 230), QColor(250, 200, 0),
                                  QColor(170, 85, 255), QColor(0, 200, 200), QColor(255, 140, 0), QColor(255, 85, 85),
                                  QColor(0, 150, 0)};
        for (int i = 0; i < 9; ++i) {
            p.setBrush(colours[i]);
            // Column i % 3 and row i / 3, nine units apart: i = 5 gives the square at (21, 12).
            p.drawRoundedRect(QRectF(3 + (i % 3) * 9, 3 + (i / 3) * 9, 8, 8), 1.5, 1.5);
        }
        break;
    }
    case tToolIcon::Items:
        // A tree on a patch of grass.
        p.setBrush(QColor(60, 170, 60));
        p.drawRect(QRectF(3, 25, 26, 4));
        p.setBrush(QColor(140, 80, 30));
        p.drawRect(QRectF(14, 18, 4, 8));
        p.setBrush(QColor(40, 150, 50));
        p.drawPolygon(QPolygonF({{16, 2}, {27, 20}, {5, 20}}));
        break;
    case tToolIcon::Keys: {
        // A key cap with a letter, and a small drawer beside it.
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(2, 4, 18, 18), 3, 3);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(13);
        p.setFont(f);
        p.drawText(QRectF(2, 4, 18, 17), Qt::AlignCenter, QStringLiteral("A"));
        p.setBrush(QColor(0, 200, 200));
        p.drawRect(QRectF(14, 18, 16, 11));
        p.drawLine(QPointF(19, 23), QPointF(25, 23));
        break;
    }
    case tToolIcon::Draw:
        p.translate(16, 16);
        // The pencil is drawn upright around the centre and turned by 45°; its body, the tip below
        // it and the end above it all share that turn.
        p.rotate(45);
        p.setBrush(QColor(255, 170, 0));
        p.drawRect(QRectF(-4, -13, 8, 19));
        p.setBrush(QColor(240, 210, 160));
        p.drawPolygon(QPolygonF({{-4, 6}, {4, 6}, {0, 14}}));
        p.setBrush(QColor(250, 130, 160));
        p.drawRect(QRectF(-4, -15, 8, 3));
        break;
    case tToolIcon::Help: {
        p.setBrush(QColor(50, 120, 230));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(20);
        p.setFont(f);
        // The white pen affects only the "?"; the circle was already outlined with the dark pen.
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case tToolIcon::Exit:
        p.setBrush(QColor(170, 100, 50));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setBrush(QColor(255, 220, 100));
        p.drawEllipse(QRectF(15, 15, 3, 3));
        // The door keeps the default outline; the red pen draws an arrow leaving it to the right.
        p.setPen(QPen(QColor(220, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 16), QPointF(29, 16));
        p.drawLine(QPointF(25, 12), QPointF(29, 16));
        p.drawLine(QPointF(25, 20), QPointF(29, 16));
        break;
    case tToolIcon::Transfer: arrow(true, QColor(60, 110, 210)); break;
    case tToolIcon::Accept:
        p.setPen(QPen(QColor(40, 170, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{5, 17}, {13, 25}, {27, 7}}));
        break;
    case tToolIcon::Step:
        // No outline: the up arrow is one filled shape.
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
        // Each sparkle is a plus sign 6 units across.
        for (const QPointF& s : {QPointF(6, 6), QPointF(26, 5), QPointF(27, 27)}) {
            p.drawLine(s - QPointF(3, 0), s + QPointF(3, 0));
            p.drawLine(s - QPointF(0, 3), s + QPointF(0, 3));
        }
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
        // Lines at y 11, 16 and 21 split the 20-unit frame into four rows, and the vertical line
        // marks off a narrow first column.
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
