/*
 * A modeless dialog that edits an animation plan for the items of one bank and previews it beside
 * the bank picture it was given at opening. Every edit from the number boxes, transfer switches,
 * unit buttons, run chooser and position picker changes mPlan and calls Changed, which refreshes
 * all controls through ShowPlan, blinks conflicting boxes and restarts the preview. A timer polls
 * Tick, which advances the preview once per world step and copies its picture, movement and
 * visibility into the preview view; StepFrame stops play to show one frame by hand. At most one
 * popup, the chooser or a picker, is open at a time through mPopup, and Use hands the plan to the
 * callback only when no conflict is left.
 */
#include "ui/animator_window.h"

#include "base/text.h"
#include "world/element_code.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kortie::ui {

using painter::tAnimationPlan;
using painter::tAnimBox;

namespace {

constexpr int PreviewWidth = 74;
constexpr int PreviewHeight = 55;
constexpr QPoint PreviewOffset(17, 13);
constexpr int BlinkMilliseconds = 500;
constexpr int BlinkTimes = 3;  // flashes of the conflicting boxes
constexpr int TickMilliseconds = 50;

// Texts may hold several parts split by '|'; only the first is shown on buttons and labels.
QString Short(int text)
{
    return Text(text).section(QLatin1Char('|'), 0, 0);
}

QToolButton* MakeButton(const QString& text, const QString& tip, bool checkable, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(false);
    return b;
}

// The item `index` of a bank picture as an image, its transparent colour left out when asked.
QImage ItemImage(const gfx::tIndexedPicture& picture, int index, uint8_t transparentIndex, bool transparent)
{
    // A null picture or an index outside the bank gives a null image, which draws nothing.
    if (picture.IsNull() || index < 0 || index >= world::ItemsPerBank)
        return {};
    // Items sit 15 to a row in the bank picture: index 17 is column 2, row 1.
    const int x0 = (index % 15) * world::ItemWidth;
    const int y0 = (index / 15) * world::ItemHeight;
    QImage image(world::ItemWidth, world::ItemHeight, QImage::Format_ARGB32);
    const QImage whole = picture.ToImage();
    for (int y = 0; y < world::ItemHeight; ++y)
        for (int x = 0; x < world::ItemWidth; ++x) {
            // Index 255 stands for no transparent colour, so then every pixel is drawn.
            const bool clear = transparent && transparentIndex != 255 && picture.Pixel(x0 + x, y0 + y) == transparentIndex;
            // Pixels of the transparent index become fully clear (0); all others are forced
            // opaque.
            image.setPixel(x, y, clear ? 0 : (whole.pixel(x0 + x, y0 + y) | 0xFF000000u));
        }
    return image;
}

}  // namespace

// A number box with its arrows; it lets through only the keys its box takes.
class tAnimNumberBox : public QWidget {
public:
    // Typing is finished through onTaken and the arrows step through onStep; both are set by the
    // owner after construction.
    tAnimNumberBox(tAnimBox box, const QString& tip, QWidget* parent) : QWidget(parent), mBox(box)
    {
        mEdit = new tEdit(box, this);
        mEdit->setToolTip(tip);
        mEdit->setFixedWidth(56);
        auto* up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            b->setFixedSize(14, 11);
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
        }
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(up);
        arrows->addWidget(down);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        row->addWidget(mEdit);
        row->addLayout(arrows);
        // Leaving the box or pressing Enter hands its whole text to the owner, who parses it.
        connect(mEdit, &QLineEdit::editingFinished, this, [this] {
            if (onTaken)
                onTaken(mEdit->text());
        });
        connect(up, &QToolButton::clicked, this, [this] {
            if (onStep)
                onStep(1);
        });
        connect(down, &QToolButton::clicked, this, [this] {
            if (onStep)
                onStep(-1);
        });
    }
    QLineEdit* Edit() const { return mEdit; }
    void Show(const QString& text)
    {
        // Setting the same text again is skipped so the cursor and selection are not reset while
        // the user types.
        if (mEdit->text() != text)
            mEdit->setText(text);
    }
    void SetHighlight(bool on)
    {
        mEdit->setStyleSheet(on ? QStringLiteral("background: yellow;") : QString());
    }

    std::function<void(const QString&)> onTaken;
    std::function<void(int)> onStep;

