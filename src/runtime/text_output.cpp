// Text on the scene layer. A value is written at the output cursor in the current font:
// lines end at carriage returns and wrap at the scene's right edge after the last space that
// still fits, continue one line height lower at the left edge, and stop before a line that
// would pass the bottom; the cursor follows to where the next text would continue. A font
// whose face is an item writes each character as an item picture instead, one cell apiece,
// and stores the glyphs' codes into the fields they cover. Which elements make up a font or
// a statement depends on element kinds and fixed texts only, so measuring and executing
// always step over the same elements.
#include "runtime/text_output.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "formats/bank_file.h"
#include "gfx/text_font.h"
#include "language/operators.h"
#include "language/run_errors.h"
#include "language/text_store.h"
#include "runtime/colours.h"
#include "runtime/output_format.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kortie::runtime {

using namespace language;

QString DefaultFontFace(int n)
{
    static const char* const Defaults[] = {"Arial", "Times New Roman", "Courier"};
    return n >= 1 && n <= 3 ? QString::fromLatin1(Defaults[n - 1]) : QString();
}

QByteArray FaceFromTable(const QByteArray& face, const QStringList& table)
{
    bool isNumber = false;
    const int n = face.trimmed().toInt(&isNumber);
    if (!isNumber || n < 1 || n > 20)
        return face;
    QString name = n <= table.size() ? table[n - 1] : QString();
    if (name.isEmpty())
        name = DefaultFontFace(n);
    // A slot without a font leaves the face to the default below.
    return ToCp1250(name);
}

