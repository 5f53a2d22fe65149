#include "runtime/positions.h"

#include "language/run_errors.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace {

constexpr double FieldW = world::ItemWidth;
constexpr double FieldH = world::ItemHeight;

bool IsCoordinateClass(const tRunContext& ctx)
{
    return ctx.Scan().cls == tTokenClass::Coordinate;
}

// The numbers of a two- or four-part constant's value text ("3,4" or "1,2,3,4").
std::vector<double> ConstantParts(const tRunContext& ctx, tElementCode code)
{
    std::vector<double> parts;
    for (const QByteArray& piece : ctx.program.Symbols().SymbolValue(code).split(',')) {
        bool ok = false;
        const double v = piece.trimmed().toDouble(&ok);
        parts.push_back(ok && std::isfinite(v) ? v : 0);
    }
    return parts;
}

// A two- or four-part symbol's numbers, the cursor moved past it (and its key).
std::vector<double> SymbolParts(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    const int start = ctx.pos;
    const int bank = world::BankOf(code);
    if (IsConstantBank(bank)) {
        ++ctx.pos;
        return ConstantParts(ctx, code);
    }
    const int number = world::IndexOf(code) + 1;
    ++ctx.pos;
    int64_t key = 0;
    if (tVariableBlock::IsKeyedList(number))
        key = ReadIntegerOr(ctx, 0, true);
    if (!ctx.evaluating)
        return std::vector<double>(size_t(tVariableBlock::PartsOf(number)), 0.0);
    tVariableBlock& block = VariableBlockOf(ctx, code, start);
    const tNumberParts parts = block.ReadParts(SymbolTypeOf(bank), number, key, ctx.errors);
    return std::vector<double>(parts.values.begin(), parts.values.begin() + parts.count);
}

bool IsPairSymbol(tElementCode code)
{
    return IsTwoPart(code) && SymbolTypeOf(world::BankOf(code)) != tSymbolType::String;
}

bool IsQuadSymbol(tElementCode code)
{
    return IsFourPart(code) && SymbolTypeOf(world::BankOf(code)) != tSymbolType::String;
}

// A pair symbol as a point: number 144 holds fields, the others pixels.
tPositionRead PairPoint(tRunContext& ctx, bool packing)
{
    const bool fields = world::IndexOf(ctx.Code()) + 1 == 144;
    const std::vector<double> parts = SymbolParts(ctx);
    QPointF p(parts.size() > 0 ? parts[0] : 0, parts.size() > 1 ? parts[1] : 0);
    if (fields && !packing) {
        p = SnapToField(QPointF(p.x() * FieldW, p.y() * FieldH));
        ctx.positionInPixels = false;
    } else {
        ctx.positionInPixels = true;
    }
    return {p, 2};
}

// Area n's first corner; areas are not kept yet, so none is defined.
QPointF AreaCorner(tRunContext& ctx, QPointF start)
{
    const int64_t n = ReadIntegerOr(ctx, 1, true);
    if (ctx.evaluating && (n < 1 || n > 200))
        ctx.RaiseQuestionAt(ctx.pos, ResourceCaption(tResourceFamily::Areas),
                            QStringLiteral("Obszar nr%1 nie został określony.\nZatrzymać program?").arg(n));
    return start;
}

// An expression under a coordinate element's factors.
std::optional<double> CoordinateExpression(tRunContext& ctx, const tCoordinateContext& context)
{
    if (!StartsNumber(ctx))
        return std::nullopt;
    const tCoordinateContext saved = ctx.coordinate;
    ctx.coordinate = context;
    const tNumberRead n = ReadNumber(ctx);
    ctx.coordinate = saved;
    if (n.result == NumberNone)
        return std::nullopt;
    return std::trunc(n.value.number) * context.outer;
}

}  // namespace

QPointF SnapToField(QPointF p)
{
    const double x = std::floor(std::trunc(p.x()) / FieldW) * FieldW;
    const double y = std::floor(std::trunc(p.y()) / FieldH) * FieldH;
    return QPointF(x, y);
}

bool ReadMouseSelector(tRunContext& ctx)
{
    if (!StartsString(ctx))
        return false;
    const QByteArray s = ReadString(ctx, true).value_or(QByteArray());
    return s.contains('u') || s.contains('U');
}

