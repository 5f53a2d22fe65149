/*
 * Implements the language's numeric operators, compound assignment, built-in functions, powers and
 * roots, rounding modes, reading and printing of numbers, and date and time serials. Values carry
 * a kind beside their double. BinaryResultKind combines the operands' kinds, and a result whose
 * kind is not real loses its fraction. Most failures set errors.code and errors.lastNumber and
 * return an error value, which later operations pass through; TimeValue and DateValue raise
 * instead. Dates count days from Epoch and times count milliseconds, and DateTimeValue and
 * DateTimePart convert between the two scales.
 */
#include "language/operators.h"

#include "base/error.h"
#include "language/run_errors.h"
#include "language/text_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kortie::language {

namespace {

constexpr double MsPerDay = 86400000.0;
constexpr double Two31 = 2147483648.0;
constexpr double Two32 = 4294967296.0;
constexpr double Two63 = 9223372036854775808.0;

// Kinds whose number an operator may use: the numeric kinds and an absent operand (0).
bool IsComputable(int kind)
{
    return IsNumericKind(kind) || kind == ValueNone;
}

// Fills in the run's error record and returns an error value, which the caller passes on as its
// own result.
tValue Failed(tRunErrors& errors, int code, int lastNumber)
{
    errors.code = uint8_t(code);
    errors.lastNumber = lastNumber;
    return tValue::Error();
}

tNumber FailedNumber(tRunErrors& errors, int code, int lastNumber)
{
    errors.code = uint8_t(code);
    errors.lastNumber = lastNumber;
    return {0, ValueError};
}

// −0 prints as "-0"; every result is made a plain 0 instead.
double Plain(double v)
{
    // Under round-to-nearest, −0 + 0 is +0, and every other value is left as it is.
    return v + 0.0;
}

bool IsTrue(double v)
{
    return v != 0;
}

// Ties go to the even neighbour. 2.5 gives 2 and 3.5 gives 4. For −2.5, floor is −3 and diff is
// 0.5; −3 is odd, so the result is −2.
double RoundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Reads a whole text as a double in the C locale; nothing when it is no number. `range`
// `outOfRange` reports a value beyond what a double holds.
std::optional<double> ParseDouble(const QByteArray& text, bool* outOfRange = nullptr)
{
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // from_chars does not accept a leading '+', so one is skipped. A lone "+", an empty text or
    // trailing characters still give nothing.
    if (begin != end && *begin == '+')
        ++begin;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (outOfRange)
        *outOfRange = ec == std::errc::result_out_of_range;
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return v;
}

QByteArray Chars(double v, std::chars_format format, int precision)
{
    // The largest double has 309 digits before the point, so 512 bytes hold it with the precisions
    // used in this file.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, format, precision);
    return QByteArray(buffer, int(result.ptr - buffer));
}

// Only text with a point is trimmed: "100" keeps its zeros, "1.500" becomes "1.5" and "2.000"
// becomes "2".
QByteArray WithoutTrailingZeros(QByteArray s)
{
    if (!s.contains('.'))
        return s;
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

// Days from 1 March of year 0 of the proleptic Gregorian calendar, shifted so that
// 1970-01-01 is 0; exact for every year an int64 can count.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // The year starts in March, so the leap day is the year's last day; January and February count
    // in the previous year. The era is y floor-divided by 400, and every 400-year era has 146097
    // days.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from March: (153·mp + 2)/5 gives the days before shifted month mp,
    // so mp 1 (April) gives 31.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    // The inverse of DaysFromCivil. It floor-divides into eras, estimates the year of the era
    // after removing leap days, and maps the March-based month back. mp 10 and 11 become months 1
    // and 2 of the following year.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Serials count days from Epoch. FirstSerial and EndSerial bound years 1 through 9999, the range
// DecodeDateTime accepts.
constexpr int64_t Epoch = DaysFromCivil(1899, 12, 30);
constexpr double FirstSerial = double(DaysFromCivil(1, 1, 1) - Epoch);
constexpr double EndSerial = double(DaysFromCivil(10000, 1, 1) - Epoch);

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Rounds toward minus infinity: FloorDiv(−1, 12) is −1, where plain division gives 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

[[noreturn]] void RaiseImpossible(tRunErrors& errors)
{
    RaiseRunError(errors, RunErrorImpossibleMath);
}

}  // namespace

int CombinedIntegerKind(int left, int right)
{
    // An error on either side wins, and a time combined with a date, in either order, is a plain
    // integer. An integer or special on the left takes the right's kind unless the right is
    // absent, so an integer and a date give the date's kind. Otherwise the left kind stands.
    if (left == ValueError || right == ValueError)
        return ValueError;
    if ((IsTimeKind(left) && IsDateKind(right)) || (IsDateKind(left) && IsTimeKind(right)))
        return ValueInteger;
    if (left == ValueInteger || left == ValueSpecial)
        return right == ValueNone ? left : right;
    if (left == ValueNone)
        return right;
    return left;
}

int BinaryResultKind(int left, int right, bool failed)
{
    if (failed || left == ValueError || right == ValueError)
        return ValueError;
    // Two operands that are each absent or ValueRealFunction give ValueRealFunction. Past that,
    // any real kind on either side makes the result ValueReal.
    const auto noneOrFunction = [](int k) { return k == ValueNone || k == ValueRealFunction; };
    if (noneOrFunction(left) && noneOrFunction(right))
        return ValueRealFunction;
    if (!IsRealKind(left) && !IsRealKind(right))
        return CombinedIntegerKind(left, right);
    return ValueReal;
}

int64_t SaturatedInt64(double value)
{
    // NaN becomes 0, and values at or beyond ±2^63 clamp to the int64 limits, so the cast below
    // only sees values inside the int64 range.
    if (std::isnan(value))
        return 0;
    if (value >= Two63)
        return std::numeric_limits<int64_t>::max();
    if (value <= -Two63)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

int32_t SaturatedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= Two31)
        return std::numeric_limits<int32_t>::max();
    if (value <= -Two31)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// Behaves like a store into 32 bits. Values outside the int32 range are reduced modulo 2^32 and
// read back as signed: 2147483648 becomes −2147483648, and 4294967297 becomes 1. Infinity and NaN
// give nothing.
std::optional<int32_t> StoredInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value >= -2147483648.0 && value < 2147483648.0)
        return int32_t(value);  // the common case: truncation alone
    double r = std::fmod(std::trunc(value), Two32);  // exact, with the sign of the value
    if (r < 0)
        r += Two32;
    return int32_t(uint32_t(r));
}

