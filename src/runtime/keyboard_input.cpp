// The keyboard input window: its parameters, its place beside the output cursor, and what
// the typed text becomes. The key that closed the window becomes the current event, so a
// program can tell Enter from Esc.
#include "runtime/keyboard_input.h"

#include "base/cp1250.h"
#include "gfx/text_font.h"
#include "language/operators.h"
#include "language/text_store.h"
#include "runtime/colours.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <algorithm>
#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace {

constexpr int Margin = 20;
constexpr int DefaultLength = 15;
constexpr int FontPoints = 10;
constexpr int EnterKey = 13;
constexpr int EscKey = 27;

// Reads the parameters, opens the window and returns the typed text (empty when nothing
// was opened because the run only measures).
tInputResult OpenWindow(tRunContext& ctx, bool numeric)
{
    tInputRequest request;
    request.numeric = numeric;
    if (StartsString(ctx))
        request.text = FromCp1250(ReadString(ctx, true).value_or(QByteArray()));
    QPointF at = ctx.draw.cursor;
    bool placed = false;
    if (ctx.Scan().cls == tTokenClass::Coordinate) {
        const tPositionRead p = ReadPosition(ctx, at, at);
        placed = p.result > 0;
        at = p.point;
    }
    for (int i = 0; i < 2 && StartsColour(ctx); ++i) {
        const tColourRead colour = ReadColour(ctx);
        QColor& target = colour.background ? request.background : request.foreground;
        target = QColor::fromRgb(ShownColour(colour.value, target.rgb()));
    }
    int64_t length = DefaultLength;
    if (StartsNumber(ctx))
        length = ReadIntegerOr(ctx, DefaultLength, true);
    int64_t caret = -1;
    if (ctx.Expect(ElComma))
        caret = ReadIntegerOr(ctx, -1, true);
    if (!ctx.evaluating)
        return {};
    request.maxLength = int(std::clamp<int64_t>(length, 1, 255));
    request.caret = caret < 0 ? -1 : int(std::min<int64_t>(caret, request.text.size()));
    const gfx::tTextFont font(u"FixedSys", FontPoints);
    const int letter = font.Valid() ? font.Width(QStringLiteral("M")) : 8;
    const int height = font.Valid() ? font.LineHeight() : 16;
    request.box = KeyboardInputBox(at, placed, request.maxLength, letter, height);
    ctx.surfaces.Flush();
    const tInputResult result = ctx.host.ReadInput(request);
    ctx.events.SetCurrent(EventPressed, result.cancelled ? EscKey : EnterKey);
    ctx.schedule.ScheduleNow();
    return result;
}

}  // namespace

QRect KeyboardInputBox(QPointF cursor, bool placed, int maxLength, int letterWidth, int lineHeight)
{
    const int width = std::clamp(maxLength * std::max(letterWidth, 1), 1, world::SceneWidth);
    const int height = lineHeight + 3;
    double x = std::trunc(cursor.x()) + Margin;
    double y = std::trunc(cursor.y()) + Margin;
    const int right = world::SceneWidth + Margin;
    if (!placed && x > right - width) {
        x = 0;
        y += lineHeight;
    }
    x = std::clamp<double>(x, Margin, right - width);
    y = std::clamp<double>(y, Margin, world::SceneHeight + Margin - height);
    return QRect(int(x), int(y), width, height);
}

bool KeyboardInputIsText(const tRunContext& ctx)
{
    const tElementCode next = ctx.CodeAt(ctx.pos + 1);
    return ctx.Code() == ElKeyboardInput && (next == ElFile || next == ElToString);
}

tValue KeyboardInputNumber(tRunContext& ctx)
{
    const tInputResult typed = OpenWindow(ctx, true);
    if (!ctx.evaluating)
        return {};
    const QByteArray text = ToCp1250(typed.cancelled ? QString() : typed.text).trimmed();
    const tValue v = ReadLiteralNumber(QByteArray(1, MarkReal) + text);
    // A text that is no number (a lone "-", two commas) counts as nothing typed.
    if (v.IsError())
        return tValue::Integer(0);
    return v.number == std::trunc(v.number) ? tValue::Integer(v.number) : v;
}

QByteArray KeyboardInputText(tRunContext& ctx)
{
    if (ctx.Code() == ElFile || ctx.Code() == ElToString)
        ++ctx.pos;
    const tInputResult typed = OpenWindow(ctx, false);
    return ToCp1250(typed.text);
}

}  // namespace kortie::runtime