QPointF ObjectPosition(tRunContext& ctx)
{
    const tElementCode code = ctx.Code();
    switch (code) {
    case CmdWizard:
        ++ctx.pos;
        return ctx.WizardPixel();
    case CmdDirection:
        ++ctx.pos;
        return ctx.InFrontPixel();
    case CmdCursor:
        ++ctx.pos;
        return QPointF(0, 0);  // the output cursor starts at the scene's corner
    case CmdPointer:
    case MouseNone:
    case MousePlain:
        ++ctx.pos;
        ReadMouseSelector(ctx);
        return ctx.mouse.pointer;
    case MouseLeft:
    case MouseMiddle:
    case MouseRight:
    case MouseAny: {
        ++ctx.pos;
        const bool release = ReadMouseSelector(ctx);
        const size_t button = size_t(code - MouseLeft);
        return release ? ctx.mouse.released[button] : ctx.mouse.pressed[button];
    }
    case CmdAnimated: {
        ++ctx.pos;
        ReadIntegerOr(ctx, 1, true);
        return QPointF(0, 0);  // animated items start at the scene's corner
    }
    case CmdArea:
        ++ctx.pos;
        return AreaCorner(ctx, QPointF(0, 0));
    case CmdJoystick:
        ++ctx.pos;
        return QPointF(-1, -1);  // no joystick can be read
    default:
        return ctx.WizardPixel();
    }
}

tPositionRead ReadPositionTerm(tRunContext& ctx, QPointF start, QPointF fallback, bool packing)
{
    const tElementCode code = ctx.Code();
    const int bank = world::BankOf(code);
    tPositionRead read{start, 0};

    if (code == CmdPixelXY || code == CmdFieldXY) {
        const bool fields = code == CmdFieldXY;
        ++ctx.pos;
        const tElementCode next = ctx.Code();
        QPointF p;
        if (next >= MouseLeft && next <= MousePlain) {
            p = ObjectPosition(ctx);
        } else if (next == CmdWizard || next == CmdCursor || next == CmdPointer || next == CmdPicture ||
                   next == CmdJoystick || next == CmdAnimated || next == CmdDirection) {
            p = ObjectPosition(ctx);
        } else if (IsPairSymbol(next)) {
            p = PairPoint(ctx, packing).point;
        } else if (next == CmdScreen) {
            ++ctx.pos;
            p = QPointF(0, 0);
        } else if (next == CmdArea) {
            ++ctx.pos;
            p = AreaCorner(ctx, start);
        } else if (StartsNumber(ctx) || next == ElComma) {
            double x = start.x(), y = start.y();
            if (StartsNumber(ctx))
                x = double(ReadIntegerOr(ctx, 0));
            ctx.Expect(ElComma);
            if (StartsNumber(ctx))
                y = double(ReadIntegerOr(ctx, 0));
            if (fields) {
                x *= FieldW;
                y *= FieldH;
            }
            p = QPointF(x, y);
        } else {
            p = ctx.WizardPixel();
        }
        if (fields && !packing)
            p = SnapToField(p);
        ctx.positionInPixels = !fields;
        return {p, 2};
    }
    if (code == CmdWizard || code == CmdCursor || code == CmdPointer || code == CmdJoystick) {
        const QPointF p = ObjectPosition(ctx);
        ctx.positionInPixels = code != CmdWizard;
        return {p, 2};
    }
    if (code >= MouseLeft && code <= MousePlain) {
        const QPointF p = ObjectPosition(ctx);
        ctx.positionInPixels = true;
        return {p, 2};
    }
    if (code > 0 && IsSymbolBank(bank) && IsPairSymbol(code))
        return PairPoint(ctx, packing);

    if (code == CmdFieldX || code == CmdFieldY || code == CmdPixelX || code == CmdPixelY) {
        bool xGiven = false, yGiven = false, pixels = false;
        QPointF p = start;
        int given = 0;
        while (given < 2) {
            const tElementCode c = ctx.Code();
            const bool isX = c == CmdFieldX || c == CmdPixelX;
            const bool isY = c == CmdFieldY || c == CmdPixelY;
            if (!isX && !isY)
                break;
            if (!packing && ((isX && xGiven) || (isY && yGiven)))
                break;
            ++ctx.pos;
            const bool inPixels = c == CmdPixelX || c == CmdPixelY;
            pixels = pixels || inPixels;
            tCoordinateContext context;
            if (c == CmdFieldX)
                context = {1, int(FieldW), int(FieldW)};
            else if (c == CmdFieldY)
                context = {1, int(FieldH), int(FieldH)};
            else if (c == CmdPixelX)
                context = {int(FieldW), 1, 1};
            else
                context = {int(FieldH), 1, 1};
            double v;
            if (ctx.Expect(CmdScreen)) {
                v = 0;  // the output cursor's coordinate
                if (!inPixels)
                    v = std::floor(v / (isX ? FieldW : FieldH)) * (isX ? FieldW : FieldH);
            } else if (std::optional<double> e = CoordinateExpression(ctx, context)) {
                v = *e;
            } else {
                v = isX ? fallback.x() : fallback.y();
            }
            if (packing) {
                if (given == 0)
                    p.setX(v);
                else
                    p.setY(v);
            } else if (isX) {
                p.setX(v);
                xGiven = true;
            } else {
                p.setY(v);
                yGiven = true;
            }
            ++given;
        }
        if (!pixels && !packing)
            p = SnapToField(p);
        ctx.positionInPixels = pixels;
        return {p, given};
    }
    return read;
}