namespace {

// How far outside the scene a cursor may stand; beyond that nothing could show anyway, and
// pixel arithmetic stays far from overflow.
constexpr double CursorLimit = 1 << 20;
// The longest text written at once: more than the scene could show in the smallest font.
constexpr qsizetype MaxOutputLength = 32768;
// The largest typeface size in points and the widest item cell.
constexpr int MaxPoints = 1000;
constexpr int MaxCellWidth = 10000;

constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Black = 0xFF000000u;

bool IsItemCode(tElementCode code)
{
    return code > 0 && world::BankOf(code) <= world::LastUserBank;
}

// The text of a string term that is fixed in the program (a string literal or a string
// constant without indices), or nothing.
std::optional<QByteArray> FixedStringAt(const tRunContext& ctx, int at)
{
    const tElementCode code = ctx.CodeAt(at);
    if (ctx.CodeAt(at + 1) == ElIndexOpen)
        return std::nullopt;
    if (IsLiteral(code) && IsStringLiteral(code, ctx.program.Texts()))
        return ctx.LiteralText(code).mid(1);
    if (code > 0 && world::BankOf(code) == SymbolBank(tSymbolType::String, tSymbolKind::Constant))
        return ctx.program.Symbols().SymbolValue(code);
    return std::nullopt;
}

bool IsUserFace(const tFontSpec& font)
{
    return font.item == 0 && font.face.trimmed().compare("User", Qt::CaseInsensitive) == 0;
}

// After the face "User", the character-set command: which part of the set ("całą" the
// whole, "pierwszą połowę" the first half, "drugą połowę" the second) and the item it
// starts from. The whole set takes two banks: its second half starts in the next one.
void ReadUserSet(tRunContext& ctx)
{
    const std::optional<QByteArray> part = FixedStringAt(ctx, ctx.pos);
    if (!part)
        return;
    const QString which = FromCp1250(*part).trimmed().toLower();
    const bool whole = which == QStringLiteral("całą");
    const bool first = which == QStringLiteral("pierwszą połowę");
    const bool second = which == QStringLiteral("drugą połowę");
    if (!(whole || first || second) || !IsItemCode(ctx.CodeAt(ctx.pos + 1)))
        return;
    const tElementCode base = ctx.CodeAt(ctx.pos + 1);
    ctx.pos += 2;
    if (!ctx.evaluating)
        return;
    if (whole || first)
        ctx.draw.userSet[0] = base;
    if (whole)
        ctx.draw.userSet[1] = base + 1000;
    if (second)
        ctx.draw.userSet[1] = base;
}

// A font described after the font element: a face name (a string) or instead an item,
// a size, style letters (strings of B, I, U, S, such as the style constants) and up to two
// colours, in any order, each part at most once (style letters may repeat). Parts not given
// take their defaults.
tFontSpec ReadFontSpec(tRunContext& ctx)
{
    tFontSpec font;
    bool faceGiven = false;
    bool sizeGiven = false;
    bool textColourGiven = false;
    bool backgroundGiven = false;
    QByteArray style;
    for (;;) {
        const tElementCode code = ctx.Code();
        if (!faceGiven && IsItemCode(code)) {
            ++ctx.pos;
            font.item = code;
            faceGiven = true;
            continue;
        }
        if (StartsString(ctx)) {
            const std::optional<QByteArray> fixed = FixedStringAt(ctx, ctx.pos);
            if (fixed && gfx::IsStyleLetters(*fixed)) {
                ++ctx.pos;
                style += *fixed;
                continue;
            }
            if (faceGiven)
                break;
            font.face = FaceFromTable(ReadString(ctx, true).value_or(QByteArray()), ctx.fontTable);
            faceGiven = true;
            if (IsUserFace(font))
                ReadUserSet(ctx);
            continue;
        }
        if (!sizeGiven && StartsNumber(ctx)) {
            const tNumberRead n = ReadNumber(ctx);
            sizeGiven = true;
            const double v = std::fabs(n.value.number);
            font.size = n.result != NumberNone && std::isfinite(v) ? int(std::min<double>(v, MaxCellWidth)) : -1;
            continue;
        }
        if (StartsColour(ctx) && !(textColourGiven && backgroundGiven)) {
            const tColourRead colour = ReadColour(ctx);
            const bool background = colour.background || textColourGiven;
            (background ? backgroundGiven : textColourGiven) = true;
            if (colour.value >= 0)
                (background ? font.background : font.text) = colour.value;
            continue;
        }
        break;
    }
    font.style = style;
    if (font.item != 0 || IsUserFace(font)) {
        if (!sizeGiven || font.size < 0)
            font.size = world::ItemWidth;
    } else {
        if (!sizeGiven || font.size <= 0)
            font.size = tFontSpec().size;
        font.size = std::min(font.size, MaxPoints);
    }
    if (font.face.isEmpty())
        font.face = tFontSpec().face;
    return font;
}

gfx::tTextFont TypefaceOf(const tFontSpec& font)
{
    return gfx::tTextFont(FromCp1250(font.face), font.size, gfx::StyleOfLetters(font.style));
}

QPoint CursorPixel(const tRunContext& ctx)
{
    return QPoint(int(std::floor(ctx.draw.cursor.x())), int(std::floor(ctx.draw.cursor.y())));
}

void SetCursor(tRunContext& ctx, QPointF p)
{
    const auto limited = [](double v, double old) {
        return std::isfinite(v) ? std::clamp(v, -CursorLimit, CursorLimit) : old;
    };
    ctx.draw.cursor = QPointF(limited(p.x(), ctx.draw.cursor.x()), limited(p.y(), ctx.draw.cursor.y()));
}

// The bar of the output cursor as far as it lies on the scene: one pixel wide, as high as
// the current font plus one.
QRect CursorBar(const tRunContext& ctx)
{
    const int height = ctx.draw.font.item != 0 || IsUserFace(ctx.draw.font) ? world::ItemHeight : TypefaceOf(ctx.draw.font).LineHeight();
    const QRect scene(0, 0, world::SceneWidth, world::SceneHeight);
    return QRect(CursorPixel(ctx), QSize(1, height + 1)).intersected(scene);
}

// ---- what a statement writes ----

struct tPrintable {
    bool given = false;
    bool isString = false;
    QByteArray text;
    tValue number;
};

struct tOutputParts {
    std::optional<QByteArray> format;
    std::optional<tFontSpec> font;
};

// The parameters element with its format string and the font element with what
// describes the font, in any order; a later one replaces an earlier one.
void ReadOutputParts(tRunContext& ctx, tOutputParts& parts)
{
    for (;;) {
        if (ctx.Code() == CmdFormat) {
            const int at = ++ctx.pos;
            const std::optional<QByteArray> format = ReadString(ctx, true);
            if (!format && ctx.evaluating)
                ctx.RaiseRunErrorAt(at, RunErrorMissingParameter);
            parts.format = format.value_or(QByteArray());
        } else if (ctx.Code() == CmdFont) {
            ++ctx.pos;
            parts.font = ReadFontSpec(ctx);
        } else {
            return;
        }
    }
}

const tFormatLocale& RunLocale()
{
    static const tFormatLocale locale = PolishFormatLocale();
    return locale;
}

// A number as a program prints it without a format: times and dates as such, everything
// else as the ordinary printing of numbers gives it.
QByteArray OrdinaryText(const tValue& v, const tFormatLocale& locale)
{
    constexpr double MsPerDay = 86400000.0;
    const auto timeText = [&](const char* pattern) {
        const QByteArray text = FormatDateTime(std::fabs(v.number) / MsPerDay, QByteArray("&") + pattern, locale);
        return v.number < 0 && !text.isEmpty() ? "-" + text : text;
    };
    switch (v.kind) {
    case ValueHours:
        return timeText("HH");
    case ValueMinutes:
        return timeText("HH:mm");
    case ValueSeconds:
    case ValueSpan:
        return timeText("HH:mm:ss");
    case ValueMilliseconds:
        return timeText("HH:mm:ss.ttt");
    case ValueYear:
        return FormatDateTime(v.number, "&yyyy", locale);
    case ValueMonth:
        return FormatDateTime(v.number, "&MM/yyyy", locale);
    case ValueDay:
    case ValueDayCount:
        return FormatDateTime(v.number, "&" + locale.shortDatePattern, locale);
    default:
        return FormatNumber(v);
    }
}

// The characters a value is written as. A number or date-and-time format turns numbers,
// and strings that hold a number, into text by its pattern.
QByteArray PrintedText(const tPrintable& value, const std::optional<QByteArray>& format)
{
    const tFormatLocale& locale = RunLocale();
    const int kind = format ? FormatKind(*format) : FormatKindText;
    const bool patterned = kind == FormatKindNumber || kind == FormatKindDateTime;
    if (value.isString) {
        const QByteArray trimmed = value.text.trimmed();
        if (patterned && !trimmed.isEmpty()) {
            const tValue n = ReadLiteralNumber(QByteArray(1, char(MarkReal)) + trimmed);
            if (!n.IsError())
                return FormatValue(*format, n, locale);
        }
        return value.text;
    }
    if (patterned)
        return FormatValue(*format, value.number, locale);
    return OrdinaryText(value.number, locale);
}

// Whether the text of a value shows a date or a time, whose separators then choose the
// separator glyphs.
bool IsDateTimeText(const tPrintable& value, const std::optional<QByteArray>& format)
{
    if (format && FormatKind(*format) == FormatKindDateTime)
        return true;
    if (value.isString || (format && FormatKind(*format) == FormatKindNumber))
        return false;
    return IsTimeKind(value.number.kind) || IsDateKind(value.number.kind) || value.number.kind == ValueSpan ||
           value.number.kind == ValueDayCount;
}

// ---- a typeface ----

// The text as lines see it: backspaces take back the character before them, a tab becomes
// `spacesInTab` spaces, other control characters except the line ends are dropped.
QString PreparedText(const QByteArray& bytes, int spacesInTab)
{
    const QString decoded = FromCp1250(bytes.left(MaxOutputLength));
    QString text;
    text.reserve(decoded.size());
    for (QChar c : decoded) {
        if (c == u'\b') {
            if (!text.isEmpty() && text.back() != u'\r' && text.back() != u'\n')
                text.chop(1);
        } else if (c == u'\t') {
            text += QString(qsizetype(spacesInTab), u' ');
        } else if (c == u'\r' || c == u'\n' || c.unicode() >= 32) {
            text += c;
        }
    }
    return text;
}

// How many characters of `line` fit into `room` pixels, measured from the line's start.
qsizetype FittingLength(const gfx::tTextFont& font, const QString& line, int room)
{
    if (font.Width(line) <= room)
        return line.size();
    // The widths of a line's beginnings grow with their length.
    qsizetype fits = 0, fails = line.size();
    while (fails - fits > 1) {
        const qsizetype mid = fits + (fails - fits) / 2;
        if (font.Width(line, int(mid)) <= room)
            fits = mid;
        else
            fails = mid;
    }
    return fits;
}

// Writes lines of text into `layer` from `origin` to its right and bottom edge; returns
// where the output ended and adds what it painted to `touched`.
QPoint WriteLines(const tRunContext& ctx, gfx::tSurface& layer, QPoint origin, const QByteArray& bytes,
                  tAlignment alignment, QRect& touched)
{
    const gfx::tTextFont font = TypefaceOf(ctx.draw.font);
    if (!font.Valid())
        return origin;
    const QString text = PreparedText(bytes, std::clamp(ctx.spacesInTab, 0, 32));
    if (text.isEmpty())
        return origin;
    const int right = layer.Width();
    const int bottom = layer.Height();
    const int height = font.LineHeight();
    const bool opaque = ctx.drawSettings.transparencyOverride == world::TransparencyNone;
    const QRgb ink = ShownColour(ctx.draw.font.text, White);
    const QRgb paper = ShownColour(ctx.draw.font.background, Black);

    int lineX = origin.x();
    int y = origin.y();
    QPoint cursor = origin;
    qsizetype pos = 0;
    for (;;) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QString segment = text.mid(pos, end - pos);
        qsizetype take = FittingLength(font, segment, right - lineX);
        qsizetype next;
        bool lineEnd = false;
        if (take < segment.size()) {
            const qsizetype space = take > 0 ? segment.lastIndexOf(u' ', take - 1) : -1;
            if (space >= 0)
                take = space + 1;
            else if (take == 0 && lineX <= 0)
                take = 1;
            next = pos + take;
        } else {
            next = end;
            if (end < text.size()) {
                lineEnd = true;
                next += text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
            }
        }
        const QString line = segment.left(take);
        if (!line.isEmpty()) {
            const int width = font.Width(line);
            int x = lineX;
            if (alignment == tAlignment::Centre)
                x = lineX + (right - lineX - width) / 2;
            else if (alignment == tAlignment::Right)
                x = right - width;
            const QRect region(QPoint(std::min(lineX, x), origin.y()), QPoint(right - 1, bottom - 1));
            if (opaque) {
                const QRect box = QRect(x, y, width, height).intersected(region).intersected(layer.Rect());
                layer.FillRect(box, paper);
                touched |= box;
            }
            touched |= font.Draw(layer, QPoint(x, y), line, ink, region);
            cursor = QPoint(std::min(x + width, right), y);
        } else {
            cursor = QPoint(std::min(lineX, right), y);
        }
        if (next >= text.size() && !lineEnd)
            break;
        if (y + 2 * int64_t(height) > bottom)
            break;  // the next line would pass the bottom
        y += height;
        lineX = 0;
        pos = next;
        cursor = QPoint(lineX, y);
    }
    return cursor;
}

