// The painter window around the tool engine: the tool column with its five drop-down
// palettes, the option panel, the scrolled picture, the palette and bank bar, the status
// line and the menus, and the bank flows. The window never draws into the picture itself;
// it hands mouse events to the canvas and the engine and shows what they changed.
#include "ui/painter_window.h"


#include "base/error.h"
#include "base/paths.h"
#include "base/text.h"
#include "formats/bank_file.h"
#include "painter/item_clipboard.h"
#include "ui/animator_window.h"
#include "ui/help_window.h"
#include "ui/paint_canvas.h"
#include "ui/paint_icons.h"
#include "ui/paint_text_dialog.h"
#include "ui/paint_thumbnail.h"
#include "world/system_palette.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace kortie::ui {

using painter::tRequest;
using painter::tTool;

namespace {

// Text entries hold a short part before the first '|' and an optional long part after it. This
// returns the short one, or the whole text when there is no '|'.
QString ShortHint(int text)
{
    return Text(text).section(QLatin1Char('|'), 0, 0);
}

// Returns everything after the first '|', or the whole text when there is none.
QString LongHint(int text)
{
    const QString t = Text(text);
    return t.contains(QLatin1Char('|')) ? t.section(QLatin1Char('|'), 1) : t;
}

// The text alternates label and pattern. Each label is cut at its first '(' and trimmed, then
// given its pattern. For example, "Pictures (*.bmp)|*.bmp" becomes "Pictures (*.bmp)". A trailing
// label without a pattern is dropped by the i + 1 bound.
QString DialogFilter(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i].section(QLatin1Char('('), 0, 0).trimmed(), parts[i + 1]);
    return filters.join(QStringLiteral(";;"));
}

// The index is clamped to 0..15, so out-of-range values show colour 0 or 15.
QColor PaletteColour(int index)
{
    return QColor::fromRgb(world::SystemPalette[size_t(std::clamp(index, 0, 15))]);
}

// The 16 colours; a left click chooses the foreground, a right click the background.
class tPaletteBar final : public QWidget {
public:
    // Cells are 17 pixels, in 8 columns and 2 rows. The extra pixel holds the last border line.
    static constexpr int Cell = 17;
    // clicked gets the colour index and whether it was the right button. marked returns the index
    // to outline, or −1 for none.
    std::function<void(int, bool)> clicked;
    std::function<int()> marked;