private:
    class tEdit : public QLineEdit {
    public:
        tEdit(tAnimBox box, QWidget* parent) : QLineEdit(parent), mBox(box) {}

    protected:
        void keyPressEvent(QKeyEvent* event) override
        {
            const QString t = event->text();
            if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
                // Up and Down keys first hand over the typed text, then step the value, as the
                // arrow buttons do.
                if (auto* owner = static_cast<tAnimNumberBox*>(parentWidget()); owner->onStep) {
                    owner->onTaken(text());
                    owner->onStep(event->key() == Qt::Key_Up ? 1 : -1);
                }
                return;
            }
            // Keys without printable text, control characters and Ctrl or Alt combinations pass
            // through, so editing keys and shortcuts keep working.
            const bool control = t.isEmpty() || t[0].category() == QChar::Other_Control
                                 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            // A printable key must be one character the box accepts at the cursor; a second
            // leading minus is refused; refused keys beep and are dropped.
            if (!control && (t.size() != 1 || !painter::BoxAcceptsKey(mBox, t[0], cursorPosition())
                             || (t[0] == QLatin1Char('-') && text().startsWith(QLatin1Char('-'))))) {
                QApplication::beep();
                return;
            }
            QLineEdit::keyPressEvent(event);
        }

    private:
        tAnimBox mBox;
    };

    tAnimBox mBox;
    tEdit* mEdit;
};

// The two preview boxes: the bank as it was when the animator opened, and as painted now.
class tAnimPreviewView : public QWidget {
public:
    tAnimPreviewView(const gfx::tIndexedPicture& original, const painter::tTransparency& originalTransparency,
                     painter::tPaintEngine& engine, QWidget* parent)
        : QWidget(parent), mOriginal(original), mOriginalTransparency(originalTransparency), mEngine(engine)
    {
        // Two boxes of 74 by 55 side by side with a border and a 4-pixel gap: 2 × 74 + 6 = 154
        // wide.
        setFixedSize(2 * PreviewWidth + 6, PreviewHeight + 2);
    }
    int index = -1;
    QPoint movement;
    int visibility = 9;
    bool transparent = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // Each source pairs its picture with the transparent index of the current item, 255 when
        // there is no item.
        const std::array<std::pair<const gfx::tIndexedPicture*, uint8_t>, 2> sources = {
            {{&mOriginal, index >= 0 ? mOriginalTransparency[size_t(index)] : uint8_t(255)},
             {&mEngine.Picture(), index >= 0 ? mEngine.Transparency()[size_t(index)] : uint8_t(255)}}};
        for (int box = 0; box < 2; ++box) {
            // Box 0 starts at x 1, box 1 at 1 + 78 = 79.
            const QRect area(1 + box * (PreviewWidth + 4), 1, PreviewWidth, PreviewHeight);
            p.fillRect(area, Qt::black);
            p.setPen(Qt::darkGray);
            p.drawRect(area.adjusted(-1, -1, 0, 0));
            // No item, or visibility zero or below, leaves the box black.
            if (index < 0 || visibility <= 0)
                continue;
            const QImage item = ItemImage(*sources[size_t(box)].first, index, sources[size_t(box)].second, transparent);
            p.save();
            p.setClipRect(area);
            // Visibility 0..9 maps onto opacity; 5 gives about 0.56.
            p.setOpacity(std::clamp(visibility, 0, 9) / 9.0);
            // The item moves by the preview's movement from a fixed offset and is clipped to its
            // box.
            p.drawImage(area.topLeft() + PreviewOffset + movement, item);
            p.restore();
        }
    }

private:
    const gfx::tIndexedPicture& mOriginal;
    const painter::tTransparency& mOriginalTransparency;
    painter::tPaintEngine& mEngine;
};

namespace {

// The run chooser: the bank at half size; the first click takes the first picture, the
// second the last. A click outside, Esc or losing the mouse cancels.
class tRunChooser : public QWidget {
public:
    static constexpr int Width = 292;
    static constexpr int Height = 145;

