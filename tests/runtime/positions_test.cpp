// Positions as programs write them: the prefixed forms, the coordinate elements with their
// coordinate contexts, objects, mouse points, two- and four-part symbols, arithmetic on
// points, rectangles and the packing mode; the area question and the errors of position
// arithmetic; and the measuring rule: a read that only measures ends where the real read
// ends and raises nothing. The numeric terms that read positions are checked on top.
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "support/run_fixture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kortie;
using namespace kortie::runtime;
using kortie::test::tRunFixture;

namespace {

// Symbols shared by the cases: a pair in fields (144), pairs in pixels (145..148), a
// rectangle (149), and drawers holding the same kinds. Arithmetic is written between
// symbols and objects: after a number, an operator belongs to the number's expression.
const char* const Symbols = R"(
[symbols]
const.int#144 "p=3,4"
const.int#145 "q=10,20"
const.int#146 "s=2,4"
const.int#147 "t=4,6"
const.int#148 "z=0.5,2"
const.int#149 "r=10,20,100,200"
drawer.int#136 "a=3"
drawer.int#137 "b=4"
drawer.int#138 "c=10"
drawer.int#139 "d=20"
drawer.int#140 "e=1"
drawer.int#141 "f=2"
drawer.int#142 "g=3"
drawer.int#143 "h=4"
)";

// A started run of `elements`, the wizard at column 2, row 3 (counted from 0) facing
// east, so that his own field starts at (78, 87) and the field in front at (117, 87).
struct tReader {
    // The shared symbols are appended after the elements so that every case can name them; the
    // scene and the mouse are then set by hand.
    explicit tReader(const QString& elements, runtime::tRunOptions options = {})
        : fixture(elements + QString::fromUtf8(Symbols), std::move(options)), ctx(fixture.Started())
    {
        // Scene coordinates count from 1, so wizardX 3 and wizardY 4 are column 2 and row 3.
        // Fields are 39 by 29 pixels, giving his own field (2×39, 3×29) = (78, 87) and, facing
        // east, the field in front at (117, 87).
        ctx.scene.wizardX = 3;
        ctx.scene.wizardY = 4;
        ctx.scene.direction = world::East;
        // The left button is pressed at (10, 20) and released at (30, 40), so "d" and "u" pick
        // different points. Slot 3 is the press that "mouseany" reads.
        ctx.mouse.pointer = QPointF(200, 100);
        ctx.mouse.pressed[0] = QPointF(10, 20);
        ctx.mouse.released[0] = QPointF(30, 40);
        ctx.mouse.pressed[3] = QPointF(50, 60);
    }
    // The count of program elements; a read that consumes everything ends with the cursor here.
    int Count() const { return ctx.program.Count(); }

    tRunFixture fixture;
    // Bound to the fixture's started context, so fixture must stay declared before ctx: members
    // are initialised in declaration order.
    tRunContext& ctx;
};

// Own is the wizard's field and Front the default position. SecondStart is what the second point
// of a rectangle keeps when it is not written.
const QPointF Own(78, 87);
const QPointF Front(117, 87);
const QPointF SecondStart(10, 10);
const QPointF SecondDefault(20, 20);

// result is the number of coordinates read, and pixels is whether the read left the position in
// pixels rather than fields.
struct tPointCase {
    const char* text;
    QPointF point;
    int result;
    bool pixels;
    int rest = 0;  // elements left unread
};

// Reads the position at the start of the program, measuring first when asked; gives the
// read and where the cursor ended.
std::pair<tPositionRead, int> ReadAt(tReader& r, bool evaluating)
{
    // Each read starts at the first element, so the measured and the real read see the same text.
    r.ctx.pos = 0;
    r.ctx.SetMode(evaluating ? runtime::tRunMode::Executing : runtime::tRunMode::Measuring);
    const tPositionRead p = ReadPosition(r.ctx, Front, Own);
    // Executing is restored even after a measuring read, so the test's next read and checks start
    // from the normal mode.
    r.ctx.SetMode(runtime::tRunMode::Executing);
    return {p, r.ctx.pos};
}

}  // namespace

