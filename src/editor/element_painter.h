// How a program looks, wherever it is shown: the program grid, the window that carries an
// element under the mouse, the pickers, a printed page or a picture. Items come from their
// bank pictures, commands from the built-in icons with a symbol's name written on them,
// comments and named values are boxes with their text, a colour literal is its colour icon
// with its own colour painted through the swatch mask. Over the elements of a laid-out
// program go the marks: block-mark brackets, joins, comment crosses, errors, the selection.
// Nothing here reaches into a widget: the painter draws onto whatever QPainter it is given.
#pragma once

#include "editor/grid_layout.h"
#include "editor/undo.h"
#include "language/program.h"
#include "world/bank_table.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <functional>
#include <span>

class QPainter;

namespace kortie::editor {

// The colours and font of the boxes that comments and named values are drawn as.
struct tElementLook {
    QColor commentBackground = QColor(255, 255, 255);
    QColor commentText = QColor(0, 0, 0);
    QColor command = QColor(192, 192, 192);
    QFont font;
};

// What is drawn over the elements of a laid-out program, and on what ground.
struct tRenderOptions {
    bool joins = false;           // the icons of one command hang together (whole commands)
    bool errorMarks = false;      // a red mark on every element listed in `errors`
    bool transparentSwatch = false;  // an item with a transparent colour shows it top left
    bool selection = true;        // the block veiled; false: drawn as if nothing were selected
    bool whiteGround = false;     // white behind the cells instead of black (a printed page)
    bool paperSigns = false;      // line ends and empty elements drawn with their paper signs
    tBlock block;                 // the selected block
    std::span<const int> errors;  // where a command's first error lies, ascending
};

// Draws the elements of one program; its texts and symbol names are read when drawing,
// its item pictures and named icons are kept until Forget().
class tElementPainter {
public:
    // Either may be null: without a program there are no texts or names, without banks no items.
    void SetSources(const language::tProgram* program, world::tBankTable* banks);
    // Where symbols' names come from without a program (a picker of the program's symbols).
    using tSymbolNames = std::function<QByteArray(language::tElementCode)>;
    void SetSymbolNames(tSymbolNames names) { mNames = std::move(names); }
    void SetLook(const tElementLook& look) { mLook = look; }
    const tElementLook& Look() const { return mLook; }
    world::tBankTable* Banks() const { return mBanks; }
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

    // Element `index` of the program laid out in `layout`, drawn into its cells at r with
    // its marks. The painter's state is left as it was.
    void DrawElement(QPainter& p, const QRect& r, const tGridLayout& layout, int index,
                     const tRenderOptions& options) const;
    // Lines [firstLine, endLine) of `layout` with column `leftColumn` at the left of `area`
    // and line `firstLine` at its top: the area is filled with the ground, and the cells
    // that reach into it horizontally are drawn.
    void DrawLines(QPainter& p, const QRect& area, const tGridLayout& layout, int firstLine, int endLine,
                   int leftColumn, const tRenderOptions& options) const;
    // Lines [firstLine, endLine) as a picture as wide as the widest of them.
    QImage LinesPicture(const tGridLayout& layout, int firstLine, int endLine, const tRenderOptions& options) const;

private:
    const language::tProgram* mProgram = nullptr;
    world::tBankTable* mBanks = nullptr;  // loads a bank on first use
    tSymbolNames mNames;
    tElementLook mLook;
    mutable QHash<int, QImage> mBankImages;
    mutable QHash<QString, QImage> mIconCache;

    QImage ItemPicture(language::tElementCode code) const;
    // The palette index an item is transparent in, or -1 for an item drawn opaque.
    int ItemTransparent(language::tElementCode code) const;
    QImage Icon(language::tElementCode code) const;
    QImage LiteralPicture(const QByteArray& text) const;
    void DrawTextBox(QPainter& p, const QRect& r, language::tElementCode code) const;
    void DrawMarks(QPainter& p, const QRect& r, const tGridLayout& layout, int index, const tRenderOptions& options) const;
};

}  // namespace kortie::editor
