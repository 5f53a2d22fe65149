// Output formats: the kind and alignment of format strings, number and date-and-time
// patterns case by case (rounding carries, exponents, clocks, widths, names, units), values
// that cannot be formatted, and the format strings the dialog builds from its choices.
#include "base/cp1250.h"
#include "runtime/output_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace kortie;
using namespace kortie::runtime;
using language::tValue;

namespace {

// A locale with a point for decimals, commas for thousands and English names, so that the
// expected texts read plainly.
tFormatLocale TestLocale()
{
    // The date and time separators, the names and the two patterns are what every date case below
    // expects; the standard text "24/12/1999 13:05:07" is the short date pattern, a space and the
    // long time pattern.
    tFormatLocale l;
    l.decimalSeparator = ".";
    l.thousandsSeparator = ",";
    l.dateSeparator = "/";
    l.timeSeparator = ":";
    // Day names start from Sunday, so the Friday of Dec24of1999 reads "Fri" and "Friday".
    l.shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    l.longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    l.shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    l.longMonthNames = {"January", "February", "March", "April", "May", "June",
                        "July", "August", "September", "October", "November", "December"};
    l.shortDatePattern = "dd/MM/yyyy";
    l.longTimePattern = "HH:mm:ss";
    return l;
}

// Dates are counts of days, with the time of day as the fraction, so a whole number is midnight.
constexpr double Dec24of1999 = 36518;  // a Friday
constexpr double Mar7of2005 = 38418;   // a Monday

// Builds a date with a time of day by adding the milliseconds since midnight as a fraction of the
// 86,400,000 in a day. For example, 13:05:07.789 is 47,107,789 ms, so At(Dec24of1999, 13, 5, 7,
// 789) is about 36518.545229.
double At(double day, int hour, int minute, int second = 0, int ms = 0)
{
    return day + (((hour * 60.0 + minute) * 60 + second) * 1000 + ms) / 86400000.0;
}

struct tNumberCase {
    const char* pattern;
    double x;
    const char* expected;
};

// An expected empty text marks a value that cannot be formatted.
struct tDateCase {
    const char* pattern;  // with an optional unit letter before the "&"
    double days;
    const char* expected;
};

}  // namespace

// The kind comes from the first of "@", "*", "." and "&" in the string, wherever it stands. So
// "<.0*##" is a number because "." comes before "*", and "+x*.&" is items. A string with none of
// them is text.
TEST(OutputFormat, KindIsTheFirstKindCharacter)
{
    const std::vector<std::pair<const char*, int>> cases = {
        {"<@", FormatKindText},      {"<*", FormatKindItems},         {"<.#,##0.00", FormatKindNumber},
        {"<&dd/MM", FormatKindDateTime}, {">d&d", FormatKindDateTime}, {"<.0*##", FormatKindNumber},
        {"<&\"a.b\"", FormatKindDateTime}, {"", FormatKindText},      {"<", FormatKindText},
        {"+x*.&", FormatKindItems},
    };
    for (const auto& [format, kind] : cases)
        EXPECT_EQ(FormatKind(format), kind) << format;
}

// Only the very first character sets the alignment: "<" left, "+" centre, ">" right. Anything
// else, or an empty string, gives left, which is why "@>" is left.
TEST(OutputFormat, AlignmentIsTheFirstCharacter)
{
    EXPECT_EQ(FormatAlignment("<.#"), tAlignment::Left);
    EXPECT_EQ(FormatAlignment("+@"), tAlignment::Centre);
    EXPECT_EQ(FormatAlignment(">&d"), tAlignment::Right);
    EXPECT_EQ(FormatAlignment(""), tAlignment::Left);
    EXPECT_EQ(FormatAlignment("@>"), tAlignment::Left);
}

