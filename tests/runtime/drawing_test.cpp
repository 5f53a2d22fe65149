// The shape commands as programs write them: which pixels of the scene layer each command
// paints, how its arguments are read (in any order, measured without painting), the sixteen
// pen modes, xor drawing that undoes itself, both fill styles, both spray forms, pacing and
// the switch that stops showing graphics. The wizard starts at the bottom-left field facing
// east, so the field in front of him is the box (39, 261) .. (77, 289).
#include "support/run_fixture.h"

#include "world/system_palette.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kortie::test {
namespace {

using runtime::tRunStatus;
using world::SystemPalette;

constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;
const QRect FrontField(39, 261, 39, 29);

struct tDrawn {
    runtime::tRunOutcome outcome;
    gfx::tSurface layer;
    gfx::tSurface buffer;
    int64_t ms = 0;
    int64_t drawer1 = 0;
    int column = 0;  // the wizard's
};

// Runs `program` (at top speed unless it sets a speed of its own) and keeps what it drew.
tDrawn Draw(const QString& program, bool topSpeed = true)
{
    tRunFixture run((topSpeed ? QStringLiteral("speed infinity nl ") : QString()) + program);
    tDrawn d;
    d.outcome = run.Run();
    runtime::tRunContext& ctx = run.engine->Context();
    d.layer = ctx.surfaces.Layer();
    d.buffer = gfx::tSurface(ctx.surfaces.Buffer().Image());
    d.ms = run.host.NowMs();
    language::tVariableRef ref;
    ref.number = 1;
    d.drawer1 = int64_t(ctx.drawers.Read(ref, ctx.errors).number);
    d.column = ctx.scene.wizardX - 1;
    return d;
}

// Draws and expects the run to end normally.
gfx::tSurface Layer(const QString& program)
{
    const tDrawn d = Draw(program);
    EXPECT_EQ(d.outcome.status, tRunStatus::Normal) << program.toStdString() << ": " << d.outcome.message.toStdString();
    return d.layer;
}

bool SameImage(const gfx::tSurface& a, const gfx::tSurface& b)
{
    return a.Image() == b.Image();
}

// The pixels of `rect` for which `test` holds.
int Count(const gfx::tSurface& s, const std::function<bool(QRgb)>& test, QRect rect = {})
{
    if (rect.isNull())
        rect = s.Rect();
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += test(s.Pixel(x, y)) ? 1 : 0;
    return n;
}

int CountOf(const gfx::tSurface& s, QRgb colour, QRect rect = {})
{
    return Count(s, [&](QRgb c) { return c == colour; }, rect);
}

// Whether every pixel with `colour` lies inside `rect`.
bool OnlyInside(const gfx::tSurface& s, QRgb colour, const QRect& rect)
{
    return CountOf(s, colour) == CountOf(s, colour, rect);
}

TEST(Drawing, RectangleWithoutCoordinatesOutlinesTheFieldInFrontExactly)
{
    for (const auto& [program, field] : {std::pair{"rect", FrontField}, std::pair{"north rect", QRect(0, 232, 39, 29)},
                                         std::pair{"wizard fieldxy 3 , 2 nl rect", QRect(156, 58, 39, 29)}}) {
        const gfx::tSurface layer = Layer(QString::fromUtf8(program));
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x) {
                const bool edge = field.contains(x, y) && (x == field.left() || x == field.right() ||
                                                           y == field.top() || y == field.bottom());
                ASSERT_EQ(layer.Pixel(x, y), edge ? White : Black) << program << " at " << x << "," << y;
            }
    }
}

// What a single shape paints: how many pixels of which colour, and a box none lies outside.
struct tShapeCase {
    const char* program;
    QRgb colour;
    int pixels;
    QRect within;
};

