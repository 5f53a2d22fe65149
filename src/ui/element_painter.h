// How one program element looks, wherever it is shown: the program grid, the window that
// carries an element under the mouse. Items come from their bank pictures, commands from
// the built-in icons with a symbol's name written on them, comments and named values are
// boxes with their text, a colour literal is its colour icon with its own colour painted
// through the swatch mask, and a named value without a name is the unnamed-value icon.
// Nothing here reaches into a widget: the painter draws onto whatever QPainter it is given.
#pragma once

#include "language/program.h"
#include "world/bank_table.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>

class QPainter;

namespace kortie::ui {

// The colours and font of the boxes that comments and named values are drawn as.
struct tElementLook {
    QColor commentBackground = QColor(255, 255, 255);
    QColor commentText = QColor(0, 0, 0);
    QColor command = QColor(192, 192, 192);
    QFont font;
};

// Draws program elements of one program; its texts and symbol names are read when drawing,
// its item pictures and named icons are kept until Forget().
class tElementPainter {
public:
    // Either may be null: without a program there are no texts or names, without banks no items.
    void SetSources(const language::tProgram* program, world::tBankTable* banks);
    void SetLook(const tElementLook& look) { mLook = look; }
    const tElementLook& Look() const { return mLook; }
    // Drops the kept pictures, after the banks or the symbols' names changed.
    void Forget();

    // Draws the element into r: a comment or a named value as a box as wide as r, anything
    // else as its 39 × 29 picture at r's top left. The painter's state is left as it was.
    void Draw(QPainter& p, const QRect& r, language::tElementCode code) const;
    // The element as one 39 × 29 cell (what the carrying window shows).
    QImage Cell(language::tElementCode code) const;
    // The picture of an element drawn as a picture; null for a comment or a named value
    // drawn with its text, and black for a code that has no picture.
    QImage Picture(language::tElementCode code) const;

private:
    const language::tProgram* mProgram = nullptr;
    world::tBankTable* mBanks = nullptr;  // loads a bank on first use
    tElementLook mLook;
    mutable QHash<int, QImage> mBankImages;
    mutable QHash<QString, QImage> mIconCache;

    QImage ItemPicture(language::tElementCode code) const;
    QImage Icon(language::tElementCode code) const;
    QImage LiteralPicture(const QByteArray& text) const;
    void DrawTextBox(QPainter& p, const QRect& r, language::tElementCode code) const;
};

}  // namespace kortie::ui
