/*
 * Evaluates an expression from a program's elements without running it. tStaticExpTree feeds
 * tokens to the shared tNumExpTree parser: operators, function terms, and numbers made from
 * digits, literal texts or bank 202 and 205 constants, optionally joined into times or dates. Each
 * function argument is parsed by a nested tree one level deeper, and the caller resumes at that
 * tree's End. EvaluateStatic turns a failed parse into an error value with a run error code.
 */
#include "language/static_expression.h"

#include "base/error.h"
#include "language/element_catalogue.h"
#include "language/run_errors.h"

namespace kortie::language {

namespace {

bool IsFunctionCode(tElementCode code)
{
    return code == FnSine || code == FnCosine || code == FnTangent || code == FnAbsolute || code == FnIntegerPart ||
           code == FnLogarithm || code == FnInverse;
}

class tStaticExpTree final : public tNumExpTree {
public:
    tStaticExpTree(const tProgram& program, int index, int depth, tRunErrors& errors)
        : tNumExpTree(errors, true), mProgram(program), mPos(index), mDepth(depth)
    {
    }
    // The element after the expression: before the token that ended it, if one did.
    int End() const { return EndedOnToken() ? mTokenStart : mPos; }

protected:
    std::optional<tExpToken> NextToken() override
    {
        // Records where each token begins so that End can step back to it when the parser stops on
        // a token that does not belong to the expression.
        mTokenStart = mPos;
        return ReadToken();
    }

private:
    const tProgram& mProgram;
    int mPos;
    int mDepth;
    int mTokenStart = 0;

    // Past the last element the code is 0, which matches none of the token tests, so look-ahead
    // such as CodeAt(mPos + 1) never reads outside the program.
    tElementCode CodeAt(int i) const { return i < mProgram.Count() ? CodeBits(mProgram.ElementAt(i)) : 0; }

    static tExpToken Operand(const tValue& value)
    {
        tExpToken t;
        t.value = value;
        return t;
    }

    // A number: digits, a number literal or a numeric constant; nothing when there is none.
    std::optional<tValue> ReadNumber()
    {
        const tElementCode code = CodeAt(mPos);
        if (IsDigitLike(code)) {
            const tDigitNumber n = ReadDigitNumber(mProgram.Elements(), mPos, mErrors);
            // Advancing by at least one element guarantees progress even if the digit reader
            // reports that it used nothing.
            mPos += std::max(n.used, 1);
            return n.value;
        }
        if (IsLiteral(code)) {
            const QByteArray text = mProgram.Texts().TextOf(TextKeyOf(code));
            // A literal counts as a number only when its text starts with the integer or real
            // mark; any other literal ends the expression without being consumed.
            if (text.startsWith(MarkInteger) || text.startsWith(MarkReal)) {
                ++mPos;
                return ReadLiteralNumber(text);
            }
            return std::nullopt;
        }
        const int bank = world::BankOf(code);
        if (code > 0 && (bank == 202 || bank == 205) && !IsTwoPart(code) && !IsFourPart(code)) {
            ++mPos;
            const QByteArray value = mProgram.Symbols().SymbolValue(code);
            // The constant's value, the part after '=', gets its bank's mark in front so that the
            // literal reader parses it: bank 202 as an integer, bank 205 as a real.
            return ReadLiteralNumber((bank == 202 ? QByteArray(1, MarkInteger) : QByteArray(1, MarkReal)) + value);
        }
        return std::nullopt;
    }

    // A number, or a time or date written as numbers joined by their separators.
    std::optional<tValue> ReadNumberOrDate()
    {
        std::optional<tValue> first = ReadNumber();
        if (!first)
            return std::nullopt;
        const tElementCode separator = CodeAt(mPos);
        if (separator != ElTimeSeparator && separator != ElDateSeparator)
            return first;
        double parts[4] = {first->number, 0, 0, 0};
        int count = 1;
        // A time takes up to four parts and a date up to three. For example, 5, date separator, 3
        // gives parts (5, 3) and count 2.
        const int limit = separator == ElTimeSeparator ? 4 : 3;
        while (count < limit && CodeAt(mPos) == separator) {
            ++mPos;
            const std::optional<tValue> next = ReadNumber();
            if (!next)
                break;
            parts[count++] = next->number;
        }
        if (separator == ElTimeSeparator)
            return TimeValue(parts[0], parts[1], parts[2], parts[3], count, mErrors);
        // Missing date parts default to 1: with count 2 and parts (5, 3), the third part becomes
        // 1.
        return DateValue(parts[0], count > 1 ? parts[1] : 1, count > 2 ? parts[2] : 1, count, mErrors);
    }

    // A function and its argument, read as a single term of its own.
    tValue ReadFunction()
    {
        bool inverse = false;
        // An inverse prefix is consumed first; the element after it is taken as the function code
        // whatever it is.
        if (CodeAt(mPos) == FnInverse) {
            inverse = true;
            ++mPos;
        }
        const tElementCode function = CodeAt(mPos++);
        // The depth check comes before the nested tree is built, so recursion stops at
        // MaxExpressionNesting levels.
        if (mDepth >= MaxExpressionNesting)
            throw tError(tErrorKind::Program, TextTooManyBlocks);
        tStaticExpTree argument(mProgram, mPos, mDepth + 1, mErrors);
        // The argument is a single term, so a function binds only to the term that follows it.
        const std::optional<tValue> value = argument.Parse(true);
        mPos = argument.End();
        if (!value) {
            // A missing argument does not throw: the term becomes an error value, and the code set
            // here survives into EvaluateStatic's result.
            mErrors.code = RunErrorMissingParameter;
            return tValue::Error();
        }
        return ApplyFunction(function, *value, inverse, mErrors);
    }

    std::optional<tExpToken> ReadToken()
    {
        const tElementCode code = CodeAt(mPos);
        if (mPos >= mProgram.Count())
            return std::nullopt;
        int used = 0;
        // An operator may span two elements; `used` tells how many to skip.
        if (std::optional<tExpToken> t = OperatorToken(code, CodeAt(mPos + 1), used)) {
            mPos += used;
            return t;
        }
        if (IsFunctionCode(code))
            return Operand(ReadFunction());
        if (std::optional<tValue> number = ReadNumberOrDate())
            return Operand(*number);
        return std::nullopt;
    }

    friend tStaticResult EvaluateStatic(const tProgram&, int, bool);
};

}  // namespace

tStaticResult EvaluateStatic(const tProgram& program, int index, bool singleTerm)
{
    tStaticResult result;
    // The top-level tree starts at depth 0 and writes its errors straight into the result.
    tStaticExpTree tree(program, index, 0, result.errors);
    const std::optional<tValue> value = tree.Parse(singleTerm);
    result.end = tree.End();
    if (!value) {
        result.malformed = true;
        result.value = tValue::Error();
        // A code already set by a failing reader is kept; otherwise the generic wrong-expression
        // code is stored.
        if (result.errors.code == 0)
            result.errors.code = RunErrorWrongExpression;
        return result;
    }
    result.value = *value;
    return result;
}

}  // namespace kortie::language