TEST(Drawing, ShapesPaintTheirPixelsInTheirColour)
{
    const tShapeCase cases[] = {
        // a line includes both of its ends; a 3-pixel pen is three rows high
        {"line pixelxy 10 , 20 pixelxy 30 , 20", White, 21, QRect(10, 20, 21, 1)},
        {"line 3 colour 4 pixelxy 10 , 20 pixelxy 30 , 20", SystemPalette[4], 69, QRect(9, 19, 23, 3)},
        {"line pixelxy 5 , 5 pixelxy 15 , 10", White, 11, QRect(5, 5, 11, 6)},
        // a point of width 1 (or none, or −1) is one pixel; width 5 a disc of 4 × 4 minus corners
        {"pixel pixelxy 100 , 100", White, 1, QRect(100, 100, 1, 1)},
        {"pixel 1 pixelxy 100 , 100", White, 1, QRect(100, 100, 1, 1)},
        {"pixel neg 1 pixelxy 100 , 100", White, 1, QRect(100, 100, 1, 1)},
        {"pixel 5 pixelxy 100 , 100", White, 12, QRect(98, 98, 4, 4)},
        {"pixel neg 5 pixelxy 100 , 100", White, 12, QRect(98, 98, 4, 4)},
        // boxes include both corners, in whatever order they are written
        {"rect fill colour 9 pixelxy 20 , 15 pixelxy 10 , 10", SystemPalette[9], 66, QRect(10, 10, 11, 6)},
        {"rect 2 pixelxy 10 , 10 pixelxy 20 , 15", White, 66 - 14, QRect(10, 10, 11, 6)},
        {"ellipse fill rgbcolour 1 , 2 , 3 pixelxy 0 , 0 pixelxy 58 , 28", qRgb(1, 2, 3), -1, QRect(0, 0, 59, 29)},
        {"ellipse truecolour 65280 pixelxy 0 , 0 pixelxy 58 , 28", 0xFF00FF00u, -1, QRect(0, 0, 59, 29)},
        {"ellipse lit\"C13\" pixelxy 0 , 0 pixelxy 58 , 28", SystemPalette[13], -1, QRect(0, 0, 59, 29)},
        // one point only: the shape fills that point's field box
        {"rect fill pixelxy 100 , 50", White, 39 * 29, QRect(100, 50, 39, 29)},
        {"rect fill fieldxy 2 , 1", White, 39 * 29, QRect(78, 29, 39, 29)},
        {"rect fill pixelx 100", White, 39 * 29, QRect(100, 261, 39, 29)},
        {"rect fill", White, 39 * 29, FrontField},
        // palette colour 16 is the near-black, not black
        {"rect fill colour 16 pixelxy 0 , 0", SystemPalette[16], 39 * 29, QRect(0, 0, 39, 29)},
    };
    for (const tShapeCase& c : cases) {
        const gfx::tSurface layer = Layer(QString::fromUtf8(c.program));
        const int painted = CountOf(layer, c.colour);
        if (c.pixels >= 0) {
            EXPECT_EQ(painted, c.pixels) << c.program;
        } else {
            EXPECT_GT(painted, 100) << c.program;
        }
        EXPECT_EQ(CountOf(layer, Black), layer.Width() * layer.Height() - painted) << c.program;
        EXPECT_TRUE(OnlyInside(layer, c.colour, c.within)) << c.program;
        // every side of the box is reached
        const QRect w = c.within;
        for (const QRect side : {QRect(w.left(), w.top(), w.width(), 1), QRect(w.left(), w.bottom(), w.width(), 1),
                                 QRect(w.left(), w.top(), 1, w.height()), QRect(w.right(), w.top(), 1, w.height())})
            EXPECT_GT(CountOf(layer, c.colour, side), 0) << c.program;
    }
}

TEST(Drawing, EllipseOutlineEnclosesAndFilledEllipseCoversIt)
{
    const gfx::tSurface outline = Layer("ellipse pixelxy 10 , 10 pixelxy 110 , 70");
    const gfx::tSurface filled = Layer("ellipse fill pixelxy 10 , 10 pixelxy 110 , 70");
    EXPECT_EQ(outline.Pixel(60, 40), Black);
    EXPECT_EQ(filled.Pixel(60, 40), White);
    EXPECT_EQ(filled.Pixel(10, 10), Black);  // the box's corners lie outside the ellipse
    EXPECT_EQ(filled.Pixel(110, 70), Black);
    EXPECT_LT(CountOf(outline, White) * 10, CountOf(filled, White));
    for (int y = 0; y < outline.Height(); ++y) {
        for (int x = 0; x < outline.Width(); ++x) {
            if (outline.Pixel(x, y) == White) {
                ASSERT_EQ(filled.Pixel(x, y), White) << x << "," << y;
            }
        }
    }
    // a filled ellipse in another draw mode covers exactly the same pixels
    const gfx::tSurface xorFilled = Layer("ellipse fill xormode 7 pixelxy 10 , 10 pixelxy 110 , 70");
    EXPECT_TRUE(SameImage(filled, xorFilled));
}