tNumber ApplyBinary(tElementCode op, tNumber left, tNumber right, tRunErrors& errors)
{
    // An error or non-numeric operand gives an error without touching the error record.
    if (left.kind == ValueError || right.kind == ValueError || !IsComputable(left.kind) || !IsComputable(right.kind))
        return {0, ValueError};
    errors.lastNumber = 0;
    const double a = left.number;
    const double b = right.number;
    if (!std::isfinite(a) || !std::isfinite(b))
        return FailedNumber(errors, RunErrorImpossibleMath, LastErrorArithmetic);

    // Comparisons and logic work on the raw doubles and always give integer 0 or 1. "and", "or"
    // and "xor" count any nonzero as true, so 2 and 3 gives 1.
    const auto truth = [](bool t) { return tNumber(t ? 1 : 0, ValueInteger); };
    switch (op) {
    case OpEqual: return truth(a == b);
    case OpNotEqual: return truth(a != b);
    case OpLess: return truth(a < b);
    case OpGreater: return truth(a > b);
    case OpLessEqual: return truth(a <= b);
    case OpGreaterEqual: return truth(a >= b);
    case OpAnd: return truth(IsTrue(a) && IsTrue(b));
    case OpOr: return truth(IsTrue(a) || IsTrue(b));
    case OpXor: return truth(IsTrue(a) != IsTrue(b));
    default: break;
    }

    double result = 0;
    // Integer operators use both operands saturated to int64, fraction dropped, so 7.9 % 2 is
    // computed as 7 % 2 = 1.
    const int64_t ia = SaturatedInt64(a);
    const int64_t ib = SaturatedInt64(b);
    // Counts outside 0..63 are not passed to the shift operators. Left and logical right shifts
    // then give 0, and the arithmetic right shift gives −1 or 0 by the sign.
    const bool countInRange = ib >= 0 && ib <= 63;
    switch (op) {
    case OpTimes: result = a * b; break;
    case OpDivide:
        if (b == 0)
            return FailedNumber(errors, RunErrorDivisionByZero, LastErrorDivisionByZero);
        result = a / b;
        break;
    case OpModulo:
        if (ib == 0)
            return FailedNumber(errors, RunErrorImpossibleMath, LastErrorArithmetic);
        // The smallest integer by −1 overflows; its remainder is 0 anyway.
        result = double(ib == -1 ? 0 : ia % ib);
        break;
    case OpPlus: result = a + b; break;
    case OpMinus: result = a - b; break;
    case OpBitAnd: result = double(ia & ib); break;
    case OpBitOr: result = double(ia | ib); break;
    case OpBitXor: result = double(ia ^ ib); break;
    // Shifting as unsigned and casting back lets bits leave at the top, so 1 << 63 gives the
    // smallest int64.
    case OpShiftLeft: result = countInRange ? double(int64_t(uint64_t(ia) << ib)) : 0.0; break;
    case OpShiftRight: {
        // Unlike the other bit operators, the arithmetic right shift acts on the value saturated
        // to 32 bits: 2^40 >> 1 gives 2147483647 >> 1 = 1073741823.
        const int64_t v = SaturatedInt32(a);
        result = double(countInRange ? v >> ib : (v < 0 ? -1 : 0));
        break;
    }
    case OpShiftRightLogical: result = countInRange ? double(uint64_t(ia) >> ib) : 0.0; break;
    default: return FailedNumber(errors, RunErrorUnexpected, LastErrorArithmetic);
    }
    // The kind is decided after the arithmetic. A non-real kind drops the fraction, so 7 / 2
    // between integers gives 3 and −7 / 2 gives −3.
    const int kind = BinaryResultKind(left.kind, right.kind, false);
    if (!IsRealKind(kind))
        result = std::trunc(result);
    // An overflow in the arithmetic, such as 1e308 * 10, ends here as an impossible-math failure.
    if (!std::isfinite(result))
        return FailedNumber(errors, RunErrorImpossibleMath, LastErrorArithmetic);
    return {Plain(result), uint8_t(kind)};
}