    // The whole bank picture is scaled to 292 by 145, which the 15 by 10 item grid divides into
    // equal cells.
    tRunChooser(const gfx::tIndexedPicture& picture, std::function<void(int, int)> chosen, QWidget* parent)
        : QWidget(parent, Qt::Popup), mImage(picture.ToImage().scaled(Width, Height)), mChosen(std::move(chosen))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setFixedSize(Width, Height);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    static int ItemAt(QPoint p)
    {
        // Doubling the point undoes the half scale before dividing by the item size; the clamps
        // keep the last pixel row and column inside the grid.
        const int column = std::clamp(p.x() * 2 / world::ItemWidth, 0, 15 - 1);
        const int row = std::clamp(p.y() * 2 / world::ItemHeight, 0, 10 - 1);
        return row * 15 + column;
    }
    static QRect ItemRect(int i)
    {
        const int c = i % 15, r = i / 15;
        // Cells are cut from the popup size itself so that they tile it exactly with no rounding
        // gaps.
        return QRect(QPoint(c * Width / 15, r * Height / 10), QPoint((c + 1) * Width / 15 - 1, (r + 1) * Height / 10 - 1));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, mImage);
        if (mUnder >= 0) {
            const QRect r = ItemRect(mUnder);
            p.setPen(Qt::white);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
        if (mFirst >= 0) {
            p.setPen(Qt::yellow);
            p.drawRect(ItemRect(mFirst).adjusted(0, 0, -1, -1));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int under = rect().contains(event->position().toPoint()) ? ItemAt(event->position().toPoint()) : -1;
        if (under != mUnder) {
            mUnder = under;
            update();
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // As a popup it also receives clicks outside itself; such a click cancels.
        if (!rect().contains(event->position().toPoint())) {
            close();
            return;
        }
        const int item = ItemAt(event->position().toPoint());
        if (mFirst < 0) {
            mFirst = item;
            setCursor(Qt::CrossCursor);
            update();
            return;
        }
        // The callback and first choice are copied before close, because the widget deletes itself
        // on closing.
        const auto chosen = mChosen;
        const int first = mFirst;
        close();
        chosen(first, item);
    }

private:
    QImage mImage;
    std::function<void(int, int)> mChosen;
    int mUnder = -1;
    int mFirst = -1;
};

// The position picker: the scene's area with its field grid and the path from start to end;
// the start and end pickers take one click, the both picker two.
class tPositionPicker : public QWidget {
public:
    tPositionPicker(int which, const tAnimationPlan& plan, std::function<void(std::optional<QPoint>, std::optional<QPoint>)> picked,
                    QWidget* parent)
        : QWidget(parent, Qt::Popup), mWhich(which), mPlan(plan), mPicked(std::move(picked))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // 585 by 290 is 15 fields of 39 by 10 fields of 29 pixels, matching the grid drawn below.
        setFixedSize(585, 290);
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
        // Empty start coordinates show as 0 and empty end coordinates follow the start, so an
        // unset path is a single point.
        mStart = QPoint(plan.Empty(painter::EmptyStartX) ? 0 : plan.startX, plan.Empty(painter::EmptyStartY) ? 0 : plan.startY);
        mEnd = QPoint(plan.Empty(painter::EmptyEndX) ? mStart.x() : plan.endX, plan.Empty(painter::EmptyEndY) ? mStart.y() : plan.endY);
    }

protected:
    // `which` is 0 for the start picker, 1 for the end, 2 for both, which picks the start until
    // its first click.
    bool PickingStart() const { return mWhich == 0 || (mWhich == 2 && !mStartTaken); }
    QPoint Snap(QPoint p) const
    {
        const bool start = PickingStart();
        const bool xf = start ? mPlan.startXInFields : mPlan.endXInFields;
        const bool yf = start ? mPlan.startYInFields : mPlan.endYInFields;
        // A coordinate counted in fields snaps to the field's corner: x 100 becomes 100 − 100 % 39
        // = 78; pixel coordinates stay as they are.
        return QPoint(xf ? p.x() - p.x() % 39 : p.x(), yf ? p.y() - p.y() % 29 : p.y());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setPen(QColor(128, 128, 128));
        for (int x = 0; x <= 585; x += 39)
            p.drawLine(x, 0, x, 289);
        for (int y = 0; y <= 290; y += 29)
            p.drawLine(0, y, 584, y);
        QPoint start = mStart, end = mEnd;
        // The candidate replaces the point being picked so the line follows the mouse.
        if (mCandidate)
            (PickingStart() ? start : end) = *mCandidate;
        p.setPen(QColor(192, 192, 192));
        p.setBrush(QColor(192, 192, 192));
        p.drawLine(start, end);
        p.drawEllipse(start, 3, 3);
        if (mCandidate) {
            const bool s = PickingStart();
            const bool xf = s ? mPlan.startXInFields : mPlan.endXInFields;
            const bool yf = s ? mPlan.startYInFields : mPlan.endYInFields;
            const QString text = QStringLiteral("X: %1\nY: %2")
                                     .arg(painter::ShownCoordinate(mCandidate->x(), xf, true))
                                     .arg(painter::ShownCoordinate(mCandidate->y(), yf, false));
            const QRect box(4, 2, 200, 40);
            p.setPen(Qt::black);
            // The same text drawn three times with offsets gives a shadow behind the yellow.
            p.drawText(box.translated(2, 2), Qt::AlignLeft | Qt::AlignTop, text);
            p.setPen(Qt::gray);
            p.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, text);
            p.setPen(Qt::yellow);
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        mCandidate = rect().contains(at) ? std::optional<QPoint>(Snap(at)) : std::nullopt;
        update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        if (!rect().contains(at)) {
            close();
            return;
        }
        const QPoint point = Snap(at);
        // The both picker keeps the first click as the start and waits for the end.
        if (mWhich == 2 && !mStartTaken) {
            mStart = point;
            mStartTaken = true;
            update();
            return;
        }
        const auto picked = mPicked;
        // A start is handed back by pickers 0 and 2, an end by pickers 1 and 2; the other stays
        // empty.
        const std::optional<QPoint> start = mWhich == 0 || mWhich == 2 ? std::optional<QPoint>(mWhich == 0 ? point : mStart) : std::nullopt;
        const std::optional<QPoint> end = mWhich >= 1 ? std::optional<QPoint>(point) : std::nullopt;
        close();
        picked(start, end);
    }

private:
    int mWhich;
    tAnimationPlan mPlan;
    std::function<void(std::optional<QPoint>, std::optional<QPoint>)> mPicked;
    QPoint mStart, mEnd;
    std::optional<QPoint> mCandidate;
    bool mStartTaken = false;
};

// Drops a popup below its button, moved left or up to stay on the screen.
void DropBelow(QWidget* popup, QWidget* button)
{
    QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    if (const QScreen* screen = button->screen()) {
        const QRect avail = screen->availableGeometry();
        // The popup is pushed left or up just enough to fit the available screen area, never past
        // its left or top edge.
        at.setX(std::max(avail.left(), std::min(at.x(), avail.right() - popup->width())));
        at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() - popup->height())));
    }
    popup->move(at);
    popup->show();
}

