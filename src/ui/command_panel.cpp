/*
 * Shows the command strip: a grid of element pictures, sixteen columns by nine table rows, of
 * which the novice level shows two and SetRows can show fewer. Pointing at a cell frames it and
 * emits its description through Hovered; a click emits ElementClicked, and pulling a pressed cell
 * more than four pixels starts a drag that carries the element's code. The right button opens a
 * menu for the command's help and macro. With the keyboard focus, the arrow keys move a second
 * frame and Return, Enter or Space emits that cell's element.
 */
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
using namespace language::codes;

namespace {

// Compared per axis and strictly: a move of five pixels along either axis starts a drag, four does
// not.
constexpr int DragThreshold = 4;

// The panel's layout: which element stands in which cell, a row of the table a row of cells.
constexpr std::array<std::array<tElementCode, tCommandPanel::Columns>, tCommandPanel::TableRows> Table = {{
    {CmdStep, CmdTurnLeft, CmdTurnRight, CmdHide, CmdShow, CmdWaitKey, CmdSpeed, CmdCloud, CmdNoCloud, CmdBeep,
     CmdEast, CmdSouth, CmdWest, CmdNorth, CmdWizard, ElEmpty},
    {ElDecimalPoint, ElDigit0, ElDigit1, ElDigit2, ElDigit3, ElDigit4, ElDigit5, ElDigit6, ElDigit7, ElDigit8,
     ElDigit9, CmdInfinity, ElBlockPair, ElParenthesesPair, ElIndexPair, ElLineEnd},
    {ElExponent, CmdRandom, ElNewSymbol, CmdInterval, ElStore, OpAssign, OpIncrease, OpDecrease, OpPlus, OpMinus,
     OpTimes, OpDivide, OpModulo, ElLiteralPlaceholder, ElSignChoice, ElComma},
    {CmdFieldXY, CmdFieldX, CmdFieldY, CmdPixelXY, CmdPixelX, CmdPixelY, CmdDirection, CmdDistance, CmdObjectFieldX,
     CmdObjectFieldY, CmdObjectPixelX, CmdObjectPixelY, CmdCursor, ElToString, CmdStringLength, CmdSubstringPosition},
    {CmdAnimated, CmdAniStart, CmdAniEnd, CmdAniStyle, CmdAniRepetitions, CmdAniTime, CmdAniVisibility, CmdAniTrail,
     CmdAniPhase, CmdAniPlay, CmdAniWind, CmdCdTrack, CmdScreen, CmdTransparent, CmdXorMode, CmdFreeze},
    {CmdFor, ElWhileChoice, CmdBreak, CmdIf, CmdElse, OpAnd, OpOr, OpNot, OpXor, OpLess, OpEqual, OpGreater,
     ElBitOpChoice, CmdPressed, CmdAnyItem, CmdToNumber},
    {ElMouseChoice, ElKeyboardInput, CmdPeekKey, CmdReadKey, CmdClearKeys, CmdEvent, CmdAnyKey, CmdInputChar,
     CmdScanCode, CmdEscExit, CmdNoKeys, ElDateTime, CmdStopwatch, CmdToDateTime, CmdChr, CmdOrd},
    {CmdEllipse, CmdRectangle, CmdLine, CmdPixel, CmdFill, CmdSpray, CmdColour, CmdFont, CmdFormat, CmdUpper,
     CmdLower, CmdErrorNumber, ElTextCommentElement, ElLineComment, ElCommentPair, ElLineSplit},
    {CmdFolder, ElFile, CmdFileSize, CmdFileRecords, CmdFileProperties, FnInverse, FnAbsolute, FnLogarithm, FnPower,
     FnSine, FnCosine, FnTangent, FnIntegerPart, FnToReal, FnRealSet, CmdExit},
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
    // Every level up to Novice shows two rows; any other level shows all nine.
    return level <= Novice ? 2 : TableRows;
}

tElementCode tCommandPanel::CodeAt(int row, int column)
{
    // Outside the table the code is 0.
    if (row < 0 || row >= TableRows || column < 0 || column >= Columns)
        return 0;
    return Table[size_t(row)][size_t(column)];
}

tElementCode tCommandPanel::PictureCode(tElementCode code)
{
    const language::tElementInfo* info = language::FindElement(code);
    // An element may have a picture of its own for the panel; otherwise its own code picks the
    // picture.
    return info && info->panelPicture != 0 ? info->panelPicture : code;
}

void tCommandPanel::SetLevel(int level)
{
    // Any level is snapped to Novice or Advanced, and the strip then shows every row that level
    // allows.
    mLevel = level <= Novice ? Novice : Advanced;
    mHover.reset();
    mPressed.reset();
    SetRows(LevelRows(mLevel));
}

bool tCommandPanel::SetRows(int n)
{
    // Clamped to what the level allows: at the novice level SetRows(5) shows 2 rows. An unchanged
    // count returns false and emits nothing.
    n = std::clamp(n, 0, LevelRows(mLevel));
    if (n == mRows)
        return false;
    mRows = n;
    mHover.reset();
    // Keeps the key cell on a shown row; with no rows it stays on row 0.
    mKeyCell.ry() = std::clamp(mKeyCell.y(), 0, std::max(0, mRows - 1));
    // sizeHint depends on the row count, and the vertical size policy is fixed.
    updateGeometry();
    update();
    Q_EMIT RowsChanged(mRows);
    return true;
}

std::vector<tElementCode> tCommandPanel::ShownCodes() const
{
    // Row by row, empty cells included, so the index is row × 16 + column.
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
    // Checked before dividing, because integer division rounds toward zero and -5 / CellWidth
    // would give column 0.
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
    // With WA_OpaquePaintEvent set, the whole widget is filled before the cells are drawn.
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
        // The hover point holds the column in x and the row in y.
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
    // With no rows shown there is no cell to move on, so keys go on to QWidget.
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
        // The key cell's element is emitted without moving, and only when the cell is not empty.
        if (CodeAt(cell.y(), cell.x()) != EmptyCell)
            Q_EMIT ElementClicked(CodeAt(cell.y(), cell.x()));
        return;
    // Other keys, Tab among them, go on to QWidget.
    default: QWidget::keyPressEvent(event); return;
    }
    SetKeyCell(cell);
}

void tCommandPanel::SetKeyCell(QPoint cell)
{
    if (Rows() == 0)
        return;
    // Moves stop at the edges instead of wrapping: Left on column 0 stays on column 0.
    mKeyCell = QPoint(std::clamp(cell.x(), 0, Columns - 1), std::clamp(cell.y(), 0, Rows() - 1));
    // Takes the last '|' section of the description, or the whole text when there is no '|'.
    Q_EMIT Hovered(language::ElementDescription(CodeAt(mKeyCell.y(), mKeyCell.x())).section(QLatin1Char('|'), -1));
    update();
}

void tCommandPanel::focusInEvent(QFocusEvent* event)
{
    // Announces and frames the key cell as soon as the strip gets the focus.
    SetKeyCell(mKeyCell);
    QWidget::focusInEvent(event);
}

void tCommandPanel::focusOutEvent(QFocusEvent* event)
{
    // Repaints so the key frame disappears.
    update();
    QWidget::focusOutEvent(event);
}

void tCommandPanel::mousePressEvent(QMouseEvent* event)
{
    mPressed.reset();
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    // Only a left press on a non-empty cell is armed for a click or a drag.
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
        // Disarmed before the drag, so the release that ends it is not taken for a click.
        mPressed.reset();
        StartDrag(code);
    }
}

void tCommandPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The right button asks about a command: its help page.
        const std::optional<QPoint> cell = CellAt(event->position().toPoint());
        const tElementCode code = cell ? CodeAt(cell->y(), cell->x()) : 0;
        const language::tElementInfo* info = cell ? language::FindElement(code) : nullptr;
        if (info) {
            auto* menu = new QMenu(this);
            // The menu is shown without blocking and deletes itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // A command without a help topic gets only the macro entry.
            if (info->helpTopic) {
                const QString topic = QString::fromLatin1(info->helpTopic);
                menu->addAction(Text(TextHelpMenu), this, [this, topic] { Q_EMIT HelpRequested(topic); });
            }
            // A macro for the command: what goes in after it whenever it is dropped.
            QAction* macro = menu->addAction(Text(TextMacroMenu).section(QLatin1Char('|'), 0, 0), this,
                                             [this, code] { Q_EMIT MacroRequested(code); });
            macro->setStatusTip(Text(TextMacroMenu).section(QLatin1Char('|'), 1));
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    if (!mPressed || event->button() != Qt::LeftButton)
        return;
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    const QPoint pressed = *mPressed;
    mPressed.reset();
    // A click counts only when the release is over the cell that was pressed.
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
        // Taken in both cases, so QWidget's own tooltip handling never runs.
        return true;
    }
    return QWidget::event(event);
}

void tCommandPanel::StartDrag(tElementCode code)
{
    auto* mime = new QMimeData;
    // The code travels as decimal text under NewElementMimeType.
    mime->setData(NewElementMimeType, QByteArray::number(code));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(world::ElementIcon(PictureCode(code))));
    drag->setHotSpot(QPoint(CellWidth / 2, CellHeight / 2));
    // Only a copy is offered; QDrag::exec returns when the drop ends.
    drag->exec(Qt::CopyAction);
}

}  // namespace kortie::ui