TEST(Positions, FormsOfAPointGiveScenePixels)
{
    // Worked traces. "fieldxy 3 , 4" is (3×39, 4×29) = (117, 116), and "+ 1" after the 4 belongs
    // to the number, giving row 5 and y 145. A missing coordinate keeps Front's, and a word that
    // is no number, such as "step", is left unread. Field numbers are truncated, so 2.9 gives 78,
    // while pixels keep 2.5. Points combine coordinatewise, with products before sums and left to
    // right: q + s × t is (10 + 8, 20 + 24) = (18, 44), q - s - t is (4, 10), t / q is (0.4, 0.3)
    // and q mod t is (10 mod 4, 20 mod 6) = (2, 2).
    const std::vector<tPointCase> cases = {
        {"fieldxy 3 , 4", {117, 116}, 2, false},
        {"pixelxy 3 , 4", {3, 4}, 2, true},
        {"fieldxy 3 wizardy", {117, 87}, 2, false},
        {"pixelxy , 4", {117, 4}, 2, true},
        {"fieldxy 3 , 4 + 1", {117, 145}, 2, false},
        {"fieldxy 3 step", {117, 87}, 2, false, 1},
        {"fieldx 5", {195, 87}, 1, false},
        {"fieldx", {78, 87}, 1, false},
        {"pixely", {117, 87}, 1, true},
        {"pixelx 100 pixely 50", {100, 50}, 2, true},
        {"fieldx 2 fieldy 1", {78, 29}, 2, false},
        {"fieldy 1 fieldx 2", {78, 29}, 2, false},
        {"pixelx 100 fieldy 1", {100, 29}, 2, true},
        {"fieldx 2 fieldx 3", {78, 87}, 1, false, 2},
        {"fieldx wizardx + 1", {117, 87}, 1, false},
        {"pixelx wizardx", {78, 87}, 1, true},
        {"pixelx 50 - 8", {42, 87}, 1, true},
        {"fieldx - 1", {-39, 87}, 1, false},
        {"fieldx 2.9", {78, 87}, 1, false},
        {"pixelx 2.5", {2.5, 87}, 1, true},
        {"fieldx objpixelx pointer", {195, 87}, 1, false},
        {"fieldx screen", {0, 87}, 1, false},
        {"fieldxy direction", {117, 87}, 2, false},
        {"fieldxy wizard", {78, 87}, 2, false},
        {"pixelxy step", {78, 87}, 2, true, 1},
        {"wizard", {78, 87}, 2, false},
        {"pointer", {200, 100}, 2, true},
        {"mouseleft", {10, 20}, 2, true},
        {"mouseleft \"u\"", {30, 40}, 2, true},
        {"mouseleft \"Up\"", {30, 40}, 2, true},
        {"mouseleft \"d\"", {10, 20}, 2, true},
        {"mouseany", {50, 60}, 2, true},
        {"mouseplain", {200, 100}, 2, true},
        {"mousenone \"u\"", {200, 100}, 2, true},
        {"fieldxy mouseleft \"u\"", {0, 29}, 2, false},
        {"cursor", {0, 0}, 2, true},
        {"joystick", {-1, -1}, 2, true},
        {"pixelxy anim 5", {0, 0}, 2, true},
        {"anim 5", {117, 87}, 0, false, 2},
        {"direction", {117, 87}, 0, false, 1},
        {"pixelxy area 5", {117, 87}, 2, true},
        {"pixelxy area", {117, 87}, 2, true},
        {"pixelxy picture \"nowhere.bmp\"", {0, 0}, 2, true},
        {"const.int#144", {117, 116}, 2, false},
        {"const.int#145", {10, 20}, 2, true},
        {"pixelxy const.int#144", {117, 116}, 2, true},
        {"const.int#149", {10, 20}, 2, true},
        {"drawer.int#144", {117, 116}, 2, false},
        {"drawer.int#145", {10, 20}, 2, true},
        // Arithmetic: a second term starts from (0, 0); products bind tighter than sums.
        {"fieldxy direction + fieldy 1", {117, 116}, 2, false},
        {"fieldxy direction + fieldx 1", {156, 87}, 2, false},
        {"fieldxy direction - fieldxy wizard", {39, 0}, 2, false},
        {"const.int#145 + const.int#146 * const.int#147", {18, 44}, 2, true},
        {"const.int#145 - const.int#146 - const.int#147", {4, 10}, 2, true},
        {"const.int#145 / const.int#146", {5, 5}, 2, true},
        {"const.int#147 / const.int#145", {0.4, 0.3}, 2, true},
        {"const.int#145 mod const.int#147", {2, 2}, 2, true},
        {"wizard + pixelx 5", {83, 87}, 2, true},
        {"wizard + step", {78, 87}, 2, false, 1},
    };
    for (const tPointCase& c : cases) {
        SCOPED_TRACE(c.text);
        tReader r(QString::fromUtf8(c.text));
        // The measuring read must end at the same element and report the same count of coordinates
        // as the real read. Nothing is compared for the measured point itself.
        const auto [measured, measuredEnd] = ReadAt(r, false);
        const auto [p, end] = ReadAt(r, true);
        EXPECT_EQ(p.point, c.point);
        EXPECT_EQ(p.result, c.result);
        // The pixel flag is the one left by the executing read, which ran last.
        EXPECT_EQ(r.ctx.positionInPixels, c.pixels);
        EXPECT_EQ(end, r.Count() - c.rest);
        EXPECT_EQ(measuredEnd, end);
        EXPECT_EQ(measured.result, p.result);
    }
}

