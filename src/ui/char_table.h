// The table of characters ("Tablica znaków"): every character of the code page Kortie's
// texts are stored in (Windows-1250, codes 32..255), sixteen to a row. Pointing at one names
// it and its code; a click hands it on. The window never takes the keyboard focus, so a
// text being typed in the program grid stays open while characters are clicked into it.
#pragma once

#include <QWidget>

class QLabel;

namespace kortie::ui {

class tCharTable : public QWidget {
    Q_OBJECT

public:
    static constexpr int Columns = 16;
    static constexpr int FirstCode = 32;
    static constexpr int Rows = (256 - FirstCode) / Columns;
    static constexpr int CellSize = 26;

    explicit tCharTable(QWidget* parent);

    // The character of code page byte `code`, or a null QChar for a byte the code page
    // leaves undefined.
    static QChar CharacterOf(int code);
    // The byte under a point of the table, or -1.
    int CodeAt(QPoint point) const;
    // The cell of a byte, in the table's coordinates.
    QRect CellRect(int code) const;

Q_SIGNALS:
    void CharacterChosen(QChar character);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* mStatus;
    int mHover = -1;

    QRect TableRect() const;
};

}  // namespace kortie::ui
