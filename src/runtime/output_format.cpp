// Output formats: parsing of number and date-and-time patterns and their formatting. Numbers
// are rounded with the integer part kept as a double (whose decimal text is exact) and the
// fraction as a 64-bit count of at most MaxComputedDecimals digits; dates come from the
// language's own decoding. Every width a pattern asks for is capped at MaxFieldWidth.
#include "runtime/output_format.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "language/operators.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace kortie::runtime {

namespace {

using language::tValue;

// A double carries about 17 significant digits; decimals beyond them are written as zeros.
constexpr int MaxComputedDecimals = 17;
constexpr double MsPerDay = 86400000.0;

// Writes v with std::to_chars in the given notation and precision. 512 bytes hold even the largest
// double in fixed notation with precision 0, which has 309 integer digits.
QByteArray Chars(double v, std::chars_format format, int precision)
{
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, format, precision);
    return QByteArray(buffer, int(result.ptr - buffer));
}

// Clamps a count into 0..MaxFieldWidth: a negative count becomes 0 and, for example, 100 becomes
// 64. Every width taken from a pattern or from the dialog passes through here.
int Capped(qsizetype n)
{
    return int(std::clamp<qsizetype>(n, 0, MaxFieldWidth));
}

// Prepends zeros up to the capped width and never truncates: "123" padded to 5 is "00123", while
// padded to 2 it stays "123".
QByteArray PadLeft(const QByteArray& digits, int width)
{
    width = Capped(width);
    return digits.size() >= width ? digits : QByteArray(width - digits.size(), '0') + digits;
}

// A signed count padded with zeros to `width` digits after any minus sign.
QByteArray PaddedNumber(int64_t v, int width)
{
    // The digits come from the magnitude as an unsigned number and the sign is added in front of
    // the padding, e.g. −7 at width 3 gives "-007".
    const QByteArray digits = QByteArray::number(qulonglong(v < 0 ? -v : v));
    return (v < 0 ? "-" : "") + PadLeft(digits, width);
}

// Digits grouped by threes from the right, as thousands are.
QByteArray GroupFromRight(const QByteArray& digits, const QByteArray& separator)
{
    // A separator goes before each digit whose distance from the end is a multiple of three:
    // "1234567" with " " gives "1 234 567".
    QByteArray out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Decimals grouped by threes from the separator on.
QByteArray GroupFromLeft(const QByteArray& digits, const QByteArray& separator)
{
    // A separator goes after every third digit counted from the left: "1234567" gives "123 456 7".
    QByteArray out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// The two digit placeholders of a pattern. The grouping comma and any other character are not
// counted as digits.
bool IsDigitChar(char c)
{
    return c == '0' || c == '#';
}

// A parsed mantissa pattern.
struct tMantissa {
    // Without a marker no decimals are written, and the value is truncated rather than rounded.
    bool hasMarker = false;
    bool markerAlways = true;  // "." shows the separator always, "*" only before decimals
    // Counted from the first "0" of the integer part, so a "#" before it adds nothing.
    int minIntegerDigits = 0;
    bool groupInteger = false;
    // Decimals up to and including the last "0" of the fraction. Digit characters after that "0"
    // are optional.
    int mandatoryDecimals = 0;
    int optionalDecimals = 0;
    bool groupDecimals = false;
};

// Splits the pattern at the first "." or "*". For example, "#,##0.0#" gives minIntegerDigits 1,
// integer grouping, one mandatory decimal and one optional decimal.
tMantissa ParseMantissa(const QByteArray& pattern)
{
    tMantissa m;
    qsizetype marker = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '.' || pattern[i] == '*') {
            marker = i;
            break;
        }
    }
    const QByteArray integer = marker < 0 ? pattern : pattern.left(marker);
    const QByteArray fraction = marker < 0 ? QByteArray() : pattern.mid(marker + 1);
    m.hasMarker = marker >= 0;
    // The marker character is read only when a marker was found, so pattern[−1] is never indexed.
    m.markerAlways = m.hasMarker && pattern[marker] == '.';
    m.groupInteger = integer.contains(',');
    m.groupDecimals = fraction.contains(',');

    // Minimum integer digits: the digit characters from the first "0" to the end.
    const qsizetype firstZero = integer.indexOf('0');
    // A "#" after the first "0" still counts: "#0#" asks for two integer digits.
    if (firstZero >= 0)
        m.minIntegerDigits = Capped(std::count_if(integer.begin() + firstZero, integer.end(), IsDigitChar));

    // Counts the fraction's digit characters and remembers the position of the last "0": "0#0#"
    // gives seen 4 and lastZero 3, so three decimals are mandatory and one is optional.
    int seen = 0;
    int lastZero = 0;
    for (char c : fraction) {
        if (!IsDigitChar(c))
            continue;
        ++seen;
        if (c == '0')
            lastZero = seen;
    }
    m.mandatoryDecimals = Capped(lastZero);
    // seen is capped before the subtraction. Because lastZero never exceeds seen, the difference
    // cannot go below zero.
    m.optionalDecimals = Capped(std::min(seen, MaxFieldWidth) - m.mandatoryDecimals);
    return m;
}

