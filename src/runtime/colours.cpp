/*
 * Turns the colour forms at the run's cursor into colour values. ReadColour first checks with
 * StartsColour, then consumes the colour element or literal; after a colour element it reads the
 * numbers that follow, and a literal's text is decoded by ColourOfLiteral. Palette numbers,
 * true-colour values and RGB components are clamped, capped or masked into the colour value
 * instead of overflowing. ShownColour turns a value back into a pixel colour for drawing, or the
 * given fallback.
 */
#include "runtime/colours.h"

#include "language/run_errors.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

namespace kortie::runtime {

using namespace language;
using world::tColourValue;

namespace {

bool IsPaletteElement(tElementCode c)
{
    return c == CmdColour || c == CmdBackgroundColour;
}
bool IsTrueColourElement(tElementCode c)
{
    return c == CmdTrueColour || c == CmdBackgroundTrueColour;
}
bool IsRgbElement(tElementCode c)
{
    return c == CmdRgbColour || c == CmdBackgroundRgbColour;
}

// Red goes in the low byte, green in the next and blue in the third, keeping only the low 8 bits
// of each: Rgb(255, 128, 0) gives 0x0080FF, and a component of 300 counts as 44.
tColourValue Rgb(int64_t r, int64_t g, int64_t b)
{
    return tColourValue((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

}  // namespace

tColourValue ColourOfLiteral(const QByteArray& text)
{
    if (text.isEmpty())
        return -1;
    // The first character, upper-cased, chooses the form and the rest is split at commas; a
    // missing or unreadable number counts as 0, so "R255,,x" gives the RGB value of 255, 0 and 0.
    const char mark = char(QChar::toUpper(uint(uchar(text.at(0)))));
    const QList<QByteArray> numbers = text.mid(1).split(',');
    auto number = [&](int i) {
        bool ok = false;
        const qlonglong v = i < numbers.size() ? numbers[i].trimmed().toLongLong(&ok) : 0;
        return ok ? v : 0;
    };
    switch (mark) {
    case 'C': {
        const qlonglong n = number(0);
        // A negative palette number passes through as a negative value, stopping at INT32_MIN; any
        // other is capped at 0xFFFF before the palette lookup.
        return n < 0 ? tColourValue(std::max<qlonglong>(n, INT32_MIN)) : world::PaletteColour(int(std::min<qlonglong>(n, 0xFFFF)));
    }
    case 'R':
        return Rgb(number(0), number(1), number(2));
    case 'T':
        return tColourValue(std::clamp<qlonglong>(number(0), INT32_MIN, INT32_MAX));
    default:
        return -1;
    }
}

bool StartsColour(const tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    if (IsPaletteElement(code) || IsTrueColourElement(code) || IsRgbElement(code))
        return true;
    return IsLiteral(code) && IsColourLiteral(code, ctx.program.Texts());
}

tColourRead ReadColour(tRunContext& ctx)
{
    tColourRead read;
    const tElementCode code = ctx.Code();
    // Kept so that an out-of-range palette number is reported at the colour element, not at the
    // number after it.
    const int start = ctx.pos;
    if (!StartsColour(ctx))
        return read;
    read.given = true;
    ++ctx.pos;
    if (IsLiteral(code)) {
        const QByteArray text = ctx.LiteralText(code);
        read.background = IsBackgroundColour(code, ctx.program.Texts());
        read.value = ColourOfLiteral(text);
    } else if (IsPaletteElement(code)) {
        read.background = code == CmdBackgroundColour;
        const int64_t n = ReadIntegerOr(ctx, 15, true);
        // The error is raised only while evaluating, and a negative number is not an error: it
        // becomes a negative colour value.
        if (n > world::PaletteSize - 1 && ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorWrongParameter);
        read.value = n < 0 ? tColourValue(std::max<int64_t>(n, INT32_MIN)) : world::PaletteColour(int(n));
    } else if (IsTrueColourElement(code)) {
        read.background = code == CmdBackgroundTrueColour;
        read.value = tColourValue(std::clamp<int64_t>(ReadIntegerOr(ctx, 0, true), INT32_MIN, INT32_MAX));
    } else {
        read.background = code == CmdBackgroundRgbColour;
        const int64_t r = ReadIntegerOr(ctx, 0, true);
        // The three components must be separated by commas; Rgb then masks each to a byte.
        ctx.Expect(ElComma);
        const int64_t g = ReadIntegerOr(ctx, 0, true);
        ctx.Expect(ElComma);
        const int64_t b = ReadIntegerOr(ctx, 0, true);
        read.value = Rgb(r, g, b);
    }
    return read;
}

QRgb ShownColour(tColourValue value, QRgb fallback)
{
    QRgb rgb;
    return world::ResolveColour(value, &rgb) ? rgb : fallback;
}

}  // namespace kortie::runtime
