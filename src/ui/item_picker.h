// The item picker: one bank's 15 × 10 elements at a time, enlarged, with a tab per
// offered bank below and a frame round the selected element. Arrows move the frame, Page
// Up and Page Down change the bank, Enter or a left click takes the element, Esc takes
// nothing. Of the model's kind: item banks drawn from the bank table, or the special
// banks of keys, constants, drawers and baskets drawn from the built-in element pictures
// with the names the host's provider gives, their tabs coloured by kind. Reserved slots
// are never taken. What it offers and remembers lives in the model, which outlives every
// opening.
#pragma once

#include "editor/element_painter.h"
#include "shell/item_picker_model.h"

#include <QByteArray>
#include <QDialog>
#include <QTabBar>
#include <functional>
#include <optional>

class QLabel;

namespace kortie::ui {

// The names symbols carry on their icons; empty when they carry none.
using tSymbolNames = std::function<QByteArray(world::tElementCode)>;

// The enlarged picture of one bank with the selection frame.
class tItemGrid : public QWidget {
    Q_OBJECT

public:
    tItemGrid(shell::tItemPickerModel& model, QWidget* parent);
    int Scale() const { return mScale; }
    void SetScale(int scale);
    void SetSymbolNames(tSymbolNames names);
    // The widget rectangle of a grid cell.
    QRect CellRect(QPoint cell) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void Chosen(world::tElementCode code);
    void Hovered(world::tElementCode code);
    // A right click on a cell: its properties are asked for.
    void PropertiesRequested(world::tElementCode code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    shell::tItemPickerModel& mModel;
    int mScale = 2;
    bool mNamed = false;              // symbols carry the names of SetSymbolNames
    editor::tElementPainter mPainter;  // draws them with their names
    std::optional<QPoint> CellAt(QPoint pos) const;
    // The 585 × 290 picture of the current bank as drawn, or a null image.
    QImage BankImage() const;
};

// Tabs that may each carry a background colour of their own.
class tColouredTabs : public QTabBar {
    Q_OBJECT

public:
    using QTabBar::QTabBar;
    // An invalid colour draws the tab as the style does.
    void SetTabColour(int tab, const QColor& colour);
    QColor TabColour(int tab) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    QList<QColor> mColours;
};

class tItemPicker : public QDialog {
    Q_OBJECT

public:
    tItemPicker(shell::tItemPickerModel& model, QWidget* parent = nullptr);

    // Where the special banks' symbols get their names; empty means no names.
    void SetSymbolNames(tSymbolNames names);

    // Opens at the bank of `at` when it is offered (else where it was last), waits for a
    // choice and returns it, or −1 when nothing was chosen.
    world::tElementCode Pick(world::tElementCode at = world::ClearedCode);
    // Refreshes the tabs and the selection before showing without waiting (tests use it).
    void Prepare(world::tElementCode at);
    world::tElementCode Result() const { return mResult; }

    tItemGrid* Grid() const { return mGrid; }
    tColouredTabs* Tabs() const { return mTabs; }
    QString InfoText() const;
    // The background colour of a tab of this kind.
    QColor KindColour(shell::tTabKind kind) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    shell::tItemPickerModel& mModel;
    tItemGrid* mGrid;
    tColouredTabs* mTabs;
    QLabel* mInfo;
    tSymbolNames mNames;
    world::tElementCode mResult = world::ClearedCode;

    void Take(world::tElementCode code);
    void SyncTabs();
    void ShowInfo(world::tElementCode code);
};

}  // namespace kortie::ui
