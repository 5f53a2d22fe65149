#include "ui/command_panel.h"

#include "base/text.h"
#include "editor/grid_layout.h"
#include "language/element_catalogue.h"
#include "ui/program_grid.h"
#include "world/element_pictures.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kortie::ui {

using editor::CellHeight;
using editor::CellWidth;
using language::tElementCode;

namespace {

constexpr int DragThreshold = 4;

constexpr std::array<std::array<tElementCode, tCommandPanel::Columns>, tCommandPanel::TableRows> Table = {{
    {200001, 200002, 200003, 200004, 200005, 200273, 200010, 200012, 200011, 200030, 200006, 200007, 200008, 200009,
     200236, 200201},
    {200131, 200016, 200017, 200018, 200019, 200020, 200021, 200022, 200023, 200024, 200025, 200108, 200211, 200212,
     200266, 200015},
    {200132, 200053, 200129, 200096, 200091, 200085, 200094, 200095, 200042, 200043, 200026, 200086, 200087, 200013,
     200221, 200110},
    {200101, 200040, 200041, 200099, 200074, 200075, 200052, 200109, 200231, 200232, 200234, 200235, 200237, 200146,
     200092, 200145},
    {200061, 200081, 200066, 200076, 200062, 200064, 200065, 200067, 200077, 200063, 200080, 200056, 200029, 200111,
     200058, 200140},
    {200057, 200290, 200093, 200034, 200035, 200037, 200038, 200039, 200288, 200083, 200082, 200084, 200245, 200100,
     200045, 200059},
    {200265, 200060, 200033, 200032, 200049, 200215, 200147, 200148, 200214, 200216, 200282, 200149, 200117, 200272,
     200283, 200284},
    {200123, 200125, 200126, 200127, 200128, 200044, 200078, 200130, 200079, 200285, 200286, 200289, 200124, 200014,
     200213, 200144},
    {200120, 200116, 200119, 200121, 200122, 200260, 200136, 200139, 200262, 200133, 200134, 200261, 200138, 200142,
     200137, 200098},
}};

}  // namespace