// Each draw mode combines the pen colour P with the surface D as its table says.
TEST(Drawing, TheSixteenDrawModesCombinePenAndSurface)
{
    const QRgb d = SystemPalette[12] & 0xFFFFFF, p = SystemPalette[11] & 0xFFFFFF;
    const QRgb expected[16] = {0,      p & d,   d & ~p,   d,      p & ~d,    p,      p ^ d,     p | d,
                               ~(p | d), ~(p ^ d), ~p,     ~p | d, ~d,      p | ~d, ~(p & d), 0xFFFFFF};
    for (int mode = 0; mode < 16; ++mode) {
        const QString background = QStringLiteral("rect fill colour 12 pixelxy 0 , 0 pixelxy 584 , 289 nl ");
        const QString shape = QStringLiteral("rect fill colour 11 pixelxy 10 , 10 pixelxy 20 , 20");
        const QRgb want = 0xFF000000u | (expected[mode] & 0xFFFFFF);
        // the modifier on the shape, and the run's current mode set by a statement
        const gfx::tSurface own = Layer(background + shape + QStringLiteral(" xormode %1").arg(mode));
        const gfx::tSurface current = Layer(background + QStringLiteral("xormode %1 nl ").arg(mode) + shape);
        EXPECT_EQ(own.Pixel(15, 15), want) << "mode " << mode;
        EXPECT_EQ(own.Pixel(10, 20), want) << "mode " << mode;
        EXPECT_EQ(own.Pixel(21, 15), 0xFF000000u | d) << "mode " << mode;
        EXPECT_EQ(current.Pixel(15, 15), want) << "mode " << mode;
    }
}

