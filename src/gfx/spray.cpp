// The spray's tables are built with integer arithmetic only (a Taylor series in 128-bit
// fixed point for the sine, an exact integer square root for the roots), so they hold the
// same values everywhere. Dots are collected first and combined with the surface once each.
#include "gfx/spray.h"

#include "gfx/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kortie::gfx {

namespace {

constexpr int QuarterSteps = AngleSteps / 4;  // 1440 sixteenths of a degree
// The table has 2^10 + 1 entries; the extra last entry lets FixedSqrt read table[i + 1] when i is
// 1023.
constexpr int SqrtTableBits = 10;
// FixedSqrt splits an 18-bit fraction: the top 10 bits pick a table entry and the low 8 bits
// interpolate to the next one.
constexpr int FractionBits = 18;

// Returns floor(sqrt(n)) exactly. The double estimate can be off by one either way for large n, so
// both loops correct it. For example, n = 15 gives an estimate of 3, and 4 · 4 = 16 > 15 keeps it
// at 3.
uint64_t ISqrt(uint64_t n)
{
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

const std::array<int, QuarterSteps + 1>& SineTable()
{
    // Built once on the first call, as a function-local static. Entries cover k = 0..1440
    // inclusive, so a quarter turn reads table[1440] directly.
    static const std::array<int, QuarterSteps + 1> table = [] {
        __extension__ typedef __int128 i128;
        constexpr int bits = 60;
        const i128 one = i128(1) << bits;
        // π · 2^60, rounded.
        const i128 pi = i128(3622009729038561421ll);
        std::array<int, QuarterSteps + 1> t{};
        for (int k = 0; k <= QuarterSteps; ++k) {
            // The angle is in 2^60 fixed point; k = 1440 gives π/2 · 2^60, which is below 2^61.
            const i128 x = i128(k) * pi / (AngleSteps / 2);  // k · π / 2880
            i128 term = x, sum = x;
            // Each Taylor term is the previous one times −x² / ((2n)(2n + 1)). Shifting after each
            // multiply keeps products under 2^122. The loop ends once a term rounds to zero in
            // fixed point.
            for (int n = 1; term != 0; ++n) {
                term = -(((term * x) >> bits) * x >> bits) / ((2 * n) * (2 * n + 1));
                sum += term;
            }
            // This keeps sin(π/2) from rounding past one, so table[1440] becomes exactly 32768,
            // which is FixedOne.
            sum = std::min(sum, one);
            // Converts from 2^60 to 2^15 units with rounding. Adding 2^44, half of the 2^45
            // divisor, before the shift rounds to nearest.
            t[k] = int((sum + (i128(1) << (bits - 16))) >> (bits - 15));
        }
        return t;
    }();
    return table;
}

const std::array<int, (1 << SqrtTableBits) + 1>& SqrtTable()
{
    // Entry 1024 traces as 4 · 2^30 = 2^32, whose root is 2^16, and (2^16 + 1) / 2 = 32768, which
    // is FixedOne. The +1 and /2 round the doubled root to the nearest whole value.
    static const std::array<int, (1 << SqrtTableBits) + 1> table = [] {
        std::array<int, (1 << SqrtTableBits) + 1> t{};
        // Entry i is round(sqrt(i / 1024) · 2^15) = round(sqrt(i · 2^20)).
        for (uint64_t i = 0; i < t.size(); ++i)
            t[i] = int((ISqrt(4 * (i << 20)) + 1) / 2);
        return t;
    }();
    return table;
}

// Halves with rounding toward negative infinity, where C++ division would truncate toward zero.
// For example, v = −3 gives −((3 + 1) / 2) = −2, which is floor(−1.5).
int64_t FloorHalf(int64_t v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Collects the pixels hit and combines each with the surface once.
class tDotSet {
public:
    // mHit holds one byte per pixel, sized from the surface at construction. Later indices assume
    // the same width and height.
    explicit tDotSet(tSurface& surface) : mSurface(surface), mHit(size_t(surface.Width()) * surface.Height(), 0) {}

    void Add(int64_t x, int64_t y)
    {
        // Dots outside the surface are dropped.
        if (x < 0 || y < 0 || x >= mSurface.Width() || y >= mSurface.Height())
            return;
        const size_t index = size_t(y) * mSurface.Width() + size_t(x);
        // A pixel already hit is not queued again, so a raster op such as xor runs once per pixel
        // rather than once per dot.
        if (mHit[index])
            return;
        mHit[index] = 1;
        // mDots keeps pixels in first-hit order, which is the order Paint combines them.
        mDots.push_back(index);
    }

    QRect Paint(QRgb colour, tRasterOp op)
    {
        QRect touched;
        colour |= 0xFF000000u;
        for (const size_t index : mDots) {
            const int x = int(index % mSurface.Width()), y = int(index / mSurface.Width());
            QRgb& pixel = mSurface.Line(y)[x];
            pixel = ApplyRasterOp(op, colour, pixel);
            // The union of 1×1 rects; it stays an empty QRect when no dot landed.
            touched |= QRect(x, y, 1, 1);
        }
        return touched;
    }

private:
    tSurface& mSurface;
    std::vector<uint8_t> mHit;
    std::vector<size_t> mDots;
};

struct tOrdered {
    int64_t x1, y1, x2, y2;
};

tOrdered Order(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    // Each coordinate is clamped to ±CoordinateLimit, then corners are sorted so that x1 ≤ x2 and
    // y1 ≤ y2.
    auto clamp = [](int64_t v) { return std::clamp(v, -CoordinateLimit, CoordinateLimit); };
    x1 = clamp(x1), y1 = clamp(y1), x2 = clamp(x2), y2 = clamp(y2);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

int FixedSine(int64_t angle)
{
    const auto& table = SineTable();
    // The double modulo maps negatives into [0, 5760). For example, angle −1 gives 5759, which is
    // quadrant 3, step 1439, and returns −table[1].
    const int64_t a = ((angle % AngleSteps) + AngleSteps) % AngleSteps;
    const int quadrant = int(a / QuarterSteps);
    const int step = int(a % QuarterSteps);
    switch (quadrant) {
    case 0:
        return table[step];
    case 1:
        return table[QuarterSteps - step];
    case 2:
        return -table[step];
    default:
        return -table[QuarterSteps - step];
    }
}

int FixedCosine(int64_t angle)
{
    // Cosine is sine shifted forward by a quarter turn.
    return FixedSine(angle + QuarterSteps);
}

int FixedSqrt(uint32_t fraction)
{
    const auto& table = SqrtTable();
    // Bits above the low 18 are dropped.
    fraction &= (1u << FractionBits) - 1;
    constexpr int lowBits = FractionBits - SqrtTableBits;
    const uint32_t i = fraction >> lowBits;
    const int f = int(fraction & ((1u << lowBits) - 1));
    // For example, fraction 2^17 (one half) gives i = 512, f = 0, and the result is table[512] =
    // 23170, about √0.5 · 32768.
    return table[i] + (((table[i + 1] - table[i]) * f) >> lowBits);
}

QRect SprayBox(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t dots, QRgb colour,
               tRasterOp op, kortie::tRandomSource& random)
{
    const tOrdered box = Order(x1, y1, x2, y2);
    tDotSet set(surface);
    // The count is capped at MaxSprayDots; a zero or negative count runs no iterations and returns
    // an empty rect.
    for (int64_t i = 0, n = std::min(dots, MaxSprayDots); i < n; ++i) {
        const int64_t x = box.x1 + random.Below(uint32_t(box.x2 - box.x1 + 1));
        const int64_t y = box.y1 + random.Below(uint32_t(box.y2 - box.y1 + 1));
        set.Add(x, y);
    }
    return set.Paint(colour, op);
}

QRect SprayEllipse(tSurface& surface, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t dots, QRgb colour,
                   tRasterOp op, kortie::tRandomSource& random)
{
    const tOrdered box = Order(x1, y1, x2, y2);
    // Doubled coordinates keep the centre and the half-axes whole.
    const int64_t centreX2 = box.x1 + box.x2, centreY2 = box.y1 + box.y2;
    const int64_t axisX2 = box.x2 - box.x1, axisY2 = box.y2 - box.y1;
    tDotSet set(surface);
    for (int64_t i = 0, n = std::min(dots, MaxSprayDots); i < n; ++i) {
        const int64_t angle = random.Below(AngleSteps);
        // Taking the square root of a uniform fraction spreads radii so that dots are uniform over
        // the area rather than crowded at the centre.
        const int64_t radius = FixedSqrt(random.Next32() >> (32 - FractionBits));
        // |radius · cos| <= 2^30, so the offsets never pass the half-axes.
        const int64_t dx2 = (axisX2 * (radius * FixedCosine(angle))) >> 30;
        const int64_t dy2 = (axisY2 * (radius * FixedSine(angle))) >> 30;
        // Adding 1 and halving rounds the doubled coordinate to the nearest pixel, rounding halves
        // up. For example, a box 0..9 has centreX2 = 9, and dx2 = 0 gives FloorHalf(10) = 5.
        const int64_t y = FloorHalf(centreY2 + dy2 + 1);
        int64_t x = FloorHalf(centreX2 + dx2 + 1);
        // Rounding to pixels can step just outside the painted ellipse near its edge; such
        // dots move onto the ellipse's row.
        int64_t left = 0, right = 0;
        // When EllipseRowSpan reports no span for the row, the dot keeps its rounded x.
        if (EllipseRowSpan(box.x1, box.y1, box.x2, box.y2, y, left, right))
            x = std::clamp(x, left, right);
        set.Add(x, y);
    }
    return set.Paint(colour, op);
}

}  // namespace kortie::gfx
