/*
 * Shows the running program's variables: tDebugPane paints a page of cells in columns, and
 * tDebugPanel places five tool buttons and the pane at fixed areas and keeps them in step with a
 * runtime::tDebugView. The buttons write the view's show flags or page through it, then call
 * Refresh, which gets the cells that fit from runtime::DebugPage and hands them to the pane, or
 * blanks the pane when variables are hidden, no run context is set or debugging is blocked.
 * SliceDone refreshes at most once per 40 ms window and remembers one held-back refresh.
 * SyncButtons copies the view's flags into the buttons without firing their handlers.
 */
#include "ui/debug_panel.h"

#include "base/text.h"
#include "runtime/run_context.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>

namespace kortie::ui {

namespace {

// A cell holds a name of twelve characters and four values of three digits.
const QString CellSample = QStringLiteral("0123456789AB:012,012,012,012 ");
// The pane follows the run no more often than this, so a fast program is not slowed down
// by reading its variables after every slice.
constexpr int RefreshMs = 40;

// One picture for each of the five buttons.
enum class tGlyph { Variables, Drawers, Baskets, Previous, Next };

// The buttons' built-in pictures, sharp at the screen's pixel ratio.
QPixmap GlyphPixmap(tGlyph glyph, QSize size)
{
    // The pixmap is made in device pixels and tagged with the ratio, so it keeps its logical size:
    // 18 x 18 at ratio 2 is 36 x 36 pixels. Without an application the ratio is 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // The transparent ground lets the button face show around the picture.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x30, 0x30);
    switch (glyph) {
    case tGlyph::Variables: {
        // "x=1": a name and its value.
        QFont f = p.font();
        // A fixed pixel size keeps "x=1" within the 18 pixel high icon whatever the widget font.
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("x=1"));
        break;
    }
    case tGlyph::Drawers:
        // A chest of two drawers, each with a handle.
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(0, 200, 200));
        // Half-pixel coordinates put the 1 pixel outlines on pixel centres, so antialiasing leaves
        // them sharp.
        p.drawRect(QRectF(2.5, 1.5, 13, 13));
        p.drawLine(QPointF(2.5, 8), QPointF(15.5, 8));
        p.setBrush(ink);
        p.drawRect(QRectF(7.5, 4, 3, 1.5));
        p.drawRect(QRectF(7.5, 10.5, 3, 1.5));
        break;
    case tGlyph::Baskets: {
        // A basket with a handle.
        QPainterPath body;
        body.moveTo(1.5, 7.5);
        body.lineTo(16.5, 7.5);
        body.lineTo(14, 15.5);
        body.lineTo(4, 15.5);
        body.closeSubpath();
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(0xc8, 0x96, 0x4b));
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: 0 to 180 * 16 draws the upper half of the ellipse,
        // the handle.
        p.drawArc(QRectF(4.5, 1.5, 9, 12), 0, 180 * 16);
        break;
    }
    case tGlyph::Previous:
    case tGlyph::Next: {
        QPainterPath arrow;
        if (glyph == tGlyph::Previous) {
            arrow.moveTo(13, 3);
            arrow.lineTo(5, 9);
            arrow.lineTo(13, 15);
        } else {
            arrow.moveTo(5, 3);
            arrow.lineTo(13, 9);
            arrow.lineTo(5, 15);
        }
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xbf));
        p.drawPath(arrow);
        break;
    }
    }
    return pixmap;
}

QToolButton* MakeButton(QWidget* parent, const QRect& area, tGlyph glyph, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(area);
    // The text picture gets the button's width less 6 pixels, e.g. 34 x 18 for a 40 pixel button;
    // the others are 18 x 18.
    const QSize iconSize = glyph == tGlyph::Variables ? QSize(area.width() - 6, 18) : QSize(18, 18);
    button->setIcon(QIcon(GlyphPixmap(glyph, iconSize)));
    button->setIconSize(iconSize);
    button->setCheckable(checkable);
    button->setAutoRaise(false);
    // Keys belong to the program; the buttons are for the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void SetHint(QToolButton* button, int textNo)
{
    const QString hint = Text(textNo);
    // The same text serves as tool tip and as accessible name.
    button->setToolTip(hint);
    button->setAccessibleName(hint);
}

}  // namespace

// ---- the pane ----

