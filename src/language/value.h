// Values as programs compute with them: every number is a 64-bit real with a kind byte
// that says what it is (an integer, a real, a time or date of some precision, an error,
// nothing). The kind travels through every operator, so an error stays an error and a
// time stays a time. Strings are byte strings in Windows-1250, of any length while a
// program runs.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace kortie::language {

enum tValueKind : uint8_t {
    ValueInteger = 0,
    ValueNone = 1,       // an absent operand
    ValueError = 2,      // the expression failed
    ValueText = 3,       // known only as text (hints)
    ValueHours = 4,      // time of day in milliseconds, to the hour
    ValueMinutes = 5,
    ValueSeconds = 6,
    ValueMilliseconds = 7,
    ValueYear = 9,       // a date as a day count, to the year
    ValueMonth = 10,
    ValueDay = 11,
    ValueSpan = 12,      // a span in milliseconds
    ValueDayCount = 13,  // a date as a day count, from a run-time reader
    ValueSpecial = 14,   // an integer with a print format of its own
    ValueReal = 15,
    ValueRealFunction = 16,  // a real made by a real function, or a date-time
};

inline bool IsTimeKind(int kind)
{
    return kind >= ValueHours && kind <= ValueMilliseconds;
}
inline bool IsDateKind(int kind)
{
    return kind >= ValueYear && kind <= ValueDay;
}
inline bool IsRealKind(int kind)
{
    return kind == ValueReal || kind == ValueRealFunction;
}
// Kinds whose value is a number that can be computed with.
inline bool IsNumericKind(int kind)
{
    return kind == ValueInteger || (kind >= ValueHours && kind <= ValueRealFunction && kind != 8);
}

struct tValue {
    double number = 0;
    uint8_t kind = ValueNone;
    QByteArray text;  // a hint's rendering of an operand known only as text

    static tValue Integer(double n) { return {n, ValueInteger, {}}; }
    static tValue Real(double n) { return {n, ValueReal, {}}; }
    static tValue Error() { return {0, ValueError, {}}; }
    bool IsError() const { return kind == ValueError; }
    bool operator==(const tValue&) const = default;
};

// A number and its kind without a text: what the operators compute with. A plain pair:
// made without values it holds none, so a stack of them costs nothing to set up.
struct tNumber {
    double number;
    uint8_t kind;
    tNumber() = default;
    tNumber(double n, uint8_t k) : number(n), kind(k) {}
    explicit tNumber(const tValue& v) : number(v.number), kind(v.kind) {}
    tValue Value() const { return {number, kind, {}}; }
};

// The run-wide error state that failing operations leave behind: the run error code that
// chooses the message of a "Błędne wyrażenie." error, and the last error number that
// programs read.
struct tRunErrors {
    uint8_t code = 0;
    int lastNumber = 0;
};

// Run error codes and the numbers of their messages.
enum tRunErrorCode : uint8_t {
    RunErrorUnexpected = 0,
    RunErrorDivisionByZero = 1,
    RunErrorForeignBasket = 2,
    RunErrorWrongExpression = 3,
    RunErrorMissingParenthesis = 4,
    RunErrorMissingParameter = 5,
    RunErrorImpossibleMath = 6,
    RunErrorAnimatedItem = 7,
    RunErrorWrongCondition = 8,
    RunErrorArraySize = 9,
    RunErrorTableFile = 10,
    RunErrorNestedSwitch = 11,
    RunErrorFile = 12,
    RunErrorFolder = 13,
    RunErrorArrayElement = 14,
    RunErrorHelperTwice = 15,
    RunErrorTooManyHelpers = 16,
    RunErrorOutOfMemory = 17,
    RunErrorPictureFiles = 18,
    RunErrorFileProperty = 19,
    RunErrorWrongParameter = 20,
    RunErrorOutOfArray = 21,
    RunErrorCannotCreateFolder = 22,
};

}  // namespace kortie::language
