/*
 * Shows a fixed-size tool window of the Windows-1250 characters 32..255, sixteen to a row in
 * fourteen rows, painted directly on the widget above a status label. CodeAt maps a point to a
 * byte and CellRect maps a byte back to its cell; CharacterOf decides which bytes have a printable
 * character. Moving the mouse updates the hovered byte and the label, and a left click on a
 * defined character emits CharacterChosen.
 */
#include "ui/char_table.h"

#include "base/cp1250.h"
#include "base/text.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kortie::ui {

namespace {

constexpr int Margin = 6;

}  // namespace

tCharTable::tCharTable(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus), mStatus(new QLabel(this))
{
    setWindowTitle(Text(TextCharTableTitle));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    // The large top margin leaves room for the painted table, 14 × 26 + 12 = 376 pixels, above the
    // status label.
    layout->setContentsMargins(Margin, Rows * CellSize + 2 * Margin, Margin, Margin);
    mStatus->setMinimumHeight(mStatus->fontMetrics().height() + 4);
    layout->addWidget(mStatus);
    // Width 16 × 26 + 12 = 428; the height adds the table, three margins and the label.
    setFixedSize(Columns * CellSize + 2 * Margin, Rows * CellSize + 3 * Margin + mStatus->minimumHeight());
}

QChar tCharTable::CharacterOf(int code)
{
    if (code < FirstCode || code > 255)
        return {};
    const char byte = char(code);
    const QString s = FromCp1250(QByteArrayView(&byte, 1));
    // Null when the decoding is not exactly one character, is the replacement character or is not
    // printable.
    if (s.size() != 1 || s[0] == QChar::ReplacementCharacter || !s[0].isPrint())
        return {};
    return s[0];
}

QRect tCharTable::TableRect() const
{
    return QRect(Margin, Margin, Columns * CellSize, Rows * CellSize);
}

QRect tCharTable::CellRect(int code) const
{
    const int i = code - FirstCode;
    return QRect(Margin + (i % Columns) * CellSize, Margin + (i / Columns) * CellSize, CellSize, CellSize);
}

int tCharTable::CodeAt(QPoint point) const
{
    if (!TableRect().contains(point))
        return -1;
    // Example: point (36, 66) is column 1, row 2, so byte 32 + 2 × 16 + 1 = 65.
    const int column = (point.x() - Margin) / CellSize, row = (point.y() - Margin) / CellSize;
    return FirstCode + row * Columns + column;
}

void tCharTable::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QFont f = font();
    f.setPixelSize(CellSize * 3 / 5);
    p.setFont(f);
    for (int code = FirstCode; code <= 255; ++code) {
        const QRect r = CellRect(code);
        const QChar c = CharacterOf(code);
        // Undefined bytes keep their empty cell and never take the hover colour.
        p.fillRect(r.adjusted(1, 1, -1, -1), code == mHover && !c.isNull() ? QColor(255, 220, 120) : QColor(Qt::white));
        p.setPen(QColor(170, 170, 170));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (c.isNull())
            continue;
        p.setPen(Qt::black);
        // The space is shown as the open box that stands for it.
        p.drawText(r, Qt::AlignCenter, c == u' ' ? QString(QChar(0x2423)) : QString(c));
    }
}

void tCharTable::mousePressEvent(QMouseEvent* event)
{
    const QChar c = CharacterOf(CodeAt(event->position().toPoint()));
    if (event->button() == Qt::LeftButton && !c.isNull())
        Q_EMIT CharacterChosen(c);
}

void tCharTable::mouseMoveEvent(QMouseEvent* event)
{
    const int code = CodeAt(event->position().toPoint());
    // Repaints only when the pointer moves to another cell.
    if (code == mHover)
        return;
    mHover = code;
    const QChar c = CharacterOf(code);
    mStatus->setText(c.isNull() ? QString() : Text(TextCharTableCharacter).arg(QString(c)).arg(code));
    update();
}

void tCharTable::leaveEvent(QEvent*)
{
    mHover = -1;
    mStatus->clear();
    update();
}

}  // namespace kortie::ui