    explicit tPaletteBar(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(8 * Cell + 1, 2 * Cell + 1);
        setToolTip(Text(TextHintPaintPalette));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int mark = marked ? marked() : -1;
        for (int i = 0; i < 16; ++i) {
            const QRect r((i % 8) * Cell, (i / 8) * Cell, Cell, Cell);
            p.fillRect(r.adjusted(1, 1, 0, 0), PaletteColour(i));
            p.setPen(Qt::gray);
            p.drawRect(r);
            if (i == mark) {
                // Top-row cells get a white inner frame and bottom-row cells a black one.
                p.setPen(QPen(i > 7 ? Qt::black : Qt::white, 1));
                p.drawRect(r.adjusted(3, 3, -3, -3));
            }
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // The point (40, 20) gives row 1 and column 2, so index 10. The x test drops the right
        // border column x = 136, which would give column 8 and wrap into the wrong index.
        const int i = at.y() / Cell * 8 + at.x() / Cell;
        if (i >= 0 && i < 16 && at.x() < 8 * Cell && clicked)
            clicked(i, event->button() == Qt::RightButton);
    }
};

// One colour box (foreground or background).
class tColourBox final : public QWidget {
public:
    std::function<int()> colour;
    tColourBox(QWidget* parent, int hint) : QWidget(parent)
    {
        setFixedSize(26, 26);
        setToolTip(Text(hint));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Without a callback the box shows colour 0.
        p.fillRect(rect(), PaletteColour(colour ? colour() : 0));
        p.setPen(Qt::darkGray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Zoom steps. Index i also picks the view entry TextPaintZoom100 + i and the hint
// TextHintZoomFirst + i.
constexpr std::array<int, 5> ZoomFactors = {1, 2, 4, 6, 8};

}  // namespace

// The menus, tool column and bottom bar are built before the engine is opened. SetZoom,
// ChooseTool, UpdateStatus and UpdateColours below use the zoom actions, tool actions, frame
// button, labels and colour boxes that these create.
tPainterWindow::tPainterWindow(tPainterHooks hooks, QWidget* parent) : QDialog(parent), mHooks(std::move(hooks))
{
    setModal(true);
    setSizeGripEnabled(true);
    // Used as a path stem: GoToBank and NewBank append a bank extension to it.
    mDefaultBanks = QDir(ProgramFolder()).filePath(QStringLiteral("KORTIE"));

    mCanvas = new tPaintCanvas(mEngine, this);
    mScroll = new QScrollArea(this);
    mScroll->setWidget(mCanvas);
    mScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mScroll->setBackgroundRole(QPalette::Dark);
    // The canvas reports the pointer, finished edits and requests it cannot serve itself; the
    // window updates its panels from these.
    connect(mCanvas, &tPaintCanvas::PointerAt, this, &tPainterWindow::PointerAt);
    connect(mCanvas, &tPaintCanvas::Changed, this, &tPainterWindow::AfterChange);
    connect(mCanvas, &tPaintCanvas::Request, this, &tPainterWindow::HandleRequest);

    auto* menuBar = new QMenuBar(this);
    BuildMenus(menuBar);

    auto* middle = new QHBoxLayout;
    middle->addWidget(BuildToolColumn());
    middle->addWidget(mScroll, 1);

    mToolName = new QLabel(this);
    mToolName->setToolTip(ShortHint(TextHintPaintCurrentTool));
    mToolName->setMinimumWidth(150);
    mToolName->setFrameShape(QFrame::StyledPanel);
    mStatus = new QLabel(this);
    mStatus->setFrameShape(QFrame::StyledPanel);
    mStatus->setMinimumWidth(100);
    mStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mUseButton = new QPushButton(ShortHint(TextHintPaintUse), this);
    mUseButton->setToolTip(LongHint(TextHintPaintUse));
    mUseButton->setVisible(false);
    mUseButton->setAutoDefault(false);
    auto* exit = new QPushButton(ShortHint(TextHintPaintExit), this);
    exit->setToolTip(LongHint(TextHintPaintExit));
    exit->setAutoDefault(false);
    // mUsed is set before close(), so closeEvent ends the dialog as Accepted. If the close was
    // refused and the window is still visible, the flag is cleared.
    connect(mUseButton, &QPushButton::clicked, this, [this] {
        mUsed = true;
        close();
        if (isVisible())
            mUsed = false;
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(mToolName);
    statusLine->addWidget(mStatus, 1);
    statusLine->addWidget(mUseButton);
    statusLine->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(3);
    layout->setMenuBar(menuBar);
    layout->addLayout(middle, 1);
    layout->addWidget(BuildBottomBar());
    layout->addLayout(statusLine);

    // The window starts on a blank picture with every transparency entry set to
    // NoTransparentColour.
    mEngine.Open(world::BlankBankPicture(), [] {
        painter::tTransparency t;
        t.fill(world::NoTransparentColour);
        return t;
    }());
    SetZoom(1);
    ChooseTool(tTool::Pixels);
    UpdateTitle();
    UpdateColours();
    // The picture and its palette fit a 1024 × 768 screen.
    resize(QSize(585 + 110, 290 + 190).boundedTo(QSize(1000, 720)));
}

tPainterWindow::~tPainterWindow() = default;

void tPainterWindow::BuildMenus(QMenuBar* bar)
{
    // An empty key sequence leaves the action without a shortcut.
    const auto add = [this](QMenu* menu, int text, QKeySequence key, auto slot) {
        QAction* a = menu->addAction(Text(text));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = bar->addMenu(Text(TextPaintMenuFile));
    add(file, TextPaintNew, {}, [this] { NewBank(); });
    add(file, TextPaintOpen, QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenFile(); });
    add(file, TextPaintSave, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
    add(file, TextPaintSaveAs, {}, [this] { SaveAs(); });
    file->addSeparator();
    add(file, TextPaintImport, {}, [this] {
        // The import dialog starts in the current file's folder.
        const QString name = ChooseFile(Text(TextPaintImportTitle), QFileInfo(mFileName).absolutePath(),
                                        DialogFilter(Text(TextPaintBitmapFilter)), false);
        if (!name.isEmpty())
            ImportBitmap(name);
    });
    add(file, TextPaintExport, {}, [this] { ExportBitmap(); });
    file->addSeparator();
    add(file, TextPaintExit, {}, [this] { close(); });

    QMenu* edit = bar->addMenu(Text(TextPaintMenuEdit));
    // Like every picture edit from the menus, undo refreshes the canvas and then runs AfterChange
    // to update panels and title.
    mUndo = add(edit, TextPaintUndo, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        mEngine.Undo();
        mCanvas->Refresh();
        AfterChange();
    });
    edit->addSeparator();
    add(edit, TextPaintCut, QKeySequence(Qt::CTRL | Qt::Key_X), [this] { CutSelection(true); });
    add(edit, TextPaintCopy, QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CutSelection(false); });
    add(edit, TextPaintPaste, QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PasteSelection(); });
    QAction* del = add(edit, TextPaintDelete, QKeySequence(Qt::Key_Delete), [this] {
        mEngine.Key(Qt::Key_Delete);
        mCanvas->Refresh();
        AfterChange();
    });
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    add(edit, TextPaintSelectAll, {}, [this] {
        if (mEngine.Tool() != tTool::Select)
            ChooseTool(tTool::Select);
        mEngine.SelectAll();
        mCanvas->Refresh();
        AfterChange();
    });
    edit->addSeparator();
    add(edit, TextPaintEraseAll, {}, [this] {
        mEngine.EraseAll();
        mCanvas->Refresh();
        AfterChange();
    });
    // The enabled state is set only as the menu opens.
    connect(edit, &QMenu::aboutToShow, this, [this] { mUndo->setEnabled(mEngine.CanUndo()); });

    QMenu* view = bar->addMenu(Text(TextPaintMenuView));
    mSmooth = view->addAction(Text(TextPaintSmoothScroll));
    mSmooth->setCheckable(true);
    mSmooth->setChecked(true);
    // With tracking off, the picture scrolls only when the scroll bar is released.
    connect(mSmooth, &QAction::toggled, this, [this](bool on) {
        mScroll->horizontalScrollBar()->setTracking(on);
        mScroll->verticalScrollBar()->setTracking(on);
    });
    view->addSeparator();
    auto* zoomGroup = new QActionGroup(this);
    // mZoomActions[i] belongs to ZoomFactors[i]; SetZoom checks the entry that matches the current
    // zoom.
    for (size_t i = 0; i < ZoomFactors.size(); ++i) {
        QAction* a = view->addAction(Text(TextPaintZoom100 + int(i)));
        a->setCheckable(true);
        zoomGroup->addAction(a);
        const int factor = ZoomFactors[i];
        connect(a, &QAction::triggered, this, [this, factor] { SetZoom(factor); });
        mZoomActions[i] = a;
    }
    view->addSeparator();
    mGridAction = view->addAction(Text(TextPaintShowGrid));
    mGridAction->setCheckable(true);
    mGridAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mGridAction->setStatusTip(Text(TextHintPaintGrid));
    connect(mGridAction, &QAction::toggled, this, [this](bool on) { mCanvas->SetGrid(on); });
    view->addSeparator();
    mAnimatorAction = view->addAction(Text(TextPaintAnimator));
    connect(mAnimatorAction, &QAction::triggered, this, [this] { OpenAnimator(); });

    QMenu* help = bar->addMenu(Text(TextPaintMenuHelp));
    help->addAction(Text(TextPaintContents), this, [this] { tHelpWindow::ShowTopic(this, QStringLiteral("Painter")); });
    help->addSeparator();
    add(help, TextPaintAbout, {}, [this] {
        QMessageBox::about(this, Text(TextPaintTitle), Text(TextPaintTitle));
    });
}

QWidget* tPainterWindow::BuildToolColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    mToolGroup = new QActionGroup(this);
    // Tool actions are indexed by tTool value from 0 to ToolCount − 1, and their hints follow the
    // same order from TextHintToolFirst.
    for (int i = 0; i < painter::ToolCount; ++i) {
        auto* a = new QAction(PaintToolIcon(tTool(i)), ShortHint(TextHintToolFirst + i), this);
        a->setCheckable(true);
        a->setStatusTip(LongHint(TextHintToolFirst + i));
        mToolGroup->addAction(a);
        const tTool tool = tTool(i);
        connect(a, &QAction::triggered, this, [this, tool] { ChooseTool(tool); });
        mToolActions[size_t(i)] = a;
    }
    // Counts the drop-down buttons as they are made; each one's index in mGroupButtons is its
    // creation order.
    int groups = 0;
    const auto group = [&](int hint, tTool shown) {
        auto* b = new QToolButton(column);
        // The zoom group's button shows the zoom icon with factor 2; the other groups use factor
        // 0.
        b->setIcon(PaintToolIcon(shown, shown == tTool::Zoom ? 2 : 0));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(ShortHint(hint));
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFixedSize(40, 34);
        auto* menu = new QMenu(b);
        b->setMenu(menu);
        layout->addWidget(b, 0, Qt::AlignHCenter);
        mGroupButtons[size_t(groups++)] = b;
        return menu;
    };
    QMenu* zoom = group(TextHintPaintGroupZoom, tTool::Zoom);
    for (size_t i = 0; i < ZoomFactors.size(); ++i) {
        QAction* a = zoom->addAction(PaintToolIcon(tTool::Zoom, ZoomFactors[i]), ShortHint(TextHintZoomFirst + int(i)));
        const int factor = ZoomFactors[i];
        connect(a, &QAction::triggered, this, [this, factor] {
            // 100 % is not a zoom-tool mode. It sets the view at once and leaves the zoom tool for
            // the previous one. Other factors arm the zoom tool with that factor.
            if (factor == 1) {
                SetZoom(1);
                if (mEngine.Tool() == tTool::Zoom)
                    ChooseTool(mEngine.PreviousTool());
            } else {
                mEngine.SetZoomToolFactor(factor);
                ChooseTool(tTool::Zoom);
            }
        });
    }
    QMenu* draw = group(TextHintPaintGroupDraw, tTool::Freehand);
    // These menus hold the same QAction objects as mToolActions, so they share the exclusive tool
    // group and its check marks.
    for (tTool t : {tTool::Pixels, tTool::Freehand, tTool::Rays, tTool::Line, tTool::Rectangle, tTool::FilledRectangle,
                    tTool::Circle, tTool::FilledCircle})
        draw->addAction(mToolActions[size_t(t)]);
    QMenu* tools = group(TextHintPaintGroupTools, tTool::RoundSpray);
    for (tTool t : {tTool::RoundSpray, tTool::RectangularSpray, tTool::Fill, tTool::ColourEraser, tTool::RoundEraser,
                    tTool::RectangularEraser, tTool::Text})
        tools->addAction(mToolActions[size_t(t)]);
    QMenu* select = group(TextHintPaintGroupSelect, tTool::Select);
    select->addAction(mToolActions[size_t(tTool::Select)]);
    // One row per turn: hint, icon and engine member. The same table feeds the select menu and the
    // put-down panel.
    struct tTurn {
        int hint;
        tPaintTurn icon;
        void (painter::tPaintEngine::*op)();
    };
    const std::array<tTurn, 5> turns = {{
        {TextHintFlipHorizontally, tPaintTurn::FlipHorizontally, &painter::tPaintEngine::FlipHorizontally},
        {TextHintFlipVertically, tPaintTurn::FlipVertically, &painter::tPaintEngine::FlipVertically},
        {TextHintRotateLeft, tPaintTurn::RotateLeft, &painter::tPaintEngine::RotateLeft},
        {TextHintRotate180, tPaintTurn::Rotate180, &painter::tPaintEngine::Rotate180},
        {TextHintRotateRight, tPaintTurn::RotateRight, &painter::tPaintEngine::RotateRight},
    }};
    for (const auto& [hint, icon, op] : turns) {
        QAction* a = select->addAction(PaintTurnIcon(icon), ShortHint(hint));
        connect(a, &QAction::triggered, this, [this, op = op] {
            (mEngine.*op)();
            mCanvas->Refresh();
            AfterChange();
        });
    }
    QMenu* items = group(TextHintPaintGroupItems, tTool::Items);
    items->addAction(mToolActions[size_t(tTool::Items)]);
    items->addAction(mToolActions[size_t(tTool::Transparency)]);
    // Leaves the items or transparency tool for the tool used before.
    QAction* off = items->addAction(ShortHint(TextHintPaintManagerOff));
    connect(off, &QAction::triggered, this, [this] { ChooseTool(mEngine.PreviousTool()); });

    mFrameButton = new QToolButton(column);
    mFrameButton->setText(ShortHint(TextHintPaintFrame));
    mFrameButton->setToolTip(ShortHint(TextHintPaintFrame));
    mFrameButton->setCheckable(true);
    mFrameButton->setFixedWidth(68);
    // Toggling the item frame only repaints the canvas; the picture itself is not refreshed.
    connect(mFrameButton, &QToolButton::toggled, this, [this](bool on) {
        mEngine.SetItemFrame(on);
        mCanvas->update();
    });
    layout->addWidget(mFrameButton);
    mAnimatorButton = new QToolButton(column);
    mAnimatorButton->setText(ShortHint(TextHintPaintAnimator));
    mAnimatorButton->setToolTip(LongHint(TextHintPaintAnimator));
    connect(mAnimatorButton, &QToolButton::clicked, this, [this] { OpenAnimator(); });
    mAnimatorButton->setFixedWidth(68);
    layout->addWidget(mAnimatorButton);

    // The option panel of the current tool.
    mOptions = new QStackedWidget(column);
    mOptions->addWidget(new QWidget(mOptions));
    // set is a pointer to an engine setter. Inverted appearance puts the low values at the top of
    // the vertical slider.
    const auto slider = [this](int hint, int low, int high, auto set) {
        auto* box = new QWidget(mOptions);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(ShortHint(hint), box);
        auto* s = new QSlider(Qt::Vertical, box);
        s->setRange(low, high);
        s->setToolTip(LongHint(hint));
        s->setInvertedAppearance(true);
        l->addWidget(label);
        l->addWidget(s, 1, Qt::AlignHCenter);
        auto* value = new QLabel(box);
        l->addWidget(value);
        connect(s, &QSlider::valueChanged, this, [this, set, value](int v) {
            (mEngine.*set)(v);
            value->setText(QString::number(v));
        });
        mOptions->addWidget(box);
        return s;
    };
    mWidth = slider(TextHintPaintWidth, 0, 17, &painter::tPaintEngine::SetLineWidth);
    mDensity = slider(TextHintPaintDensity, 1, 35, &painter::tPaintEngine::SetDensitySlider);
    auto* placing = new QWidget(mOptions);
    auto* pl = new QVBoxLayout(placing);
    pl->setContentsMargins(0, 0, 0, 0);
    mOpaque = new QToolButton(placing);
    mTransparent = new QToolButton(placing);
    mOpaque->setIcon(PaintPlacingIcon(false));
    mOpaque->setToolTip(LongHint(TextHintPaintOpaque));
    mTransparent->setIcon(PaintPlacingIcon(true));
    mTransparent->setToolTip(LongHint(TextHintPaintTransparent));
    auto* placingGroup = new QButtonGroup(placing);
    for (QToolButton* b : {mOpaque, mTransparent}) {
        b->setCheckable(true);
        b->setIconSize(QSize(24, 24));
        placingGroup->addButton(b);
        pl->addWidget(b);
    }
    mOpaque->setChecked(true);
    connect(mTransparent, &QToolButton::toggled, this, [this](bool on) { mEngine.SetTransparentPlacing(on); });
    for (const auto& [hint, icon, op] : turns) {
        auto* b = new QToolButton(placing);
        b->setIcon(PaintTurnIcon(icon));
        b->setToolTip(ShortHint(hint));
        connect(b, &QToolButton::clicked, this, [this, op = op] {
            (mEngine.*op)();
            mCanvas->Refresh();
            AfterChange();
        });
        pl->addWidget(b);
    }
    pl->addStretch(1);
    mOptions->addWidget(placing);
    layout->addWidget(mOptions, 1);
    // The starting values are set after the connections exist, so a change reaches the engine and
    // the value label.
    mWidth->setValue(0);
    mDensity->setValue(12);
    return column;
}

QWidget* tPainterWindow::BuildBottomBar()
{
    auto* bar = new QWidget(this);
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    auto* palette = new tPaletteBar(bar);
    mPaletteBar = palette;
    // A right click sets the background and a left click the foreground.
    palette->clicked = [this](int index, bool right) {
        if (right)
            mEngine.SetBackground(index);
        else
            mEngine.SetForeground(index);
        UpdateColours();
    };
    // With the transparency tool, marks the item's transparency entry if it is a palette index
    // below 16. Over no item, or with the select or items tool, it marks nothing. Otherwise it
    // marks the picture pixel's index under the mouse.
    palette->marked = [this]() -> int {
        const int item = painter::tPaintEngine::ItemAt(mPointer);
        if (mEngine.Tool() == tTool::Transparency)
            return item >= 0 && mEngine.Transparency()[size_t(item)] < 16 ? mEngine.Transparency()[size_t(item)] : -1;
        if (mEngine.Tool() == tTool::Select || mEngine.Tool() == tTool::Items || item < 0)
            return -1;
        return mEngine.Picture().Pixel(mPointer.x(), mPointer.y());
    };
    l->addWidget(palette);
    auto* fg = new tColourBox(bar, TextHintPaintForeground);
    fg->colour = [this] { return mEngine.Foreground(); };
    auto* bg = new tColourBox(bar, TextHintPaintBackground);
    bg->colour = [this] { return mEngine.Background(); };
    mForegroundBox = fg;
    mBackgroundBox = bg;
    l->addWidget(fg);
    l->addWidget(bg);
    l->addSpacing(8);

    auto* previous = new QToolButton(bar);
    previous->setArrowType(Qt::LeftArrow);
    previous->setToolTip(LongHint(TextHintPaintPreviousBank));
    mBankNumber = new QLineEdit(bar);
    // Wide enough for four zeros plus a margin, while at most three digits can be typed.
    mBankNumber->setFixedWidth(QFontMetrics(mBankNumber->font()).horizontalAdvance(QStringLiteral("0000")) + 12);
    mBankNumber->setMaxLength(3);
    mBankNumber->setToolTip(LongHint(TextHintPaintBankNumber));
    mBankNumber->installEventFilter(this);
    auto* next = new QToolButton(bar);
    next->setArrowType(Qt::RightArrow);
    next->setToolTip(LongHint(TextHintPaintNextBank));
    connect(previous, &QToolButton::clicked, this, [this] {
        // The bank number comes from the current file's extension and wraps over 200: bank 0 goes
        // back to 199, and 199 goes forward to 0. A name without a number goes to bank 0.
        const std::optional<int> n = formats::BankNumberFromExtension(QStringView(mFileName).mid(mFileName.lastIndexOf(u'.')));
        GoToBank(n ? (*n + 199) % 200 : 0);
    });
    connect(next, &QToolButton::clicked, this, [this] {
        const std::optional<int> n = formats::BankNumberFromExtension(QStringView(mFileName).mid(mFileName.lastIndexOf(u'.')));
        GoToBank(n ? (*n + 1) % 200 : 0);
    });
    // Only 0..LastUserBank opens a bank; anything else restores the field to the current number.
    connect(mBankNumber, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = mBankNumber->text().toInt(&ok);
        if (ok && n >= 0 && n <= world::LastUserBank)
            GoToBank(n);
        else
            UpdateBankNumber();
    });
    l->addWidget(previous);
    l->addWidget(mBankNumber);
    l->addWidget(next);
    l->addSpacing(8);
    // Each panel is at least as wide as `chars` zeros plus 10 pixels.
    const auto panel = [bar, l](int hint, int chars) {
        auto* label = new QLabel(bar);
        label->setToolTip(Text(hint));
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(QString(chars, QLatin1Char('0'))) + 10);
        l->addWidget(label);
        return label;
    };
    mItemNumber = panel(TextHintPaintItemNumber, 3);
    mPosition = panel(TextHintPaintPosition, 7);
    mSize = panel(TextHintPaintSize, 7);
    l->addStretch(1);
    return bar;
}