void WriteWithTypeface(tRunContext& ctx, const QByteArray& bytes, tAlignment alignment)
{
    QRect touched;
    const QPoint end = WriteLines(ctx, ctx.surfaces.Layer(), CursorPixel(ctx), bytes, alignment, touched);
    SetCursor(ctx, end);
    ctx.surfaces.MarkDirtyRect(touched.intersected(QRect(0, 0, world::SceneWidth, world::SceneHeight)));
    ctx.surfaces.Flush();
}

// ---- items as glyphs ----

// The offset from the font's item of the glyph that writes a character, or −1 for none.
int GlyphOffset(char c, bool dateTime)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case ' ':
        return 10;
    case '-':
        return 11;
    case ',':
        return 12;
    case ':':
        return 13;
    case '/':
        return 14;
    case '.':
        return dateTime ? 14 : 12;
    default:
        return -1;
    }
}

// The item that writes character `c` in the current item font, or 0 for none: an offset
// from the font's item, or for the face "User" a place in the user character set.
tElementCode GlyphOf(const tRunContext& ctx, char c, bool dateTime)
{
    if (ctx.draw.font.item == 0) {
        const int k = uint8_t(c);
        const tElementCode base = ctx.draw.userSet[k < 128 ? 0 : 1];
        return base == 0 ? 0 : base + (k & 0x7F);
    }
    const int offset = GlyphOffset(c, dateTime);
    return offset < 0 ? 0 : ctx.draw.font.item + offset;
}