// A non-negative value rounded to `decimals` places, half away from zero.
struct tRounded {
    // Kept as a double rather than an integer type, so integer parts beyond 64 bits are still
    // written digit for digit in fixed notation.
    double integer = 0;     // a whole number
    QByteArray fraction;    // exactly `decimals` digits
};

// Splits a at its floor, scales the rest by 10^computed, adds 0.5 and truncates.
tRounded Round(double a, int decimals)
{
    tRounded r;
    r.integer = std::floor(a);
    const double rest = a - r.integer;  // exact for every double
    // At most 17 decimals are computed, which keeps 10^17 within int64. Further decimals are
    // appended as zeros below.
    const int computed = std::min(decimals, MaxComputedDecimals);
    int64_t scale = 1;
    for (int i = 0; i < computed; ++i)
        scale *= 10;
    // rest lies in [0, 1), so count lies in 0..scale. Example: 3.996 with 2 decimals gives 99.6 +
    // 0.5, so count is 100, which carries.
    auto count = int64_t(rest * double(scale) + 0.5);
    if (count >= scale) {
        // A carry: only possible below 2^53, where adding 1 is exact.
        r.integer += 1;
        count -= scale;
    }
    // The count is padded back to `computed` digits so that leading zeros survive: 0.05 with 2
    // decimals gives count 5 and fraction "05".
    r.fraction = computed > 0 ? PadLeft(QByteArray::number(qlonglong(count)), computed) : QByteArray();
    r.fraction += QByteArray(decimals - computed, '0');
    return r;
}

// a ÷ 10^n; two steps keep 10^n within the normal range of doubles.
double ScaledByPowerOfTen(double a, int n)
{
    // Divides by 1e300 first so the remaining power stays small: n = 320 divides by 1e300 and then
    // by 1e20.
    if (n > 300)
        return a / 1e300 / std::pow(10.0, n - 300);
    if (n < -300)
        return a * 1e300 / std::pow(10.0, n + 300);
    return a / std::pow(10.0, n);
}

// The exponent of a non-zero a: log10(a) truncated toward zero, with the mantissa
// a ÷ 10^n in [1, 10) for a ≥ 1 and in (0.1, 1] below 1. The logarithm only guesses n;
// the mantissa decides, so a rounded logarithm cannot misplace it.
int Exponent(double a, double& mantissa)
{
    int n = int(std::trunc(std::log10(a)));
    mantissa = ScaledByPowerOfTen(a, n);
    // For a ≥ 1 the mantissa is moved into [1, 10), e.g. 999.9 gives n = 2 and mantissa 9.999.
    if (a >= 1) {
        while (mantissa >= 10) {
            ++n;
            mantissa = ScaledByPowerOfTen(a, n);
        }
        while (mantissa < 1 && n > 0) {
            --n;
            mantissa = ScaledByPowerOfTen(a, n);
        }
    } else {
        // Below 1 the mantissa is kept in (0.1, 1]: 0.05 gives n = −1 and mantissa 0.5, so it is
        // written as 0.5E-1 rather than 5E-2.
        while (mantissa > 1 && n < 0) {
            ++n;
            mantissa = ScaledByPowerOfTen(a, n);
        }
        while (mantissa <= 0.1) {
            --n;
            mantissa = ScaledByPowerOfTen(a, n);
        }
    }
    return n;
}

