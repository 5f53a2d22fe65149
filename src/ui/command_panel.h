// The command panel: the fixed table of 9 rows of 16 command icons above the program grid.
// The novice level shows the first 2 rows, the advanced level all 9; the table itself never
// changes. A cell is dragged onto the grid (as one new element, NewElementMimeType) or
// clicked to hand its element to the grid, which carries it until a click puts it down; its
// tool tip is the element's description. From the keyboard (Tab), the arrows choose a command
// and Enter or Space hands it over.
//
// The strip may show fewer rows than its level offers (SetRows; the page's grip below it).
//
// Hosting it: new tCommandPanel(parent); SetLevel(tCommandPanel::Novice or Advanced);
// connect ElementClicked to tProgramGrid::TakeNewElement and Hovered to the status line.
#pragma once

#include "language/element_codes.h"

#include <QWidget>
#include <array>
#include <optional>

namespace kortie::ui {

class tCommandPanel : public QWidget {
    Q_OBJECT

public:
    enum tLevel { Novice = 0, Advanced = 1 };
    static constexpr int Columns = 16;
    static constexpr int TableRows = 9;
    // The code that marks a cell that cannot be picked.
    static constexpr language::tElementCode EmptyCell = language::ElEmptyCell;

    explicit tCommandPanel(QWidget* parent = nullptr);

    // The rows a level shows: 2 for novice, 9 for advanced (and any higher value).
    static int LevelRows(int level);
    // The table's code at a cell, or 0 outside the table.
    static language::tElementCode CodeAt(int row, int column);
    // The icon drawn for a code: a few commands show a picture of their own in the panel.
    static language::tElementCode PictureCode(language::tElementCode code);

    int Level() const { return mLevel; }
    // Sets the level and shows all of its rows.
    void SetLevel(int level);
    // The rows shown, 0..the level's maximum (the strip can be made lower).
    int Rows() const { return mRows; }
    // Shows n rows, clamped to 0..the level's maximum; true when the height changed.
    bool SetRows(int n);
    // The codes the panel shows, row by row.
    std::vector<language::tElementCode> ShownCodes() const;
    // The widget rectangle of a cell.
    QRect CellRect(int row, int column) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void ElementClicked(language::tElementCode code);
    void RowsChanged(int rows);
    // The right button's menu asked for the help page of a command.
    void HelpRequested(const QString& topic);
    // "&Makro" in the right button's menu: define the macro of a command.
    void MacroRequested(language::tElementCode code);
    // The description of the cell under the mouse (empty outside the table).
    void Hovered(const QString& description);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    int mLevel = Novice;
    int mRows = 2;
    std::optional<QPoint> mHover;    // column, row
    std::optional<QPoint> mPressed;
    QPoint mPressPos;
    QPoint mKeyCell{0, 0};           // column, row: the command the arrow keys are on

    std::optional<QPoint> CellAt(QPoint pos) const;
    void SetKeyCell(QPoint cell);
    void StartDrag(language::tElementCode code);
};

}  // namespace kortie::ui
