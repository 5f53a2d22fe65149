/*
 * Draws the painter's tool, turn and put-down icons and its picture cursors with QPainter onto
 * transparent pixmaps instead of loading them from files. Each icon is laid out on a 24-unit grid
 * (Side) and painted into a 48-pixel pixmap through scale(2, 2). Draw holds one picture per tool.
 * The tool icons use it, and so do the drawing cursors, which shrink it to a badge beside the
 * cross. Dots, Eraser and Magnifier are pieces that several tools or cursors share.
 */
#include "ui/paint_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kortie::ui {

using painter::tTool;

namespace {

// Logical side of every icon; Canvas doubles it in pixels and the callers scale by 2 to match.
constexpr int Side = 24;
const QColor Ink(40, 40, 40);
const QColor Red(220, 50, 50);
const QColor Blue(40, 100, 210);
const QColor Yellow(250, 210, 40);
const QColor Green(40, 160, 60);

// The points are fractions of the box. With box (3, 3, 18, 18), the point (0.8, 0.25) lands at
// (17.4, 7.5), about 7.0 from the centre (12, 12). That is inside the round limit of 18 / 2 - 1 =
// 8, so it is drawn.
void Dots(QPainter& p, const QRectF& box, bool round)
{
    // A fixed scatter, denser in the middle for the round spray.
    static const QPointF points[] = {{0.5, 0.5}, {0.2, 0.3}, {0.8, 0.25}, {0.35, 0.75}, {0.7, 0.7},
                                     {0.5, 0.15}, {0.15, 0.6}, {0.85, 0.55}, {0.45, 0.4}, {0.6, 0.85},
                                     {0.3, 0.5}, {0.6, 0.35}};
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    for (const QPointF& f : points) {
        QPointF at(box.left() + f.x() * box.width(), box.top() + f.y() * box.height());
        if (round && QLineF(at, box.center()).length() > box.width() / 2 - 1)
            continue;
        p.drawEllipse(at, 1.2, 1.2);
    }
}

// The stripe polygon shares the block's left edge from (4, 15) to (11, 20), so it colours the end
// of the eraser. A red stripe marks the colour eraser and a white one the others.
void Eraser(QPainter& p, bool round, QColor stripe)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(QColor(245, 160, 180));
    if (round)
        p.drawEllipse(QRectF(5, 5, 14, 14));
    else
        p.drawPolygon(QPolygonF({{4, 15}, {13, 5}, {20, 10}, {11, 20}}));
    p.setBrush(stripe);
    if (round)
        p.drawEllipse(QRectF(9, 9, 6, 6));
    else
        p.drawPolygon(QPolygonF({{4, 15}, {8, 10.5}, {15, 15.5}, {11, 20}}));
}

// The handle is drawn before the lens, so the filled lens covers the handle's inner end. Any text
// is centred in the lens rectangle at 7 pixels, bold.
void Magnifier(QPainter& p, const QString& text)
{
    p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(2, 2, 14, 14));
    if (!text.isEmpty()) {
        QFont f = p.font();
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(2, 2, 14, 14), Qt::AlignCenter, text);
    }
}