int tPainterWindow::Zoom() const
{
    return mCanvas->Zoom();
}

void tPainterWindow::SetZoom(int zoom)
{
    // The picture pixel in the middle of the viewport is found before the zoom changes and is
    // centred again afterwards, so zooming keeps the same spot in the middle.
    const QPoint centre = mCanvas->PictureAt(
        QPoint(mScroll->horizontalScrollBar()->value() + mScroll->viewport()->width() / 2,
               mScroll->verticalScrollBar()->value() + mScroll->viewport()->height() / 2));
    mCanvas->SetZoom(zoom);
    for (size_t i = 0; i < ZoomFactors.size(); ++i)
        mZoomActions[i]->setChecked(ZoomFactors[i] == zoom);
    // One arrow click moves one picture pixel.
    mScroll->horizontalScrollBar()->setSingleStep(zoom);
    mScroll->verticalScrollBar()->setSingleStep(zoom);
    // At 100 % the item frame is switched off in the engine and on its button.
    if (zoom == 1 && mEngine.ItemFrame()) {
        mEngine.SetItemFrame(false);
        mFrameButton->setChecked(false);
    }
    CentreOn(QRect(centre, QSize(1, 1)));
}

// The middle of the area's centre pixel on the canvas is centre × zoom + zoom / 2. For example,
// centre (10, 5) at zoom 8 gives (84, 44). The bars are then set to put that point in the middle
// of the viewport.
void tPainterWindow::CentreOn(const QRect& area)
{
    const int z = mCanvas->Zoom();
    const QPoint c = area.center() * z + QPoint(z / 2, z / 2);
    mScroll->horizontalScrollBar()->setValue(c.x() - mScroll->viewport()->width() / 2);
    mScroll->verticalScrollBar()->setValue(c.y() - mScroll->viewport()->height() / 2);
}