tDebugPane::tDebugPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("variablePane"));
    // Both branches of paintEvent fill the whole rectangle, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont tDebugPane::CellFont(bool basket) const
{
    QFont f = font();
    f.setBold(true);
    // Basket names are drawn in italics, drawer and variable names upright.
    f.setItalic(basket);
    return f;
}

int tDebugPane::Columns() const
{
    // A column is as wide as the sample cell; at least one column is reported even for a narrow
    // pane, and a zero width cannot divide by zero. Example: 600 pixels and a 150 pixel cell give
    // 4 columns.
    const int cell = QFontMetrics(CellFont(false)).horizontalAdvance(CellSample);
    return std::max(1, width() / std::max(cell, 1));
}

int tDebugPane::Rows() const
{
    // Each row is the font's height plus 3 pixels of gap.
    const int cell = QFontMetrics(CellFont(false)).height() + 3;
    return std::max(1, height() / std::max(cell, 1));
}

QRect tDebugPane::CellRect(int index) const
{
    const int w = QFontMetrics(CellFont(false)).horizontalAdvance(CellSample);
    const int h = QFontMetrics(CellFont(false)).height() + 3;
    const int rows = Rows();
    // Cells fill the columns top to bottom: with 5 rows, index 7 lies in column 1, row 2, at (w,
    // 2h).
    return {index / rows * w, index % rows * h, w, h};
}

int tDebugPane::NameWidth(const runtime::tDebugCell& cell) const
{
    // Two pixels are added so the name does not touch the value.
    return QFontMetrics(CellFont(cell.basket)).horizontalAdvance(cell.name) + 2;
}

QRect tDebugPane::NameRect(int index) const
{
    // An index outside the page gives an empty rectangle.
    if (index < 0 || index >= int(mPage.cells.size()))
        return {};
    const QRect cell = CellRect(index);
    // The name's ground is one pixel shorter at top and bottom and never wider than its cell.
    return {cell.left(), cell.top() + 1, std::min(NameWidth(mPage.cells[size_t(index)]), cell.width()), cell.height() - 2};
}

void tDebugPane::SetColours(const std::array<QColor, 3>& colours)
{
    mColours = colours;
    update();
}

void tDebugPane::Show(const runtime::tDebugPage& page, bool blank)
{
    // Nothing is repainted when the pane stays blank, or when the cells and the "more" flag are
    // unchanged.
    if (blank == mBlank && (blank || (page.cells == mPage.cells && page.more == mPage.more)))
        return;
    mBlank = blank;
    // A blank pane keeps an empty page, so a later non-blank page always compares as changed.
    mPage = blank ? runtime::tDebugPage{} : page;
    update();
}

void tDebugPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    if (mBlank) {
        p.fillRect(rect(), face);
        return;
    }
    p.fillRect(rect(), palette().color(QPalette::Base));
    const QColor ink = palette().color(QPalette::Text);
    for (int i = 0; i < int(mPage.cells.size()); ++i) {
        const runtime::tDebugCell& cell = mPage.cells[size_t(i)];
        const QRect box = CellRect(i);
        const QRect name = NameRect(i);
        p.save();
        // Leaves 3 pixels free at the right, so a long value does not run into the next column.
        p.setClipRect(box.adjusted(0, 0, -3, 0));
        p.setFont(CellFont(cell.basket));
        // The name's ground takes the colour for the cell's type from the three set by SetColours.
        p.fillRect(name, mColours[size_t(cell.type)]);
        // The name is drawn in black on its bright ground whatever the theme.
        p.setPen(Qt::black);
        p.drawText(name.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, cell.name);
        p.setPen(ink);
        QString value = cell.value;
        // Line breaks in a value become spaces so it stays on its one line.
        value.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        p.drawText(QRect(name.right() + 1, box.top(), box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QLatin1Char(':') + value);
        p.restore();
    }
}

// ---- the controls ----

