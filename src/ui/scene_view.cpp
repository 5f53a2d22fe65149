/*
 * Shows the scene's buffer in a widget, enlarged by the largest whole factor that fits, centred,
 * with the window colour around it. SetSurfaces hooks the view to the surfaces' presenter, so each
 * dirty scene rectangle becomes a repaint of the matching widget area. paintEvent then copies only
 * the scene pixels behind the exposed part.
 */
#include "ui/scene_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace kortie::ui {

using world::SceneHeight;
using world::SceneWidth;

tSceneView::tSceneView(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills every exposed pixel itself, with the window colour, the image or black, so
    // no background needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void tSceneView::SetSurfaces(world::tSceneSurfaces* surfaces)
{
    mSurfaces = surfaces;
    if (mSurfaces) {
        // Dirty rectangles come in scene pixels: with k=2 and the scene at (10,5), dirty (3,4,2,1)
        // repaints widget area (16,13,4,2).
        mSurfaces->SetPresenter([this](const QRect& dirty) {
            const int k = Scale();
            const QRect r = SceneRect();
            update(QRect(r.left() + dirty.left() * k, r.top() + dirty.top() * k, dirty.width() * k, dirty.height() * k));
        });
    }
    update();
}

int tSceneView::Scale() const
{
    // The floor of 1 keeps a widget smaller than the scene at factor 1; SceneRect then gets a
    // negative origin and crops both sides evenly.
    return std::max(1, std::min(width() / SceneWidth, height() / SceneHeight));
}

QRect tSceneView::SceneRect() const
{
    const int k = Scale();
    const QSize size(SceneWidth * k, SceneHeight * k);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPoint tSceneView::ScenePixelAt(QPoint widgetPos) const
{
    const QRect r = SceneRect();
    const int k = Scale();
    const QPoint p = widgetPos - r.topLeft();
    // Division rounds down, so with k=2 a point one pixel left of the scene gives -1, not column
    // 0.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return QPoint(floorDiv(p.x(), k), floorDiv(p.y(), k));
}

QSize tSceneView::sizeHint() const
{
    return QSize(SceneWidth + 40, SceneHeight + 40);
}

QSize tSceneView::minimumSizeHint() const
{
    return QSize(SceneWidth, SceneHeight);
}

void tSceneView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect scene = SceneRect();
    const QRegion outside = QRegion(event->rect()) - QRegion(scene);
    for (const QRect& r : outside)
        painter.fillRect(r, palette().color(QPalette::Window));
    if (!mSurfaces) {
        painter.fillRect(scene.intersected(event->rect()), Qt::black);
        return;
    }
    // Nearest-neighbour enlargement: no smoothing, whole factors only.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int k = Scale();
    const QRect target = scene.intersected(event->rect());
    if (target.isEmpty())
        return;
    // The scene pixels behind the exposed part, widened to whole pixels.
    const int x0 = (target.left() - scene.left()) / k;
    const int y0 = (target.top() - scene.top()) / k;
    const int x1 = (target.right() - scene.left()) / k;
    const int y1 = (target.bottom() - scene.top()) / k;
    const QRect source(QPoint(x0, y0), QPoint(x1, y1));
    const QRect dest(scene.left() + x0 * k, scene.top() + y0 * k, source.width() * k, source.height() * k);
    painter.drawImage(dest, mSurfaces->Buffer().Image(), source);
}

}  // namespace kortie::ui