void tPainterWindow::ChooseTool(tTool tool)
{
    mEngine.SetTool(tool);
    mCanvas->Refresh();
    ShowToolState();
}

void tPainterWindow::ShowToolState()
{
    const tTool tool = mEngine.Tool();
    mToolActions[size_t(tool)]->setChecked(true);
    mToolName->setText(ShortHint(TextHintToolFirst + int(tool)));
    // The range test takes every tool whose value lies between Freehand and FilledCircle in
    // tTool's order.
    if (tool >= tTool::Freehand && tool <= tTool::FilledCircle)
        mOptions->setCurrentIndex(1);
    else if (tool == tTool::RectangularSpray || tool == tTool::RoundSpray)
        mOptions->setCurrentIndex(2);
    else if (tool == tTool::Select)
        mOptions->setCurrentIndex(3);
    else
        mOptions->setCurrentIndex(0);
    mFrameButton->setChecked(mEngine.ItemFrame());
    UpdateStatus();
}

// There are three states: picking a colour, button up (an idle text per tool, replaced by a sized
// or selection text) and button down (a text for the action in progress).
void tPainterWindow::UpdateStatus()
{
    const tTool tool = mEngine.Tool();
    const QString pick = Text(TextPaintPickHint);
    QString status;
    const bool down = mEngine.ButtonDown();
    const bool sized = !mEngine.ShapeSize().isEmpty();
    if (mEngine.PickingColour()) {
        status = Text(TextStatusPicking);
    } else if (!down) {
        int idle = TextStatusIdleFirst + int(tool);
        if (sized) {
            switch (tool) {
            case tTool::Rectangle:
            case tTool::FilledRectangle: idle = TextStatusSizedRectangle; break;
            case tTool::Circle:
            case tTool::FilledCircle: idle = TextStatusSizedCircle; break;
            case tTool::RectangularSpray: idle = TextStatusSizedRectSpray; break;
            case tTool::RoundSpray: idle = TextStatusSizedRoundSpray; break;
            case tTool::ColourEraser: idle = TextStatusSizedColourEraser; break;
            case tTool::RectangularEraser: idle = TextStatusSizedRectEraser; break;
            case tTool::RoundEraser: idle = TextStatusSizedRoundEraser; break;
            default: break;
            }
        }
        if (tool == tTool::Select && mEngine.HasSelection())
            idle = TextStatusSelection;
        if (tool == tTool::Text && mEngine.HasSelection())
            idle = TextStatusFloatingText;
        status = Text(idle);
        // Only texts with a %1 marker get the pick hint inserted.
        if (status.contains(QLatin1String("%1")))
            status = status.arg(pick);
    } else {
        switch (tool) {
        case tTool::Pixels:
        case tTool::Freehand:
        case tTool::Rays: status = Text(TextStatusDrawing); break;
        case tTool::Fill: status = Text(TextStatusFilling); break;
        case tTool::Line: status = Text(TextStatusLineEnd); break;
        case tTool::Rectangle:
        case tTool::FilledRectangle: status = Text(sized ? TextStatusPrinting : TextStatusRectangleCorner); break;
        case tTool::Circle:
        case tTool::FilledCircle: status = Text(sized ? TextStatusPrinting : TextStatusCircleCorner); break;
        case tTool::RectangularSpray:
        case tTool::RoundSpray: status = Text(sized ? TextStatusSpraying : TextStatusSizing); break;
        case tTool::ColourEraser:
        case tTool::RectangularEraser:
        case tTool::RoundEraser: status = Text(sized ? TextStatusErasing : TextStatusSizing); break;
        case tTool::Select:
        case tTool::Text: status = Text(mEngine.HasSelection() ? TextStatusMoving : TextStatusSelecting); break;
        case tTool::Zoom: status = Text(TextStatusZooming); break;
        case tTool::Items: status = Text(TextStatusMovingItem); break;
        case tTool::Transparency: status = Text(TextStatusIdleFirst + int(tTool::Transparency)); break;
        }
    }
    mStatus->setText(status);
    mStatus->setToolTip(status);
    const painter::tOverlay o = mEngine.Overlay();
    // A line's size is its inclusive bounding box: from (2, 3) to (7, 1) gives 6:3. Other overlays
    // use their rectangle, or else the engine's shape size. An empty size clears the panel.
    const QSize size = o.kind == painter::tOverlay::tKind::Line
                           ? QSize(std::abs(o.to.x() - o.from.x()) + 1, std::abs(o.to.y() - o.from.y()) + 1)
                           : (o.rect.isValid() ? o.rect.size() : mEngine.ShapeSize());
    mSize->setText(size.isEmpty() ? QString() : QStringLiteral("%1:%2").arg(size.width()).arg(size.height()));
}