// Every number box, in the order ShowPlan and Highlight visit them.
constexpr std::array<tAnimBox, 13> AllBoxes = {
    tAnimBox::Time, tAnimBox::Repetitions, tAnimBox::PlaySteps,
    tAnimBox::StartVisibility, tAnimBox::StartTrail, tAnimBox::StartPhase, tAnimBox::StartX, tAnimBox::StartY,
    tAnimBox::EndVisibility, tAnimBox::EndTrail, tAnimBox::EndPhase, tAnimBox::EndX, tAnimBox::EndY};

// The transfer bit a box's value is handed over with.
int BitOfBox(tAnimBox box)
{
    using namespace painter;
    switch (box) {
    case tAnimBox::Time: return TransferTime;
    case tAnimBox::Repetitions: return TransferRepetitions;
    case tAnimBox::PlaySteps: return TransferPlay;
    case tAnimBox::StartVisibility: return TransferStartVisibility;
    case tAnimBox::StartTrail: return TransferStartTrail;
    case tAnimBox::StartPhase: return TransferStartPhase;
    case tAnimBox::StartX: return TransferStartX;
    case tAnimBox::StartY: return TransferStartY;
    case tAnimBox::EndVisibility: return TransferEndVisibility;
    case tAnimBox::EndTrail: return TransferEndTrail;
    case tAnimBox::EndPhase: return TransferEndPhase;
    case tAnimBox::EndX: return TransferEndX;
    // EndY and any box not listed fall to the EndY bit.
    default: return TransferEndY;
    }
}

int CoordinateSlot(tAnimBox box)
{
    switch (box) {
    case tAnimBox::StartX: return 0;
    case tAnimBox::StartY: return 1;
    case tAnimBox::EndX: return 2;
    // Slots 0..3 index mUnits; every box other than the first three counts as EndY.
    default: return 3;
    }
}

}  // namespace

tAnimatorWindow::tAnimatorWindow(painter::tPaintEngine& engine, int bank, tUse use, QWidget* parent)
    : QDialog(parent), mEngine(engine), mOriginal(engine.Picture()), mOriginalTransparency(engine.Transparency()),
      mBank(bank), mUseCallback(std::move(use))
{
    setWindowTitle(Short(TextHintPaintAnimator));
    setModal(false);
    // The controls must exist before the timers and ShowPlan, which fills every box from the plan.
    Build();
    mTimer = new QTimer(this);
    mTimer->setInterval(TickMilliseconds);
    connect(mTimer, &QTimer::timeout, this, [this] { Tick(); });
    mBlinkTimer = new QTimer(this);
    mBlinkTimer->setInterval(BlinkMilliseconds);
    connect(mBlinkTimer, &QTimer::timeout, this, [this] { BlinkStep(); });
    ShowPlan();
}

tAnimatorWindow::~tAnimatorWindow()
{
    // A chooser or picker still open is deleted with the dialog.
    delete mPopup;
}

