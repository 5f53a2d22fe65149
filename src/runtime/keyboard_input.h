// The keyboard input window as a program opens it: the input element, then the text
// element or the conversion-to-string element for a text (a number otherwise), and its
// optional parameters in this order: the text it opens with, a position, a text and a
// background colour, the maximum length (15 when none is given), a comma and the caret's
// place. The window stands at the output cursor inside the scene's margin unless a
// position is given. While the run only measures, the parameters are read and no window opens.
#pragma once

#include "runtime/run_context.h"

namespace kortie::runtime {

// The window's box in the run window's pixels for a maximum length, the cursor (scene
// pixels), whether the program placed it, and the font's "M" width and line height.
QRect KeyboardInputBox(QPointF cursor, bool placed, int maxLength, int letterWidth, int lineHeight);

// Whether the input element at the cursor reads a text.
bool KeyboardInputIsText(const tRunContext& ctx);
// Reads the parameters after the input element (the cursor just past it), opens the
// window and returns what was typed: as a number, or as a text.
tValue KeyboardInputNumber(tRunContext& ctx);
QByteArray KeyboardInputText(tRunContext& ctx);

}  // namespace kortie::runtime