QByteArray GeneralFormat(double x, const tFormatLocale& locale)
{
    // Six significant digits in to_chars general form, which picks fixed or scientific notation as
    // %g does. Only the "." is replaced by the locale's separator, e.g. 1234567 becomes
    // "1.23457e+06" with "," as the separator.
    QByteArray s = Chars(x, std::chars_format::general, 6);
    const qsizetype point = s.indexOf('.');
    if (point >= 0)
        s.replace(point, 1, locale.decimalSeparator);
    return s;
}

// The mantissa text of a (≥ 0) and whether every written digit is zero.
QByteArray WriteMantissa(const tMantissa& m, const tRounded& r, const tFormatLocale& locale, bool& zero)
{
    // The integer part is padded before it is grouped, so padding zeros are grouped too: 5 with a
    // minimum of 4 digits and grouping gives "0 005".
    const QByteArray integerDigits = PadLeft(Chars(r.integer, std::chars_format::fixed, 0), m.minIntegerDigits);
    QByteArray fraction = r.fraction;
    // Trailing zeros are dropped from the optional decimals, but never below the mandatory count:
    // 1.5 with "#.0##" has fraction "500" and writes "1,5".
    while (fraction.size() > m.mandatoryDecimals && fraction.endsWith('0'))
        fraction.chop(1);
    // zero decides the sign in FormatNumberPattern: −0.004 with two decimals rounds to all zeros
    // and is written without a minus.
    zero = r.integer == 0 && std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });

    QByteArray out = m.groupInteger ? GroupFromRight(integerDigits, locale.thousandsSeparator) : integerDigits;
    if (!m.hasMarker)
        return out;
    // With "*" the separator appears only if decimals remain after trimming: 3 with "#*##" gives
    // "3", while 3.25 gives "3,25".
    if (m.markerAlways || !fraction.isEmpty())
        out += locale.decimalSeparator;
    out += m.groupDecimals ? GroupFromLeft(fraction, locale.thousandsSeparator) : fraction;
    return out;
}

// The date and time fields a pattern reads, after a unit has turned the value into a count.
struct tFields {
    // Each field is 64-bit because a unit letter can replace it with a whole count, such as the
    // number of minutes in the value.
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    // The index into the day-name arrays is weekday − 1, clamped, so 1 selects the first name
    // (Sunday).
    int weekday = 1;
};