tNumber ApplyUnary(tElementCode op, tNumber operand, tRunErrors& errors)
{
    if (operand.kind == ValueError || !IsComputable(operand.kind))
        return {0, ValueError};
    const double a = operand.number;
    if (!std::isfinite(a))
        return FailedNumber(errors, RunErrorImpossibleMath, LastErrorArithmetic);
    switch (op) {
    // Logical not gives integer 1 only for 0. Unary plus and minus keep the operand's kind, and
    // OpToReal changes only the kind.
    case OpNot: return {a == 0 ? 1.0 : 0.0, ValueInteger};
    case OpPlus:
    case OpUnaryPlus: return {a, operand.kind};
    case OpMinus:
    case OpUnaryMinus: return {Plain(-a), operand.kind};
    case OpToReal: return {a, ValueReal};
    case OpBitNot: return {double(~SaturatedInt64(a)), ValueInteger};
    default: return FailedNumber(errors, RunErrorUnexpected, errors.lastNumber);
    }
}

tValue ApplyBinary(tElementCode op, const tValue& left, const tValue& right, tRunErrors& errors)
{
    return ApplyBinary(op, tNumber(left), tNumber(right), errors).Value();
}

tValue ApplyUnary(tElementCode op, const tValue& operand, tRunErrors& errors)
{
    return ApplyUnary(op, tNumber(operand), errors).Value();
}

