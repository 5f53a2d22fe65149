// The arithmetic of the language: how value kinds combine, the binary and unary operators,
// numbers written with digit elements or in literals, the numeric functions, the printing of
// reals, time and date values, and the numeric assignment operators. No operation here ever
// yields or stores an infinity or a NaN: such results are failures (run error code 6), and
// every conversion from a real to an integer saturates instead of overflowing.
#pragma once

#include "language/element_codes.h"
#include "language/value.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <span>

namespace kortie::language {

// The values of the last error number (element 200289) that arithmetic leaves behind.
enum : int {
    LastErrorDivisionByZero = -2,
    LastErrorArithmetic = -3,
    LastErrorAssignment = -4,  // also failures of the power function
};

// The integer kind of a result whose operands have the integer kinds left and right.
int CombinedIntegerKind(int left, int right);
// The kind of a binary result; `failed` when the operation itself failed.
int BinaryResultKind(int left, int right, bool failed);

// A binary operator by its code. An operand of kind 2 makes the result kind 2 and leaves the
// run errors as they are, so the last error number of the failing operation survives;
// otherwise the last error number is reset to 0 first. Comparisons and logical operators
// give 0 or 1 of kind 0. Operands that carry no number (kind 3) give kind 2 without touching
// the run errors. Failures set the run error code (1 for a division by zero, 0 ÷ 0 included,
// 6 otherwise) and the last error number (−2 or −3) and give kind 2.
tValue ApplyBinary(tElementCode op, const tValue& left, const tValue& right, tRunErrors& errors);
tNumber ApplyBinary(tElementCode op, tNumber left, tNumber right, tRunErrors& errors);
// A prefix operator by its code (200039, 200042, 200223, 200043, 200222, 200142, 200241).
// Unary operators never reset the last error number.
tValue ApplyUnary(tElementCode op, const tValue& operand, tRunErrors& errors);
tNumber ApplyUnary(tElementCode op, tNumber operand, tRunErrors& errors);

// Real to integer conversions. Values beyond the target range saturate; NaN gives 0 (callers
// reject non-finite values before converting).
int64_t SaturatedInt64(double value);
int32_t SaturatedInt32(double value);
// What an integer variable stores: the value truncated toward zero and reduced to 32 bits
// with wrap-around (2147483648 becomes −2147483648). Nothing for an infinity or a NaN.
std::optional<int32_t> StoredInteger(double value);

// A number written with digit elements 200016..200025, the decimal point 200131 and the
// exponent 200132 (optionally with a sign 200042, 200043, 200222 or 200223 before its
// digits), starting at `index`. `used` counts the elements read (0 when the element at
// `index` starts no number, and then the value has kind 1). A point or an exponent belongs
// to the number even without digits after it; a sign after the exponent only when a digit
// follows. The kind is 15 when a point or an exponent occurred, 0 otherwise; a value that
// cannot be represented gives kind 2 and run error code 6.
struct tDigitNumber {
    tValue value;
    int used = 0;
};
tDigitNumber ReadDigitNumber(std::span<const tElementCode> codes, int index, tRunErrors& errors);

// The number of a literal's text: mark "0" gives an integer (truncated toward zero), any
// other mark a real; the rest is a decimal number with "." (or ",") as the separator. A text
// that is only the mark is 0; a text that is no finite number gives kind 2.
tValue ReadLiteralNumber(const QByteArray& text);

// The standard printing of a real. 0 prints as "0"; a value whose decimal logarithm is 5 or
// more or −4 or less prints in scientific notation with five significant digits, trailing
// zeros of the mantissa dropped, "E", a sign and at least two exponent digits
// ("1.2346E+05", "1E-05"); others with at most five decimals, trailing zeros and point
// dropped ("0.001", "1.5", "2").
QByteArray FormatReal(double value);
// A value as a program prints a number: reals (kinds 15, 16) by FormatReal, everything else
// as a whole number.
QByteArray FormatNumber(const tValue& value);

// A mathematical function of one argument (sine, cosine, tangent, absolute value, integer
// part, natural logarithm, as a real); with `inverse` (the element 200260 before it) sine,
// cosine, tangent and logarithm become arc sine, arc cosine (0..π), arc tangent and e^x.
// Results are reals (kind 15) except the integer part (kind 0) and the absolute value, which
// keeps its argument's kind. Failures set code 6 and last error number −3 and give kind 2.
tValue ApplyFunction(tElementCode function, const tValue& argument, bool inverse, tRunErrors& errors);
// base raised to exponent, or with `root` the exponent-th root (base raised to 1 ÷ exponent).
// The result is an integer (kind 0) when both operands have integer kinds, the exponent is a
// whole number of at least 0 and no root is taken; otherwise a real. Failures (a root of
// degree 0 included) set code 6 and last error number −4.
tValue Power(const tValue& base, const tValue& exponent, bool root, tRunErrors& errors);

// The real function set (200137) with its run-wide rounding setting: 0 decimals in plain mode
// at the start of a run. Significant-digits mode rounds to n significant digits, n counted
// as 1..17 (settings below 1 count as 1).
class tRealFunctions {
public:
    void Reset();
    int Rounding() const { return mRounding; }
    bool SignificantDigits() const { return mSignificant; }
    // Selectors 1..10; any other selector fails with code 6.
    tValue Apply(const tValue& selector, const tValue& argument, tRunErrors& errors);
    // x rounded by the current setting, halves to the even neighbour (selector 4).
    double Round(double x) const;

private:
    int mRounding = 0;
    bool mSignificant = false;
};

// Time of day in milliseconds (kind 4..7 for 1..4 parts given; missing parts are 0). Parts
// roll over: milliseconds above 999 carry into seconds and so on, negative parts borrow,
// hours wrap modulo 24, and a negative total makes the whole time negative. Components that
// form no time (not finite, or absurdly large) set run error code 6 and raise a tError of
// kind Syntax with "Błędne wyrażenie.".
tValue TimeValue(double hours, double minutes, double seconds, double milliseconds, int parts, tRunErrors& errors);
// A date as a day count since 30 December 1899 (kind 9..11 for 1..3 parts given; missing
// parts are 1). Parts roll over: months beyond 12 or below 1 roll the year, days beyond the
// month roll into the following months and days below 1 borrow from the months before. A
// year of 0 or below makes the whole date negative (its absolute value, 0 counting as 1).
// Errors as for TimeValue.
tValue DateValue(double year, double month, double day, int parts, tRunErrors& errors);
// A date followed by a time: the day count plus the time as a fraction of a day, kind 16.
// Before 30 December 1899 the fraction counts away from zero, as the day count does.
tValue DateTimeValue(const tValue& date, const tValue& time);

// A date-time value broken into its parts; nothing for a value outside the years 1..9999.
struct tDateTimeParts {
    int year, month, day;
    int weekday;  // 1 Sunday .. 7 Saturday
    int hour, minute, second, millisecond;
};
std::optional<tDateTimeParts> DecodeDateTime(double value);

// A part of a date-time value chosen by a selector character: "/" the date (whole days) and
// ":" the time of day (the fraction), kind 16; "H" hour 0..23, "h" hour on a 12-hour clock,
// "a" 1 from noon on and 0 before, "m", "s", "t" minutes, seconds, milliseconds, "M" month,
// "d" day, "y" year, "w" weekday (1 Sunday .. 7 Saturday), kind 0; any other character (0
// for none) the value itself, kind 16. A value that is no valid date-time gives 0 of kind 2
// and run error code 6.
tValue DateTimePart(const tValue& value, char selector, tRunErrors& errors);
// A number taken in a unit chosen by a character, as a day count of kind 16: "H" or "h"
// hours, "m" minutes, "s" seconds, "t" milliseconds, "M" months of 30 days, "y" years of 360
// days, anything else days.
tValue NumberToDateTime(const tValue& number, char unit, tRunErrors& errors);

// A numeric assignment: the variable's old value, the operator (200085 assign; 200094 or
// 200042 increase; 200095 or 200043 decrease; 200026, 200086, 200087 for the compound
// forms that 200085 follows), the new value. Gives the value to store (for an integer
// variable truncated and reduced to 32 bits), or nothing when the variable stays unchanged:
// a division or remainder by 0 (code 1, last error number −2), any other failure (code 6,
// −4), or a new value of kind 2 (run errors untouched). The remainder works on both values
// truncated to 32-bit integers. Raises nothing: the program may read the last error number.
std::optional<double> AssignNumber(double oldValue, tElementCode op, tNumber newValue, bool isInteger,
                                   tRunErrors& errors);
std::optional<double> AssignNumber(double oldValue, tElementCode op, const tValue& newValue, bool isInteger,
                                   tRunErrors& errors);

}  // namespace kortie::language