const char* const RomanMonths[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// Names are looked up by the month of the year; a count of months (unit "M") still names
// its month, a zeroed month names nothing.
int MonthOfYear(int64_t month)
{
    // A count of 25 months gives index 0, the first month. Zero or a negative count gives −1.
    return month >= 1 ? int((month - 1) % 12) : -1;
}

// Walks the pattern once. Quoted text is copied, ".", "/" and ":" become the locale separators,
// each run of a field letter becomes one field, and any other character is copied as it is.
QByteArray WriteFields(const tFields& f, const QByteArray& pattern, const tFormatLocale& locale)
{
    QByteArray out;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const char c = pattern[i];
        if (c == '"') {
            // An unclosed quote copies the rest of the pattern as text.
            const qsizetype close = pattern.indexOf('"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (c == '.') {
            out += locale.decimalSeparator;
            ++i;
            continue;
        }
        if (c == '/') {
            out += locale.dateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += locale.timeSeparator;
            ++i;
            continue;
        }
        if (c == 'a') {
            // The marker is always one of these two fixed texts; it does not come from the locale.
            out += f.hour < 12 ? "am" : "pm";
            ++i;
            continue;
        }
        if (!QByteArrayView("hHmstdMy").contains(c)) {
            out += c;
            ++i;
            continue;
        }
        // A run ends at the first different character: "yyyy" is one run of 4, while "HHmm" is two
        // runs.
        qsizetype run = 1;
        while (i + run < n && pattern[i + run] == c)
            ++run;
        int width = Capped(run);
        i += run;
        // Only a single letter can take an explicit width: "H3" writes the hour with 3 digits, but
        // "HH3" writes it with 2 digits followed by the character "3".
        if (run == 1 && i < n && pattern[i] >= '0' && pattern[i] <= '9') {
            int digits = 0;
            while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
                // The number is capped as it is read, so a long string of digits cannot overflow.
                // An explicit 0 still means width 1.
                digits = std::min(digits * 10 + (pattern[i] - '0'), MaxFieldWidth);
                ++i;
            }
            width = std::max(digits, 1);
        }
        switch (c) {
        case 'h':
            // 12-hour clock: hour 13 writes 1, and hour 12 stays 12.
            out += PaddedNumber(f.hour == 12 ? 12 : f.hour % 12, width);
            break;
        case 'H':
            out += PaddedNumber(f.hour, width);
            break;
        case 'm':
            out += PaddedNumber(f.minute, width);
            break;
        case 's':
            out += PaddedNumber(f.second, width);
            break;
        case 't': {
            // ms × 10^(w−3) is written as text; a count of a thousand or more (unit "t")
            // would outgrow the width, and is written as it is instead.
            const int64_t ms = f.millisecond;
            // At widths above 3 the three millisecond digits are followed by zeros, so 7 ms at
            // width 5 gives "00700". Widths 1 and 2 divide down, so 789 ms at width 2 gives "78".
            if (width > 3 && ms >= 0 && ms < 1000)
                out += PaddedNumber(ms, 3) + QByteArray(width - 3, '0');
            else if (width >= 3)
                out += PaddedNumber(ms, 3);
            else
                out += PaddedNumber(ms / (width == 2 ? 10 : 100), width);
            break;
        }
        case 'd':
            // Three or four letters name the weekday; any other length, such as "dd" or "ddddd",
            // writes the day number.
            if (run == 3 || run == 4) {
                const int index = std::clamp(f.weekday, 1, 7) - 1;
                out += run == 3 ? locale.shortDayNames[index] : locale.longDayNames[index];
            } else {
                out += PaddedNumber(f.day, width);
            }
            break;
        case 'M':
            // Three, four or five letters write the Roman numeral, the short name or the long
            // name. A month zeroed by units "d" through "t" writes nothing.
            if (run >= 3 && run <= 5) {
                const int index = MonthOfYear(f.month);
                if (index >= 0)
                    out += run == 3   ? QByteArray(RomanMonths[index])
                           : run == 4 ? locale.shortMonthNames[index]
                                      : locale.longMonthNames[index];
            } else {
                out += PaddedNumber(f.month, width);
            }
            break;
        case 'y': {
            // The padded year is cut to its last `width` characters: 2024 with "yy" gives "24",
            // and 5 with "yyyy" gives "0005".
            const QByteArray digits = PaddedNumber(f.year, width);
            out += digits.right(width);
            break;
        }
        }
    }
    return out;
}

// The letters that may stand directly before "&" as a unit.
bool IsUnitLetter(char c)
{
    return QByteArrayView("Mdhmst").contains(c);
}

// Removes the given field letters outside quoted text, then the separators left at the
// pattern's edges.
QByteArray WithoutFields(const QByteArray& pattern, QByteArrayView letters)
{
    if (letters.isEmpty())
        return pattern;
    QByteArray out;
    bool quoted = false;
    for (char c : pattern) {
        // The flag is toggled before the test, so both quote characters and everything between
        // them are kept.
        if (c == '"')
            quoted = !quoted;
        if (quoted || c == '"' || !letters.contains(c))
            out += c;
    }
    // Separator characters left at either edge are trimmed: removing "y" from "dd/MM/yyyy" leaves
    // "dd/MM/", which becomes "dd/MM".
    const QByteArrayView separators("/:.-, ");
    qsizetype begin = 0;
    qsizetype end = out.size();
    while (begin < end && separators.contains(out[begin]))
        ++begin;
    while (end > begin && separators.contains(out[end - 1]))
        --end;
    return out.mid(begin, end - begin);
}

}  // namespace