void tPainterWindow::UpdateColours()
{
    mForegroundBox->update();
    mBackgroundBox->update();
}

// The item number is shown from 1, and the position is shown only over an item. The thumbnail
// follows the pointer only over items.
void tPainterWindow::PointerAt(QPoint at)
{
    mPointer = at;
    const int item = painter::tPaintEngine::ItemAt(at);
    mItemNumber->setText(item >= 0 ? QString::number(item + 1) : QString());
    mPosition->setText(item >= 0 ? QStringLiteral("%1:%2").arg(at.x()).arg(at.y()) : QString());
    mPaletteBar->update();
    if (mThumbnail && item >= 0)
        mThumbnail->SetCentre(at);
}

// The common refresh after any change. The tool display is rebuilt only when the engine's tool no
// longer matches the checked action, for example after the engine switched tool itself.
void tPainterWindow::AfterChange()
{
    if (mThumbnail)
        mThumbnail->update();
    UpdateColours();
    UpdateStatus();
    if (mToolActions[size_t(mEngine.Tool())] && !mToolActions[size_t(mEngine.Tool())]->isChecked())
        ShowToolState();
    mFrameButton->setChecked(mEngine.ItemFrame());
    UpdateTitle();
}

void tPainterWindow::HandleRequest(const tRequest& request, QPoint global)
{
    switch (request.kind) {
    case tRequest::tKind::Zoom:
        SetZoom(request.factor);
        CentreOn(request.area);
        // When the zoom area is exactly one item, the mouse is also moved to that item's centre on
        // screen.
        if (request.area.size() == QSize(world::ItemWidth, world::ItemHeight))
            QCursor::setPos(mCanvas->mapToGlobal(request.area.center() * mCanvas->Zoom()));
        ShowToolState();
        break;
    case tRequest::tKind::ContextMenu:
        SelectionMenu(global, request.at);
        break;
    case tRequest::tKind::ItemMenu:
        ItemMenu(global, painter::tPaintEngine::ItemAt(request.at));
        break;
    case tRequest::tKind::Text:
        EditText(request.at, false);
        break;
    case tRequest::tKind::None:
        break;
    }
}

// The actions refresh the canvas themselves; AfterChange after exec() updates the panels whichever
// action ran.
void tPainterWindow::SelectionMenu(QPoint global, QPoint at)
{
    QMenu menu(this);
    const bool has = mEngine.HasSelection();
    menu.addAction(Text(TextPaintCut), this, [this] { CutSelection(true); })->setEnabled(has);
    menu.addAction(Text(TextPaintCopy), this, [this] { CutSelection(false); })->setEnabled(has);
    menu.addAction(Text(TextPaintPaste), this, [this] { PasteSelection(); });
    menu.addAction(Text(TextPaintDelete), this, [this] {
        mEngine.DeleteSelection();
        mCanvas->Refresh();
    })->setEnabled(has);
    menu.addAction(Text(TextPaintSelectItem), this, [this, at] {
        if (mEngine.Tool() != tTool::Select)
            ChooseTool(tTool::Select);
        mEngine.SelectItem(at);
        mCanvas->Refresh();
    });
    menu.addAction(Text(TextPaintSelectAll), this, [this] {
        if (mEngine.Tool() != tTool::Select)
            ChooseTool(tTool::Select);
        mEngine.SelectAll();
        mCanvas->Refresh();
    });
    if (mEngine.Tool() == tTool::Text)
        menu.addAction(Text(TextPaintProperties), this, [this, at] { EditText(at, true); })
            ->setEnabled(has && mEngine.Floating()->isText);
    menu.addSeparator();
    menu.addAction(Text(TextPaintNewSelection), this, [this] {
        // Puts the floating part down into the picture, so the next drag starts a new selection.
        mEngine.PutDown();
        mCanvas->Refresh();
    });
    menu.exec(global);
    AfterChange();
}

// Does nothing away from items. Items travel through the clipboard in the private ItemClipFormat.
void tPainterWindow::ItemMenu(QPoint global, int item)
{
    if (item < 0)
        return;
    QMenu menu(this);
    const QByteArray format(painter::ItemClipFormat);
    const auto copy = [this, item, format] {
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(format), mEngine.CopyItem(item));
        QGuiApplication::clipboard()->setMimeData(mime);
    };
    const auto paste = [this, item, format](bool transparently) {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        // The format is checked again when the paste runs, since the clipboard may have changed
        // after the menu opened.
        if (mime && mime->hasFormat(QString::fromLatin1(format)))
            mEngine.PasteItem(item, mime->data(QString::fromLatin1(format)), transparently);
        mCanvas->Refresh();
    };
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // Paste entries are enabled from the clipboard as it is when the menu opens.
    const bool canPaste = mime && mime->hasFormat(QString::fromLatin1(format));
    QAction* a = menu.addAction(Text(TextPaintCut), this, [this, copy, item] {
        copy();
        mEngine.DeleteItem(item);
        mCanvas->Refresh();
    });
    a->setStatusTip(Text(TextHintItemCut));
    menu.addAction(Text(TextPaintCopy), this, copy)->setStatusTip(Text(TextHintItemCopy));
    a = menu.addAction(Text(TextPaintPaste), this, [paste] { paste(false); });
    a->setEnabled(canPaste);
    a->setStatusTip(Text(TextHintItemPaste));
    a = menu.addAction(Text(TextPaintPasteTransparently), this, [paste] { paste(true); });
    a->setEnabled(canPaste);
    a->setStatusTip(Text(TextHintItemPasteTransparently));
    menu.addAction(Text(TextPaintDelete), this, [this, item] {
        mEngine.DeleteItem(item);
        mCanvas->Refresh();
    })->setStatusTip(Text(TextHintItemDelete));
    menu.exec(global);
    AfterChange();
}

void tPainterWindow::CutSelection(bool cut)
{
    // With the items tool and a selected item, the item is copied in the item format. Otherwise a
    // floating text is copied as plain text and a picture selection as an image. With nothing
    // selected, only the refresh runs.
    if (mEngine.Tool() == tTool::Items && mEngine.SelectedItem() >= 0) {
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(painter::ItemClipFormat), mEngine.CopyItem(mEngine.SelectedItem()));
        QGuiApplication::clipboard()->setMimeData(mime);
        if (cut)
            mEngine.DeleteItem(mEngine.SelectedItem());
    } else if (mEngine.HasSelection()) {
        if (mEngine.Floating()->isText)
            QGuiApplication::clipboard()->setText(mEngine.Floating()->text);
        else
            QGuiApplication::clipboard()->setImage(mEngine.SelectionPicture().ToImage());
        if (cut)
            mEngine.DeleteSelection();
    }
    mCanvas->Refresh();
    AfterChange();
}

