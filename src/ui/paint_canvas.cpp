// The shown image is rebuilt from the engine after every event that changed the picture;
// overlays are drawn with an exclusive-or of white, so they invert whatever lies under
// them and never touch the picture itself.
#include "ui/paint_canvas.h"

#include "ui/paint_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace kortie::ui {

using painter::tButton;
using painter::tOverlay;
using painter::tPaintEngine;
using painter::tTool;

// Mouse tracking delivers moves without a button held, and strong focus lets the canvas receive
// keys.
tPaintCanvas::tPaintCanvas(tPaintEngine& engine, QWidget* parent) : QWidget(parent), mEngine(engine)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // While a spray tool is held, the engine is ticked every 50 ms. The image is rebuilt,
    // repainted and `Changed` emitted only when the tick changed an area.
    mSpray.setInterval(50);
    connect(&mSpray, &QTimer::timeout, this, [this] {
        mEngine.Tick();
        if (!mEngine.TakeChangedArea().isEmpty()) {
            RebuildImage();
            update();
            Q_EMIT Changed();
        }
    });
    RebuildImage();
    // The widget is fixed at the picture size times the zoom, so a layout never stretches it.
    setFixedSize(sizeHint());
}

QSize tPaintCanvas::sizeHint() const
{
    // At zoom 3, a 320 × 200 picture gives 960 × 600.
    return QSize(mEngine.Picture().Width() * mZoom, mEngine.Picture().Height() * mZoom);
}

void tPaintCanvas::SetZoom(int zoom)
{
    // The zoom is kept within 1–16, and the engine gets the same value.
    mZoom = std::clamp(zoom, 1, 16);
    mEngine.SetZoom(mZoom);
    setFixedSize(sizeHint());
    update();
}

void tPaintCanvas::SetGrid(bool on)
{
    mGrid = on;
    update();
}

QPoint tPaintCanvas::PictureAt(QPoint widgetPos) const
{
    // Divides rounding toward minus infinity, so positions left of or above the widget give
    // negative pixels. At zoom 4: 5 → 1, −1 → −1, −4 → −1, −5 → −2.
    const auto div = [this](int v) { return v >= 0 ? v / mZoom : -((-v + mZoom - 1) / mZoom); };
    return QPoint(div(widgetPos.x()), div(widgetPos.y()));
}

void tPaintCanvas::RebuildImage()
{
    mImage = mEngine.ShownPicture().ToImage();
}

void tPaintCanvas::Refresh()
{
    UpdateCursor();
    // Any pending changed area is dropped, because the whole image is rebuilt anyway.
    mEngine.TakeChangedArea();
    RebuildImage();
    // The size is fixed again in case the picture's size changed.
    setFixedSize(sizeHint());
    update();
}

void tPaintCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    // The exposed corners become an inclusive range of picture pixels. At zoom 4, exposure
    // (5,5)–(20,20) gives pixels (1,1)–(5,5), drawn at (4,4) with size 20 × 20.
    const QRect source(PictureAt(exposed.topLeft()), PictureAt(exposed.bottomRight()));
    p.drawImage(QRect(source.topLeft() * mZoom, source.size() * mZoom), mImage, source);

    if (mGrid && mZoom >= 4) {
        // One line on the last screen column and row of every enlarged pixel, half-tone grey.
        QImage halftone(2, 2, QImage::Format_RGB32);
        halftone.setPixel(0, 0, qRgb(170, 170, 170));
        halftone.setPixel(1, 1, qRgb(170, 170, 170));
        halftone.setPixel(1, 0, qRgb(119, 119, 119));
        halftone.setPixel(0, 1, qRgb(119, 119, 119));
        // The 2 × 2 checker of two greys is tiled by the brush.
        const QBrush brush(halftone);
        // Each grid column sits at x·zoom + zoom − 1: picture column 2 at zoom 4 lands on screen
        // column 11.
        for (int x = source.left(); x <= source.right(); ++x)
            p.fillRect(QRect(x * mZoom + mZoom - 1, exposed.top(), 1, exposed.height()), brush);
        for (int y = source.top(); y <= source.bottom(); ++y)
            p.fillRect(QRect(exposed.left(), y * mZoom + mZoom - 1, exposed.width(), 1), brush);
    }

    // XOR with white inverts the screen pixels under the overlays; `mImage` is never changed by
    // them.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    // Maps a picture rectangle to screen pixels and shrinks it by one, so the outline stays inside
    // the enlarged pixels.
    const auto screen = [this](const QRect& r) {
        return QRect(r.topLeft() * mZoom, r.size() * mZoom).adjusted(0, 0, -1, -1);
    };
    // With the items tool, lines are drawn between item cells: `ItemsAcross`−1 vertical lines and
    // `ItemsDown`−1 horizontal lines.
    if (mEngine.Tool() == tTool::Items) {
        for (int x = 1; x < world::ItemsAcross; ++x)
            p.drawLine(x * world::ItemWidth * mZoom, 0, x * world::ItemWidth * mZoom, height());
        for (int y = 1; y < world::ItemsDown; ++y)
            p.drawLine(0, y * world::ItemHeight * mZoom, width(), y * world::ItemHeight * mZoom);
    }
    // A negative `ItemAt` means no item is under the pointer. Three nested rectangles make a
    // three-pixel frame.
    if (mEngine.ItemFrame() && tPaintEngine::ItemAt(mPointer) >= 0) {
        const QRect item = screen(tPaintEngine::ItemRect(tPaintEngine::ItemAt(mPointer)));
        for (int i = 0; i < 3; ++i)
            p.drawRect(item.adjusted(i, i, -i, -i));
    }
    const tOverlay o = mEngine.Overlay();
    switch (o.kind) {
    case tOverlay::tKind::Line:
        // The zoom/2 offset joins the centres of the enlarged end pixels.
        p.drawLine(o.from * mZoom + QPoint(mZoom / 2, mZoom / 2), o.to * mZoom + QPoint(mZoom / 2, mZoom / 2));
        break;
    case tOverlay::tKind::Rectangle:
    case tOverlay::tKind::Frame:
        if (!o.rect.isEmpty())
            p.drawRect(screen(o.rect));
        break;
    case tOverlay::tKind::Ellipse:
        if (!o.rect.isEmpty())
            p.drawEllipse(screen(o.rect));
        break;
    case tOverlay::tKind::None:
        break;
    }
    // Normal composition again, so the transparency markers paint opaque over the picture.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (mEngine.Tool() == tTool::Transparency) {
        // A 9 × 9 marker in each item's transparent colour, crossed in black or white.
        for (int i = 0; i < world::ItemsPerBank; ++i) {
            const uint8_t t = mEngine.Transparency()[size_t(i)];
            // Values above 15 mean the item has no transparent colour, so it gets no marker.
            if (t > 15)
                continue;
            const QRect m(tPaintEngine::ItemRect(i).topLeft() + QPoint(1, 1), QSize(9, 9));
            const QRect s = screen(m);
            p.fillRect(s, QColor::fromRgb(mImage.color(t)));
            // Colour indices above 7 get a black cross; those up to 7 get a white one.
            p.setPen(QPen(t > 7 ? Qt::black : Qt::white, 1));
            p.drawRect(s);
            p.drawLine(s.topLeft(), s.bottomRight());
            p.drawLine(s.topRight(), s.bottomLeft());
        }
    }
}