// Each name is a consecutive string-table text converted to Windows-1250. The date and time
// patterns keep their defaults, whose "/" is written as "." through dateSeparator.
tFormatLocale PolishFormatLocale()
{
    tFormatLocale l;
    l.decimalSeparator = ",";
    l.thousandsSeparator = " ";
    l.dateSeparator = ".";
    l.timeSeparator = ":";
    for (int i = 0; i < 7; ++i) {
        l.shortDayNames[i] = ToCp1250(Text(TextShortDayFirst + i));
        l.longDayNames[i] = ToCp1250(Text(TextLongDayFirst + i));
    }
    for (int i = 0; i < 12; ++i) {
        l.shortMonthNames[i] = ToCp1250(Text(TextShortMonthFirst + i));
        l.longMonthNames[i] = ToCp1250(Text(TextLongMonthFirst + i));
    }
    l.shortDatePattern = "dd/MM/yyyy";
    l.longTimePattern = "HH:mm:ss";
    return l;
}

// The scan stops at the first kind character, so "<.&" is a number format because "." comes before
// "&".
int FormatKind(const QByteArray& format)
{
    for (char c : format) {
        switch (c) {
        case '&':
            return FormatKindDateTime;
        case '*':
            return FormatKindItems;
        case '.':
            return FormatKindNumber;
        case '@':
            return FormatKindText;
        }
    }
    return FormatKindText;
}

// Only the first character is examined, so "@>" is left-aligned.
tAlignment FormatAlignment(const QByteArray& format)
{
    if (format.startsWith('+'))
        return tAlignment::Centre;
    if (format.startsWith('>'))
        return tAlignment::Right;
    return tAlignment::Left;
}

// Returns "" for infinities and NaN. An empty pattern uses general format. Otherwise the sign is
// split off and the magnitude is formatted, e.g. 1234.5 with "#.##E+00" gives n = 3, mantissa
// 1.2345, rounded to "1,23", and the text "1,23E+03" in the Polish locale.
QByteArray FormatNumberPattern(double x, const QByteArray& pattern, const tFormatLocale& locale)
{
    if (!std::isfinite(x))
        return {};
    if (pattern.isEmpty())
        return GeneralFormat(x + 0.0, locale);

    const bool negative = x < 0;
    double a = std::fabs(x);

    // The exponent part starts at the first "E" or "e"; everything before it is the mantissa
    // pattern.
    qsizetype e = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == 'E' || pattern[i] == 'e') {
            e = i;
            break;
        }
    }
    const tMantissa m = ParseMantissa(e < 0 ? pattern : pattern.left(e));
    // Without a decimal marker no decimals are written and roundOrTruncate only floors the value.
    const int decimals = m.hasMarker ? m.mandatoryDecimals + m.optionalDecimals : 0;

    QByteArray exponentText;
    tRounded rounded;
    // A pattern without a decimal marker writes the integer part as it is, without rounding.
    auto roundOrTruncate = [&](double v) { return m.hasMarker ? Round(v, decimals) : tRounded{std::floor(v), {}}; };
    if (e < 0) {
        rounded = roundOrTruncate(a);
    } else {
        int n = 0;
        // For zero the exponent stays 0 and rounded keeps its default value.
        if (a != 0) {
            double mantissa = 0;
            n = Exponent(a, mantissa);
            rounded = roundOrTruncate(mantissa);
            // Below 1 the mantissa lies in (0.1, 1], so rounding it up to 1 is still in range and
            // needs no renormalising.
            if (a >= 1 && rounded.integer >= 10) {
                // 9.9999 rounds to 10: the mantissa renormalises to 1 and the exponent grows.
                ++n;
                rounded = Round(1, decimals);
            }
        }
        const QByteArray exponentPattern = pattern.mid(e + 1);
        // The minimum number of exponent digits runs to the last "0" among the digit characters:
        // "+#0" asks for 2 digits, so n = 5 writes "E+05".
        int minDigits = 0;
        int seen = 0;
        for (char c : exponentPattern) {
            if (!IsDigitChar(c))
                continue;
            ++seen;
            if (c == '0')
                minDigits = seen;
        }
        // The letter is written as the pattern has it, so "e" stays lower-case. A negative
        // exponent always gets "-", while "+" appears only when the exponent pattern begins with
        // it.
        exponentText += pattern[e];
        if (n < 0)
            exponentText += '-';
        else if (exponentPattern.startsWith('+'))
            exponentText += '+';
        exponentText += PadLeft(QByteArray::number(n < 0 ? -n : n), Capped(minDigits));
    }

    bool zero = false;
    const QByteArray mantissaText = WriteMantissa(m, rounded, locale, zero);
    // A negative value that rounds to zero writes no sign.
    return (negative && !zero ? "-" : "") + mantissaText + exponentText;
}