TEST(Positions, SnapFloorsTowardMinusInfinity)
{
    // Snapping floors each coordinate to a multiple of 39 and 29, so -1 goes to -39 rather than 0.
    // Huge values must keep their sign instead of wrapping, and NaN gives column 0.
    EXPECT_EQ(SnapToField(QPointF(-1, -1)), QPointF(-39, -29));
    EXPECT_EQ(SnapToField(QPointF(38.9, 28.9)), QPointF(0, 0));
    EXPECT_EQ(SnapToField(QPointF(39, 29)), QPointF(39, 29));
    EXPECT_EQ(SnapToField(QPointF(-39, -29)), QPointF(-39, -29));
    EXPECT_EQ(FieldColumn(-1), -1);
    EXPECT_EQ(FieldColumn(-39), -1);
    EXPECT_EQ(FieldColumn(-40), -2);
    EXPECT_EQ(FieldRow(57.9), 1);
    EXPECT_GT(FieldColumn(1e300), 1000000);
    EXPECT_LT(FieldRow(-1e300), -1000000);
    EXPECT_EQ(FieldColumn(std::nan("")), 0);
}

struct tFailureCase {
    const char* text;
    tErrorKind kind;
    int runErrorCode;  // for syntax errors
    const char* message;  // for questions
};

TEST(Positions, AreaQuestionsAndArithmeticErrorsAreRaisedOnlyWhenEvaluating)
{
    // Area numbers appear in the question text, here 0 and 201. Dividing by "fieldx 2" divides by
    // its y of 0, and a mod by z divides by 0.5, not by a whole number. Both cases, and a trailing
    // "/", record run error code 1. A basket symbol records code 2.
    const std::vector<tFailureCase> cases = {
        {"pixelxy area 0", tErrorKind::Question, 0, "Obszar nr0 nie został określony.\nZatrzymać program?"},
        {"fieldxy area 201", tErrorKind::Question, 0, "Obszar nr201 nie został określony.\nZatrzymać program?"},
        {"const.int#145 / fieldx 2", tErrorKind::Syntax, 1, ""},
        {"const.int#145 mod const.int#148", tErrorKind::Syntax, 1, ""},
        {"wizard /", tErrorKind::Syntax, 1, ""},
        {"basket.int#145", tErrorKind::Syntax, 2, ""},
        {"pixelxy basket.int#145", tErrorKind::Syntax, 2, ""},
    };
    for (const tFailureCase& c : cases) {
        SCOPED_TRACE(c.text);
        tReader r(QString::fromUtf8(c.text));
        const auto [measured, measuredEnd] = ReadAt(r, false);
        // Measuring reads every element and raises nothing, otherwise ReadAt would have thrown out
        // of the test.
        EXPECT_EQ(measuredEnd, r.Count());
        r.ctx.pos = 0;
        try {
            // Evaluating must raise. Reaching the next statement means it did not.
            ReadPosition(r.ctx, Front, Own);
            ADD_FAILURE() << "nothing was raised";
        } catch (const tRunQuestion& q) {
            EXPECT_EQ(c.kind, tErrorKind::Question);
            EXPECT_EQ(q.Message(), QString::fromUtf8(c.message));
            EXPECT_EQ(q.Caption(), QStringLiteral("Obszary"));
        } catch (const tError& e) {
            EXPECT_EQ(e.Kind(), c.kind);
            EXPECT_EQ(r.ctx.errors.code, c.runErrorCode);
        }
    }
}

