// The interpreter's error messages: the string-table numbers of its texts, the table that
// turns a run error code into a message, and the rule that chooses what a shown error says
// and under which caption. A generic "Błędne wyrażenie." is never shown as such: the run
// error code set by the failing operation chooses the precise message.
#pragma once

#include "base/error.h"
#include "language/value.h"

#include <QString>

namespace kortie::language {

// String-table numbers of the interpreter's texts.
enum : int {
    TextUnexpectedCommand = 4120,
    TextWrongExpression = 4122,
    TextTooManyBlocks = 4130,
    TextMisplacedBlockEnd = 4131,
    TextTooManyHelpers = 4132,
    TextHelperUndefined = 4133,
    TextNegativeWait = 4134,
    TextMisplacedCommentEnd = 4135,
    TextMissingBlockEnd = 4136,
    TextDivisionByZero = 4137,
    TextOutOfMemory = 4140,
    TextOutOfArray = 4141,
    TextMissingParenthesis = 4144,
    TextMissingParameter = 4145,
    TextImpossibleMath = 4146,
    TextWrongAnimatedItem = 4147,
    TextWrongCondition = 4148,
    TextWrongArraySize = 4149,
    TextWrongTableFile = 4150,
    TextForeignBasket = 4151,
    TextTooManySwitches = 4152,
    TextFileError = 4153,
    TextWrongFolder = 4154,
    TextWrongArrayElement = 4155,
    TextHelperTwice = 4156,
    TextPictureFiles = 4157,
    TextNoFileProperty = 4158,
    TextWrongParameter = 4159,
    TextCannotCreateFolder = 4160,
    TextAnimationBlockEnd = 4271,
    TextWrongAnimationCommand = 4276,
    TextSyntaxErrorCaption = 4300,
    TextRunErrorCaption = 4301,
    TextMediaCaption = 4302,
    TextPicturesCaption = 4303,
    TextBankCaption = 4304,
    TextDrawersCaption = 4305,
    TextSceneCaption = 4306,
    TextFileCaption = 4307,
    TextAreasCaption = 4308,
    TextPartsDiffer = 4309,
    TextWrongAssignment = 4310,
};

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