TEST(OutputFormat, NumberPatterns)
{
    // Worked cases. "#,###.###,#" rounds 1234567.1234567 to four decimals and groups them in
    // threes after the point, giving ".123,5". When every optional decimal of 1234567 drops, the
    // point is left behind. In "0*##", 7.001 rounds to 7.00 and both optional zeros drop, and "*"
    // then hides the point. With "#.###E+00", 0.05 has a base-ten logarithm of about -1.3, which
    // is truncated to -1, so the mantissa is 0.5. In "#.##E00", 9.9999 rounds to 10.00 and is
    // renormalised to 1 with exponent 01. "E-" writes a sign only for negative exponents.
    const std::vector<tNumberCase> cases = {
        // Grouping, mandatory and optional digits.
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,###", 1e6, "1,000,000"},
        {"#,###.###,#", 1234567.1234567, "1,234,567.123,5"},
        {"#,###.###,#", 1234567, "1,234,567."},
        {"000", 7, "007"},
        {"#", 0, "0"},
        {"#.00", 3, "3.00"},
        {"#.##", 3, "3."},
        // "*" shows the separator only before decimals.
        {"0*##", 7, "7"},
        {"0*##", 7.25, "7.25"},
        {"0*##", 7.001, "7"},
        {"0*00", 7, "7.00"},
        // Rounding carries into the integer part.
        {"#.##", 0.999, "1."},
        {"#*##", 0.999, "1"},
        {"0.00", 0.999, "1.00"},
        {"#,###.##", 999.996, "1,000."},
        // Without a decimal marker the integer part is truncated, not rounded.
        {"#", 2.5, "2"},
        {"#", 2.9, "2"},
        {"#", -2.6, "-2"},
        {"#.##", -0.001, "0."},
        {"#.##", -1.25, "-1.25"},
        // Exponents: truncated toward zero, mantissa renormalised after rounding.
        {"#.###E+00", 1234, "1.234E+03"},
        {"#.###E+00", 0.5, "0.5E+00"},
        {"#.###E+00", 0.05, "0.5E-01"},
        {"#.###E+00", 0.01, "1.E-02"},
        {"#.###E+00", 0, "0.E+00"},
        {"#.###E+00", -1234, "-1.234E+03"},
        {"#.###E-00", 1234, "1.234E03"},
        {"#.###E-00", 0.0012, "0.12E-02"},
        {"#.##E00", 9.9999, "1.E01"},
        {"0.00E00", 9.9999, "1.00E01"},
        {"0.00E+00", 99999, "1.00E+05"},
        {"0.00E00", 1000, "1.00E03"},
        {"0*##E0", 1000, "1E3"},
        {"#,###.##e00", 123456, "1.23e05"},
        {"#.##E+#", 5, "5.E+0"},
        {"#.##E+#", 5e7, "5.E+7"},
        {"#.##E+#", 0.5, "0.5E+0"},
        {"#.#E+00", std::numeric_limits<double>::max(), "1.8E+308"},
        {"#.#E+00", 1e-310, "1.E-310"},
        // The general format.
        {"", 1234.5, "1234.5"},
        {"", 0.1, "0.1"},
        {"", 1e20, "1e+20"},
        {"", -0.0, "0"},
        // Values that cannot be formatted.
        {"#.##", std::nan(""), ""},
        {"#.##", std::numeric_limits<double>::infinity(), ""},
        {"#.##E00", -std::numeric_limits<double>::infinity(), ""},
        {"", std::nan(""), ""},
    };
    // Every case uses the same point-and-comma locale. A failure names the pattern and the value,
    // since the table has many cases.
    const tFormatLocale locale = TestLocale();
    for (const tNumberCase& c : cases)
        EXPECT_EQ(FormatNumberPattern(c.x, c.pattern, locale), QByteArray(c.expected)) << c.pattern << " " << c.x;
}