// first and second are the two points, and result counts the coordinates read, up to 4.
struct tRectangleCase {
    const char* text;
    bool packing;
    QPointF first, second;
    int result;
    bool pixels;
    int rest = 0;
};

TEST(Positions, TwoPointsFromSymbolsPositionsAndPacking)
{
    // Without packing each point reads its own coordinates, and a point not written keeps
    // SecondStart. "fieldxy 1 , 1 pixelx 7" gives a second point of (7, 10), taking y from
    // SecondStart, with 3 coordinates read. With packing, coordinates fill x, y, x, y in reading
    // order whatever letter they carry, so "fieldy 1 fieldx 2" gives (29, 78). A packed field
    // coordinate is not truncated, so 1.5 gives 58.5 where the unpacked read gives 39.
    const std::vector<tRectangleCase> cases = {
        {"fieldxy const.int#149", false, {0, 0}, {78, 174}, 4, false},
        {"pixelxy const.int#149", false, {10, 20}, {100, 200}, 4, true},
        {"const.int#149", false, {10, 20}, {100, 200}, 4, true},
        {"drawer.int#149", false, {1, 2}, {3, 4}, 4, true},
        {"fieldxy 1 , 1 fieldxy 2 , 2", false, {39, 29}, {78, 58}, 4, false},
        {"fieldx 3 fieldxy 1 , 1", false, {117, 87}, {39, 29}, 4, false},
        {"fieldx 3", false, {117, 87}, SecondStart, 1, false},
        {"pixelxy 5 , 5 fieldxy 1 , 1", false, {5, 5}, {39, 29}, 4, true},
        {"fieldxy 1 , 1 pixelx 7", false, {39, 29}, {7, 10}, 3, true},
        {"step", false, Front, SecondStart, 0, false, 1},
        {"pixelx 1 pixelx 2 pixelx 3 pixelx 4", true, {1, 2}, {3, 4}, 4, true},
        {"fieldy 1 fieldx 2", true, {29, 78}, SecondStart, 2, false},
        {"fieldxy 1.5 , 1", true, {58.5, 29}, SecondStart, 2, false},
        {"fieldxy 1.5 , 1", false, {39, 29}, SecondStart, 2, false},
        {"const.int#144 const.int#145", true, {117, 116}, {10, 20}, 4, true},
        {"fieldxy const.int#149", true, {10, 20}, {100, 200}, 4, false},
    };
    for (const tRectangleCase& c : cases) {
        SCOPED_TRACE(c.text);
        tReader r(QString::fromUtf8(c.text));
        int ends[2];
        tRectangleRead reads[2];
        // Index 0 measures and index 1 evaluates, so the two ends and results can be compared
        // afterwards.
        for (int evaluating = 0; evaluating < 2; ++evaluating) {
            r.ctx.pos = 0;
            r.ctx.SetMode(evaluating != 0 ? runtime::tRunMode::Executing : runtime::tRunMode::Measuring);
            reads[evaluating] = ReadTwoPoints(r.ctx, Front, Own, SecondStart, SecondDefault, c.packing);
            ends[evaluating] = r.ctx.pos;
        }
        r.ctx.SetMode(runtime::tRunMode::Executing);
        EXPECT_EQ(reads[1].first, c.first);
        EXPECT_EQ(reads[1].second, c.second);
        EXPECT_EQ(reads[1].result, c.result);
        EXPECT_EQ(r.ctx.positionInPixels, c.pixels);
        EXPECT_EQ(ends[1], r.Count() - c.rest);
        EXPECT_EQ(ends[0], ends[1]);
        EXPECT_EQ(reads[0].result, reads[1].result);
    }
}

TEST(Positions, RectangleOfAnUndefinedAreaIsTheAreaQuestion)
{
    // An undefined area, with or without a number, is measured as four coordinates across all
    // elements. Only the executing read asks the question.
    for (const char* text : {"area 3", "area", "area 0"}) {
        SCOPED_TRACE(text);
        tReader r(QString::fromUtf8(text));
        r.ctx.SetMode(runtime::tRunMode::Measuring);
        const tRectangleRead measured = ReadTwoPoints(r.ctx, Front, Own, SecondStart, SecondDefault);
        EXPECT_EQ(r.ctx.pos, r.Count());
        EXPECT_EQ(measured.result, 4);
        r.ctx.SetMode(runtime::tRunMode::Executing);
        r.ctx.pos = 0;
        EXPECT_THROW(ReadTwoPoints(r.ctx, Front, Own, SecondStart, SecondDefault), tRunQuestion);
    }
}