tDigitNumber ReadDigitNumber(std::span<const tElementCode> codes, int index, tRunErrors& errors)
{
    const auto code = [&](int i) -> tElementCode {
        return i >= 0 && size_t(i) < codes.size() ? CodeBits(codes[size_t(i)]) : 0;
    };
    const auto isDigit = [](tElementCode c) { return c >= ElDigit0 && c <= ElDigit9; };
    const auto digit = [](tElementCode c) { return char('0' + (c - ElDigit0)); };

    int i = index;
    QByteArray text = "0";  // so that a number that starts with its point still reads
    bool real = false;
    while (isDigit(code(i)))
        text += digit(code(i++));
    if (code(i) == ElDecimalPoint) {
        real = true;
        text += '.';
        ++i;
        while (isDigit(code(i)))
            text += digit(code(i++));
        // The appended '0' keeps a number that ends with its point readable: the digit elements
        // "5." become the text "05.0".
        text += '0';
    }
    int64_t exponent = 0;
    if (code(i) == ElExponent) {
        real = true;
        ++i;
        int sign = 1;
        const tElementCode s = code(i);
        // A sign after the exponent mark counts only when a digit follows. Otherwise the exponent
        // stays 0, and the sign element is not consumed.
        if ((s == OpMinus || s == OpUnaryMinus || s == OpPlus || s == OpUnaryPlus) && isDigit(code(i + 1))) {
            sign = s == OpMinus || s == OpUnaryMinus ? -1 : 1;
            ++i;
        }
        // Counted with a cap: any exponent beyond it over- or underflows all the same.
        while (isDigit(code(i)))
            exponent = std::min<int64_t>(exponent * 10 + (code(i++) - ElDigit0), 1000000);
        exponent *= sign;
    }
    // used counts every element consumed, including an exponent mark with no digits, and is
    // returned even when reading fails.
    const int used = i - index;
    if (used == 0)
        return {{0, ValueNone, {}}, 0};

    const std::optional<double> mantissa = ParseDouble(text);
    if (!mantissa)
        return {Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic), used};
    double value = *mantissa;
    // The exponent is applied by parsing the text again with "e" and the exponent added, so the
    // value is rounded once instead of being multiplied by a power of ten. A zero mantissa skips
    // this and stays 0 whatever the exponent.
    if (exponent != 0 && value != 0) {
        bool outOfRange = false;
        const std::optional<double> scaled = ParseDouble(text + 'e' + QByteArray::number(exponent), &outOfRange);
        // An out-of-range result with a negative exponent is taken as 0; with a positive exponent
        // it is a failure.
        if (scaled)
            value = *scaled;
        else if (outOfRange && exponent < 0)
            value = 0;  // below the smallest real: nothing is left
        else
            return {Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic), used};
    }
    if (!std::isfinite(value))
        return {Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic), used};
    return {{value, uint8_t(real ? ValueReal : ValueInteger), {}}, used};
}

tValue ReadLiteralNumber(const QByteArray& text)
{
    if (text.isEmpty())
        return tValue::Error();
    // Any first byte other than MarkInteger reads as real. A comma is accepted as the decimal
    // point, and an empty number is 0 of the marked kind.
    const bool integer = text[0] == MarkInteger;
    QByteArray number = text.mid(1).trimmed();
    number.replace(',', '.');
    if (number.isEmpty())
        return integer ? tValue::Integer(0) : tValue::Real(0);
    const std::optional<double> v = ParseDouble(number);
    if (!v || !std::isfinite(*v))
        return tValue::Error();
    // An integer literal is truncated toward zero, so −3.9 marked as an integer becomes −3.
    return integer ? tValue::Integer(Plain(std::trunc(*v))) : tValue::Real(*v);
}

