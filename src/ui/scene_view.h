// A widget that shows a scene's composition buffer, enlarged by the largest whole factor
// that fits so that every item pixel stays a crisp square. It repaints only the part of
// the scene that a flush reports as changed.
#pragma once

#include "world/scene_surfaces.h"

#include <QWidget>

namespace kortie::ui {

class tSceneView : public QWidget {
    Q_OBJECT

public:
    explicit tSceneView(QWidget* parent = nullptr);

    // Shows `surfaces` and becomes their presenter; the surfaces must outlive the view.
    void SetSurfaces(world::tSceneSurfaces* surfaces);
    int Scale() const;
    // Where the scene lies inside the widget.
    QRect SceneRect() const;
    // The scene pixel under a widget position (may lie outside the scene).
    QPoint ScenePixelAt(QPoint widgetPos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    world::tSceneSurfaces* mSurfaces = nullptr;
};

}  // namespace kortie::ui