void tPainterWindow::PasteSelection()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // The picture pixel at the top-left of the scrolled view; pasted text or pictures land there.
    const QPoint visible = mCanvas->PictureAt(QPoint(mScroll->horizontalScrollBar()->value(),
                                                     mScroll->verticalScrollBar()->value()));
    // The order matters: item data needs the items tool and a selected item; plain text needs the
    // text tool and no image in the clipboard; any image comes last.
    if (mEngine.Tool() == tTool::Items && mEngine.SelectedItem() >= 0
        && mime->hasFormat(QString::fromLatin1(painter::ItemClipFormat))) {
        mEngine.PasteItem(mEngine.SelectedItem(), mime->data(QString::fromLatin1(painter::ItemClipFormat)), false);
    } else if (mEngine.Tool() == tTool::Text && mime->hasText() && !mime->hasImage()) {
        // 255 matches the text dialog's limit.
        mEngine.PlaceText(mime->text().left(255), mEngine.Font(), visible);
    } else if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (image.isNull())
            return;
        // A picture from outside comes onto the palette through the nearest-colour rule.
        const QImage cut = image.copy(0, 0, std::min(image.width(), world::BankPictureWidth),
                                      std::min(image.height(), world::BankPictureHeight));
        // Each pixel becomes the index that NearestPaletteIndexRgb picks. The image was first
        // cropped from its top-left corner to at most the bank picture's size.
        const gfx::tIndexedPicture picture = gfx::tIndexedPicture::FromImage(
            cut, world::SystemPaletteList(), [](QRgb c) { return uint8_t(world::NearestPaletteIndexRgb(c)); });
        // The paste floats as a selection, so the select tool is made current first.
        if (mEngine.Tool() != tTool::Select)
            ChooseTool(tTool::Select);
        mEngine.PasteFloating(picture, visible);
    }
    mCanvas->Refresh();
    AfterChange();
}

// Replaces the text only when the floating part is text; otherwise it starts empty in the engine's
// font, with the dialog's minimum box of 195 × 97. A cancelled or empty answer changes nothing.
void tPainterWindow::EditText(QPoint at, bool replace)
{
    tPaintText start{QString(), mEngine.Font()};
    QSize box(195, 97);
    if (replace && mEngine.HasSelection() && mEngine.Floating()->isText) {
        start = {mEngine.Floating()->text, mEngine.Floating()->font};
        box = mEngine.Floating()->rect.size();
    }
    const std::optional<tPaintText> text = AskPaintText(this, start, box);
    if (!text || text->text.isEmpty())
        return;
    if (replace)
        mEngine.ReplaceText(text->text, text->font);
    else
        mEngine.PlaceText(text->text, text->font, at);
    mCanvas->Refresh();
    AfterChange();
}

// Bank files.

QString tPainterWindow::DisplayName() const
{
    // A host-set title name wins over the file name; both are shown in upper case, and with
    // neither the untitled text is used.
    if (!mTitleName.isEmpty())
        return mTitleName.toUpper();
    return mFileName.isEmpty() ? Text(TextPaintUntitled) : QFileInfo(mFileName).fileName().toUpper();
}

// "Internal" takes precedence over "missing". The title is set only when it actually changes.
void tPainterWindow::UpdateTitle()
{
    QString title = DisplayName();
    if (mInternal)
        title += QLatin1Char(' ') + Text(TextPaintInternal);
    else if (mMissing)
        title += QLatin1Char(' ') + Text(TextPaintMissing);
    const QString full = title + QStringLiteral(" - ") + Text(TextPaintTitle);
    if (windowTitle() != full)
        setWindowTitle(full);
}

void tPainterWindow::SetTitleName(const QString& name)
{
    mTitleName = name;
    UpdateTitle();
}

// Shows three digits with leading zeros, so 7 becomes "007". max(0, …) hands the whole name over
// when there is no dot. The field is left empty when no number is found.
void tPainterWindow::UpdateBankNumber()
{
    const std::optional<int> n =
        formats::BankNumberFromExtension(QStringView(mFileName).mid(std::max<qsizetype>(0, mFileName.lastIndexOf(u'.'))));
    mBankNumber->setText(n ? QString::asprintf("%.3d", *n) : QString());
}

