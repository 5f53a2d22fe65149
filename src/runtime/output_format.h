// Output formats: the short format string that a format literal carries (alignment, kind,
// number or date-and-time pattern), how the format dialog builds it, and how a number or a
// date and time is turned into text by it. All texts are Windows-1250 bytes. Formatting never
// fails loudly: a value that cannot be formatted gives an empty text, every field width is
// capped at MaxFieldWidth and no arithmetic can overflow.
#pragma once

#include "language/value.h"

#include <QByteArray>
#include <array>

namespace kortie::runtime {

// The kinds a format string can choose.
enum : int {
    FormatKindText = 4,
    FormatKindItems = 5,
    FormatKindNumber = 6,
    FormatKindDateTime = 7,
};

// The widest field (padding, digit counts, millisecond precision) a pattern may ask for.
constexpr int MaxFieldWidth = 64;

enum class tAlignment { Left, Centre, Right };

// The separators and calendar names of the platform, as formats use them.
struct tFormatLocale {
    QByteArray decimalSeparator = ".";
    QByteArray thousandsSeparator = ",";
    QByteArray dateSeparator = "/";
    QByteArray timeSeparator = ":";
    std::array<QByteArray, 7> shortDayNames;  // Sunday first
    std::array<QByteArray, 7> longDayNames;
    std::array<QByteArray, 12> shortMonthNames;  // January first
    std::array<QByteArray, 12> longMonthNames;
    // Written in the date-and-time pattern language below, so that "/" and ":" become the
    // separators above; an empty pattern prints the date, a space and the time.
    QByteArray shortDatePattern = "dd/MM/yyyy";
    QByteArray longTimePattern = "HH:mm:ss";
};

// Polish conventions: decimal ",", thousands " ", date ".", time ":", names from the
// string table (texts 9500..9551).
tFormatLocale PolishFormatLocale();

// The kind chosen by the first of "&" (7), "*" (5), "." (6), "@" (4) anywhere in the
// string; 4 when none occurs.
int FormatKind(const QByteArray& format);
// "<" left, "+" centre, ">" right as the first character; anything else is left.
tAlignment FormatAlignment(const QByteArray& format);

// x by a number pattern (the part after the "." of the format). Mantissa: "0" digits always
// shown, "#" digits shown when needed, "," in the integer part groups by thousands, "," in
// the fraction groups the decimals by threes; decimal marker "." (separator always shown)
// or "*" (only when decimals follow). Then optionally "E"/"e", "+" or "-", "0"/"#" exponent
// digits: the exponent is log10|x| truncated toward zero, so values below 1 keep a mantissa
// below 1. Values are rounded half away from zero at the last shown decimal and a carry runs
// into the integer part (and renormalises the mantissa). An empty pattern prints the shortest
// of fixed and scientific notation with six significant digits. Infinities and NaN give "".
QByteArray FormatNumberPattern(double x, const QByteArray& pattern, const tFormatLocale& locale);

// A date and time (a day count since 30 December 1899) by "[unit]&pattern": an optional
// unit letter ("M" months, "d" days, "h" hours, "m" minutes, "s" seconds, "t" milliseconds)
// turns the value into a count of that unit and zeroes the larger units. Pattern tokens:
// "text" in double quotes, "." "/" ":" the decimal, date and time separators, runs of h
// (12-hour clock), H, m, s, t (milliseconds at w digits), d (3: short day name, 4: long),
// M (3: Roman numeral, 4: short month name, 5: long), y (last w digits of the year), "a"
// (am/pm); any other character stands for itself. A run's length is its width; one letter
// followed by digits takes them as the numeric width (names depend on the letter count
// only). An empty pattern prints the locale's short date and long time. A value that is no
// date in the years 1..9999 gives "".
QByteArray FormatDateTime(double days, const QByteArray& patternWithUnit, const tFormatLocale& locale);

// A value written by a format of kind 6 or 7. Times of day and spans (kept in milliseconds)
// are taken as fractions of days for kind 7. Kinds 4 and 5, errors, absent values and
// values known only as text give "": the caller writes the value's ordinary text then.
QByteArray FormatValue(const QByteArray& format, const language::tValue& value, const tFormatLocale& locale);

// The choices of the format dialog.
enum class tFormatPage { Text, Number, DateTime, Items };
enum class tDateTimeUnit { Years, Months, Days, Hours, Minutes, Seconds, Milliseconds };

struct tFormatDialogState {
    tAlignment alignment = tAlignment::Left;
    tFormatPage page = tFormatPage::Text;

    // Page "Liczba". Counts are clamped to 0..MaxFieldWidth.
    int integerDigits = 1;
    bool thousands = false;
    bool decimalPart = false;
    int decimals = 2;
    bool trailingZeros = false;
    bool thousandths = false;
    bool exponent = false;
    bool exponentSign = false;
    int exponentDigits = 2;
    // A preset chosen (or a pattern typed) in the pattern box; when not empty it stands
    // instead of the pattern built from the counts above.
    QByteArray numberPattern;

    // Page "Data i czas".
    tDateTimeUnit unit = tDateTimeUnit::Years;
    bool date = true;
    QByteArray datePattern = "dd/MM/yyyy";
    QByteArray separator = " ";
    bool time = true;
    QByteArray timePattern = "HH:mm:ss";
};

// The number pattern presets the dialog offers.
const std::array<QByteArray, 6>& NumberPatternPresets();

// The format string for the dialog's choices. A value type removes the fields of larger
// units from the date and time patterns (outside quoted text), and the separators that then
// stand at a pattern's edge; a pattern left empty counts as switched off.
QByteArray BuildFormat(const tFormatDialogState& state);

}  // namespace kortie::runtime