void WriteWithItems(tRunContext& ctx, int start, const QByteArray& bytes, tAlignment alignment, bool dateTime)
{
    const QByteArray text = bytes.left(MaxOutputLength);
    const int cell = std::clamp(ctx.draw.font.size, 0, MaxCellWidth);
    const QPoint origin = CursorPixel(ctx);
    const int64_t total = int64_t(text.size()) * cell;
    int64_t left = origin.x();
    if (alignment == tAlignment::Centre)
        left -= total / 2;
    else if (alignment == tAlignment::Right)
        left -= total;
    const int y = origin.y();
    const bool storeFields = cell == world::ItemWidth;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int64_t gx = left + int64_t(i) * cell;
        if (gx + world::ItemWidth <= 0 || gx >= world::SceneWidth || y + world::ItemHeight <= 0 ||
            y >= world::SceneHeight)
            continue;
        const tElementCode code = GlyphOf(ctx, text[i], dateTime);
        if (code <= 0 || world::IndexOf(code) + 1 > world::ItemsPerBank)
            continue;
        const int bank = world::BankOf(code);
        if (bank <= world::LastUserBank && !ctx.banks.BankAvailable(bank)) {
            ctx.surfaces.Flush();
            const QString name = (ctx.documentPrefix + formats::BankFileExtension(bank)).toLower();
            ctx.RaiseQuestionAt(start, Text(TextItemsCaption) + QString::number(code),
                                Text(TextNoSuchBankFile) + QStringLiteral("\"%1\"").arg(name) +
                                    Text(TextNoSuchBankFileEnd));
        }
        const QPoint at(int(gx), y);
        ctx.surfaces.DrawConjured(code, at, true, ctx.drawSettings.transparencyOverride, QPoint(), ctx.drawMode);
        if (storeFields && at.x() >= 0 && at.y() >= 0)
            ctx.scene.SetField(at.x() / world::ItemWidth, at.y() / world::ItemHeight, code);
    }
    SetCursor(ctx, QPointF(double(std::min<int64_t>(left + total, world::SceneWidth)), y));
    ctx.surfaces.Flush();
}

}  // namespace