// There are two paths. The host's bankFastLoad may supply the bank, which is then marked internal;
// otherwise the file is loaded from disk. The loader works on `source`. When that ends up naming
// another file than `fileName` and the load succeeded, mContentFrom keeps it so Save can ask which
// one to write.
bool tPainterWindow::OpenBank(const QString& fileName)
{
    QString source = fileName;
    std::optional<world::tItemBank> supplied;
    if (mHooks.bankFastLoad)
        supplied = mHooks.bankFastLoad(source);
    if (supplied && supplied->picture) {
        painter::tTransparency t = supplied->transparent;
        mEngine.Open(*supplied->picture, t);
        mInternal = true;
        mMissing = false;
        mContentFrom.clear();
    } else {
        world::tItemBank bank;
        bool cancelled = false;
        bool failed = false;
        try {
            // A true result is taken as the user cancelling the palette question. OpenBank then
            // returns false and keeps the current picture and name.
            cancelled = formats::LoadBankFile(bank, source, formats::tPaletteMatching::Ask, [this] {
                switch (Ask(QMessageBox::Question, Text(TextPaintLoading), Text(TextPaintPaletteQuestion),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
                case QMessageBox::Yes: return formats::tPaletteAnswer::Match;
                case QMessageBox::No: return formats::tPaletteAnswer::Keep;
                default: return formats::tPaletteAnswer::Cancel;
                }
            });
        } catch (const tError& e) {
            failed = true;
            // The error is shown only when the file exists, found without regard to case. A
            // missing file opens quietly as a blank picture marked missing.
            if (ExistsCaseInsensitive(source))
                Ask(QMessageBox::Critical, Text(TextPaintLoading), e.Message(), QMessageBox::Ok);
        }
        if (cancelled)
            return false;
        mInternal = false;
        if (failed || !bank.picture) {
            painter::tTransparency t;
            t.fill(world::NoTransparentColour);
            mEngine.Open(world::BlankBankPicture(), t);
            mMissing = true;
        } else {
            mEngine.Open(*bank.picture, bank.transparent);
            mMissing = false;
        }
        mContentFrom = !failed && QFileInfo(source).absoluteFilePath() != QFileInfo(fileName).absoluteFilePath()
                           ? source
                           : QString();
    }
    // The requested name, not `source`, becomes the current file name.
    mFileName = fileName;
    mTitleName.clear();
    SetZoom(1);
    mCanvas->Refresh();
    UpdateTitle();
    UpdateBankNumber();
    AfterChange();
    // The hook runs only after the title, bank number and panels show the new bank.
    if (mHooks.bankLoaded)
        mHooks.bankLoaded(fileName);
    return true;
}

// Marks the picture internal, so saving goes through SaveAs. Unlike OpenBank, it keeps the zoom
// and runs no hook.
void tPainterWindow::OpenPicture(const gfx::tIndexedPicture& picture, const painter::tTransparency& transparency,
                                 const QString& fileName)
{
    mEngine.Open(picture, transparency);
    mFileName = fileName;
    mInternal = true;
    mMissing = false;
    mContentFrom.clear();
    mCanvas->Refresh();
    UpdateTitle();
    UpdateBankNumber();
}

bool tPainterWindow::ImportBitmap(const QString& fileName)
{
    // The import works on a copy of the bank, so a failure leaves the engine untouched; only the
    // picture is handed back.
    world::tItemBank bank = mEngine.Bank();
    try {
        formats::ImportBankBitmap(bank, fileName, false);
    } catch (const tError& e) {
        Ask(QMessageBox::Critical, Text(TextPaintLoading), e.Message(), QMessageBox::Ok);
        return false;
    }
    mEngine.ReplacePicture(*bank.picture);
    mCanvas->Refresh();
    AfterChange();
    if (mHooks.bitmapLoaded)
        mHooks.bitmapLoaded(fileName);
    return true;
}

void tPainterWindow::ExportBitmap()
{
    // The suggestion is the current file's base name with ".bmp", in the same folder.
    QString start = QFileInfo(mFileName).absolutePath();
    if (!mFileName.isEmpty())
        start = QDir(start).filePath(QFileInfo(mFileName).completeBaseName() + QStringLiteral(".bmp"));
    const QString name = ChooseFile(Text(TextPaintExportTitle), start, DialogFilter(Text(TextPaintBitmapFilter)), true);
    if (name.isEmpty())
        return;
    // PutDown first, so a floating selection is part of the exported picture.
    mEngine.PutDown();
    mCanvas->Refresh();
    if (const tSaveResult saved = formats::ExportBankBitmap(mEngine.Bank(), name); !saved.ok)
        Ask(QMessageBox::Critical, Text(TextPaintTitle), Text(TextPaintSaveFailed).arg(name, saved.error), QMessageBox::Ok);
}

void tPainterWindow::GoToBank(int number)
{
    // A cancelled save question keeps the current bank and resets the number field.
    if (!AskSave()) {
        UpdateBankNumber();
        return;
    }
    QString base;
    if (mFileName.isEmpty()) {
        base = mDefaultBanks;
    } else {
        // The name is cut at the last point of the file name, never of the folder.
        const QFileInfo info(mFileName);
        const QString name = info.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        // For example, "/x/a.b/KORTIE.007" gives the stem "/x/a.b/KORTIE", which then takes the
        // new bank's extension.
        base = QDir(info.path()).filePath(dot > 0 ? name.left(dot) : name);
    }
    OpenBank(base + formats::BankFileExtension(number));
}

void tPainterWindow::NewBank()
{
    if (!AskSave())
        return;
    QString base = mDefaultBanks;
    if (!mFileName.isEmpty()) {
        const QFileInfo info(mFileName);
        const qsizetype dot = info.fileName().lastIndexOf(u'.');
        base = QDir(info.path()).filePath(dot > 0 ? info.fileName().left(dot) : info.fileName());
    }
    // Takes the first number whose extension is free both beside the current file and in the
    // default folder. Number 0 is skipped when the stem is the default one. If none is free, a
    // warning is shown.
    for (int n = 0; n <= world::LastUserBank; ++n) {
        const QString ext = formats::BankFileExtension(n);
        if (!ExistsCaseInsensitive(base + ext) && !ExistsCaseInsensitive(mDefaultBanks + ext)
            && !(n == 0 && base == mDefaultBanks)) {
            SetZoom(1);
            // A file that does not exist yet: the painter shows it black, "(nie istnieje)".
            const tPainterHooks hooks = mHooks;
            // bankFastLoad is off for this one open, so the new name is read from disk. The host's
            // hooks are restored right after.
            mHooks.bankFastLoad = nullptr;
            OpenBank(base + ext);
            mHooks = hooks;
            return;
        }
    }
    Ask(QMessageBox::Warning, Text(TextPaintTitle), Text(TextPaintNoFreeBank), QMessageBox::Ok);
}

void tPainterWindow::OpenFile()
{
    if (!AskSave())
        return;
    const QString name = ChooseFile(Text(TextPaintOpenTitle), QFileInfo(mFileName).absolutePath(),
                                    DialogFilter(Text(TextPaintBankOpenFilter)), false);
    if (name.isEmpty())
        return;
    QByteArray head;
    // The file is opened under the spelling found on disk without regard to case, falling back to
    // the name as given.
    QFile file(FindPathCaseInsensitive(name).isEmpty() ? name : FindPathCaseInsensitive(name));
    if (file.open(QIODevice::ReadOnly))
        head = file.read(2);
    // "BM" is the BMP signature; such a file is offered for import instead of being opened as a
    // bank.
    if (head.startsWith("BM")) {
        if (Ask(QMessageBox::Question, Text(TextPaintLoading), Text(TextPaintImportQuestion),
                QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            ImportBitmap(name);
        return;
    }
    OpenBank(name);
}

bool tPainterWindow::Save()
{
    // An untitled or built-in bank has no file of its own to overwrite.
    if (mFileName.isEmpty() || mInternal)
        return SaveAs();
    QString target = mFileName;
    if (!mContentFrom.isEmpty()) {
        // The content came from another file than the bank's name: which one to write.
        QDialog choice(this);
        choice.setWindowTitle(Text(TextPaintSaving));
        auto* from = new QRadioButton(&choice);
        auto* own = new QRadioButton(&choice);
        const QFontMetrics metrics(choice.font());
        from->setText(metrics.elidedText(mContentFrom, Qt::ElideLeft, 200));
        own->setText(metrics.elidedText(mFileName, Qt::ElideLeft, 200));
        from->setToolTip(mContentFrom);
        own->setToolTip(mFileName);
        from->setChecked(true);
        auto* buttons = new QDialogButtonBox(&choice);
        QPushButton* saveButton = buttons->addButton(Text(TextPaintSaveButton), QDialogButtonBox::AcceptRole);
        buttons->addButton(Text(TextPaintCancelButton), QDialogButtonBox::RejectRole);
        saveButton->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, &choice, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &choice, &QDialog::reject);
        auto* l = new QVBoxLayout(&choice);
        l->addWidget(from);
        l->addWidget(own);
        l->addWidget(buttons);
        // With the mAsk hook, Save writes to the content's source, Ignore to the bank's own name
        // and Cancel stops. The dialog built above is used only without the hook.
        if (mAsk) {
            const QMessageBox::StandardButton a =
                mAsk(Text(TextPaintSaving), mContentFrom, QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel);
            if (a == QMessageBox::Cancel)
                return false;
            target = a == QMessageBox::Save ? mContentFrom : mFileName;
        } else {
            if (choice.exec() != QDialog::Accepted)
                return false;
            target = from->isChecked() ? mContentFrom : mFileName;
        }
    }
    return WriteBank(target);
}

bool tPainterWindow::SaveAs()
{
    QString start = mFileName;
    // Built-in or untitled banks start in the documents folder, or the home folder when there is
    // none, keeping the current file name.
    if (mInternal || mFileName.isEmpty()) {
        // The built-in bank is read-only: a name in the user's documents folder.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString name = mFileName.isEmpty() ? QString() : QFileInfo(mFileName).fileName();
        start = QDir(documents.isEmpty() ? QDir::homePath() : documents).filePath(name);
    }
    const QString name = ChooseFile(Text(TextPaintSaveTitle), start, DialogFilter(Text(TextPaintBankSaveFilter)), true);
    if (name.isEmpty())
        return false;
    return WriteBank(name);
}

bool tPainterWindow::WriteBank(const QString& fileName)
{
    // PutDown first so a floating selection is saved with the picture.
    mEngine.PutDown();
    mCanvas->Refresh();
    const world::tItemBank bank = mEngine.Bank();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tSaveResult saved = formats::SaveBankFile(bank, fileName);
    QApplication::restoreOverrideCursor();
    if (!saved.ok) {
        Ask(QMessageBox::Critical, Text(TextPaintTitle), Text(TextPaintSaveFailed).arg(fileName, saved.error),
            QMessageBox::Ok);
        return false;
    }
    // After writing, the file name takes the spelling found on disk. The content-source, internal,
    // missing and modified marks are cleared, and the saved-bank hook gets that name.
    const QString written = FindPathCaseInsensitive(fileName).isEmpty() ? fileName : FindPathCaseInsensitive(fileName);
    mFileName = written;
    mContentFrom.clear();
    mInternal = false;
    mMissing = false;
    mTitleName.clear();
    mEngine.SetModified(false);
    UpdateTitle();
    UpdateBankNumber();
    if (mHooks.bankSaved)
        mHooks.bankSaved(written, bank);
    return true;
}

bool tPainterWindow::AskSave()
{
    // PutDown first so a floating selection counts before Modified is checked. True means the
    // caller may go on. Yes goes on only if the save succeeded, and Cancel stops.
    mEngine.PutDown();
    mCanvas->Refresh();
    if (!mEngine.Modified())
        return true;
    const QString name = mFileName.isEmpty() ? Text(TextPaintUntitled) : QFileInfo(mFileName).fileName().toUpper();
    switch (Ask(QMessageBox::Warning, Text(TextPaintChanges), Text(TextPaintSaveQuestion).arg(name),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Save();
    case QMessageBox::No: return true;
    default: return false;
    }
}

QMessageBox::StandardButton tPainterWindow::Ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons)
{
    // The mAsk hook replaces the message box, and the icon is not passed to it. Yes is made the
    // default button when offered.
    if (mAsk)
        return mAsk(title, text, buttons);
    QMessageBox box(icon, title, text, buttons, this);
    if (buttons & QMessageBox::Yes)
        box.setDefaultButton(QMessageBox::Yes);
    return QMessageBox::StandardButton(box.exec());
}

QString tPainterWindow::ChooseFile(const QString& title, const QString& start, const QString& filter, bool save)
{
    // The mChooseFile hook gets the title, start and mode but no filter.
    if (mChooseFile)
        return mChooseFile(title, start, save);
    return save ? QFileDialog::getSaveFileName(this, title, start, filter, nullptr, QFileDialog::HideNameFilterDetails)
                : QFileDialog::getOpenFileName(this, title, start, filter, nullptr, QFileDialog::HideNameFilterDetails);
}

// Opening, state and closing.

void tPainterWindow::GoToItem(int index)
{
    // A valid item opens with the frame on, the freehand tool, 8× zoom and the view centred on it.
    // Any other index gives 100 % and the items tool.
    if (index >= 0 && index < world::ItemsPerBank) {
        mEngine.SetItemFrame(true);
        ChooseTool(tTool::Freehand);
        SetZoom(8);
        CentreOn(painter::tPaintEngine::ItemRect(index));
    } else {
        SetZoom(1);
        ChooseTool(tTool::Items);
    }
    ShowToolState();
}

void tPainterWindow::SetState(const tPainterState& state, bool withView)
{
    mEngine.SetForeground(state.foreground);
    mEngine.SetBackground(state.background);
    // The sliders are set through setValue, so their handlers pass the values to the engine. The
    // zoom and scroll position are restored only when withView is set.
    mWidth->setValue(state.lineWidth);
    mDensity->setValue(state.density);
    mEngine.SetFont(state.font);
    mEngine.SetItemFrame(state.itemFrame);
    ChooseTool(state.tool);
    if (withView) {
        SetZoom(state.zoom);
        mScroll->horizontalScrollBar()->setValue(state.scroll.x());
        mScroll->verticalScrollBar()->setValue(state.scroll.y());
    }
    UpdateColours();
}

tPainterState tPainterWindow::State() const
{
    // Reads back the same fields that SetState applies, plus the current zoom and scroll position.
    tPainterState s;
    s.tool = mEngine.Tool();
    s.foreground = mEngine.Foreground();
    s.background = mEngine.Background();
    s.lineWidth = mEngine.LineWidth();
    s.density = mEngine.DensitySlider();
    s.itemFrame = mEngine.ItemFrame();
    s.zoom = mCanvas->Zoom();
    s.scroll = QPoint(mScroll->horizontalScrollBar()->value(), mScroll->verticalScrollBar()->value());
    s.font = mEngine.Font();
    return s;
}

void tPainterWindow::SetUseButton(bool shown)
{
    mUseButton->setVisible(shown);
}

void tPainterWindow::SetBeginnerMode(bool on)
{
    // The animator writes statements a beginner's command panel does not offer.
    mAnimatorButton->setEnabled(!on);
    mAnimatorAction->setEnabled(!on);
}

void tPainterWindow::OpenAnimator(const std::optional<painter::tAnimationPlan>& plan)
{
    // An open animator gets the new plan, if any, and is brought to the front.
    if (mAnimator) {
        if (plan)
            mAnimator->SetPlan(*plan);
        mAnimator->raise();
        mAnimator->activateWindow();
        return;
    }
    // The animator's bank comes from the file name, or 0 when none is found.
    const int bank = painter::BankOfPainterFile(mFileName).value_or(0);
    tAnimatorWindow::tUse use;
    // The use callback exists only when the host asks for it. It ends the painter the way the Use
    // button does and drops the plan if the close is refused.
    if (mAnimationUse)
        use = [this](const painter::tAnimationPlan& used) {
            mUsedAnimation = used;
            mUsed = true;
            close();
            if (isVisible()) {
                mUsed = false;
                mUsedAnimation.reset();
            }
        };
    mAnimator = new tAnimatorWindow(mEngine, bank, std::move(use), this);
    // The window deletes itself on close. destroyed clears the pointer, and finished stores its
    // position for the next opening.
    mAnimator->setAttribute(Qt::WA_DeleteOnClose);
    connect(mAnimator, &QObject::destroyed, this, [this] { mAnimator = nullptr; });
    connect(mAnimator, &QDialog::finished, this, [this] {
        if (mAnimator)
            mAnimatorPosition = mAnimator->pos();
    });
    if (mAnimatorPosition)
        mAnimator->move(*mAnimatorPosition);
    mAnimator->show();
    mAnimator->Start(plan);
}

void tPainterWindow::closeEvent(QCloseEvent* event)
{
    // mClosing lets a close that arrives while done() runs through without asking again.
    if (mClosing) {
        event->accept();
        return;
    }
    // A refused close also drops any pending use.
    if (!AskSave()) {
        event->ignore();
        mUsed = false;
        return;
    }
    event->accept();
    if (mAnimator) {
        mAnimatorPosition = mAnimator->pos();
        mAnimator->close();
    }
    mClosing = true;
    // The dialog ends as Accepted only after Use, so the host reads Used() from this result.
    done(mUsed ? QDialog::Accepted : QDialog::Rejected);
    mClosing = false;
}

bool tPainterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mBankNumber && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Esc puts the current number back instead of closing the dialog.
        if (key == Qt::Key_Escape) {
            UpdateBankNumber();
            return true;
        }
        if (key == Qt::Key_Tab) {
            // Tab applies the typed number the same way Enter does, then still moves the focus.
            Q_EMIT mBankNumber->returnPressed();
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QRect tPainterWindow::ThumbnailRect() const
{
    // The live geometry while the thumbnail is shown, otherwise the remembered one.
    return mThumbnail ? mThumbnail->geometry() : mThumbnailRect;
}

void tPainterWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The thumbnail is created on each show and deleted on each hide, with its geometry carried
    // over in mThumbnailRect. It draws from the canvas's current image.
    if (!mThumbnail) {
        mThumbnail = new tPaintThumbnail(this, [this]() -> const QImage& { return mCanvas->Image(); });
        mThumbnail->setGeometry(mThumbnailRect);
        mThumbnail->show();
    }
}

void tPainterWindow::hideEvent(QHideEvent* event)
{
    if (mThumbnail) {
        mThumbnailRect = mThumbnail->geometry();
        delete mThumbnail;
        mThumbnail = nullptr;
    }
    QDialog::hideEvent(event);
}

// Going through close() lets closeEvent's save question and its done() decide the dialog's result.
void tPainterWindow::reject()
{
    // Esc and the close box ask about changes like the exit button.
    close();
}

}  // namespace kortie::ui
