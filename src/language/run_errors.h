// The interpreter's error messages: the string-table numbers of its texts, the table that
// turns a run error code into a message, and the rule that chooses what a shown error says
// and under which caption. A generic "Błędne wyrażenie." is never shown as such: the run
// error code set by the failing operation chooses the precise message.
#pragma once

#include "base/text_ids.h"
#include "base/error.h"
#include "language/value.h"

#include <QString>

namespace kortie::language {

// The message of a run error code; 4120 for codes outside the table.
int RunErrorMessage(int code);
// Whether a code's message is shown as a syntax error (codes 0, 2, 3, 4, 5, 8).
bool IsSyntaxRunError(int code);

// What the run window shows for an error.
struct tShownError {
    QString caption;
    QString text;
};
// Syntax errors carrying exactly "Błędne wyrażenie." show the message of the current run
// error code, captioned "Błąd syntaktyczny" for the syntax codes and "Błąd wykonania
// programu" for the others; other syntax errors show their own text as a syntax error.
// Program errors (and the file and resource kinds) show their text as a run error. A stop
// request shows nothing.
tShownError ShowError(const tError& error, const tRunErrors& runErrors);

// The families of run-time resource problems, each with a caption of its own.
enum class tResourceFamily { Media, Pictures, Bank, Drawers, Scene, File, Areas };
QString ResourceCaption(tResourceFamily family);

// Raises a tError of kind Syntax with "Błędne wyrażenie." after setting the run error code
// that chooses the message shown.
[[noreturn]] void RaiseRunError(tRunErrors& errors, int code);

}  // namespace kortie::language