void tAnimatorWindow::Build()
{
    using namespace painter;
    const auto transferTip = [](int hint) { return Text(TextAnimTransfer) + Short(hint); };
    const auto makeSwitch = [&](int bit, int hint, const QString& label) {
        QToolButton* b = MakeButton(label, transferTip(hint), true, this);
        mSwitch[size_t(bit)] = b;
        connect(b, &QToolButton::toggled, this, [this, bit](bool on) {
            // Matching states do nothing, so a switch that already shows the plan never causes a
            // Changed.
            if (mPlan.Transfers(bit) == on)
                return;
            mPlan.SetTransfer(bit, on);
            Changed();
        });
        return b;
    };
    const auto makeBox = [&](tAnimBox box, const QString& tip) {
        auto* b = new tAnimNumberBox(box, tip, this);
        mBoxes[size_t(box)] = b;
        b->onTaken = [this, box](const QString& text) {
            const tAnimationPlan before = mPlan;
            TypeIntoBox(mPlan, box, text);
            // An unchanged plan is shown again so that rejected or unparsed text returns to the
            // plan's value.
            if (mPlan != before)
                Changed();
            else
                ShowPlan();
        };
        b->onStep = [this, box](int direction) {
            StepBox(mPlan, box, direction);
            // A step always restarts the preview and checks conflicts, even if the value did not
            // move.
            Changed();
        };
        return b;
    };

    // The top row: chooser, play, repeat, use, the current frame.
    mChoose = MakeButton(Short(TextHintAnimChoose), Short(TextHintAnimChoose), false, this);
    mPlay = MakeButton(Short(TextHintAnimPlay), Short(TextHintAnimPlay), false, this);
    mRepeat = MakeButton(Short(TextHintAnimRepeat), Short(TextHintAnimRepeat), true, this);
    mUse = MakeButton(Short(TextHintAnimUse), Short(TextHintAnimUse), false, this);
    // Without a callback there is nothing to hand the plan to.
    mUse->setEnabled(bool(mUseCallback));
    connect(mChoose, &QToolButton::clicked, this, [this] { OpenChooser(); });
    connect(mPlay, &QToolButton::clicked, this, [this] { RestartPreview(); });
    connect(mUse, &QToolButton::clicked, this, [this] { Use(); });
    mFrameBox = new QLineEdit(this);
    mFrameBox->setToolTip(Short(TextHintAnimFrame));
    mFrameBox->setFixedWidth(36);
    auto* framePrev = new QToolButton(this);
    framePrev->setArrowType(Qt::LeftArrow);
    auto* frameNext = new QToolButton(this);
    frameNext->setArrowType(Qt::RightArrow);
    connect(framePrev, &QToolButton::clicked, this, [this] { StepFrame(-1); });
    connect(frameNext, &QToolButton::clicked, this, [this] { StepFrame(1); });
    connect(mFrameBox, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int typed = mFrameBox->text().toInt(&ok);
        // The box is 1-based; the typed frame becomes a step from the current one: showing 3
        // (frame 2) and typing 5 steps by 5 − 1 − 2 = 2; an unset frame counts as 0.
        if (ok)
            StepFrame(typed - 1 - std::max(0, mFrame));
        else
            ShowPlan();
    });
    mFrameCount = new QLabel(this);
    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{mChoose, mPlay, mRepeat, mUse})
        top->addWidget(w);
    top->addSpacing(8);
    top->addWidget(framePrev);
    top->addWidget(mFrameBox);
    top->addWidget(frameNext);
    top->addWidget(mFrameCount);
    top->addStretch(1);

    mView = new tAnimPreviewView(mOriginal, mOriginalTransparency, mEngine, this);

    // The general settings.
    auto* general = new QGridLayout;
    int row = 0;
    // The pictures switch spans all three columns of its own row.
    general->addWidget(makeSwitch(TransferPictures, TextHintAnimPictures, Short(TextHintAnimPictures)), row++, 0, 1, 3);
    const auto settingRow = [&](int bit, int hint, QWidget* control) {
        general->addWidget(makeSwitch(bit, hint, QStringLiteral("→")), row, 0);
        general->addWidget(new QLabel(Short(hint), this), row, 1);
        general->addWidget(control, row, 2);
        ++row;
    };
    settingRow(TransferTime, TextHintAnimTime, makeBox(tAnimBox::Time, Short(TextHintAnimTime)));
    settingRow(TransferRepetitions, TextHintAnimRepetitions, makeBox(tAnimBox::Repetitions, Short(TextHintAnimRepetitions)));
    mStyle = MakeButton(Short(TextHintAnimStyle), Short(TextHintAnimStyle), true, this);
    connect(mStyle, &QToolButton::toggled, this, [this](bool on) {
        // The plan holds style and transparency as numbers; any nonzero value counts as on.
        if ((mPlan.style != 0) == on)
            return;
        mPlan.style = on;
        Changed();
    });
    settingRow(TransferStyle, TextHintAnimStyle, mStyle);
    mTransparent = MakeButton(Short(TextHintAnimTransparency), Short(TextHintAnimTransparency), true, this);
    connect(mTransparent, &QToolButton::toggled, this, [this](bool on) {
        if ((mPlan.transparent != 0) == on)
            return;
        mPlan.transparent = on;
        Changed();
    });
    settingRow(TransferTransparency, TextHintAnimTransparency, mTransparent);
    settingRow(TransferPlay, TextHintAnimPlaySteps, makeBox(tAnimBox::PlaySteps, Short(TextHintAnimPlaySteps)));

    // One group for each end.
    const auto endGroup = [&](bool atEnd) {
        auto* group = new QGroupBox(this);
        auto* g = new QGridLayout(group);
        // The selector switch heads the group above the visibility, trail and phase rows.
        const int selector = atEnd ? TransferEndSelector : TransferStartSelector;
        const int hint = atEnd ? TextHintAnimEnd : TextHintAnimStart;
        g->addWidget(makeSwitch(selector, hint, Short(hint)), 0, 0, 1, 4);
        struct tLevel {
            int bit;
            int hint;
            tAnimBox box;
        };
        const std::array<tLevel, 3> levels = {{
            {atEnd ? TransferEndVisibility : TransferStartVisibility, atEnd ? TextHintAnimEndVisibility : TextHintAnimStartVisibility,
             atEnd ? tAnimBox::EndVisibility : tAnimBox::StartVisibility},
            {atEnd ? TransferEndTrail : TransferStartTrail, atEnd ? TextHintAnimEndTrail : TextHintAnimStartTrail,
             atEnd ? tAnimBox::EndTrail : tAnimBox::StartTrail},
            {atEnd ? TransferEndPhase : TransferStartPhase, atEnd ? TextHintAnimEndPhase : TextHintAnimStartPhase,
             atEnd ? tAnimBox::EndPhase : tAnimBox::StartPhase},
        }};
        int r = 1;
        for (const tLevel& l : levels) {
            g->addWidget(makeSwitch(l.bit, l.hint, QStringLiteral("→")), r, 0);
            g->addWidget(new QLabel(Short(l.hint), this), r, 1);
            g->addWidget(makeBox(l.box, Short(l.hint)), r, 2, 1, 2);
            ++r;
        }
        for (const bool isX : {true, false}) {
            const tAnimBox box = atEnd ? (isX ? tAnimBox::EndX : tAnimBox::EndY) : (isX ? tAnimBox::StartX : tAnimBox::StartY);
            // The tip's "%s" is replaced by the axis letter.
            const QString tip = Short(atEnd ? TextHintAnimEndCoordinate : TextHintAnimStartCoordinate)
                                    .replace(QLatin1String("%s"), isX ? QStringLiteral("X") : QStringLiteral("Y"));
            g->addWidget(new QLabel(isX ? QStringLiteral("X") : QStringLiteral("Y"), this), r, 1);
            g->addWidget(makeBox(box, tip), r, 2);
            auto* units = new QHBoxLayout;
            for (const bool fields : {true, false}) {
                const int unitHint = fields ? TextHintAnimFields : TextHintAnimPixels;
                QToolButton* b = MakeButton(Short(unitHint), Short(unitHint), true, this);
                // Column 0 of a slot holds the fields button, column 1 the pixels button.
                mUnits[size_t(CoordinateSlot(box))][fields ? 0 : 1] = b;
                // clicked carries the new checked state; setChecked from ShowPlan emits no
                // clicked, so it never feeds back here.
                connect(b, &QToolButton::clicked, this, [this, box, fields](bool down) { SetUnit(box, fields, down); });
                units->addWidget(b);
            }
            g->addLayout(units, r, 3);
            ++r;
        }
        return group;
    };
    auto* ends = new QHBoxLayout;
    ends->addWidget(endGroup(false));
    ends->addWidget(endGroup(true));

    auto* picks = new QHBoxLayout;
    const std::array<int, 3> pickHints = {TextHintAnimPickStart, TextHintAnimPickEnd, TextHintAnimPickBoth};
    for (int i = 0; i < 3; ++i) {
        mPick[size_t(i)] = MakeButton(Short(pickHints[size_t(i)]), Short(pickHints[size_t(i)]), false, this);
        // The button's index is the picker's `which`: start, end, both.
        connect(mPick[size_t(i)], &QToolButton::clicked, this, [this, i] { OpenPicker(i); });
        picks->addWidget(mPick[size_t(i)]);
    }
    picks->addStretch(1);

    auto* upper = new QHBoxLayout;
    upper->addWidget(mView, 0, Qt::AlignTop);
    upper->addLayout(general);
    upper->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(upper);
    layout->addLayout(ends);
    layout->addLayout(picks);
}