// The unit is taken only from a letter directly before the first "&": "h&HH" counts hours, while
// "x&HH" has no unit. Without "&" the whole text is the pattern.
QByteArray FormatDateTime(double days, const QByteArray& patternWithUnit, const tFormatLocale& locale)
{
    const std::optional<language::tDateTimeParts> parts = language::DecodeDateTime(days);
    if (!parts)
        return {};

    const qsizetype amp = patternWithUnit.indexOf('&');
    const char unit = amp > 0 && IsUnitLetter(patternWithUnit[amp - 1]) ? patternWithUnit[amp - 1] : 0;
    const QByteArray pattern = amp < 0 ? patternWithUnit : patternWithUnit.mid(amp + 1);

    tFields f;
    f.year = parts->year;
    f.month = parts->month;
    f.day = parts->day;
    f.weekday = parts->weekday;
    f.hour = parts->hour;
    f.minute = parts->minute;
    f.second = parts->second;
    f.millisecond = parts->millisecond;
    // The decoded range (about ±3.7 million days) keeps every count far inside 64 bits.
    switch (unit) {
    case 'M':
        // year × 12 + month, so the count includes the current month.
        f.month = f.year * 12 + f.month;
        f.year = 0;
        break;
    case 'd':
        f.day = int64_t(std::trunc(days));
        f.month = f.year = 0;
        break;
    case 'h':
        f.hour = int64_t(std::trunc(days * 24));
        f.day = f.month = f.year = 0;
        break;
    case 'm':
        f.minute = int64_t(std::trunc(days * 1440));
        f.hour = f.day = f.month = f.year = 0;
        break;
    case 's':
        f.second = int64_t(std::trunc(days * 86400));
        f.minute = f.hour = f.day = f.month = f.year = 0;
        break;
    case 't':
        f.millisecond = int64_t(std::trunc(days * MsPerDay));
        f.second = f.minute = f.hour = f.day = f.month = f.year = 0;
        break;
    }

    // Both locale patterns are joined with a space and then follow the same token rules as any
    // pattern.
    if (pattern.isEmpty())
        return WriteFields(f, locale.shortDatePattern + " " + locale.longTimePattern, locale);
    return WriteFields(f, pattern, locale);
}

QByteArray FormatValue(const QByteArray& format, const tValue& value, const tFormatLocale& locale)
{
    // A value that is not numeric gives "", so the caller writes its ordinary text instead.
    if (!language::IsNumericKind(value.kind))
        return {};
    const int kind = FormatKind(format);
    // Skips one alignment character for the date-and-time path. The number path needs no skip
    // because it cuts at the first ".".
    const qsizetype start = format.isEmpty() || !QByteArrayView("<+>").contains(format[0]) ? 0 : 1;
    if (kind == FormatKindNumber)
        return FormatNumberPattern(value.number, format.mid(format.indexOf('.') + 1), locale);
    if (kind == FormatKindDateTime) {
        const bool inMilliseconds = language::IsTimeKind(value.kind) || value.kind == language::ValueSpan;
        // Times of day and spans are in milliseconds. Dividing by MsPerDay gives days, e.g.
        // 43200000 ms is 0.5 days, which is noon.
        const double days = inMilliseconds ? value.number / MsPerDay : value.number;
        return FormatDateTime(days, format.mid(start), locale);
    }
    return {};
}