QByteArray FormatReal(double value)
{
    if (!std::isfinite(value))
        return "???";
    if (value == 0)
        return "0";
    // Magnitudes from 10^5 up, or from 10^−4 down, print in scientific form with five significant
    // digits: 123456 gives "1.2346E+05" and 0.00005 gives "5E-05". Other values print fixed with
    // five decimals and lose their trailing zeros: 12345.678 gives "12345.678".
    const double magnitude = std::log10(std::fabs(value));
    if (magnitude >= 5 || magnitude <= -4) {
        const QByteArray s = Chars(value, std::chars_format::scientific, 4);
        const qsizetype e = s.indexOf('e');
        return WithoutTrailingZeros(s.left(e)) + 'E' + s.mid(e + 1);
    }
    return WithoutTrailingZeros(Chars(value, std::chars_format::fixed, 5));
}

QByteArray FormatNumber(const tValue& value)
{
    if (IsRealKind(value.kind))
        return FormatReal(value.number);
    if (!std::isfinite(value.number))
        return "???";
    // Kinds that are not real print as whole numbers with no point; any fraction is truncated.
    return Chars(Plain(std::trunc(value.number)), std::chars_format::fixed, 0);
}

tValue ApplyFunction(tElementCode function, const tValue& argument, bool inverse, tRunErrors& errors)
{
    if (argument.IsError())
        return tValue::Error();
    if (argument.kind == ValueNone)
        return Failed(errors, RunErrorMissingParameter, errors.lastNumber);
    if (!IsNumericKind(argument.kind))
        return tValue::Error();
    const double x = argument.number;
    if (!std::isfinite(x))
        return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);

    double result = 0;
    uint8_t kind = ValueReal;
    // An inverse function is chosen by negating the function code, so each negative case label is
    // the inverse of its positive one. Only FnAbsolute keeps the argument's kind and only
    // FnIntegerPart gives an integer; the rest are real.
    switch (inverse ? -function : function) {
    case FnSine: result = std::sin(x); break;
    case FnCosine: result = std::cos(x); break;
    case FnTangent: {
        const double c = std::cos(x);
        if (c == 0)
            return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);
        result = std::sin(x) / c;
        break;
    }
    case FnLogarithm:
        if (x <= 0)
            return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);
        result = std::log(x);
        break;
    case FnAbsolute:
        result = std::fabs(x);
        kind = argument.kind;
        break;
    case FnIntegerPart:
        result = Plain(std::trunc(x));
        kind = ValueInteger;
        break;
    case FnToReal: result = x; break;
    case -FnSine: result = std::asin(x); break;
    case -FnCosine: result = std::acos(x); break;
    case -FnTangent: result = std::atan(x); break;
    case -FnLogarithm: result = std::exp(x); break;
    default: return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);
    }
    // Out-of-domain results land here: asin(2) is NaN and exp(1000) is infinite, and both are
    // impossible math.
    if (!std::isfinite(result))
        return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);
    return {result, kind, {}};
}

tValue Power(const tValue& base, const tValue& exponent, bool root, tRunErrors& errors)
{
    if (base.IsError() || exponent.IsError())
        return tValue::Error();
    if (base.kind == ValueNone)
        return Failed(errors, RunErrorMissingParameter, errors.lastNumber);
    if (!IsNumericKind(base.kind) || !IsComputable(exponent.kind))
        return tValue::Error();
    const double x = base.number;
    // An absent exponent means 2, so a power with no exponent squares and a root with no exponent
    // is a square root.
    const double n = exponent.kind == ValueNone ? 2.0 : exponent.number;
    if (!std::isfinite(x) || !std::isfinite(n))
        return Failed(errors, RunErrorImpossibleMath, LastErrorAssignment);
    double result;
    if (root) {
        if (n == 0)
            return Failed(errors, RunErrorImpossibleMath, LastErrorAssignment);
        // An odd root of a negative number is real: the cube root of −8 is −2.
        const bool oddDegree = std::trunc(n) == n && std::fmod(std::fabs(n), 2.0) == 1.0;
        result = x < 0 && oddDegree ? -std::pow(-x, 1.0 / n) : std::pow(x, 1.0 / n);
    } else {
        result = std::pow(x, n);
    }
    if (!std::isfinite(result))
        return Failed(errors, RunErrorImpossibleMath, LastErrorAssignment);
    // The result is an integer only for a power, not a root, whose base and exponent are not real
    // and whose exponent is whole and non-negative. So 2 to the 3 gives integer 8, and 2 to the −1
    // gives real 0.5.
    const bool whole = !root && !IsRealKind(base.kind) && !IsRealKind(exponent.kind) && n >= 0 && std::trunc(n) == n;
    return whole ? tValue::Integer(Plain(std::trunc(result))) : tValue::Real(result);
}