QLineEdit* tAnimatorWindow::Box(tAnimBox box) const
{
    return mBoxes[size_t(box)]->Edit();
}

QToolButton* tAnimatorWindow::UnitButton(tAnimBox box, bool fields) const
{
    return mUnits[size_t(CoordinateSlot(box))][fields ? 0 : 1];
}

void tAnimatorWindow::Start(const std::optional<tAnimationPlan>& plan)
{
    if (plan) {
        // A given plan is used at once; without one the chooser opens after the event loop turns,
        // and closing it unchosen closes the animator.
        SetPlan(*plan);
        return;
    }
    mStarting = true;
    QTimer::singleShot(0, this, [this] { OpenChooser(); });
}

void tAnimatorWindow::SetPlan(const tAnimationPlan& plan)
{
    mPlan = plan;
    // Picture indices are pulled into the bank's range.
    mPlan.firstPicture = std::clamp(mPlan.firstPicture, 0, world::ItemsPerBank - 1);
    mPlan.lastPicture = std::clamp(mPlan.lastPicture, 0, world::ItemsPerBank - 1);
    Changed();
}

void tAnimatorWindow::ShowPlan()
{
    for (tAnimBox box : AllBoxes)
        mBoxes[size_t(box)]->Show(BoxText(mPlan, box));
    for (size_t bit = 0; bit < mSwitch.size(); ++bit)
        if (mSwitch[bit]) {
            // Signals are blocked so setting the switches from the plan does not come back as
            // edits.
            const QSignalBlocker block(mSwitch[bit]);
            mSwitch[bit]->setChecked(mPlan.Transfers(int(bit)));
        }
    for (tAnimBox box : {tAnimBox::StartX, tAnimBox::StartY, tAnimBox::EndX, tAnimBox::EndY}) {
        const bool transferred = mPlan.Transfers(BitOfBox(box));
        const int slot = CoordinateSlot(box);
        const bool fields = slot == 0 ? mPlan.startXInFields : slot == 1 ? mPlan.startYInFields : slot == 2 ? mPlan.endXInFields : mPlan.endYInFields;
        // Both unit buttons are up while the coordinate is not handed over; otherwise only the one
        // of its unit is down.
        mUnits[size_t(slot)][0]->setChecked(transferred && fields);
        mUnits[size_t(slot)][1]->setChecked(transferred && !fields);
    }
    {
        const QSignalBlocker a(mStyle), b(mTransparent);
        mStyle->setChecked(mPlan.style != 0);
        mTransparent->setChecked(mPlan.transparent != 0);
    }
    mFrameCount->setText(QStringLiteral("/ %1").arg(mPlan.PictureCount()));
    // An unset frame (−1) leaves the frame box empty.
    mFrameBox->setText(mFrame >= 0 ? QString::number(mFrame + 1) : QString());
}