void tPaintCanvas::UpdateCursor()
{
    setCursor(PaintCursor(mEngine.Tool(), mEngine.PickingColour(), mEngine.MovingItem() || mEngine.CopyingItem(),
                          mEngine.CopyingItem()));
}

// Repaints even when the picture did not change, because overlays and the item frame follow engine
// state. A request taken from the engine is sent with the global position for menus or dialogs.
void tPaintCanvas::AfterEvent(QPoint global)
{
    UpdateCursor();
    if (!mEngine.TakeChangedArea().isEmpty())
        RebuildImage();
    update();
    const painter::tRequest request = mEngine.TakeRequest();
    Q_EMIT Changed();
    if (request.kind != painter::tRequest::tKind::None)
        Q_EMIT Request(request, global);
}

void tPaintCanvas::mousePressEvent(QMouseEvent* event)
{
    // Any button other than left or right returns before reaching the engine.
    const tButton b = event->button() == Qt::RightButton ? tButton::Right : tButton::Left;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    mEngine.Press(PictureAt(event->position().toPoint()), b);
    if (mEngine.Tool() == tTool::RectangularSpray || mEngine.Tool() == tTool::RoundSpray)
        mSpray.start();
    AfterEvent(event->globalPosition().toPoint());
}

void tPaintCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = PictureAt(event->position().toPoint());
    const bool moved = at != mPointer;
    mPointer = at;
    // Moves within one enlarged pixel are ignored: at zoom 4, x from 8 to 11 stays pixel 2.
    if (!moved)
        return;
    mEngine.Move(at);
    Q_EMIT PointerAt(at);
    AfterEvent(event->globalPosition().toPoint());
}

void tPaintCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    mEngine.Release(PictureAt(event->position().toPoint()),
                    event->button() == Qt::RightButton ? tButton::Right : tButton::Left);
    // Spraying stops only once no button is down, so releasing one of two buttons keeps it going.
    if (!mEngine.ButtonDown())
        mSpray.stop();
    AfterEvent(event->globalPosition().toPoint());
}

void tPaintCanvas::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Only Delete, Escape and Return/Enter go to the engine; other keys go to the base class.
    if (key == Qt::Key_Delete || key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (key == Qt::Key_Escape && !mEngine.ButtonDown() && !mEngine.HasSelection()) {
            QWidget::keyPressEvent(event);  // Esc with nothing to cancel reaches the window
            return;
        }
        mEngine.Key(key);
        // Key events have no mouse position, so the cursor's global position is used for any
        // request.
        AfterEvent(QCursor::pos());
        return;
    }
    QWidget::keyPressEvent(event);
}

void tPaintCanvas::leaveEvent(QEvent* event)
{
    // Repaints so the item frame drawn at the last pointer position goes away.
    if (mEngine.ItemFrame())
        update();
    mPointer = QPoint(-1, -1);
    QWidget::leaveEvent(event);
}

}  // namespace kortie::ui
