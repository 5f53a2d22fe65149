// Shapes as row spans. Each shape computes, row by row over the surface's rows only, the
// interval(s) of pixels it covers in closed form, so the cost depends on the surface and
// never on how far outside it a shape reaches. Outlines are the filled shape minus the
// interior of the shape shrunk by the pen width; each pixel is combined once.
#include "gfx/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace kortie::gfx {

namespace {

struct tSpan {
    int64_t left = 1;
    int64_t right = 0;
    bool Empty() const { return left > right; }
};

int64_t ClampCoordinate(int64_t v)
{
    return std::clamp(v, -CoordinateLimit, CoordinateLimit);
}

// Floor division for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

uint64_t ISqrt(uint64_t n)
{
    // The double estimate is corrected to the exact floor, so the result is the same on
    // every machine.
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

tSpan Intersect(tSpan a, tSpan b)
{
    return {std::max(a.left, b.left), std::min(a.right, b.right)};
}

// Combines spans with the surface and remembers the bounding box of what it touched.
class tRowPainter {
public:
    // Shape coordinate (x, y) lands on surface pixel (x − originX, y − originY).
    tRowPainter(tSurface& surface, QRgb colour, tRasterOp op, int64_t originX = 0, int64_t originY = 0)
        : mSurface(surface), mColour(colour | 0xFF000000u), mOp(op), mOriginX(originX), mOriginY(originY)
    {
    }

    // The first and last shape rows that fall on the surface.
    int64_t FirstRow() const { return mOriginY; }
    int64_t LastRow() const { return mOriginY + mSurface.Height() - 1; }

    void Paint(int64_t shapeY, tSpan span)
    {
        const int64_t y = shapeY - mOriginY;
        if (y < 0 || y >= mSurface.Height())
            return;
        const int64_t l = std::max<int64_t>(span.left - mOriginX, 0);
        const int64_t r = std::min<int64_t>(span.right - mOriginX, mSurface.Width() - 1);
        if (l > r)
            return;
        QRgb* line = mSurface.Line(int(y));
        if (mOp == tRasterOp::Copy) {
            FillPixels(line + l, r - l + 1, mColour);
        } else if (mOp == tRasterOp::Xor) {
            // The drawing mode programs use most after copy.
            XorPixels(line + l, r - l + 1, mColour);
        } else {
            for (int64_t x = l; x <= r; ++x)
                line[x] = ApplyRasterOp(mOp, mColour, line[x]);
        }
        mLeft = std::min(mLeft, l);
        mRight = std::max(mRight, r);
        mTop = std::min(mTop, y);
        mBottom = std::max(mBottom, y);
    }

    QRect Touched() const
    {
        if (mLeft > mRight)
            return {};
        return QRect(QPoint(int(mLeft), int(mTop)), QPoint(int(mRight), int(mBottom)));
    }

private:
    tSurface& mSurface;
    QRgb mColour;
    tRasterOp mOp;
    int64_t mOriginX, mOriginY;
    int64_t mLeft = INT64_MAX, mRight = INT64_MIN, mTop = INT64_MAX, mBottom = INT64_MIN;
};

// Paints `outer` minus the interior of `inner` (the pixels of inner whose four neighbours
// are all in inner), for rows top..bottom. With an empty inner this is the filled shape;
// with inner equal to outer it is a one-pixel boundary that blocks four-connected fills.
template <class tOuter, class tInner>
void PaintRing(tRowPainter& painter, int64_t top, int64_t bottom, tOuter outer, tInner inner)
{
    const int64_t first = std::max(top, painter.FirstRow());
    const int64_t last = std::min(bottom, painter.LastRow());
    for (int64_t y = first; y <= last; ++y) {
        const tSpan o = outer(y);
        if (o.Empty())
            continue;
        const tSpan mid = inner(y);
        tSpan hole = Intersect(Intersect(inner(y - 1), inner(y + 1)), {mid.left + 1, mid.right - 1});
        if (hole.Empty() || hole.right < o.left || hole.left > o.right) {
            painter.Paint(y, o);
            continue;
        }
        painter.Paint(y, {o.left, hole.left - 1});
        painter.Paint(y, {hole.right + 1, o.right});
    }
}

tSpan NoSpan(int64_t)
{
    return {};
}

struct tBox {
    int64_t x1, y1, x2, y2;
    bool Empty() const { return x1 > x2 || y1 > y2; }
    tBox Shrunk(int64_t k) const { return {x1 + k, y1 + k, x2 - k, y2 - k}; }
};

tBox OrderedBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    x1 = ClampCoordinate(x1);
    y1 = ClampCoordinate(y1);
    x2 = ClampCoordinate(x2);
    y2 = ClampCoordinate(y2);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

tSpan RectangleRow(const tBox& box, int64_t y)
{
    if (box.Empty() || y < box.y1 || y > box.y2)
        return {};
    return {box.x1, box.x2};
}

tSpan EllipseRow(const tBox& box, int64_t y)
{
    tSpan s;
    if (box.Empty() || !EllipseRowSpan(box.x1, box.y1, box.x2, box.y2, y, s.left, s.right))
        return {};
    return s;
}

// The thin line's pixel i (0..n) along one axis: start + sign · round(i · d / n), halves
// rounded away from the start.
struct tLineAxis {
    int64_t start, sign, d, n;

    int64_t Steps(int64_t i) const { return n == 0 ? 0 : FloorDiv(2 * i * d + n, 2 * n); }
    int64_t At(int64_t i) const { return start + sign * Steps(i); }
    // The first i with Steps(i) >= g, and the last i with Steps(i) <= g, unclamped.
    int64_t FirstAtLeast(int64_t g) const
    {
        if (d == 0)
            return g <= 0 ? INT64_MIN : INT64_MAX;
        return CeilDiv(2 * n * g - n, 2 * d);
    }
    int64_t LastAtMost(int64_t g) const
    {
        if (d == 0)
            return g >= 0 ? INT64_MAX : INT64_MIN;
        return CeilDiv(2 * n * g + n, 2 * d) - 1;
    }
};

}  // namespace

tRasterOp PenModeOp(int drawMode)
{
    static constexpr tRasterOp table[16] = {
        tRasterOp::Black,    tRasterOp::And,    tRasterOp::NotSAndD, tRasterOp::Keep,
        tRasterOp::SAndNotD, tRasterOp::Copy,   tRasterOp::Xor,      tRasterOp::Or,
        tRasterOp::NotOr,    tRasterOp::NotXor, tRasterOp::NotS,     tRasterOp::NotSOrD,
        tRasterOp::NotD,     tRasterOp::SOrNotD, tRasterOp::NotAnd,  tRasterOp::White,
    };
    if (drawMode < 0 || drawMode > 15)
        return tRasterOp::Xor;
    return table[drawMode];
}

int64_t PenWidth(int64_t width)
{
    // Taking the magnitude of INT64_MIN would overflow; anything that large is clamped.
    if (width < -2 * CoordinateLimit || width > 2 * CoordinateLimit)
        return 2 * CoordinateLimit;
    return std::max<int64_t>(width < 0 ? -width : width, 1);
}

bool EllipseRowSpan(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t y, int64_t& left, int64_t& right)
{
    if (y < y1 || y > y2 || x1 > x2)
        return false;
    // Pixel (x, y) is inside when its centre lies in the ellipse through the box's outer
    // edges. Doubling the coordinates makes every quantity an integer:
    // X² H² + Y² W² <= W² H², X = 2(x − x1) + 1 − W, Y = 2(y − y1) + 1 − H.
    const int64_t w = x2 - x1 + 1;
    const int64_t h = y2 - y1 + 1;
    const int64_t yy = 2 * (y - y1) + 1 - h;
    __extension__ typedef unsigned __int128 u128;
    const u128 t = u128(w) * u128(w) * u128(h * h - yy * yy);
    // Ordinary shapes fit in 64 bits, where division is far cheaper than in 128.
    const u128 hh = u128(h) * u128(h);
    const uint64_t q = ((t >> 64) == 0 && (hh >> 64) == 0) ? uint64_t(t) / uint64_t(hh) : uint64_t(t / hh);
    int64_t xMax = int64_t(ISqrt(q));
    const int64_t parity = (w - 1) & 1;
    if ((xMax & 1) != parity)
        --xMax;
    // Every row keeps at least its middle pixel(s) and the middle row(s) span the whole box,
    // so even very thin ellipses reach all four sides of their box.
    xMax = std::max(xMax, parity);
    if (yy >= -1 && yy <= 1)
        xMax = w - 1;
    left = x1 + (w - 1 - xMax) / 2;
    right = x1 + (w - 1 + xMax) / 2;
    return true;
}

namespace {

// The shapes proper, on coordinates already clamped, painting through `painter`.
void PaintRectangle(tRowPainter& painter, const tBox& box, int64_t width, bool filled)
{
    auto outer = [&](int64_t y) { return RectangleRow(box, y); };
    if (filled) {
        PaintRing(painter, box.y1, box.y2, outer, NoSpan);
        return;
    }
    const tBox inner = box.Shrunk(width - 1);
    PaintRing(painter, box.y1, box.y2, outer, [&](int64_t y) { return RectangleRow(inner, y); });
}

void PaintEllipse(tRowPainter& painter, const tBox& box, int64_t width, bool filled)
{
    auto outer = [&](int64_t y) { return EllipseRow(box, y); };
    if (filled) {
        PaintRing(painter, box.y1, box.y2, outer, NoSpan);
        return;
    }
    const tBox inner = box.Shrunk(width - 1);
    PaintRing(painter, box.y1, box.y2, outer, [&](int64_t y) { return EllipseRow(inner, y); });
}

void PaintPoint(tRowPainter& painter, int64_t x, int64_t y, int64_t width)
{
    if (width < 2) {
        painter.Paint(y, {x, x});
        return;
    }
    const int64_t h = width / 2;
    PaintEllipse(painter, {x - h, y - h, x + h - 1, y + h - 1}, 1, true);
}

void PaintLine(tRowPainter& painter, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width)
{
    // Always drawn from the leftmost end, so a line's pixels do not depend on its direction.
    if (x2 < x1 || (x2 == x1 && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t lo = -((width - 1) / 2);
    const int64_t hi = width / 2;
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const int64_t n = std::max(std::abs(dx), std::abs(dy));
    const tLineAxis ax{x1, dx < 0 ? -1 : 1, std::abs(dx), n};
    const tLineAxis ay{y1, dy < 0 ? -1 : 1, std::abs(dy), n};
    const int64_t first = std::max(std::min(y1, y2) + lo, painter.FirstRow());
    const int64_t last = std::min(std::max(y1, y2) + hi, painter.LastRow());
    for (int64_t row = first; row <= last; ++row) {
        // The pixels i whose square covers this row: row − hi <= y_i <= row − lo. Both
        // axes are monotonic in i, so the row's pixels run between the ends of that range.
        int64_t gLo = row - hi - y1, gHi = row - lo - y1;
        if (ay.sign < 0)
            std::tie(gLo, gHi) = std::pair(-gHi, -gLo);
        const int64_t iA = std::max<int64_t>(ay.FirstAtLeast(gLo), 0);
        const int64_t iB = std::min<int64_t>(ay.LastAtMost(gHi), n);
        if (iA > iB)
            continue;
        const int64_t xa = ax.At(iA), xb = ax.At(iB);
        painter.Paint(row, {std::min(xa, xb) + lo, std::max(xa, xb) + hi});
    }
}

QRect PaintShape(tSurface& surface, const tShape& shape, const tPen& pen, int64_t originX, int64_t originY)
{
    tRowPainter painter(surface, pen.colour, pen.op, originX, originY);
    const int64_t width = PenWidth(pen.width);
    const int64_t x1 = ClampCoordinate(shape.x1), y1 = ClampCoordinate(shape.y1);
    const int64_t x2 = ClampCoordinate(shape.x2), y2 = ClampCoordinate(shape.y2);
    switch (shape.kind) {
    case tShapeKind::Point:
        PaintPoint(painter, x1, y1, width);
        break;
    case tShapeKind::Line:
        PaintLine(painter, x1, y1, x2, y2, width);
        break;
    case tShapeKind::Rectangle:
        PaintRectangle(painter, OrderedBox(x1, y1, x2, y2), width, shape.filled);
        break;
    case tShapeKind::Ellipse:
        PaintEllipse(painter, OrderedBox(x1, y1, x2, y2), width, shape.filled);
        break;
    }
    return painter.Touched();
}

}  // namespace

QRect DrawShape(tSurface& surface, const tShape& shape, const tPen& pen)
{
    return PaintShape(surface, shape, pen, 0, 0);
}

QRect DrawPoint(tSurface& surface, int64_t x, int64_t y, const tPen& pen)
{
    return DrawShape(surface, {tShapeKind::Point, x, y, x, y, false}, pen);
}

QRect DrawLine(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const tPen& pen)
{
    return DrawShape(surface, {tShapeKind::Line, x1, y1, x2, y2, false}, pen);
}

QRect DrawRectangle(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const tPen& pen,
                    bool filled)
{
    return DrawShape(surface, {tShapeKind::Rectangle, x1, y1, x2, y2, filled}, pen);
}

QRect DrawEllipse(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const tPen& pen,
                  bool filled)
{
    return DrawShape(surface, {tShapeKind::Ellipse, x1, y1, x2, y2, filled}, pen);
}

QRect ShapeArea(const tSurface& surface, const tShape& shape, int64_t width)
{
    const tBox box = shape.kind == tShapeKind::Point ? OrderedBox(shape.x1, shape.y1, shape.x1, shape.y1)
                                                     : OrderedBox(shape.x1, shape.y1, shape.x2, shape.y2);
    const int64_t w = PenWidth(width);
    const int64_t left = std::max<int64_t>(box.x1 - w, 0);
    const int64_t top = std::max<int64_t>(box.y1 - w, 0);
    const int64_t right = std::min<int64_t>(box.x2 + w, surface.Width() - 1);
    const int64_t bottom = std::min<int64_t>(box.y2 + w, surface.Height() - 1);
    if (left > right || top > bottom)
        return {};
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

QRect XorShape(tSurface& surface, const tShape& shape, QRgb colour, int width)
{
    const QRect area = ShapeArea(surface, shape, width);
    if (area.isEmpty())
        return {};
    // The scratch covers only the part of the surface the shape can reach, never the
    // shape's whole size; the shape is drawn on it with its origin moved to the area. It is
    // kept from one shape to the next (a program drawing in xor mode would otherwise make
    // and free a picture for every shape) and only its top-left part of the area's size is
    // used: blackened first, and only what the shape painted there is combined.
    thread_local tSurface scratch;
    if (scratch.Width() < area.width() || scratch.Height() < area.height())
        scratch = tSurface(std::max(scratch.Width(), area.width()), std::max(scratch.Height(), area.height()));
    const QRect used(0, 0, area.width(), area.height());
    scratch.FillRect(used, 0xFF000000u);
    const QRect drawn =
        PaintShape(scratch, shape, {colour, width, tRasterOp::Copy}, area.left(), area.top()).intersected(used);
    if (drawn.isEmpty())
        return {};
    surface.Blit(scratch, drawn, area.left() + drawn.left(), area.top() + drawn.top(), tRasterOp::Xor);
    return drawn.translated(area.topLeft());
}

}  // namespace kortie::gfx