TEST(Positions, PictureObjectIsTheSizeOfItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is saved as "Obraz.bmp" and looked up in the directory of documentPrefix. Both the
    // lowercase and the exact name must find it, and its point is its size, 23 by 17.
    ASSERT_TRUE(QImage(23, 17, QImage::Format_RGB32).save(dir.filePath("Obraz.bmp"), "BMP"));
    runtime::tRunOptions options;
    options.documentPrefix = dir.filePath("projekt");
    for (const char* text : {"pixelxy picture \"obraz.bmp\"", "pixelxy picture \"Obraz.bmp\""}) {
        SCOPED_TRACE(text);
        tReader r(QString::fromUtf8(text), options);
        const auto [p, end] = ReadAt(r, true);
        EXPECT_EQ(p.point, QPointF(23, 17));
        EXPECT_EQ(end, r.Count());
    }
}

struct tTermCase {
    const char* text;
    double value;
};

// Terms of the number reader that are built on positions.
TEST(Positions, NumericTermsReadPositionsRelativeToTheWizard)
{
    // The start scene places the wizard in row 9, facing east. The distance between pixel points
    // (0, 0) and (3, 4) is 5, the hypotenuse of a 3-4-5 triangle. "objfieldx pointer" floors 200 /
    // 39 to 5, and "objpixely" of the left release gives its y, 40.
    const std::vector<tTermCase> cases = {
        {"distance fieldxy 4 , 9", 3},
        {"distance 1 pixelxy 0 , 0 pixelxy 3 , 4", 5},
        {"distance pixelxy 0 , 0 pixelxy 3 , 4", 5},
        {"distance wizard anyitem", 4},
        {"distance", 4},
        {"objfieldx pointer", 5},
        {"objpixely mouseleft \"u\"", 40},
        {"objfieldy", 9},
        {"objfieldx fieldxy 3 , 4", 0},  // not an object: the wizard's column, the rest unread
        {"tonumber anyitem fieldxy 5 , 9", 1007},
        {"tonumber anyitem fieldxy 6 , 9", 0},
        {"tonumber anyitem fieldxy 15 , 0", 151},
        {"tonumber direction", 1007},
        {"tonumber fieldxy 5 , 9", 1007},
    };
    world::tScene scene;
    // Puts item 1007 at column 5, row 9, which anyitem, direction and "fieldxy 5 , 9" all reach.
    scene.SetField(5, 9, 1007);
    runtime::tRunOptions options;
    options.startScene = scene;
    for (const tTermCase& c : cases) {
        SCOPED_TRACE(c.text);
        tRunFixture f(QString::fromUtf8(c.text), options);
        tRunContext& ctx = f.Started();
        // The mouse is set after the run starts, on the context the terms read.
        ctx.mouse.pointer = QPointF(200, 100);
        ctx.mouse.released[0] = QPointF(30, 40);
        const tValue v = ReadTerm(ctx);
        EXPECT_DOUBLE_EQ(v.number, c.value);
    }
}

TEST(Positions, TermsLookingAheadReachTheEdge)
{
    struct tCase {
        const char* text;
        int column;         // the wizard's, counted from 0, in row 9 facing east
        tElementCode item;  // at the far end of the row, 0 for none
        double value;
    };
    const std::vector<tCase> cases = {
        {"direction wizardx", 14, 0, 15},
        {"tonumber anyitem", 14, 0, 151},
        {"tonumber anyitem direction", 14, 0, 151},
        {"tonumber direction", 0, 0, 151},
        {"tonumber direction", 0, 42, 42},
        {"distance wizard anyitem", 0, 42, 13},
        {"distance wizard anyitem", 0, 0, 14},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        world::tScene scene;
        // wizardX counts from 1, while the case's column counts from 0.
        scene.wizardX = int16_t(c.column + 1);
        if (c.item != 0)
            scene.SetField(14, 9, c.item);
        runtime::tRunOptions options;
        options.startScene = scene;
        tRunFixture f(QString::fromUtf8(c.text), options);
        EXPECT_DOUBLE_EQ(ReadTerm(f.Started()).number, c.value);
    }
}