// Pairs of programs that must paint the same layer: the forms in which arguments may be
// written, and the defaults of what is left out. The first of each pair paints something.
TEST(Drawing, ArgumentFormsAndDefaults)
{
    const std::pair<const char*, const char*> cases[] = {
        // modifiers in any order, the last of a kind counting
        {"rect 3 fill 0 xormode 7 colour 4 pixelxy 5 , 5 pixelxy 60 , 40",
         "rect 3 colour 4 xormode 7 fill 0 pixelxy 5 , 5 pixelxy 60 , 40"},
        {"rect colour 4 pixelxy 5 , 5", "rect colour 2 colour 4 pixelxy 5 , 5"},
        {"rect fill pixelxy 5 , 5", "rect fill 7 pixelxy 5 , 5"},
        {"rect pixelxy 5 , 5", "rect fill 0 pixelxy 5 , 5"},
        // the colour defaults to white, the width to one pixel, the xor mode's number to 6
        {"rect colour 15 pixelxy 5 , 5", "rect pixelxy 5 , 5"},
        {"rect 1 pixelxy 5 , 5", "rect 0 pixelxy 5 , 5"},
        {"rect 4 pixelxy 5 , 5", "rect neg 4 pixelxy 5 , 5"},
        {"line xormode 6 colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "line xormode colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        {"line xormode 6 colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "line xormode 99 colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        {"line xormode 6 colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "line xormode neg 1 colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        // the run's draw mode set by the statement, read the same way
        {"xormode 6 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "xormode nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        {"xormode 6 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "xormode 99 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        {"xormode 6 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "xormode 16 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        {"xormode 6 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "xormode neg 1 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        {"xormode 7 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70", "xormode 3 + 4 nl line colour 4 pixelxy 5 , 5 pixelxy 90 , 70"},
        // a trailing xor element counts; transparency elements are read and ignored
        {"line colour 4 xormode 7 pixelxy 5 , 5 pixelxy 90 , 70", "line colour 4 pixelxy 5 , 5 pixelxy 90 , 70 xormode 7"},
        {"rect pixelxy 5 , 5", "rect pixelxy 5 , 5 transparent"},
        {"rect pixelxy 5 , 5", "rect pixelxy 5 , 5 transparent transparent"},
        {"rect pixelxy 5 , 5", "rect pixelxy 5 , 5 transparent 0 xormode 5"},
        {"rect pixelxy 5 , 5", "rect pixelxy 5 , 5 transparent colour 4"},
        {"rect pixelxy 5 , 5", "rect pixelxy 5 , 5 transparent pixelxy 3 , 3"},
        // positions: in fields, in pixels, with arithmetic, as one point or two
        {"rect pixelxy 78 , 29", "rect fieldxy 2 , 1"},
        {"rect pixelxy 78 , 29 pixelxy 116 , 57", "rect fieldxy 2 , 1"},
        {"rect pixelxy 39 , 261", "rect"},
        {"rect pixelxy 39 , 261", "rect fieldxy direction"},
        {"rect pixelxy 49 , 271", "rect pixelxy direction + pixelxy 10 , 10"},
        {"rect pixelxy 10 , 20 pixelxy 300 , 200", "rect pixelxy 300 , 200 pixelxy 10 , 20"},
        {"line pixelxy 10 , 20 pixelxy 300 , 200", "line pixelxy 300 , 200 pixelxy 10 , 20"},
        // the number is an expression; reals are truncated
        {"rect 6 pixelxy 5 , 5 pixelxy 100 , 100", "rect 2 * 3 pixelxy 5 , 5 pixelxy 100 , 100"},
        {"rect 6 pixelxy 5 , 5 pixelxy 100 , 100", "rect 6.9 pixelxy 5 , 5 pixelxy 100 , 100"},
        // a spray without a number sprays 100 dots; its ellipse form is the one it takes alone
        {"spray 100 pixelxy 100 , 100 pixelxy 199 , 199", "spray pixelxy 100 , 100 pixelxy 199 , 199"},
        {"spray 100 pixelxy 100 , 100 pixelxy 199 , 199", "spray 100 ellipse pixelxy 100 , 100 pixelxy 199 , 199"},
        {"spray 50 rect pixelxy 100 , 100 pixelxy 199 , 199", "spray rect 50 pixelxy 100 , 100 pixelxy 199 , 199"},
    };
    for (const auto& [a, b] : cases) {
        const gfx::tSurface first = Layer(QString::fromUtf8(a));
        EXPECT_GT(Count(first, [](QRgb c) { return c != Black; }), 0) << a;
        EXPECT_TRUE(SameImage(first, Layer(QString::fromUtf8(b)))) << a << "  vs  " << b;
    }
}

TEST(Drawing, XorShapesDrawnTwiceLeaveTheSceneAsItWas)
{
    const QString scene = QStringLiteral(
        "rect fill colour 4 pixelxy 0 , 0 pixelxy 300 , 150 nl ellipse fill colour 14 pixelxy 200 , 100 "
        "pixelxy 500 , 280 nl line 7 colour 9 pixelxy 0 , 289 pixelxy 584 , 0 nl ");
    const gfx::tSurface before = Layer(scene);
    const char* shapes[] = {
        "line xormode colour 13 pixelxy 10 , 10 pixelxy 400 , 250",
        "line 9 xormode colour 13 pixelxy neg 10 , 10 pixelxy 700 , 250",
        "rect 5 xormode 6 colour 2 pixelxy 50 , 50 pixelxy 350 , 200",
        "rect fill xormode colour 10 pixelxy 50 , 50 pixelxy 350 , 200",
        "ellipse 4 xormode colour 11 pixelxy 100 , 20 pixelxy 560 , 300",
        "ellipse fill xormode colour 11 pixelxy 100 , 20 pixelxy 560 , 300",
        "pixel 9 xormode colour 12 pixelxy 250 , 120",
        "spray 400 xormode colour 12 pixelxy 250 , 120 pixelxy 300 , 200",
    };
    for (const char* shape : shapes) {
        const QString once = scene + QString::fromUtf8(shape);
        EXPECT_FALSE(SameImage(Layer(once), before)) << shape;
        // a second spray draws other dots; it is undone only by the same dots
        if (QByteArray(shape).startsWith("spray"))
            continue;
        EXPECT_TRUE(SameImage(Layer(once + QStringLiteral(" nl ") + QString::fromUtf8(shape)), before)) << shape;
    }
}

TEST(Drawing, SprayPaintsItsDotsInsideItsShape)
{
    // no dots at all for 0 or a negative count
    EXPECT_EQ(CountOf(Layer("spray 0 pixelxy 100 , 100 pixelxy 199 , 199"), White), 0);
    EXPECT_EQ(CountOf(Layer("spray neg 5 pixelxy 100 , 100 pixelxy 199 , 199"), White), 0);
    // 100 dots by default: over ten thousand pixels only a few land on the same one
    const int dots = CountOf(Layer("spray pixelxy 100 , 100 pixelxy 199 , 199"), White);
    EXPECT_LE(dots, 100);
    EXPECT_GE(dots, 95);
    // the rectangle form covers its box with both bounds, and nothing outside
    const gfx::tSurface box = Layer("spray 3000 rect colour 9 pixelxy 19 , 19 pixelxy 10 , 10");
    EXPECT_EQ(CountOf(box, SystemPalette[9], QRect(10, 10, 10, 10)), 100);
    EXPECT_EQ(CountOf(box, SystemPalette[9]), 100);
    // the ellipse form stays on the filled ellipse of the same box and covers most of it
    const gfx::tSurface ellipse = Layer("ellipse fill colour 2 pixelxy 300 , 100 pixelxy 400 , 150");
    const gfx::tSurface sprayed = Layer("spray 20000 colour 2 pixelxy 300 , 100 pixelxy 400 , 150");
    const int area = CountOf(ellipse, SystemPalette[2]);
    int inside = 0, outside = 0;
    for (int y = 0; y < sprayed.Height(); ++y)
        for (int x = 0; x < sprayed.Width(); ++x)
            if (sprayed.Pixel(x, y) == SystemPalette[2])
                ++(ellipse.Pixel(x, y) == SystemPalette[2] ? inside : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, area * 9 / 10);
}

TEST(Drawing, MeasuringReadsEverythingAndPaintsNothingAndDrawsNoRandomNumbers)
{
    // an if whose condition fails skips the shape statement; the else must follow it exactly
    const char* shapes[] = {
        "rect 5 xormode 3 fill colour 4 pixelxy 1 , 2 pixelxy 30 , 40 xormode transparent 1",
        "ellipse fill 1 rgbcolour 4 , 5 , 6 fieldxy 3 , 4 fieldxy 5 , 6",
        "fill 4 fill colour 3 pixelxy 100 , 100",
        "spray 50 rect colour 4 pixelxy 0 , 0 pixelxy 584 , 289 transparent pixelxy 1 , 1",
        "pixel 9 pixelx 5 pixely 6",
        "line colour 17 pixelxy 0 , 0 pixelxy 100 , 100",
    };
    const tDrawn plain = Draw(QStringLiteral("drawer.int#1 assign random 1000000"));
    for (const char* shape : shapes) {
        const tDrawn d = Draw(QStringLiteral("if 0 %1 else step nl drawer.int#1 assign random 1000000").arg(shape));
        EXPECT_EQ(d.outcome.status, tRunStatus::Normal) << shape << ": " << d.outcome.message.toStdString();
        EXPECT_EQ(CountOf(d.layer, Black), d.layer.Width() * d.layer.Height()) << shape;
        EXPECT_EQ(d.drawer1, plain.drawer1) << shape;
        EXPECT_EQ(d.column, 1) << shape;
    }
}

TEST(Drawing, FillRepaintsARegionOrPaintsUpToABorder)
{
    // on the empty scene a fill turns everything white; a second fill changes nothing
    const gfx::tSurface once = Layer("fill");
    EXPECT_EQ(CountOf(once, White), once.Width() * once.Height());
    EXPECT_TRUE(SameImage(once, Layer("fill nl fill pixelxy 300 , 100")));

    // a red frame with a green frame inside it
    const QString frames = QStringLiteral(
        "rect colour 4 pixelxy 100 , 50 pixelxy 300 , 250 nl rect colour 9 pixelxy 150 , 100 pixelxy 250 , 200 nl ");
    const gfx::tSurface before = Layer(frames);
    // started on the colour it fills with, a fill changes nothing
    EXPECT_TRUE(SameImage(before, Layer(frames + QStringLiteral("fill colour 4 pixelxy 100 , 50"))));
    // region: the black between the frames, not inside the green one nor outside the red one
    const gfx::tSurface region = Layer(frames + QStringLiteral("fill colour 14 pixelxy 120 , 60"));
    EXPECT_EQ(region.Pixel(101, 51), SystemPalette[14]);
    EXPECT_EQ(region.Pixel(200, 150), Black);
    EXPECT_EQ(region.Pixel(10, 10), Black);
    EXPECT_EQ(region.Pixel(150, 100), SystemPalette[9]);
    EXPECT_EQ(CountOf(region, SystemPalette[14]), 199 * 199 - 101 * 101);
    // with a palette number the region is that colour's, wherever the fill starts
    EXPECT_TRUE(SameImage(region, Layer(frames + QStringLiteral("fill 0 colour 14 pixelxy 120 , 60"))));
    EXPECT_TRUE(SameImage(before, Layer(frames + QStringLiteral("fill 2 colour 14 pixelxy 120 , 60"))));
    // up to the border: everything inside the red frame, the green frame included
    const gfx::tSurface border = Layer(frames + QStringLiteral("fill 4 fill colour 14 pixelxy 200 , 150"));
    EXPECT_EQ(CountOf(border, SystemPalette[14]), 199 * 199);
    EXPECT_EQ(CountOf(border, SystemPalette[4]), 201 * 201 - 199 * 199);
    // without a number the border is the colour under the start: nothing to paint there
    EXPECT_TRUE(SameImage(before, Layer(frames + QStringLiteral("fill fill colour 14 pixelxy 200 , 150"))));
    // a fill in xor mode combines each pixel of the region once
    const gfx::tSurface xorFill = Layer(frames + QStringLiteral("fill xormode colour 14 pixelxy 120 , 60"));
    EXPECT_EQ(xorFill.Pixel(101, 51), SystemPalette[14]);
    EXPECT_EQ(xorFill.Pixel(100, 50), SystemPalette[4]);
}

TEST(Drawing, PaletteNumbersBeyondThePaletteAreWrongParameters)
{
    for (const char* program : {"rect colour 17", "fill 17 pixelxy 5 , 5", "line pixelxy 1 , 1 transparent colour 40"}) {
        const tDrawn d = Draw(QString::fromUtf8(program));
        EXPECT_EQ(d.outcome.status, tRunStatus::Error) << program;
        EXPECT_EQ(d.outcome.message, QStringLiteral("Błędny parametr.")) << program;
        EXPECT_EQ(CountOf(d.layer, Black), d.layer.Width() * d.layer.Height()) << program;
    }
    // a negative palette number is no colour: the default white
    EXPECT_TRUE(SameImage(Layer("rect colour neg 3 pixelxy 5 , 5"), Layer("rect pixelxy 5 , 5")));
}

TEST(Drawing, HugeNumbersStayBoundedAndNeverLeaveTheScene)
{
    QElapsedTimer timer;
    timer.start();
    const struct {
        const char* program;
        int white;  // −1: some, −2: the run fails, −3: any number
    } cases[] = {
        {"rect fill pixelxy neg 99999999999999 , neg 99999999999999 pixelxy 99999999999999 , 99999999999999",
         585 * 290},
        {"line 999999999999999 pixelxy 0 , 0 pixelxy 5 , 5", 585 * 290},
        {"line 999999999999999 xormode pixelxy 0 , 0 pixelxy 5 , 5", 585 * 290},
        {"pixel 9999999999999 pixelxy 300 , 100", 585 * 290},
        {"ellipse 9999999999 xormode pixelxy neg 9999999999 , 5 pixelxy 9999999999 , 300", -1},
        {"line pixelxy neg 9999999999999 , 10 pixelxy 9999999999999 , 10", 585},
        {"rect fill pixelxy 99999999999999 , 5", 0},
        {"fill pixelxy 99999999999 , 99999999999", 0},
        {"fill pixelxy neg 1 , 0", 0},
        {"spray 99999999999999 rect pixelxy 0 , 0 pixelxy 99999999999 , 99999999999", -3},
        {"spray 99999999999999 rect pixelxy 0 , 0 pixelxy 999 , 999", -1},
        {"spray 999999 pixelxy neg 99999999999 , neg 99999999999 pixelxy 99999999999 , 99999999999", -3},
        {"rect fill pixelxy 1 / 0 , 0", -2},
    };
    for (const auto& c : cases) {
        const tDrawn d = Draw(QString::fromUtf8(c.program));
        if (c.white == -2) {
            EXPECT_EQ(d.outcome.status, tRunStatus::Error) << c.program;
            continue;
        }
        EXPECT_EQ(d.outcome.status, tRunStatus::Normal) << c.program << ": " << d.outcome.message.toStdString();
        if (c.white >= 0) {
            EXPECT_EQ(CountOf(d.layer, White), c.white) << c.program;
        } else if (c.white == -1) {
            EXPECT_GT(CountOf(d.layer, White), 0) << c.program;
        }
    }
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(Drawing, EachShapeWaitsOneSpeedDelay)
{
    // at speed 5 a delay is 60 ms; four more shapes take four more delays (a line end keeps
    // "line" from reading "pixel" as its width, and "spray" from taking "rect" as its form)
    const QString shapes = QStringLiteral("rect nl line nl pixel nl ellipse nl fill nl spray nl ");
    const tDrawn few = Draw(QStringLiteral("speed 5 nl ") + shapes, false);
    const tDrawn more = Draw(QStringLiteral("speed 5 nl ") + shapes + QStringLiteral("rect nl line nl pixel nl spray"), false);
    EXPECT_EQ(more.ms - few.ms, 4 * 60);
    // none at top speed
    EXPECT_EQ(Draw(shapes + shapes).ms, Draw(shapes).ms);
}

TEST(Drawing, GraphicsOutputOffKeepsTheWindowUntilSwitchedOn)
{
    const char* shape = "rect fill colour 4 pixelxy 100 , 100 pixelxy 200 , 200";
    const tDrawn hidden = Draw(QStringLiteral("freeze 1 %1").arg(shape));
    EXPECT_EQ(hidden.layer.Pixel(150, 150), SystemPalette[4]);
    EXPECT_EQ(hidden.buffer.Pixel(150, 150), Black);
    const tDrawn hiddenDefault = Draw(QStringLiteral("freeze %1").arg(shape));
    EXPECT_EQ(hiddenDefault.buffer.Pixel(150, 150), Black);
    const tDrawn shown = Draw(QStringLiteral("freeze 1 %1 freeze 0").arg(shape));
    EXPECT_EQ(shown.buffer.Pixel(150, 150), SystemPalette[4]);
    const tDrawn always = Draw(QString::fromUtf8(shape));
    EXPECT_EQ(always.buffer.Pixel(150, 150), SystemPalette[4]);
}

// Animated item 2 lies over the right part of item 1. A conjured item then changes the
// scene over the left part of item 1 only: the composition draws item 1 again there but
// must not draw it over item 2, which is not drawn again. The screen's colour in the
// overlap and the whole buffer stay what a full recompose shows.
TEST(Drawing, AFigureDrawnAgainStaysUnderTheFiguresAboveIt)
{
    tRunFixture run(QStringLiteral("speed infinity nl "
                                   "anim 1 item:0:10 pixelxy 117 , 87 nl "
                                   "anim 2 item:0:12 pixelxy 142 , 87 nl "
                                   "drawer.int#1 assign pixel truecolour pixelxy 155 , 101 nl "
                                   "item:0:3 pixelxy 100 , 87 nl "
                                   "drawer.int#2 assign pixel truecolour pixelxy 155 , 101 nl "));
    const runtime::tRunOutcome outcome = run.Run();
    ASSERT_EQ(outcome.status, tRunStatus::Normal) << outcome.message.toStdString();
    runtime::tRunContext& ctx = run.engine->Context();
    auto drawer = [&](int n) {
        language::tVariableRef ref;
        ref.number = n;
        return int64_t(ctx.drawers.Read(ref, ctx.errors).number);
    };
    EXPECT_EQ(drawer(2), drawer(1));
    const gfx::tSurface composed(ctx.surfaces.Buffer().Image());
    ctx.surfaces.Repaint();
    EXPECT_TRUE(SameImage(composed, gfx::tSurface(ctx.surfaces.Buffer().Image())));
    EXPECT_EQ(drawer(2), world::ColourValueOf(ctx.surfaces.Buffer().Pixel(155, 101)));
}

}  // namespace
}  // namespace kortie::test