tCommandPanel::tCommandPanel(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached with Tab, so that a click on a command leaves the keyboard with the grid.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(TextOr(TextPanelName, QStringLiteral("Polecenia")));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int tCommandPanel::LevelRows(int level)
{
    return level <= Novice ? 2 : TableRows;
}

tElementCode tCommandPanel::CodeAt(int row, int column)
{
    if (row < 0 || row >= TableRows || column < 0 || column >= Columns)
        return 0;
    return Table[size_t(row)][size_t(column)];
}

tElementCode tCommandPanel::PictureCode(tElementCode code)
{
    switch (code) {
    case 200078: return 200274;
    case 200079: return 200276;
    case 200130: return 200275;
    case 200231: return 200277;
    case 200232: return 200278;
    case 200234: return 200279;
    case 200235: return 200280;
    case 200260: return 200281;
    default: return code;
    }
}

void tCommandPanel::SetLevel(int level)
{
    mLevel = level <= Novice ? Novice : Advanced;
    mHover.reset();
    mPressed.reset();
    SetRows(LevelRows(mLevel));
}

bool tCommandPanel::SetRows(int n)
{
    n = std::clamp(n, 0, LevelRows(mLevel));
    if (n == mRows)
        return false;
    mRows = n;
    mHover.reset();
    mKeyCell.ry() = std::clamp(mKeyCell.y(), 0, std::max(0, mRows - 1));
    updateGeometry();
    update();
    Q_EMIT RowsChanged(mRows);
    return true;
}

std::vector<tElementCode> tCommandPanel::ShownCodes() const
{
    std::vector<tElementCode> codes;
    for (int row = 0; row < Rows(); ++row)
        for (int column = 0; column < Columns; ++column)
            codes.push_back(CodeAt(row, column));
    return codes;
}

QRect tCommandPanel::CellRect(int row, int column) const
{
    return QRect(column * CellWidth, row * CellHeight, CellWidth, CellHeight);
}

QSize tCommandPanel::sizeHint() const
{
    return QSize(Columns * CellWidth, Rows() * CellHeight);
}

std::optional<QPoint> tCommandPanel::CellAt(QPoint pos) const
{
    if (pos.x() < 0 || pos.y() < 0)
        return std::nullopt;
    const int column = pos.x() / CellWidth, row = pos.y() / CellHeight;
    if (column >= Columns || row >= Rows())
        return std::nullopt;
    return QPoint(column, row);
}

void tCommandPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A wider window leaves room beside the strip: it belongs to the page, not the strip.
    p.fillRect(rect(), palette().window());
    p.fillRect(QRect(0, 0, Columns * CellWidth, Rows() * CellHeight), Qt::black);
    for (int row = 0; row < Rows(); ++row)
        for (int column = 0; column < Columns; ++column) {
            const tElementCode code = CodeAt(row, column);
            if (code != EmptyCell)
                p.drawImage(CellRect(row, column).topLeft(), world::ElementIcon(PictureCode(code)));
        }
    if (mHover) {
        // A bright frame shows which command the mouse is on.
        p.setPen(QPen(QColor(0, 230, 0), 2));
        p.drawRect(CellRect(mHover->y(), mHover->x()).adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        // And a yellow one the command the keys are on.
        p.setPen(QPen(QColor(255, 230, 0), 2, Qt::DashLine));
        p.drawRect(CellRect(mKeyCell.y(), mKeyCell.x()).adjusted(4, 4, -4, -4));
    }
}

void tCommandPanel::keyPressEvent(QKeyEvent* event)
{
    if (Rows() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    QPoint cell = mKeyCell;
    switch (event->key()) {
    case Qt::Key_Left: cell.rx() -= 1; break;
    case Qt::Key_Right: cell.rx() += 1; break;
    case Qt::Key_Up: cell.ry() -= 1; break;
    case Qt::Key_Down: cell.ry() += 1; break;
    case Qt::Key_Home: cell = {0, cell.y()}; break;
    case Qt::Key_End: cell = {Columns - 1, cell.y()}; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (CodeAt(cell.y(), cell.x()) != EmptyCell)
            Q_EMIT ElementClicked(CodeAt(cell.y(), cell.x()));
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    SetKeyCell(cell);
}

void tCommandPanel::SetKeyCell(QPoint cell)
{
    if (Rows() == 0)
        return;
    mKeyCell = QPoint(std::clamp(cell.x(), 0, Columns - 1), std::clamp(cell.y(), 0, Rows() - 1));
    Q_EMIT Hovered(language::ElementDescription(CodeAt(mKeyCell.y(), mKeyCell.x())).section(QLatin1Char('|'), -1));
    update();
}

void tCommandPanel::focusInEvent(QFocusEvent* event)
{
    SetKeyCell(mKeyCell);
    QWidget::focusInEvent(event);
}

void tCommandPanel::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void tCommandPanel::mousePressEvent(QMouseEvent* event)
{
    mPressed.reset();
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell || CodeAt(cell->y(), cell->x()) == EmptyCell)
        return;
    mPressed = cell;
    mPressPos = event->position().toPoint();
}

void tCommandPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const std::optional<QPoint> cell = CellAt(pos);
    if (cell != mHover) {
        mHover = cell;
        update();
        Q_EMIT Hovered(cell ? language::ElementDescription(CodeAt(cell->y(), cell->x())).section(QLatin1Char('|'), -1)
                            : QString());
    }
    if (mPressed && (event->buttons() & Qt::LeftButton)
        && (std::abs(pos.x() - mPressPos.x()) > DragThreshold || std::abs(pos.y() - mPressPos.y()) > DragThreshold)) {
        const tElementCode code = CodeAt(mPressed->y(), mPressed->x());
        mPressed.reset();
        StartDrag(code);
    }
}

void tCommandPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The right button asks about a command: its help page.
        const std::optional<QPoint> cell = CellAt(event->position().toPoint());
        const language::tElementInfo* info = cell ? language::FindElement(CodeAt(cell->y(), cell->x())) : nullptr;
        if (info && info->helpTopic) {
            const QString topic = QString::fromLatin1(info->helpTopic);
            auto* menu = new QMenu(this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->addAction(Text(TextHelpMenu), this, [this, topic] { Q_EMIT HelpRequested(topic); });
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    if (!mPressed || event->button() != Qt::LeftButton)
        return;
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    const QPoint pressed = *mPressed;
    mPressed.reset();
    if (cell == pressed)
        Q_EMIT ElementClicked(CodeAt(pressed.y(), pressed.x()));
}

void tCommandPanel::leaveEvent(QEvent*)
{
    if (mHover) {
        mHover.reset();
        update();
        Q_EMIT Hovered(QString());
    }
}

bool tCommandPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QPoint> cell = CellAt(help->pos());
        const QString text =
            cell ? language::ElementDescription(CodeAt(cell->y(), cell->x())).section(QLatin1Char('|'), -1) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, CellRect(cell->y(), cell->x()));
        return true;
    }
    return QWidget::event(event);
}

void tCommandPanel::StartDrag(tElementCode code)
{
    auto* mime = new QMimeData;
    mime->setData(NewElementMimeType, QByteArray::number(code));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(world::ElementIcon(PictureCode(code))));
    drag->setHotSpot(QPoint(CellWidth / 2, CellHeight / 2));
    drag->exec(Qt::CopyAction);
}

}  // namespace kortie::ui