void tRealFunctions::Reset()
{
    mRounding = 0;
    mSignificant = false;
}

double tRealFunctions::Round(double x) const
{
    if (!std::isfinite(x) || x == 0)
        return x;
    if (mSignificant) {
        // Significant mode keeps 1 to 17 significant digits by going through scientific text: with
        // 3, 12345.6 becomes "1.23e+04", which is 12300.
        const int digits = std::clamp(mRounding, 1, 17);
        return ParseDouble(Chars(x, std::chars_format::scientific, digits - 1)).value_or(x);
    }
    // Decimal mode clamps the places to −10..10. Negative places round to tens, hundreds and so
    // on: with −2, 1250 becomes 12.5 → 12 (half to even) → 1200.
    const int n = std::clamp(mRounding, -10, 10);
    if (n >= 0)  // the decimal text of the exact binary value, rounded halves to even
        return Plain(ParseDouble(Chars(x, std::chars_format::fixed, n)).value_or(x));
    const double scale = std::pow(10.0, -n);
    return Plain(RoundHalfEven(x / scale) * scale);
}

tValue tRealFunctions::Apply(const tValue& selector, const tValue& argument, tRunErrors& errors)
{
    if (selector.IsError() || argument.IsError())
        return tValue::Error();
    if (argument.kind == ValueNone)
        return Failed(errors, RunErrorMissingParameter, errors.lastNumber);
    if (!IsNumericKind(argument.kind) || !IsComputable(selector.kind))
        return tValue::Error();
    const double x = argument.number;
    if (!std::isfinite(x))
        return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);
    const auto realResult = [](double v) { return tValue{Plain(v), ValueRealFunction, {}}; };
    const auto wholeResult = [](double v) { return tValue::Integer(Plain(v)); };
    // The selector's number, saturated, picks the function. 1 and 2 give the signed and the
    // absolute fraction, 4 rounds in the current mode, and 5 to 8 give floor, ceiling, truncation
    // and sign as integers.
    const int64_t function = SaturatedInt64(selector.number);
    switch (function) {
    case 1: return realResult(x - std::trunc(x));
    case 2: return realResult(std::fabs(x - std::trunc(x)));
    // x − floor(x): the fraction for x ≥ 0, 1 − |fraction| below 0, and 0 for whole numbers.
    case 3: return realResult(x - std::floor(x));
    case 4: return realResult(Round(x));
    case 5: return wholeResult(std::floor(x));
    case 6: return wholeResult(std::ceil(x));
    case 7: return wholeResult(std::trunc(x));
    case 8: return wholeResult(x > 0 ? 1 : x < 0 ? -1 : 0);
    case 9:
    case 10: {
        // Selectors 9 and 10 set the places or significant digits from the argument and return the
        // previous setting, which can be passed back to restore it. The mode lasts until Reset.
        const int previous = mRounding;
        mRounding = SaturatedInt32(x);
        mSignificant = function == 10;
        return tValue::Integer(previous);
    }
    default: return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);
    }
}