// Each tool starts from an ink pen and no brush, and the cases below override only what they need.
void Draw(QPainter& p, tTool tool, int factor)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (tool) {
    case tTool::Pixels:
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        for (QPointF at : {QPointF(5, 5), QPointF(11, 9), QPointF(17, 6), QPointF(8, 16), QPointF(16, 17)})
            p.drawRect(QRectF(at, QSizeF(3, 3)));
        break;
    case tTool::Fill: {
        p.setBrush(QColor(200, 200, 210));
        p.drawPolygon(QPolygonF({{4, 10}, {11, 3}, {19, 11}, {12, 18}}));
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        QPainterPath drop;
        drop.moveTo(19, 12);
        drop.quadTo(24, 20, 19, 21);
        drop.quadTo(15, 20, 19, 12);
        p.drawPath(drop);
        break;
    }
    case tTool::Freehand: {
        QPainterPath s;
        s.moveTo(3, 16);
        s.cubicTo(7, 2, 11, 24, 14, 11);
        s.cubicTo(16, 4, 19, 10, 21, 6);
        p.setPen(QPen(Red, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(s);
        break;
    }
    case tTool::Rays:
        p.setPen(QPen(Red, 1.5, Qt::SolidLine, Qt::RoundCap));
        for (QPointF to : {QPointF(21, 4), QPointF(21, 12), QPointF(20, 20), QPointF(12, 21), QPointF(4, 21)})
            p.drawLine(QPointF(3, 3), to);
        break;
    case tTool::Line:
        p.setPen(QPen(Red, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 20), QPointF(20, 4));
        break;
    case tTool::Rectangle:
    case tTool::FilledRectangle:
        p.setPen(QPen(Red, 2));
        p.setBrush(tool == tTool::FilledRectangle ? QBrush(Yellow) : QBrush(Qt::NoBrush));
        p.drawRect(QRectF(3, 5, 18, 14));
        break;
    case tTool::Circle:
    case tTool::FilledCircle:
        p.setPen(QPen(Red, 2));
        p.setBrush(tool == tTool::FilledCircle ? QBrush(Yellow) : QBrush(Qt::NoBrush));
        p.drawEllipse(QRectF(3, 4, 18, 16));
        break;
    case tTool::RectangularSpray:
        Dots(p, QRectF(3, 3, 18, 18), false);
        break;
    case tTool::RoundSpray:
        Dots(p, QRectF(3, 3, 18, 18), true);
        break;
    case tTool::ColourEraser: Eraser(p, false, Red); break;
    case tTool::RectangularEraser: Eraser(p, false, Qt::white); break;
    case tTool::RoundEraser: Eraser(p, true, Qt::white); break;
    case tTool::Select:
        p.setPen(QPen(Ink, 1.5, Qt::DashLine));
        p.drawRect(QRectF(3, 4, 18, 16));
        break;
    case tTool::Zoom:
        // The factor is shown as a percentage: 2 gives "200" and 1 gives "100". A factor of 0 or
        // less shows "+".
        Magnifier(p, factor > 0 ? QString::number(factor * 100) : QStringLiteral("+"));
        break;
    case tTool::Text: {
        QFont f = p.font();
        f.setPixelSize(19);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Blue);
        p.drawText(QRectF(0, 0, Side, Side), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case tTool::Items:
        p.setBrush(Green);
        p.drawRect(QRectF(2, 3, 9, 8));
        p.setBrush(Yellow);
        p.drawRect(QRectF(13, 13, 9, 8));
        p.setPen(QPen(Blue, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 15), QPointF(15, 9));
        p.drawLine(QPointF(15, 9), QPointF(11, 9));
        p.drawLine(QPointF(15, 9), QPointF(15, 13));
        break;
    case tTool::Transparency:
        // A 4 × 4 checkerboard of 4-unit squares covering (4, 4) to (20, 20). Squares where x + y
        // is odd are grey.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                p.fillRect(QRectF(4 + x * 4, 4 + y * 4, 4, 4), (x + y) % 2 ? QColor(200, 200, 200) : Qt::white);
        p.setPen(QPen(Ink, 1.2));
        p.drawRect(QRectF(4, 4, 16, 16));
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        p.drawLine(QPointF(20, 4), QPointF(4, 20));
        break;
    }
}

// Double the logical side in pixels, filled transparent so only the drawn shapes show.
QPixmap Canvas(int side)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QIcon PaintToolIcon(tTool tool, int factor)
{
    QPixmap pixmap = Canvas(Side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on every coordinate is on the 24-unit grid and lands at twice that in pixels.
    p.scale(2, 2);
    Draw(p, tool, factor);
    return QIcon(pixmap);
}

QIcon PaintTurnIcon(tPaintTurn turn)
{
    QPixmap pixmap = Canvas(Side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    // A small figure (a flag) and its turned copy.
    const QPolygonF flag({{0, 0}, {6, 0}, {6, 4}, {2, 4}, {2, 9}, {0, 9}});
    // QTransform(m11, m12, m21, m22, dx, dy) maps x' = m11·x + m21·y + dx and y' = m12·x + m22·y +
    // dy. For RotateRight, x' = 21 − y and y' = x + 13, so the flag's corner (6, 0) goes to (21,
    // 19).
    QTransform t;
    switch (turn) {
    case tPaintTurn::FlipHorizontally: t = QTransform(-1, 0, 0, 1, 21, 7); break;
    case tPaintTurn::FlipVertically: t = QTransform(1, 0, 0, -1, 13, 22); break;
    case tPaintTurn::RotateLeft: t = QTransform(0, -1, 1, 0, 13, 21); break;
    case tPaintTurn::Rotate180: t = QTransform(-1, 0, 0, -1, 21, 22); break;
    case tPaintTurn::RotateRight: t = QTransform(0, 1, -1, 0, 21, 13); break;
    }
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawPolygon(flag.translated(3, 3));
    p.setBrush(Red);
    p.drawPolygon(t.map(flag));
    return QIcon(pixmap);
}

QIcon PaintPlacingIcon(bool transparent)
{
    QPixmap pixmap = Canvas(Side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Green);
    p.drawEllipse(QRectF(2, 2, 14, 14));
    // The put-down picture: a red cross on the background colour, which a transparent
    // put-down leaves out.
    p.setBrush(transparent ? QBrush(Qt::NoBrush) : QBrush(Qt::black));
    p.setPen(QPen(Ink, 1, transparent ? Qt::DashLine : Qt::SolidLine));
    p.drawRect(QRectF(8, 8, 14, 14));
    p.setPen(QPen(Red, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(19, 19));
    p.drawLine(QPointF(19, 11), QPointF(11, 19));
    return QIcon(pixmap);
}

// The checks go in a fixed order. An items-tool drag gets a standard Qt cursor, then picking beats
// the tool, then the zoom and items tools get the magnifier. Every other tool gets the cross.
QCursor PaintCursor(tTool tool, bool picking, bool dragging, bool copying)
{
    if (tool == tTool::Items && dragging)
        return QCursor(copying ? Qt::DragCopyCursor : Qt::ClosedHandCursor);
    // Cursor pixmaps are 32 × 32 real pixels and are not doubled like the icons.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (picking || tool == tTool::Zoom || tool == tTool::Items) {
        p.setRenderHint(QPainter::Antialiasing);
        if (picking) {
            // A pipette with its tip at the hot spot (bottom left).
            p.setPen(QPen(Qt::black, 1.2));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({{1, 30}, {3, 25}, {17, 11}, {20, 14}, {6, 28}}));
            p.setBrush(QColor(60, 60, 60));
            p.drawRoundedRect(QRectF(16, 4, 10, 6), 2, 2);
            p.end();
            // The hot spot (1, 30) is the pipette's tip vertex.
            return QCursor(pixmap, 1, 30);
        }
        // At 1.2× the lens centre (9, 9) falls at (10.8, 10.8), next to the (10, 10) hot spot.
        p.scale(1.2, 1.2);
        Magnifier(p, QStringLiteral("+"));
        p.end();
        return QCursor(pixmap, 10, 10);
    }
    // A cross in black with a white edge, hot spot in the middle.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
        p.setPen(QPen(colour, width));
        p.drawLine(15, 2, 15, 12);
        p.drawLine(15, 18, 15, 28);
        p.drawLine(2, 15, 12, 15);
        p.drawLine(18, 15, 28, 15);
    }
    // Only the pixels tool gets the bare cross. The badge is scaled 0.55, so its 24 units become
    // 13.2 pixels, placed from 18 to about 31 inside the 32-pixel pixmap.
    if (tool != tTool::Pixels) {
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(18, 18);
        p.scale(0.55, 0.55);
        p.setOpacity(0.95);
        p.fillRect(QRectF(0, 0, Side, Side), QColor(255, 255, 255, 200));
        Draw(p, tool == tTool::Transparency ? tTool::Transparency : tool, 0);
    }
    p.end();
    // The hot spot is where the two strokes cross.
    return QCursor(pixmap, 15, 15);
}

}  // namespace kortie::ui