const std::array<QByteArray, 6>& NumberPatternPresets()
{
    static const std::array<QByteArray, 6> presets = {"#", "#.00", "#.##", "#,###.###,#", "#,###.##e00", "#.###E+00"};
    return presets;
}

// Writes the alignment character, then the kind character, then the number or date-and-time
// pattern.
QByteArray BuildFormat(const tFormatDialogState& state)
{
    QByteArray format;
    switch (state.alignment) {
    case tAlignment::Left:
        format += '<';
        break;
    case tAlignment::Centre:
        format += '+';
        break;
    case tAlignment::Right:
        format += '>';
        break;
    }

    switch (state.page) {
    case tFormatPage::Text:
        format += '@';
        break;
    case tFormatPage::Items:
        format += '*';
        break;
    case tFormatPage::Number: {
        format += '.';
        if (!state.numberPattern.isEmpty()) {
            format += state.numberPattern;
            break;
        }
        // Writes integerDigits zeros. With thousands, the part is filled with "#" to at least four
        // characters and gets a comma before the last three: 2 digits gives "##00" and then
        // "#,#00".
        QByteArray integer(Capped(state.integerDigits), '0');
        if (state.thousands) {
            if (integer.size() < 4)
                integer.prepend(QByteArray(4 - integer.size(), '#'));
            integer.insert(integer.size() - 3, ',');
        }
        // Zero integer digits without grouping leave an empty part, which is written as "#".
        format += integer.isEmpty() ? QByteArray("#") : integer;
        if (state.decimalPart) {
            // Decimals are "0" (always shown) or "#" (shown when needed). With thousandths the
            // fraction is filled to four characters and split after three: 2 zeros become "00##"
            // and then "00#,#".
            QByteArray fraction(Capped(state.decimals), state.trailingZeros ? '0' : '#');
            if (state.thousandths) {
                if (fraction.size() < 4)
                    fraction.append(QByteArray(4 - fraction.size(), '#'));
                fraction.insert(3, ',');
            }
            format += '.' + fraction;
        }
        if (state.exponent) {
            format += 'E';
            if (state.exponentSign)
                format += '+';
            // "E", an optional "+", then exponentDigits zeros as the minimum exponent width.
            format += QByteArray(Capped(state.exponentDigits), '0');
        }
        break;
    }
    case tFormatPage::DateTime: {
        // Indexed by tDateTimeUnit. Years has no letter, so such a format starts directly at "&".
        static const char UnitLetters[] = {0, 'M', 'd', 'h', 'm', 's', 't'};
        const int unit = int(state.unit);
        if (UnitLetters[unit])
            format += UnitLetters[unit];
        format += '&';
        // The fields of units larger than the value type carry nothing.
        static const char* const DateRemoved[] = {"", "y", "yM", "yMd", "yMd", "yMd", "yMd"};
        // Both tables are indexed by the unit: Months (1) removes "y" from the date pattern, Days
        // (2) removes "y" and "M", and neither changes the time pattern.
        static const char* const TimeRemoved[] = {"", "", "", "", "hH", "hHm", "hHms"};
        const QByteArray datePattern = state.date ? WithoutFields(state.datePattern, DateRemoved[unit]) : QByteArray();
        const QByteArray timePattern = state.time ? WithoutFields(state.timePattern, TimeRemoved[unit]) : QByteArray();
        format += datePattern;
        // The separator is quoted so its characters are copied as text. It is added only when both
        // patterns are left non-empty.
        if (!datePattern.isEmpty() && !timePattern.isEmpty())
            format += '"' + state.separator + '"';
        format += timePattern;
        break;
    }
    }
    return format;
}

}  // namespace kortie::runtime