tValue TimeValue(double hours, double minutes, double seconds, double milliseconds, int parts, tRunErrors& errors)
{
    // All parts are summed in milliseconds and rounded, and totals beyond 10^15 ms are refused.
    // Only the time within a day is kept, with the total's sign: 25 hours gives 3600000 and −25
    // hours gives −3600000.
    const double total = std::round(((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds);
    if (!std::isfinite(total) || std::fabs(total) > 1e15)
        RaiseImpossible(errors);
    const double inDay = std::fmod(std::fabs(total), MsPerDay);
    // parts, clamped to 1..4, picks one of four consecutive kinds starting at ValueHours.
    return {Plain(total < 0 ? -inDay : inDay), uint8_t(ValueHours + std::clamp(parts, 1, 4) - 1), {}};
}

tValue DateValue(double year, double month, double day, int parts, tRunErrors& errors)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(day) || std::fabs(year) > 1e6
        || std::fabs(month) > 1e7 || std::fabs(day) > 1e9)
        RaiseImpossible(errors);
    // Month overflow carries into the year by floor division: month 13 is month 1 of the next
    // year, and month 0 is month 12 of the previous year.
    int64_t y = int64_t(year);
    int64_t m = int64_t(month) - 1;
    const int64_t d = int64_t(day);
    y += FloorDiv(m, 12);
    m -= FloorDiv(m, 12) * 12;
    // Year 0 is read as year 1 and a negative year as its positive counterpart; the serial's sign
    // is flipped at the end.
    const bool negative = y <= 0;
    if (negative)
        y = y == 0 ? 1 : -y;
    // The day is added as an offset from the first of the month, so day 0 is the last day of the
    // previous month and day 32 spills into the next one.
    const int64_t serial = DaysFromCivil(y, m + 1, 1) - Epoch + (d - 1);
    return {Plain(double(negative ? -serial : serial)), uint8_t(ValueYear + std::clamp(parts, 1, 3) - 1), {}};
}

tValue DateTimeValue(const tValue& date, const tValue& time)
{
    if (date.IsError() || time.IsError())
        return tValue::Error();
    const double fraction = time.number / MsPerDay;
    // The time fraction moves away from zero, so a negative serial keeps its whole part as the
    // date and its fraction as the time of day.
    return {date.number >= 0 ? date.number + fraction : date.number - fraction, ValueRealFunction, {}};
}

std::optional<tDateTimeParts> DecodeDateTime(double value)
{
    // Serials outside years 1 to 9999 give nothing.
    if (!std::isfinite(value) || value < FirstSerial || value >= EndSerial)
        return std::nullopt;
    int64_t date = int64_t(value);
    // The time is read from the magnitude of the fraction, the same way DateTimeValue writes it
    // for a negative serial.
    int64_t ms = std::llround(std::fabs(value - double(date)) * MsPerDay);
    if (ms >= int64_t(MsPerDay)) {  // a fraction that rounds to the next midnight
        ms -= int64_t(MsPerDay);
        date += value < 0 ? -1 : 1;
        if (double(date) < FirstSerial || double(date) >= EndSerial)
            return std::nullopt;
    }
    tDateTimeParts p;
    CivilFromDays(date + Epoch, p.year, p.month, p.day);
    // Day 0 (30 December 1899) was a Saturday.
    p.weekday = int(((date + 6) % 7 + 7) % 7) + 1;
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.millisecond = int(ms % 1000);
    return p;
}

tValue DateTimePart(const tValue& value, char selector, tRunErrors& errors)
{
    if (value.IsError())
        return {0, ValueError, {}};
    // Times of day and spans count milliseconds; everything else counts days.
    const double v = IsTimeKind(value.kind) || value.kind == ValueSpan ? value.number / MsPerDay : value.number;
    // A kind that is not computable, or a serial out of range, sets impossible math and leaves
    // lastNumber as it was.
    const std::optional<tDateTimeParts> p = IsComputable(value.kind) ? DecodeDateTime(v) : std::nullopt;
    if (!p) {
        errors.code = RunErrorImpossibleMath;
        return {0, ValueError, {}};
    }
    switch (selector) {
    // '/' and ':' split the serial into whole days and the absolute fraction of a day. An unknown
    // selector returns the day count itself.
    case '/': return {Plain(std::trunc(v)), ValueRealFunction, {}};
    case ':': return {std::fabs(v - std::trunc(v)), ValueRealFunction, {}};
    case 'H': return tValue::Integer(p->hour);
    // 'h' is the hour on a 12-hour clock, and 'a' is 1 from noon onward.
    case 'h': return tValue::Integer(p->hour == 12 ? 12 : p->hour % 12);
    case 'a': return tValue::Integer(p->hour >= 12 ? 1 : 0);
    case 'm': return tValue::Integer(p->minute);
    case 's': return tValue::Integer(p->second);
    case 't': return tValue::Integer(p->millisecond);
    case 'M': return tValue::Integer(p->month);
    case 'd': return tValue::Integer(p->day);
    case 'y': return tValue::Integer(p->year);
    case 'w': return tValue::Integer(p->weekday);
    default: return {v, ValueRealFunction, {}};
    }
}