void tAnimatorWindow::Changed()
{
    ShowPlan();
    // Conflicts start the blinking but do not stop the preview from restarting.
    if (const uint32_t conflict = painter::ConflictBits(mPlan))
        Blink(conflict);
    RestartPreview();
}

void tAnimatorWindow::RestartPreview()
{
    mPreview.Restart(mPlan, mBank);
    mPlaying = true;
    // Tick is called at once so the first picture shows without waiting for the timer.
    mSinceStep.start();
    if (!mTimer->isActive())
        mTimer->start();
    Tick();
}

void tAnimatorWindow::Tick()
{
    // The timer only polls; the preview moves one step each time a world step has passed since the
    // last one.
    if (mPlaying && mSinceStep.elapsed() >= world::StepMilliseconds) {
        mSinceStep.restart();
        // A finished run starts again when repeat is on, otherwise play stops and the last picture
        // stays.
        if (!mPreview.Advance() && mPreview.Finished()) {
            if (mRepeat->isChecked())
                mPreview.Restart(mPlan, mBank);
            else
                mPlaying = false;
        }
    }
    const world::tElementCode picture = mPreview.Picture();
    const int first = mPlan.firstPicture;
    mView->index = world::IndexOf(picture);
    mView->movement = mPreview.Movement();
    mView->visibility = mPreview.Item().current.visibility;
    mView->transparent = mPreview.Transparent();
    // The frame is the distance from the first picture, for runs in either direction: first 10 and
    // picture 7 give frame 3, shown as 4.
    const int frame = std::abs(mView->index - first);
    if (frame != mFrame) {
        mFrame = frame;
        mFrameBox->setText(QString::number(mFrame + 1));
    }
    mView->update();
    // The timer stops only once play has stopped and the dialog is hidden.
    if (!mPlaying && !isVisible())
        mTimer->stop();
}

void tAnimatorWindow::StepFrame(int delta)
{
    mPlaying = false;
    const int count = mPlan.PictureCount();
    const int frame = painter::WrapFrame(mFrame, delta, count);
    mFrame = frame;
    const int step = mPlan.lastPicture >= mPlan.firstPicture ? 1 : -1;
    // The picture follows the run's direction: first 20, last 15 and frame 2 give index 18.
    mView->index = mPlan.firstPicture + step * std::max(0, frame);
    mView->movement = QPoint();
    mFrameBox->setText(frame >= 0 ? QString::number(frame + 1) : QString());
    mView->update();
}

void tAnimatorWindow::SetUnit(tAnimBox box, bool fields, bool down)
{
    const int slot = CoordinateSlot(box);
    // A reference into the plan, so the assignment below changes the plan itself.
    uint8_t& unit = slot == 0 ? mPlan.startXInFields : slot == 1 ? mPlan.startYInFields : slot == 2 ? mPlan.endXInFields : mPlan.endYInFields;
    // Only pressing a button sets the unit; releasing keeps the unit and only drops the transfer.
    if (down)
        unit = fields;
    // The coordinate is handed over while exactly one of its pair is down.
    mPlan.SetTransfer(BitOfBox(box), down);
    Changed();
}