// The integer part of 1e300 is written out in full: 301 digits with no grouping, plus ".00", 304
// characters in all. Only the count of digits and the leading ones are checked, not every digit.
TEST(OutputFormat, HugeNumbersAndWidthsStayBounded)
{
    const tFormatLocale locale = TestLocale();
    const QByteArray huge = FormatNumberPattern(1e300, "#.00", locale);
    EXPECT_EQ(huge.size(), 301 + 3);
    EXPECT_TRUE(huge.startsWith("1000000000000000"));
    EXPECT_TRUE(std::all_of(huge.begin(), huge.end() - 3, [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_TRUE(huge.endsWith(".00"));

    // A thousand mandatory zeros would ask for a field a thousand wide. The integer digits, the
    // decimal digits and the exponent digits are each capped at MaxFieldWidth, so the exponent
    // case is the digit "5", the "E" and MaxFieldWidth exponent digits.
    const QByteArray manyZeros(1000, '0');
    EXPECT_EQ(FormatNumberPattern(7, manyZeros, locale).size(), MaxFieldWidth);
    const QByteArray decimals = FormatNumberPattern(0.5, "0." + manyZeros, locale);
    // "0." followed by MaxFieldWidth decimals: the 5 of 0.5, then zeros.
    EXPECT_EQ(decimals, "0.5" + QByteArray(MaxFieldWidth - 1, '0'));
    EXPECT_EQ(FormatNumberPattern(5, "#E" + manyZeros, locale).size(), 1 + 1 + MaxFieldWidth);
}

TEST(OutputFormat, DateAndTimePatterns)
{
    // 13:05:07.789 exercises the afternoon clock and every millisecond digit, 00:05 the midnight
    // hour, and 12:30 the noon hour.
    const double afternoon = At(Dec24of1999, 13, 5, 7, 789);
    const double justAfterMidnight = At(Dec24of1999, 0, 5);
    const double noon = At(Dec24of1999, 12, 30);
    // "hh" maps 13 to 01, keeps 12 at noon and gives 00 at midnight. "MMM" writes the month in
    // Roman numerals, "MMMM" the short name and "MMMMM" the long one. A number after a letter sets
    // its width, as "d3" gives "007". "t" takes digits of the fraction of a second from the left,
    // so 789 ms gives "7", "78" and "789", and widths 4 and 5 pad zeros on the right. A lone "y"
    // keeps the last digit of the year, and "yyyyy" pads to "01999". Quoted text is copied, and an
    // unclosed quote runs to the end. With a unit letter, "d&d HH" turns 2.5 into 2 days and 12
    // hours, "h&H" turns it into 60 hours, and "d&MM/yyyy" zeroes the months and years. Names
    // still come from the date, as "M&MMMMM" shows. NaN, infinity, 1e10, -1e9 and a day count of
    // 1e300 all give empty text.
    const std::vector<tDateCase> cases = {
        {"&dd/MMM/yyyy", Dec24of1999, "24/XII/1999"},
        {"&d/M/yy", Mar7of2005, "7/3/05"},
        {"&MMM", Mar7of2005, "III"},
        // Clocks.
        {"&hh", afternoon, "01"},
        {"&hh", justAfterMidnight, "00"},
        {"&hh", noon, "12"},
        {"&HH", afternoon, "13"},
        {"&HH", justAfterMidnight, "00"},
        {"&h:mm a", afternoon, "1:05 pm"},
        {"&h:mm a", justAfterMidnight, "0:05 am"},
        {"&HH:mm:ss", afternoon, "13:05:07"},
        // Milliseconds at widths 1..5, by runs and by digits.
        {"&t", afternoon, "7"},
        {"&tt", afternoon, "78"},
        {"&ttt", afternoon, "789"},
        {"&tttt", afternoon, "7890"},
        {"&ttttt", afternoon, "78900"},
        {"&t5", afternoon, "78900"},
        {"&t", At(Dec24of1999, 0, 0, 0, 5), "0"},
        {"&ttt", At(Dec24of1999, 0, 0, 0, 5), "005"},
        {"&ttttt", At(Dec24of1999, 0, 0, 0, 5), "00500"},
        {"&ss.ttt", afternoon, "07.789"},
        // Years.
        {"&yy", Dec24of1999, "99"},
        {"&yyyyy", Dec24of1999, "01999"},
        {"&y", Dec24of1999, "9"},
        {"&y4", Mar7of2005, "2005"},
        {"&y2", Mar7of2005, "05"},
        // Names.
        {"&ddd", Dec24of1999, "Fri"},
        {"&dddd", Dec24of1999, "Friday"},
        {"&dddd", Mar7of2005, "Monday"},
        {"&MMMM", Dec24of1999, "Dec"},
        {"&MMMMM", Mar7of2005, "March"},
        {"&d3", Mar7of2005, "007"},
        {"&H0", justAfterMidnight, "0"},
        // Quoted text and other characters.
        {"&dd\" of \"MMMMM", Dec24of1999, "24 of December"},
        {"&\"dd MM\" d", Mar7of2005, "dd MM 7"},
        {"&\"open", Mar7of2005, "open"},
        {"&HH-mm!", afternoon, "13-05!"},
        // The standard text.
        {"&", afternoon, "24/12/1999 13:05:07"},
        {"", afternoon, "24/12/1999 13:05:07"},
        // Units turn the value into a count and zero the larger units.
        {"d&d", 2.5, "2"},
        {"d&d HH", 2.5, "2 12"},
        {"d&MM/yyyy", 2.5, "00/0000"},
        {"M&M", Dec24of1999, "24000"},
        {"M&MMMMM", Dec24of1999, "December"},
        {"M&yyyy", Dec24of1999, "0000"},
        {"h&H", 2.5, "60"},
        {"h&H:mm", At(1, 3, 20), "27:20"},
        {"m&m", 0.5, "720"},
        {"s&s", 1, "86400"},
        {"t&t8", 0.5 / 86400, "50000000"},
        {"t&t8", 1.5 / 86400, "1500"},
        {"t&tt", 1.5 / 86400, "150"},
        {"d&dddd", Dec24of1999, "Friday"},
        // Dates that cannot be decoded give nothing.
        {"&dd/MM/yyyy", std::nan(""), ""},
        {"&dd/MM/yyyy", std::numeric_limits<double>::infinity(), ""},
        {"&dd/MM/yyyy", 1e10, ""},
        {"&dd/MM/yyyy", -1e9, ""},
        {"d&d", 1e300, ""},
    };
    const tFormatLocale locale = TestLocale();
    for (const tDateCase& c : cases)
        EXPECT_EQ(FormatDateTime(c.days, c.pattern, locale), QByteArray(c.expected)) << c.pattern << " " << c.days;
}

// A width of twenty nines must not overflow; it is capped like a thousand "y" letters. Dec24of1999
// is midnight, so "t9999" gives the three millisecond digits "000" and zeros up to the cap.
TEST(OutputFormat, DateWidthsAreCapped)
{
    const tFormatLocale locale = TestLocale();
    EXPECT_EQ(FormatDateTime(Dec24of1999, "&d99999999999999999999", locale).size(), MaxFieldWidth);
    EXPECT_EQ(FormatDateTime(Dec24of1999, "&" + QByteArray(1000, 'y'), locale).size(), MaxFieldWidth);
    EXPECT_EQ(FormatDateTime(Dec24of1999, "&t9999", locale), "000" + QByteArray(MaxFieldWidth - 3, '0'));
}

TEST(OutputFormat, ValuesByFormatKind)
{
    const tFormatLocale locale = TestLocale();
    // 13:05 held as milliseconds: 785 minutes × 60000 = 47,100,000. The expected "13:05" shows
    // that FormatValue reads a minutes value as a time of day.
    const tValue minutes{(13 * 60 + 5) * 60000.0, language::ValueMinutes, {}};
    const tValue date{Dec24of1999, language::ValueDay, {}};
    EXPECT_EQ(FormatValue("<.#,##0.00", tValue::Real(1234.5), locale), "1,234.50");
    EXPECT_EQ(FormatValue(">.0*##", tValue::Integer(7), locale), "7");
    // A number format with nothing after "." falls back to the general format, so 0.25 prints as
    // is.
    EXPECT_EQ(FormatValue("<.", tValue::Real(0.25), locale), "0.25");
    EXPECT_EQ(FormatValue(">d&d", tValue::Real(2.5), locale), "2");
    EXPECT_EQ(FormatValue("+&dd/MMM/yyyy", date, locale), "24/XII/1999");
    EXPECT_EQ(FormatValue("<&HH:mm", minutes, locale), "13:05");
    // Without an alignment character the kind is still found, and the result matches the
    // left-aligned format.
    EXPECT_EQ(FormatValue("&HH:mm", minutes, locale), "13:05");
    EXPECT_EQ(FormatValue("<&dd", tValue::Real(std::nan("")), locale), "");
    // Text and items, and values that carry no number, are left to the caller.
    EXPECT_EQ(FormatValue("<@", tValue::Integer(5), locale), "");
    EXPECT_EQ(FormatValue("<*", tValue::Integer(5), locale), "");
    // An error value and a default value carry no number, so they give empty text just like the
    // text and items kinds.
    EXPECT_EQ(FormatValue("<.#", tValue::Error(), locale), "");
    EXPECT_EQ(FormatValue("<.#", tValue{}, locale), "");
}

TEST(OutputFormat, PolishLocaleUsesItsSeparatorsAndNames)
{
    const tFormatLocale pl = PolishFormatLocale();
    // Every day and month name the Polish locale supplies must be non-empty, because a name
    // pattern copies them as they are.
    for (const auto* names : {&pl.shortDayNames, &pl.longDayNames})
        for (const QByteArray& n : *names)
            EXPECT_FALSE(n.isEmpty());
    for (const auto* names : {&pl.shortMonthNames, &pl.longMonthNames})
        for (const QByteArray& n : *names)
            EXPECT_FALSE(n.isEmpty());
    // Polish separators: a space groups thousands and a comma marks decimals, also in the general
    // format.
    EXPECT_EQ(FormatNumberPattern(1234.5, "#,##0.00", pl), "1 234,50");
    EXPECT_EQ(FormatNumberPattern(1234.5, "", pl), "1234,5");
    const double afternoon = At(Dec24of1999, 13, 5, 7);
    // The Polish standard text separates the date with points.
    EXPECT_EQ(FormatDateTime(afternoon, "&", pl), "24.12.1999 13:05:07");
    // The formatted text is bytes, so the expected Polish names are converted to the CP1250 code
    // page before comparing.
    EXPECT_EQ(FormatDateTime(afternoon, "&dddd, d MMMMM", pl), ToCp1250(u"piątek, 24 grudzień"));
    // "ddd" and "MMMM" take the short Polish names, which carry their own abbreviation point where
    // they have one.
    EXPECT_EQ(FormatDateTime(Mar7of2005, "&ddd MMMM", pl), ToCp1250(u"pon. mar"));
}

namespace {

struct tBuildCase {
    const char* name;
    tFormatDialogState state;
    const char* expected;
};

// Fills the Number page of the dialog. The exponent is off by default and, when switched on, has
// no sign and two digits.
tFormatDialogState Number(int integerDigits, bool thousands, bool decimalPart, int decimals, bool zeros,
                          bool thousandths, bool exponent = false, bool sign = false, int exponentDigits = 2)
{
    tFormatDialogState s;
    s.page = tFormatPage::Number;
    s.integerDigits = integerDigits;
    s.thousands = thousands;
    s.decimalPart = decimalPart;
    s.decimals = decimals;
    s.trailingZeros = zeros;
    s.thousandths = thousandths;
    s.exponent = exponent;
    s.exponentSign = sign;
    s.exponentDigits = exponentDigits;
    return s;
}

// Fills the DateTime page; date and time are both shown unless switched off.
tFormatDialogState DateTime(tDateTimeUnit unit, bool date = true, bool time = true)
{
    tFormatDialogState s;
    s.page = tFormatPage::DateTime;
    s.unit = unit;
    s.date = date;
    s.time = time;
    return s;
}

// Takes the state by value, so the shared text and items states stay left-aligned for the other
// cases.
tFormatDialogState Aligned(tFormatDialogState s, tAlignment a)
{
    s.alignment = a;
    return s;
}

// Uses the plainest number choices. The preset pattern replaces whatever these choices would
// build, as the "preset" case gives exactly "<.#,###.##e00".
tFormatDialogState WithPreset(const QByteArray& preset)
{
    tFormatDialogState s = Number(1, false, false, 0, false, false);
    s.numberPattern = preset;
    return s;
}

// Sets a custom date pattern and a ", " separator. The separator shows up quoted between the date
// part and the time part of the built format.
tFormatDialogState WithDatePattern(tDateTimeUnit unit, const QByteArray& pattern)
{
    tFormatDialogState s = DateTime(unit);
    s.datePattern = pattern;
    s.separator = ", ";
    return s;
}

}  // namespace

TEST(OutputFormat, BuildFormatFollowsTheDialogChoices)
{
    // A default state is the text page aligned left, so it builds "<@".
    tFormatDialogState text;
    tFormatDialogState items;
    items.page = tFormatPage::Items;
    // The built format is the alignment character, any unit letter, then the kind character and
    // the pattern. Integer digits 0, 1 and 3 give "#", "0" and "000". With thousands on, a single
    // digit is padded to a full group, "#,##0". When decimalPart is off, the decimals count is
    // ignored. A date-and-time unit drops the larger parts of the pattern: months lose "yyyy",
    // days lose the whole date but "dd", hours lose the date entirely, and milliseconds leave an
    // empty pattern after "t&". When the leading year goes, its separator goes with it.
    const std::vector<tBuildCase> cases = {
        {"text left", text, "<@"},
        {"items right", Aligned(items, tAlignment::Right), ">*"},
        {"text centre", Aligned(text, tAlignment::Centre), "+@"},
        {"plain integer", Number(1, false, false, 2, false, false), "<.0"},
        {"no integer digits", Number(0, false, false, 2, false, false), "<.#"},
        {"three integer digits", Number(3, false, false, 2, false, false), "<.000"},
        {"thousands, one digit", Number(1, true, false, 2, false, false), "<.#,##0"},
        {"thousands, six digits", Number(6, true, false, 2, false, false), "<.000,000"},
        {"decimal zeros", Number(0, false, true, 2, true, false), "<.#.00"},
        {"optional decimals", Number(0, false, true, 2, false, false), "<.#.##"},
        {"grouped both ways", Number(0, true, true, 3, false, true), "<.#,###.###,#"},
        {"thousandths, two zeros", Number(1, false, true, 2, true, true), "<.0.00#,#"},
        {"thousandths, five zeros", Number(1, false, true, 5, true, true), "<.0.000,00"},
        {"exponent with sign", Number(0, false, true, 3, false, false, true, true, 2), "<.#.###E+00"},
        {"exponent without sign", Number(1, false, false, 0, false, false, true, false, 3), "<.0E000"},
        {"preset", WithPreset("#,###.##e00"), "<.#,###.##e00"},
        {"date and time", DateTime(tDateTimeUnit::Years), "<&dd/MM/yyyy\" \"HH:mm:ss"},
        {"date only", DateTime(tDateTimeUnit::Years, true, false), "<&dd/MM/yyyy"},
        {"time only", DateTime(tDateTimeUnit::Years, false, true), "<&HH:mm:ss"},
        {"months", DateTime(tDateTimeUnit::Months), "<M&dd/MM\" \"HH:mm:ss"},
        {"days", DateTime(tDateTimeUnit::Days), "<d&dd\" \"HH:mm:ss"},
        {"hours", DateTime(tDateTimeUnit::Hours), "<h&HH:mm:ss"},
        {"minutes", DateTime(tDateTimeUnit::Minutes), "<m&mm:ss"},
        {"seconds", DateTime(tDateTimeUnit::Seconds), "<s&ss"},
        {"milliseconds", DateTime(tDateTimeUnit::Milliseconds), "<t&"},
        {"quoted letters stay", WithDatePattern(tDateTimeUnit::Months, "\"dnia\" dd/MM/yyyy"),
         "<M&\"dnia\" dd/MM\", \"HH:mm:ss"},
        {"leading year removed", WithDatePattern(tDateTimeUnit::Days, "yyyy/MM/dd"), "<d&dd\", \"HH:mm:ss"},
    };
    for (const tBuildCase& c : cases)
        EXPECT_EQ(BuildFormat(c.state), QByteArray(c.expected)) << c.name;
    // A negative digit count falls back to "#", and a thousand decimals are capped at
    // MaxFieldWidth zeros.
    EXPECT_EQ(BuildFormat(Number(-5, false, true, 1000, true, false)), "<.#." + QByteArray(MaxFieldWidth, '0'));
}

TEST(OutputFormat, PresetsAreUsableFormats)
{
    const tFormatLocale locale = TestLocale();
    // Expected texts of 1234.5678 under each preset, in the order NumberPatternPresets gives them.
    const std::vector<const char*> expected = {"1234", "1234.57", "1234.57", "1,234.567,8", "1.23e03", "1.235E+03"};
    // Stops the test when the count differs, so the loop never indexes past either list.
    ASSERT_EQ(NumberPatternPresets().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Each preset goes through the dialog's Number page, so the check covers both the built
        // string's kind and its output.
        const QByteArray format = BuildFormat(WithPreset(NumberPatternPresets()[i]));
        EXPECT_EQ(FormatKind(format), FormatKindNumber);
        EXPECT_EQ(FormatValue(format, tValue::Real(1234.5678), locale), QByteArray(expected[i])) << format.constData();
    }
}