tValue NumberToDateTime(const tValue& number, char unit, tRunErrors& errors)
{
    if (number.IsError())
        return tValue::Error();
    if (number.kind == ValueNone)
        return Failed(errors, RunErrorMissingParameter, errors.lastNumber);
    if (!IsNumericKind(number.kind))
        return tValue::Error();
    double v = number.number;
    // Converts a count in the given unit to days. Hours, minutes, seconds and milliseconds divide,
    // a month counts as 30 days and a year as 360; any other unit leaves the number as days.
    switch (unit) {
    case 'H':
    case 'h': v /= 24; break;
    case 'm': v /= 1440; break;
    case 's': v /= 86400; break;
    case 't': v /= MsPerDay; break;
    case 'M': v *= 30; break;
    case 'y': v *= 360; break;
    default: break;
    }
    if (!std::isfinite(v))
        return Failed(errors, RunErrorImpossibleMath, LastErrorArithmetic);
    return {v, ValueRealFunction, {}};
}

std::optional<double> AssignNumber(double oldValue, tElementCode op, const tValue& newValue, bool isInteger,
                                   tRunErrors& errors)
{
    // Only converts the value and forwards to the tNumber form.
    return AssignNumber(oldValue, op, tNumber(newValue), isInteger, errors);
}

std::optional<double> AssignNumber(double oldValue, tElementCode op, tNumber newValue, bool isInteger,
                                   tRunErrors& errors)
{
    // An error value ends the assignment without touching the error record.
    if (newValue.kind == ValueError)
        return std::nullopt;
    const auto failed = [&](int code, int lastNumber) {
        errors.code = uint8_t(code);
        errors.lastNumber = lastNumber;
        return std::nullopt;
    };
    const double n = newValue.number;
    if (!std::isfinite(n) || !std::isfinite(oldValue))
        return failed(RunErrorImpossibleMath, LastErrorAssignment);
    double result;
    // OpIncrease shares its arithmetic with OpPlus, and OpDecrease with OpMinus.
    switch (op) {
    case OpAssign: result = n; break;
    case OpIncrease:
    case OpPlus: result = oldValue + n; break;
    case OpDecrease:
    case OpMinus: result = oldValue - n; break;
    case OpTimes: result = oldValue * n; break;
    case OpDivide:
        if (n == 0)
            return failed(RunErrorDivisionByZero, LastErrorDivisionByZero);
        result = oldValue / n;
        break;
    case OpModulo: {
        // Modulo assignment works on values saturated to 32 bits, unlike the 64-bit OpModulo of
        // expressions. 10 %= 3.7 computes 10 % 3 = 1, and a divisor such as 0.5, whose 32-bit part
        // is 0, is a division by zero.
        const int64_t divisor = SaturatedInt32(n);
        if (divisor == 0)
            return failed(RunErrorDivisionByZero, LastErrorDivisionByZero);
        result = double(int64_t(SaturatedInt32(oldValue)) % divisor);
        break;
    }
    default: return failed(RunErrorUnexpected, LastErrorAssignment);
    }
    if (!std::isfinite(result))
        return failed(RunErrorImpossibleMath, LastErrorAssignment);
    // An integer variable stores the wrapped 32-bit value, so 2147483647 + 1 becomes −2147483648.
    // The result is finite here, so the optional always holds a value.
    if (isInteger)
        return double(*StoredInteger(result));
    return Plain(result);
}

}  // namespace kortie::language
