// Text on the scene: the output cursor (its blink rate, position and font), and values
// written at it as text in a font, wrapped and aligned in their region, or written with
// item pictures as glyphs.
#pragma once

#include "runtime/run_context.h"

#include <QImage>

namespace kortie::runtime {

// The faces of fonts 1, 2 and 3 of the font table when the user has not chosen others
// (empty for every other number).
QString DefaultFontFace(int n);
// The face a font description names: a face written as a number 1..20 is that
// entry of `table` (the defaults of 1..3 when the entry is empty); any other face as it stands.
QByteArray FaceFromTable(const QByteArray& face, const QStringList& table);

// The output cursor command (its element already stepped over; `start` is its index).
void OutputCursorCommand(tRunContext& ctx, int start);
// A statement that yields a printable value (a string, a number): the value written at the
// output cursor. The cursor is on the value's first element.
void TextOutputStatement(tRunContext& ctx, int start);
// The printable value at the cursor (with its parameters and font) written as text into a
// picture from its top-left corner, as a picture file or a margin receives it; the output
// cursor stays where it is. While measuring it only reads the value.
void WriteValueInto(tRunContext& ctx, int start, QImage& picture);

}  // namespace kortie::runtime
