// The item picker: one bank's 15 × 10 items at a time, enlarged, with a tab per offered
// bank below and a frame round the selected item. Arrows move the frame, Page Up and
// Page Down change the bank, Enter or a left click takes the item, Esc takes nothing.
// What it offers and remembers lives in the model, which outlives every opening.
#pragma once

#include "shell/item_picker_model.h"

#include <QDialog>

class QLabel;
class QTabBar;

namespace kortie::ui {

// The enlarged picture of one bank with the selection frame.
class tItemGrid : public QWidget {
    Q_OBJECT

public:
    tItemGrid(shell::tItemPickerModel& model, QWidget* parent);
    int Scale() const { return mScale; }
    void SetScale(int scale);
    // The widget rectangle of a grid cell.
    QRect CellRect(QPoint cell) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void Chosen(world::tElementCode code);
    void Hovered(world::tElementCode code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    shell::tItemPickerModel& mModel;
    int mScale = 2;
    std::optional<QPoint> CellAt(QPoint pos) const;
};

class tItemPicker : public QDialog {
    Q_OBJECT

public:
    tItemPicker(shell::tItemPickerModel& model, QWidget* parent = nullptr);

    // Opens at the bank of `at` when it is offered (else where it was last), waits for a
    // choice and returns it, or −1 when nothing was chosen.
    world::tElementCode Pick(world::tElementCode at = world::ClearedCode);
    // Refreshes the tabs and the selection before showing without waiting (tests use it).
    void Prepare(world::tElementCode at);
    world::tElementCode Result() const { return mResult; }

    tItemGrid* Grid() const { return mGrid; }
    QTabBar* Tabs() const { return mTabs; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    shell::tItemPickerModel& mModel;
    tItemGrid* mGrid;
    QTabBar* mTabs;
    QLabel* mInfo;
    world::tElementCode mResult = world::ClearedCode;

    void Take(world::tElementCode code);
    void SyncTabs();
    void ShowInfo(world::tElementCode code);
};

}  // namespace kortie::ui
