// The shape commands read their arguments in one fixed order (a number; the xor-mode, fill
// and colour modifiers in any order; one or two points; a trailing xor-mode element and
// transparency elements) and paint onto the scene layer, never into the field codes. Reading
// is the same whether the run executes or measures; only executing paints, flushes, waits
// and draws random numbers. Every coordinate and width a program computes is clamped before
// it reaches the raster code, which bounds its own work by the layer's size.
#include "runtime/drawing.h"

#include "gfx/flood_fill.h"
#include "gfx/shapes.h"
#include "gfx/spray.h"
#include "language/operators.h"
#include "language/value.h"
#include "runtime/colours.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <algorithm>
#include <optional>

namespace kortie::runtime {

namespace {

constexpr QRgb White = 0xFFFFFFFFu;
// Dots of a spray written without a number.
constexpr int64_t DefaultSprayDots = 100;

// Everything a shape command says, as read.
struct tShapeArguments {
    std::optional<int64_t> number;  // width, dots or the fill's reference palette number
    int numberPosition = -1;
    int drawMode = world::DefaultDrawMode;
    bool filled = false;
    QRgb colour = White;
    bool sprayBox = false;  // the spray's rectangle form
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A scene coordinate as the raster code takes it: truncated toward zero and clamped far
// outside any surface, so that adding a field's size can never overflow.
int64_t PixelCoordinate(double v)
{
    return std::clamp(language::SaturatedInt64(v), -gfx::CoordinateLimit, gfx::CoordinateLimit);
}

// A transparency element after a shape: read with what follows it, and ignored.
void SkipTransparency(tRunContext& ctx)
{
    if (ctx.Expect(CmdTransparent))
        return;
    if (StartsNumber(ctx)) {
        ReadIntegerOr(ctx, 1, true);
    } else if (StartsColour(ctx)) {
        ReadColour(ctx);
    } else if (ctx.Scan().cls == tTokenClass::Coordinate) {
        ReadPosition(ctx, QPointF(0, 28), QPointF(0, 28));
    }
}

tShapeArguments ReadShapeArguments(tRunContext& ctx, tElementCode command)
{
    tShapeArguments a;
    a.drawMode = ctx.drawMode;
    // The spray's form may also stand right after the command.
    auto sprayForm = [&] {
        if (command != CmdSpray)
            return false;
        if (ctx.Expect(CmdRectangle)) {
            a.sprayBox = true;
            return true;
        }
        if (ctx.Expect(CmdEllipse)) {
            a.sprayBox = false;
            return true;
        }
        return false;
    };
    sprayForm();
    if (StartsNumber(ctx)) {
        a.numberPosition = ctx.pos;
        a.number = ReadInteger(ctx);
    }
    for (;;) {
        if (ctx.Expect(CmdXorMode)) {
            a.drawMode = ReadDrawMode(ctx);
        } else if (ctx.Expect(CmdFill)) {
            a.filled = ReadIntegerOr(ctx, 1, true) != 0;
        } else if (StartsColour(ctx)) {
            const tColourRead c = ReadColour(ctx);
            a.colour = ShownColour(c.value, White);
        } else if (!sprayForm()) {
            break;
        }
    }
    const QPointF front = ctx.InFrontPixel();
    const tRectangleRead points = ReadTwoPoints(ctx, front, front, front, front);
    a.x1 = PixelCoordinate(points.first.x());
    a.y1 = PixelCoordinate(points.first.y());
    // Results up to 2 mean at most one point: the shape fills that point's field box.
    if (points.result <= 2) {
        a.x2 = a.x1 + world::ItemWidth - 1;
        a.y2 = a.y1 + world::ItemHeight - 1;
    } else {
        a.x2 = PixelCoordinate(points.second.x());
        a.y2 = PixelCoordinate(points.second.y());
    }
    for (;;) {
        if (ctx.Expect(CmdXorMode))
            a.drawMode = ReadDrawMode(ctx);
        else if (ctx.Expect(CmdTransparent))
            SkipTransparency(ctx);
        else
            break;
    }
    return a;
}

gfx::tShapeKind KindOf(tElementCode command)
{
    switch (command) {
    case CmdEllipse: return gfx::tShapeKind::Ellipse;
    case CmdRectangle: return gfx::tShapeKind::Rectangle;
    case CmdLine: return gfx::tShapeKind::Line;
    default: return gfx::tShapeKind::Point;
    }
}

// Paints the command onto the layer and gives back the area it may have touched.
QRect Paint(tRunContext& ctx, tElementCode command, const tShapeArguments& a)
{
    gfx::tSurface& layer = ctx.surfaces.Layer();
    const gfx::tRasterOp op = gfx::PenModeOp(a.drawMode);
    if (command == CmdFill) {
        std::optional<QRgb> reference;
        if (a.number && *a.number >= 0) {
            if (*a.number >= world::PaletteSize)
                ctx.RaiseRunErrorAt(a.numberPosition, language::RunErrorWrongParameter);
            reference = ShownColour(world::PaletteColour(int(*a.number)), White);
        }
        gfx::FloodFill(layer, a.x1, a.y1, a.colour, reference,
                       a.filled ? gfx::tFillStyle::ToBorder : gfx::tFillStyle::Region, op);
        return layer.Rect();
    }
    const gfx::tShape box{gfx::tShapeKind::Rectangle, a.x1, a.y1, a.x2, a.y2, false};
    if (command == CmdSpray) {
        const int64_t dots = a.number.value_or(DefaultSprayDots);
        tRandomSource& random = ctx.host.Random();
        if (a.sprayBox)
            gfx::SprayBox(layer, a.x1, a.y1, a.x2, a.y2, dots, a.colour, op, random);
        else
            gfx::SprayEllipse(layer, a.x1, a.y1, a.x2, a.y2, dots, a.colour, op, random);
        return gfx::ShapeArea(layer, box, 1);
    }
    // A missing width (−1) is one pixel, like every width of magnitude 0 or 1.
    const int width = int(gfx::PenWidth(a.number.value_or(-1)));
    const gfx::tShape shape{KindOf(command), a.x1, a.y1, a.x2, a.y2, a.filled};
    if (a.drawMode == world::XorDrawMode)
        gfx::XorShape(layer, shape, a.colour, width);
    else
        gfx::DrawShape(layer, shape, {a.colour, width, op});
    return gfx::ShapeArea(layer, shape, width);
}

}  // namespace

int ReadDrawMode(tRunContext& ctx, bool singleTerm)
{
    const int64_t n = ReadIntegerOr(ctx, world::XorDrawMode, singleTerm);
    return n >= 0 && n <= 15 ? int(n) : world::XorDrawMode;
}

void ShapeCommand(tRunContext& ctx, tElementCode command, int start)
{
    Q_UNUSED(start);
    const tShapeArguments arguments = ReadShapeArguments(ctx, command);
    if (!ctx.evaluating)
        return;
    ctx.surfaces.MarkDirtyRect(Paint(ctx, command, arguments));
    ctx.surfaces.Flush();
    ctx.wizard.AddDelay();
}

void GraphicsOutputCommand(tRunContext& ctx, int start)
{
    Q_UNUSED(start);
    // Written twice in a row, the element blocks the variable display instead (0 allows it).
    const bool display = ctx.Expect(CmdFreeze);
    const int64_t n = ReadIntegerOr(ctx, 1);
    if (!ctx.evaluating)
        return;
    if (display) {
        ctx.debugBlocked = n != 0;
        return;
    }
    ctx.surfaces.SetGraphicsOutput(n == 0);
    if (n == 0)
        ctx.surfaces.Flush();
}

}  // namespace kortie::runtime