tPositionRead ReadPosition(tRunContext& ctx, QPointF start, QPointF fallback)
{
    if (!IsCoordinateClass(ctx))
        return ReadPositionTerm(ctx, start, fallback);
    QPointF sum(0, 0), product(1, 1), term = start;
    tElementCode additive = OpPlus, multiplicative = OpTimes;
    int result = 0;
    bool pixels = false;
    const int begin = ctx.pos;
    auto combine = [&](QPointF& p, QPointF t, tElementCode op) {
        switch (op) {
        case OpTimes:
            p = QPointF(p.x() * t.x(), p.y() * t.y());
            break;
        case OpDivide:
        case OpModulo:
            if (t.x() * t.y() == 0) {
                if (ctx.evaluating)
                    ctx.RaiseRunErrorAt(begin, RunErrorDivisionByZero);
                break;
            }
            if (op == OpDivide)
                p = QPointF(p.x() / t.x(), p.y() / t.y());
            else
                p = QPointF(double(int64_t(p.x()) % int64_t(t.x())), double(int64_t(p.y()) % int64_t(t.y())));
            break;
        case OpPlus:
            p += t;
            break;
        default:
            p -= t;
            break;
        }
    };
    for (;;) {
        const tPositionRead t = ReadPositionTerm(ctx, term, fallback);
        term = t.point;
        result = std::max(result, t.result);
        pixels = pixels || ctx.positionInPixels;
        const tElementCode op = ctx.Code();
        if (op == OpPlus || op == OpMinus) {
            combine(product, term, multiplicative);
            combine(sum, product, additive);
            product = QPointF(1, 1);
            term = QPointF(0, 0);
            additive = op;
            multiplicative = OpTimes;
        } else if (op == OpTimes || op == OpDivide || op == OpModulo) {
            combine(product, term, multiplicative);
            term = QPointF(0, 0);
            multiplicative = op;
        } else {
            break;
        }
        ++ctx.pos;
        if (!IsCoordinateClass(ctx))
            break;
    }
    combine(product, term, multiplicative);
    combine(sum, product, additive);
    ctx.positionInPixels = pixels;
    return {sum, result};
}

tRectangleRead ReadTwoPoints(tRunContext& ctx, QPointF firstStart, QPointF firstFallback, QPointF secondStart,
                             QPointF secondFallback, bool packing)
{
    const tElementCode code = ctx.Code();
    if ((code == CmdPixelXY || code == CmdFieldXY) && IsQuadSymbol(ctx.CodeAt(ctx.pos + 1))) {
        ++ctx.pos;
        std::vector<double> v = SymbolParts(ctx);
        v.resize(4, 0);
        QPointF a(v[0], v[1]), b(v[2], v[3]);
        if (code == CmdFieldXY && !packing) {
            a = SnapToField(a);
            b = SnapToField(b);
        }
        ctx.positionInPixels = code == CmdPixelXY;
        return {a, b, 4};
    }
    if (code == CmdArea) {
        ++ctx.pos;
        const int64_t n = ReadIntegerOr(ctx, 1, true);
        if (ctx.evaluating)
            ctx.RaiseQuestionAt(ctx.pos, ResourceCaption(tResourceFamily::Areas),
                                QStringLiteral("Obszar nr%1 nie został określony.\nZatrzymać program?").arg(n));
        return {firstStart, secondStart, 4};
    }
    if (code > 0 && IsSymbolBank(world::BankOf(code)) && IsQuadSymbol(code)) {
        std::vector<double> v = SymbolParts(ctx);
        v.resize(4, 0);
        ctx.positionInPixels = true;
        return {QPointF(v[0], v[1]), QPointF(v[2], v[3]), 4};
    }
    const tPositionRead first = packing ? ReadPositionTerm(ctx, firstStart, firstFallback, true)
                                        : ReadPosition(ctx, firstStart, firstFallback);
    const bool firstPixels = ctx.positionInPixels;
    const tPositionRead second = packing ? ReadPositionTerm(ctx, secondStart, secondFallback, true)
                                         : ReadPosition(ctx, secondStart, secondFallback);
    int result = first.result + second.result;
    if (first.result == 1 && second.result > 0)
        result = 2 + second.result;
    ctx.positionInPixels = second.result > 0 ? ctx.positionInPixels || firstPixels : firstPixels;
    return {first.point, second.point, result};
}

}  // namespace kortie::runtime
