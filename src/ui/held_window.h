// The small window that carries a held item or element under the mouse: a picture in a
// yellow frame, centred on the pointer, above every other window and transparent for
// input (in the window system too), so the click under it reaches what lies below. A
// diagonal cross tells that the place under the pointer takes nothing.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace kortie::ui {

class tHeldWindow : public QWidget {
public:
    tHeldWindow();

    void SetPicture(const QPixmap& picture);
    void SetRefused(bool refused);
    bool Refused() const { return mRefused; }
    // Centres the window on a screen point (only while it is shown).
    void Follow(QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap mPicture;
    bool mRefused = false;
};

}  // namespace kortie::ui
