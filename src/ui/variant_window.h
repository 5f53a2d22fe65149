// The small window of variants that a few new elements open where they went in: their
// icons in columns of four under the mouse, the one under it framed and described in a
// tool tip. A click takes one, Esc or a click elsewhere takes none; either way it reports
// exactly once, then closes and deletes itself.
#pragma once

#include "language/program.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

namespace kortie::ui {

class tVariantWindow : public QWidget {
public:
    // `done` gets the chosen code, or 0 for none; `icon` draws one variant's cell.
    tVariantWindow(std::vector<language::tElementCode> variants, std::function<QImage(language::tElementCode)> icon,
                   std::function<void(language::tElementCode)> done, QWidget* parent);
    QRect CellOf(int i) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::vector<language::tElementCode> mVariants;
    std::function<QImage(language::tElementCode)> mIcon;
    std::function<void(language::tElementCode)> mDone;
    int mHover = -1;

    int At(QPoint pos) const;
    void Finish(language::tElementCode code);
};

}  // namespace kortie::ui