void OutputCursorCommand(tRunContext& ctx, int start)
{
    Q_UNUSED(start);
    std::optional<int> blink;
    if (ctx.Expect(CmdInfinity)) {
        blink = -1;
    } else if (StartsNumber(ctx)) {
        const int64_t n = std::clamp<int64_t>(ReadIntegerOr(ctx, 0), -INT32_MAX, INT32_MAX);
        blink = int(n < 0 ? -n : n);
    }
    const QPointF cursor = ctx.draw.cursor;
    const tPositionRead position = ReadPosition(ctx, cursor, cursor);
    std::optional<tFontSpec> font;
    if (ctx.Expect(CmdFont))
        font = ReadFontSpec(ctx);
    if (!ctx.evaluating)
        return;
    const bool shown = ctx.draw.blinkMs != 0;
    if (shown)
        ctx.surfaces.MarkDirtyRect(CursorBar(ctx));
    if (blink)
        ctx.draw.blinkMs = *blink;
    if (position.result > 0)
        SetCursor(ctx, position.point);
    if (font)
        ctx.draw.font = *font;
    if (shown || ctx.draw.blinkMs != 0) {
        ctx.surfaces.MarkDirtyRect(CursorBar(ctx));
        ctx.surfaces.Flush();
    }
}

namespace {

// A value to write, read with its parameters and font; nothing while only measuring.
struct tOutput {
    QByteArray text;
    tAlignment alignment = tAlignment::Left;
    bool dateTime = false;
};

std::optional<tOutput> ReadOutput(tRunContext& ctx, int start)
{
    tOutputParts parts;
    ReadOutputParts(ctx, parts);
    tPrintable value;
    const bool anyTerm = StartsString(ctx) || StartsNumber(ctx);
    if (StartsString(ctx)) {
        value.given = true;
        value.isString = true;
        value.text = ReadString(ctx).value_or(QByteArray());
    } else if (StartsNumber(ctx)) {
        const tNumberRead n = ReadNumber(ctx);
        value.given = n.result != NumberNone;
        value.number = n.value;
    }
    ReadOutputParts(ctx, parts);
    if (ctx.pos == start)
        ++ctx.pos;  // an element that yields nothing to write
    // Nothing written at all is a mistake a check sees too, not only a run.
    if (ctx.checking && !anyTerm)
        ctx.RaiseRunErrorAt(start, RunErrorMissingParameter);
    if (!ctx.evaluating)
        return std::nullopt;
    if (!value.given)
        ctx.RaiseRunErrorAt(start, RunErrorMissingParameter);
    if (parts.font)
        ctx.draw.font = *parts.font;
    tOutput output;
    output.text = PrintedText(value, parts.format);
    output.alignment = parts.format ? FormatAlignment(*parts.format) : tAlignment::Left;
    output.dateTime = IsDateTimeText(value, parts.format);
    return output;
}

}  // namespace

void TextOutputStatement(tRunContext& ctx, int start)
{
    const std::optional<tOutput> output = ReadOutput(ctx, start);
    if (!output)
        return;
    if (ctx.draw.font.item != 0 || IsUserFace(ctx.draw.font))
        WriteWithItems(ctx, start, output->text, output->alignment, output->dateTime);
    else
        WriteWithTypeface(ctx, output->text, output->alignment);
    ctx.schedule.ScheduleNow();
    ctx.wizard.AddDelay();
}

void WriteValueInto(tRunContext& ctx, int start, QImage& picture)
{
    const std::optional<tOutput> output = ReadOutput(ctx, start);
    if (!output || picture.isNull())
        return;
    gfx::tSurface surface(picture);
    QRect touched;
    WriteLines(ctx, surface, QPoint(0, 0), output->text, output->alignment, touched);
    picture = surface.Image();
}

}  // namespace kortie::runtime
