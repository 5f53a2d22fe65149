/*
 * Turns run error codes into message numbers and chooses what a caught error shows. RaiseRunError
 * stores a code in tRunErrors and throws a Syntax error carrying the wrong-expression text.
 * ShowError recognises exactly that text and replaces it with the stored code's message, so the
 * code must be set before the throw.
 */
#include "language/run_errors.h"

#include "base/text.h"

#include <array>

namespace kortie::language {

namespace {

// The position in this array is the run error code: entry i is the message number for code i.
// Reordering entries changes which message each code shows.
constexpr std::array<int, 23> MessageOfCode = {
    TextUnexpectedCommand,   // 0
    TextDivisionByZero,      // 1
    TextForeignBasket,       // 2
    TextWrongExpression,     // 3
    TextMissingParenthesis,  // 4
    TextMissingParameter,    // 5
    TextImpossibleMath,      // 6
    TextWrongAnimatedItem,   // 7
    TextWrongCondition,      // 8
    TextWrongArraySize,      // 9
    TextWrongTableFile,      // 10
    TextTooManySwitches,     // 11
    TextFileError,           // 12
    TextWrongFolder,         // 13
    TextWrongArrayElement,   // 14
    TextHelperTwice,         // 15
    TextTooManyHelpers,      // 16
    TextOutOfMemory,         // 17
    TextPictureFiles,        // 18
    TextNoFileProperty,      // 19
    TextWrongParameter,      // 20
    TextOutOfArray,          // 21
    TextCannotCreateFolder,  // 22
};

}  // namespace

int RunErrorMessage(int code)
{
    // Codes outside 0..22 fall back to the same message as code 0; for example, −1 and 23 both
    // give TextUnexpectedCommand.
    return code >= 0 && code < int(MessageOfCode.size()) ? MessageOfCode[size_t(code)] : TextUnexpectedCommand;
}

bool IsSyntaxRunError(int code)
{
    // Only these six codes get the syntax caption; every other code, including codes outside the
    // table, is captioned as a run error.
    return code == RunErrorUnexpected || code == RunErrorForeignBasket || code == RunErrorWrongExpression
        || code == RunErrorMissingParenthesis || code == RunErrorMissingParameter || code == RunErrorWrongCondition;
}

tShownError ShowError(const tError& error, const tRunErrors& runErrors)
{
    switch (error.Kind()) {
    case tErrorKind::Stop:
        return {};
    case tErrorKind::Syntax: {
        const QString text = error.Message();
        // The test compares message text, not origin, so any Syntax error whose text equals the
        // wrong-expression text takes the message of whatever code tRunErrors holds.
        if (text == Text(TextWrongExpression)) {
            const int code = runErrors.code;
            return {Text(IsSyntaxRunError(code) ? TextSyntaxErrorCaption : TextRunErrorCaption),
                    Text(RunErrorMessage(code))};
        }
        return {Text(TextSyntaxErrorCaption), text};
    }
    // Every kind other than Stop and Syntax lands here and keeps its own message.
    default:
        return {Text(TextRunErrorCaption), error.Message()};
    }
}

QString ResourceCaption(tResourceFamily family)
{
    switch (family) {
    case tResourceFamily::Media: return Text(TextMediaCaption);
    case tResourceFamily::Pictures: return Text(TextPicturesCaption);
    case tResourceFamily::Bank: return Text(TextBankCaption);
    case tResourceFamily::Drawers: return Text(TextDrawersCaption);
    case tResourceFamily::Scene: return Text(TextSceneCaption);
    case tResourceFamily::File: return Text(TextFileCaption);
    case tResourceFamily::Areas: return Text(TextAreasCaption);
    }
    // Reached only for a value outside the enumerators; the caption is then an empty string.
    return {};
}

void RaiseRunError(tRunErrors& errors, int code)
{
    // The code is narrowed to uint8_t; the table's codes 0..22 all fit.
    errors.code = uint8_t(code);
    throw tError(tErrorKind::Syntax, TextWrongExpression);
}

}  // namespace kortie::language
