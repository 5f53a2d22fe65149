// Values written straight into the program and edited like symbols: a named value (a
// literal with its type mark), a number written with digit elements, an item given by its
// number and a key given by its number. Each is found around one element, shown as a text,
// checked against its kind and written back as one undoable change: a literal keeps its
// element and changes its text, the others are replaced on the undo stack.
#pragma once

#include "editor/block_ops.h"

#include <QByteArray>

namespace kortie::editor {

enum class tValueForm : uint8_t { None, Literal, Digits, Item, Key };

struct tValueElement {
    tValueForm kind = tValueForm::None;
    tBlock range;     // the elements that make up the value
    QByteArray text;  // the value as the dialog shows it (a literal without its mark)
    char mark = 0;    // a literal's type mark: '0' integer, '.' real, '"' string
};

// The value the element at `index` belongs to; a digit run is found by walking back to
// its start. Colour literals, symbols and commands are no values here.
tValueElement ValueElementAt(const language::tProgram& program, int index);

// The elements that write `text` as digits (an optional sign, digits, one point, an
// exponent with an optional sign); empty when `text` is no such number.
std::vector<tElementCode> DigitElements(const QByteArray& text);

// The text number of what is wrong with `text` for a value of `kind` (with `mark` for a
// literal), or 0.
int CheckValueText(tValueForm kind, char mark, const QByteArray& text);

// Writes `text` (and, for a literal, its `mark`) back in place of `value`. False, with
// nothing changed, when the text does not fit, nothing would change or the program would
// pass 32000 elements.
bool ApplyValueChange(tProgramEdit& edit, const tValueElement& value, char mark, const QByteArray& text);

}  // namespace kortie::editor