tDebugPanel::tDebugPanel(runtime::tDebugView& view, QPoint origin, QWidget* parent)
    : QWidget(parent), mView(&view)
{
    setObjectName(QStringLiteral("variableDisplay"));
    // The panel spans from the origin to the pane's bottom right, cut to the parent. shift turns
    // the fixed areas into panel coordinates: for origin (-5, 0) the panel starts at (5, 0) and
    // shift is (0, 0).
    setGeometry(QRect(0, 0, PaneArea.right() + 1, PaneArea.bottom() + 1).translated(-origin) & QRect(QPoint(0, 0), parent->size()));
    const QPoint shift = -origin - geometry().topLeft();
    mShow = MakeButton(this, ShowArea.translated(shift), tGlyph::Variables, true);
    mShow->setObjectName(QStringLiteral("showVariables"));
    mDrawers = MakeButton(this, DrawersArea.translated(shift), tGlyph::Drawers, true);
    mDrawers->setObjectName(QStringLiteral("showDrawers"));
    mBaskets = MakeButton(this, BasketsArea.translated(shift), tGlyph::Baskets, true);
    mBaskets->setObjectName(QStringLiteral("showBaskets"));
    mPrevious = MakeButton(this, PreviousArea.translated(shift), tGlyph::Previous, false);
    mPrevious->setObjectName(QStringLiteral("previousVariables"));
    mNext = MakeButton(this, NextArea.translated(shift), tGlyph::Next, false);
    mNext->setObjectName(QStringLiteral("nextVariables"));
    mPane = new tDebugPane(this);
    mPane->setGeometry(PaneArea.translated(shift));

    // One-shot window of 40 ms; when it ends, a refresh held back by SliceDone runs.
    mLater.setSingleShot(true);
    mLater.setInterval(RefreshMs);
    connect(&mLater, &QTimer::timeout, this, [this] {
        if (mPending)
            Refresh();
    });
    // Each toggle writes the view's flag and refreshes at once, not waiting for the window.
    connect(mShow, &QToolButton::toggled, this, [this](bool on) {
        mView->showVariables = on;
        Refresh();
    });
    connect(mDrawers, &QToolButton::toggled, this, [this](bool on) {
        mView->showDrawers = on;
        Refresh();
    });
    connect(mBaskets, &QToolButton::toggled, this, [this](bool on) {
        mView->showBaskets = on;
        Refresh();
    });
    connect(mPrevious, &QToolButton::clicked, this, [this] {
        // Paging moves by as many cells as the pane holds.
        mView->Previous(mPane->PageCells());
        Refresh();
    });
    connect(mNext, &QToolButton::clicked, this, [this] {
        mView->Next(mPane->PageCells());
        Refresh();
    });
    SyncButtons();
}

void tDebugPanel::SliceDone()
{
    if (!mView->showVariables)
        return;
    // A slice inside the running window only marks the refresh as due; the timer's end carries it
    // out.
    if (mLater.isActive()) {
        mPending = true;
        return;
    }
    Refresh();
}

void tDebugPanel::Refresh()
{
    // Each refresh clears the mark and opens a new 40 ms window, so slices cause at most one
    // refresh per window.
    mPending = false;
    mLater.start();
    const bool blank = !mView->showVariables || !mCtx || mCtx->debugBlocked;
    if (blank) {
        mPane->Show({}, true);
    } else {
        const runtime::tDebugPage page = runtime::DebugPage(*mCtx, *mView, mPane->PageCells());
        // The view keeps the page's "more" flag in leftOver.
        mView->leftOver = page.more;
        mPane->Show(page, false);
    }
    SyncButtons();
}

void tDebugPanel::SyncButtons()
{
    // The signal blocker keeps a changed check state from reaching the toggled handlers, which
    // would write the flag back and refresh again.
    const auto check = [](QToolButton* button, bool on) {
        if (button->isChecked() != on) {
            const QSignalBlocker quiet(button);
            button->setChecked(on);
        }
    };
    check(mShow, mView->showVariables);
    check(mDrawers, mView->showDrawers);
    check(mBaskets, mView->showBaskets);
    SetHint(mShow, mView->showVariables ? TextHideVariablesHint : TextShowVariablesHint);
    SetHint(mDrawers, mView->showDrawers ? TextHideDrawersHint : TextShowDrawersHint);
    SetHint(mBaskets, mView->showBaskets ? TextHideBasketsHint : TextShowBasketsHint);
    SetHint(mPrevious, TextPreviousVariablesHint);
    SetHint(mNext, TextNextVariablesHint);
    // The drawer and basket buttons appear only while variables are shown; the paging buttons
    // follow the view.
    mDrawers->setVisible(mView->showVariables);
    mBaskets->setVisible(mView->showVariables);
    mPrevious->setVisible(mView->PreviousShown());
    mNext->setVisible(mView->NextShown());
}

}  // namespace kortie::ui
