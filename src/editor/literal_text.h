// What a literal typed in the grid becomes: its stored text, a type mark followed by the
// typed characters. The text decides the type (an integer, a real, else a string) unless
// the user chose one the text allows: any text can be a string, any number a real. What
// is stored as a number is always one the run time reads back as a finite number.
#pragma once

#include <QByteArray>
#include <QString>

namespace kortie::editor {

// The stored text of a literal typed as `typed`, with the type mark the user chose in
// front of it (`chosen`, or 0 to let the text decide).
QByteArray LiteralText(const QString& typed, char chosen = 0);
// The type mark after `current` (0: the text's own) in the order integer, real, string,
// `step` forward or back, passing over types the text cannot take (a word is no number).
char NextLiteralType(const QString& typed, char current, int step);

}  // namespace kortie::editor