void tAnimatorWindow::Blink(uint32_t bits)
{
    mBlinking = bits;
    // Five toggles after the first highlight give three flashes: on, off, on, off, on, off.
    mBlinksLeft = BlinkTimes * 2 - 1;
    Highlight(bits);
    // Zero bits clears the highlight at once and stops any blinking.
    if (bits)
        mBlinkTimer->start();
    else
        mBlinkTimer->stop();
}

void tAnimatorWindow::BlinkStep()
{
    // Each tick ends or brings back the highlight, a few times over, and sooner when the
    // conflict is gone; what conflicts is asked again, as the boxes may have changed.
    const uint32_t conflict = painter::ConflictBits(mPlan) & mBlinking;
    if (!conflict || mBlinksLeft <= 0) {
        Highlight(0);
        mBlinkTimer->stop();
        return;
    }
    --mBlinksLeft;
    // Only the boxes still in conflict come back when the highlight turns on again.
    Highlight(mHighlight ? 0 : conflict);
}

void tAnimatorWindow::Highlight(uint32_t bits)
{
    mHighlight = bits;
    for (tAnimBox box : AllBoxes)
        mBoxes[size_t(box)]->SetHighlight((bits >> BitOfBox(box)) & 1u);
}

void tAnimatorWindow::OpenChooser()
{
    // Only one popup opens at a time; further clicks are ignored until it is gone.
    if (mPopup)
        return;
    auto* chooser = new tRunChooser(mEngine.Picture(), [this](int first, int last) { ChooseRun(first, last); }, this);
    mPopup = chooser;
    connect(chooser, &QObject::destroyed, this, [this] {
        // Opened without a description and closed with nothing chosen: the animator goes too.
        if (mStarting)
            QTimer::singleShot(0, this, [this] {
                // Checked again after the event loop turns, as ChooseRun may have cleared it
                // meanwhile.
                if (mStarting)
                    close();
            });
    });
    DropBelow(chooser, mChoose);
}

void tAnimatorWindow::ChooseRun(int first, int last)
{
    mStarting = false;
    mPlan.firstPicture = std::clamp(first, 0, world::ItemsPerBank - 1);
    mPlan.lastPicture = std::clamp(last, 0, world::ItemsPerBank - 1);
    // A new run shows its first frame.
    mFrame = 0;
    Changed();
}

void tAnimatorWindow::OpenPicker(int which)
{
    if (mPopup)
        return;
    auto* picker = new tPositionPicker(which, mPlan, [this](std::optional<QPoint> s, std::optional<QPoint> e) {
        PickPositions(s, e);
    }, this);
    mPopup = picker;
    DropBelow(picker, mPick[size_t(which)]);
}

void tAnimatorWindow::PickPositions(std::optional<QPoint> start, std::optional<QPoint> end)
{
    using namespace painter;
    // A picked end is handed over with its selector, so that the item moves from or to it:
    // each coordinate keeps the unit chosen for it, pixels when none was.
    if (start) {
        mPlan.startX = start->x();
        mPlan.startY = start->y();
        // Clearing the empty marks makes the picked values count instead of the defaults.
        mPlan.SetEmpty(EmptyStartX, false);
        mPlan.SetEmpty(EmptyStartY, false);
        mPlan.SetTransfer(TransferStartX, true);
        mPlan.SetTransfer(TransferStartY, true);
        mPlan.SetTransfer(TransferStartSelector, true);
    }
    if (end) {
        mPlan.endX = end->x();
        mPlan.endY = end->y();
        mPlan.SetEmpty(EmptyEndX, false);
        mPlan.SetEmpty(EmptyEndY, false);
        mPlan.SetTransfer(TransferEndX, true);
        mPlan.SetTransfer(TransferEndY, true);
        mPlan.SetTransfer(TransferEndSelector, true);
    }
    Changed();
}

bool tAnimatorWindow::Use()
{
    // A box being typed in takes its text first.
    if (QWidget* f = focusWidget(); f && qobject_cast<QLineEdit*>(f))
        Q_EMIT qobject_cast<QLineEdit*>(f)->editingFinished();
    // The focused box's text was taken before this, so the plan is up to date even when nothing is
    // handed over.
    if (!mUseCallback)
        return false;
    // A conflicting plan is never handed over; its boxes blink instead.
    if (const uint32_t conflict = painter::ConflictBits(mPlan)) {
        Blink(conflict);
        return false;
    }
    mUseCallback(mPlan);
    return true;
}

void tAnimatorWindow::closeEvent(QCloseEvent* event)
{
    mTimer->stop();
    mPlaying = false;
    // An open popup closes with the dialog so it does not outlive it on screen.
    if (mPopup)
        mPopup->close();
    QDialog::closeEvent(event);
}

void tAnimatorWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter takes a box's value and stays; Esc closes the animator like its close box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()))
            Q_EMIT edit->editingFinished();
        // Returning here keeps QDialog from treating Enter as pressing a default button and
        // closing.
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kortie::ui
