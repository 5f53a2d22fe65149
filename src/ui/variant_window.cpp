/*
 * Lays the variant icons out four to a column, top to bottom and then left to right, inside a
 * 2-pixel border, and follows the mouse to frame the cell under it. A press, Esc and the popup
 * hiding all end in Finish, which empties mDone before reporting, so the callback runs once.
 */
#include "ui/variant_window.h"

#include "editor/grid_layout.h"
#include "language/element_catalogue.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;
using language::tElementCode;

tVariantWindow::tVariantWindow(std::vector<tElementCode> variants, std::function<QImage(tElementCode)> icon,
                               std::function<void(tElementCode)> done, QWidget* parent)
    : QWidget(parent, Qt::Popup), mVariants(std::move(variants)), mIcon(std::move(icon)), mDone(std::move(done))
{
    const int n = int(mVariants.size());
    // Each column after the first adds CellWidth. Six variants give a width of CellWidth + 43 and
    // a height of 4 * CellHeight + 4.
    setFixedSize(((n - 1) / 4) * CellWidth + 43, std::min(n, 4) * CellHeight + 4);
    setMouseTracking(true);
    setAttribute(Qt::WA_DeleteOnClose);
}

QRect tVariantWindow::CellOf(int i) const
{
    return QRect(2 + (i / 4) * CellWidth, 2 + (i % 4) * CellHeight, CellWidth, CellHeight);
}

void tVariantWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 40));
    for (int i = 0; i < int(mVariants.size()); ++i)
        p.drawImage(CellOf(i).topLeft(), mIcon(mVariants[size_t(i)]));
    if (mHover >= 0) {
        p.setPen(QPen(QColor(0, 230, 0), 2));
        p.drawRect(CellOf(mHover).adjusted(1, 1, -1, -1));
    }
}

void tVariantWindow::mouseMoveEvent(QMouseEvent* event)
{
    const int hover = At(event->position().toPoint());
    if (hover != mHover) {
        mHover = hover;
        setToolTip(hover >= 0 ? language::ElementDescription(mVariants[size_t(hover)]).section(QLatin1Char('|'), -1)
                              : QString());
        update();
    }
}

void tVariantWindow::mousePressEvent(QMouseEvent* event)
{
    const int i = At(event->position().toPoint());
    // A press outside every cell chooses none.
    Finish(i >= 0 ? mVariants[size_t(i)] : 0);
}

void tVariantWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Finish(0);
    else
        QWidget::keyPressEvent(event);
}

void tVariantWindow::hideEvent(QHideEvent*)
{
    Finish(0);
}

int tVariantWindow::At(QPoint pos) const
{
    for (int i = 0; i < int(mVariants.size()); ++i)
        if (CellOf(i).contains(pos))
            return i;
    return -1;
}

void tVariantWindow::Finish(tElementCode code)
{
    if (!mDone)
        return;
    // mDone is emptied before close(), because the hide that close() causes calls Finish again;
    // the local copy keeps the callback alive while it runs.
    const auto done = std::move(mDone);
    mDone = nullptr;
    close();
    done(code);
}

}  // namespace kortie::ui
