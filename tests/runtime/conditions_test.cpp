// Conditions: every query element the run can decide, its arguments and the error codes
// of malformed ones; the measuring rule (a measured term ends where the decided term ends
// and raises nothing); the truth of whole conditions with times and dates; collisions on
// item pictures; the line of sight; the search for animated items and areas; and whole
// programs whose conditions decide what the wizard does.
#include "base/text.h"
#include "language/run_errors.h"
#include "runtime/conditions.h"
#include "runtime/readers.h"
#include "support/run_fixture.h"
#include "support/world_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kortie;
using namespace kortie::runtime;
using kortie::test::tRunFixture;

namespace {

// Rectangles around the wizard, who stands at column 3, row 4 (his box 117..156 × 116..145):
// r misses him, t touches his box's lower-right corner, u begins one pixel right of it.
const char* const Symbols = R"(
[symbols]
const.int#149 "r=0,0,100,100"
const.real#149 "t=156,145,300,200"
const.int#150 "u=157,0,300,300"
)";

// A started run of `elements` on a scene holding item 12 in front of the wizard, at
// column 4, row 4, and item 7 at column 5, row 6; the wizard faces east; the pointer is at
// (50, 50) and the left button was last pressed at (10, 20).
struct tWorld {
    // The run's program is the given elements followed by the symbol section. ctx is bound to
    // fixture.Started(), so fixture must be declared first, because members are built in
    // declaration order.
    explicit tWorld(const QString& elements) : fixture(elements + QString::fromUtf8(Symbols)), ctx(fixture.Started())
    {
        // The scene's wizardX and wizardY are one more than the column and row named above: 4, 5
        // stand for column 3, row 4. The program test's wizardX - 1 reads the same convention
        // back.
        ctx.scene.wizardX = 4;
        ctx.scene.wizardY = 5;
        ctx.scene.direction = world::East;
        // SetField takes the column and row counted from 0. Item 12 at column 4, row 4 is
        // therefore the field just east of the wizard, the one he faces.
        ctx.scene.SetField(4, 4, 12);
        ctx.scene.SetField(5, 6, 7);
        ctx.mouse.pointer = QPointF(50, 50);
        ctx.mouse.pressed[0] = QPointF(10, 20);
        ctx.wizard.SetVisibleQuietly(true);  // a run that begins with "hide" starts hidden
    }
    // Count() is the number of program elements. A term that reads everything leaves the cursor
    // there.
    int Count() const { return ctx.program.Count(); }

    // Reads the condition term at the start; `end` is where the cursor stopped.
    tValue Term(bool evaluating, int* end)
    {
        // Each read starts again from the first element, so a measuring read and an evaluating
        // read of the same world can be compared end for end. The mode is set back to Executing
        // afterwards, so code that runs later sees the normal mode.
        ctx.pos = 0;
        ctx.SetMode(evaluating ? runtime::tRunMode::Executing : runtime::tRunMode::Measuring);
        const tValue v = ReadConditionTerm(ctx);
        ctx.SetMode(runtime::tRunMode::Executing);
        *end = ctx.pos;
        return v;
    }

    tRunFixture fixture;
    tRunContext& ctx;
};

struct tTermCase {
    const char* text;
    bool truth;
    // For "hide step" rest is 1: the term ends before step, and the cursor stops at Count() - 1.
    int rest = 0;  // elements left unread
};

}  // namespace

// Each case builds a fresh world and reads the term twice, first measuring and then evaluating.
// The value must be an integer 0 or 1, the cursor must stop rest elements short of the end, and
// both reads must stop at the same place.
TEST(Conditions, QueryElementsDecideWithTheirArguments)
{
    const std::vector<tTermCase> cases = {
        // The wizard.
        {"hide", false}, {"show", true}, {"east", true}, {"north", false}, {"cloud", true}, {"nocloud", false},
        {"speed 5", true}, {"speed", false}, {"speed 3", false}, {"hide step", false, 1}, {"speed 5 step", true, 1},
        // Media and infinity.
        {"wave", false}, {"midi", false}, {"cdtrack", false}, {"infinity", false},
        // Strings.
        {"\"abc\"", true}, {"\"\"", false}, {"\"abc\" = \"abc\"", true}, {"\"abc\" < \"abd\"", true},
        {"\"b\" < = \"a\"", false}, {"\"a\" < > \"b\"", true}, {"\"a\" > = \"a\"", true}, {"\"b\" > \"a\"", true},
        {"\"a\" + \"b\" = \"ab\"", true}, {"\"a\" = step", true, 2},
        // Characters: none has been entered.
        {"inputchar", false}, {"inputchar 65", false}, {"inputchar 65 = \"A\"", true}, {"inputchar = \"\"", true},
        {"chr 66 > \"A\"", true},
        // Keys and buttons held: none.
        {"pressed mousenone", true}, {"pressed mouseany", false}, {"pressed mouseleft", false},
        {"pressed key#5", false}, {"pressed anykey", false}, {"pressed anykey 3", false}, {"pressed 30", false},
        {"pressed stopwatch", false}, {"pressed mousenone const.int#149", true},
        {"pressed mousenone const.int#150", false},
        // The current event: none.
        {"mouseleft", false}, {"mousenone", true}, {"mouseany", false}, {"key#1", false}, {"anykey", false},
        {"mousenone \"u\" const.int#149", true}, {"mousenone const.int#150", false}, {"mouseleft const.int#149", false},
        {"mouseleft step", false, 1},
        // Items on the scene.
        {"anyitem", true}, {"anyitem step", true, 1}, {"anyitem 12", true}, {"anyitem 13", false},
        {"anyitem 12 fieldxy 4 , 4", true}, {"anyitem 7 fieldxy 5 , 6", true}, {"anyitem 0 fieldxy 0 , 0", true},
        {"anyitem 0 fieldxy 4 , 4", false}, {"anyitem fieldxy 0 , 0", false}, {"anyitem fieldxy 5 , 6", true},
        {"anyitem fieldxy 15 , 0", true}, {"anyitem 151 fieldxy - 1 , 0", true}, {"anyitem 12 fieldxy 15 , 0", false},
        {"anyitem const.int#149", false}, {"anyitem const.real#149", true}, {"anyitem 7 const.real#149", true},
        {"anyitem 12 const.real#149", false}, {"anyitem 0 const.real#149", true}, {"anyitem key#1", false},
        {"item:0:12", true}, {"item:0:13", false}, {"item:0:7 fieldxy 5 , 6", true}, {"item:0:7 const.real#149", true},
        {"item:0:12 step", true, 1},
        // The wizard's box against rectangles: touching counts.
        {"const.int#149", false}, {"const.real#149", true}, {"const.int#150", false},
        // Positions: the wizard's field, a target, another position.
        {"fieldxy 3 , 4", true}, {"fieldxy 4 , 4", false}, {"pixelxy 120 , 120", true}, {"wizard", true},
        {"fieldxy 0 , 0 const.int#149", true}, {"fieldxy 2 , 3 const.int#149", true},
        {"fieldxy 3 , 3 const.int#149", false}, {"pixelxy 50 , 50 const.int#149", true},
        {"pixelxy 101 , 50 const.int#149", false}, {"pointer const.int#149", true},
        {"wizard = fieldxy 3 , 4", true}, {"wizard < > fieldxy 3 , 4", false}, {"wizard fieldxy 3 , 4", true},
        {"fieldxy direction = fieldxy 4 , 4", true}, {"pointer = mouseplain", true}, {"pointer = mouseleft", false},
        {"wizard = pointer", false},
        // Animated items show nothing yet, so they collide with nothing.
        {"anim 1 const.int#149", false}, {"anim anim 2", false}, {"anim 100 anim 1", false},
    };
    for (const tTermCase& c : cases) {
        SCOPED_TRACE(c.text);
        tWorld w(QString::fromUtf8(c.text));
        int measuredEnd = -1, end = -1;
        // The measured value is thrown away. Only the measured end is kept, to check that
        // measuring and evaluating stop at the same element.
        w.Term(false, &measuredEnd);
        const tValue v = w.Term(true, &end);
        EXPECT_EQ(v.kind, language::ValueInteger);
        EXPECT_EQ(v.number, c.truth ? 1 : 0);
        // In the case "\"a\" = step" two elements stay unread, so the term ends after the string
        // and leaves = and step behind.
        EXPECT_EQ(end, w.Count() - c.rest);
        EXPECT_EQ(measuredEnd, end);
    }
}

// Each world here first gives the answer its case gave in the fresh world. Changing the run's
// state afterwards must flip that answer, which shows that the terms read the live state.
TEST(Conditions, StateThatChangesChangesTheAnswer)
{
    tWorld w("hide");
    int end;
    w.ctx.wizard.SetVisibleQuietly(false);
    EXPECT_EQ(w.Term(true, &end).number, 1);

    tWorld stopwatch("pressed stopwatch");
    // With the stopwatch start set to 0, "pressed stopwatch" becomes true, where the fresh world
    // gave false.
    stopwatch.ctx.stopwatchStart = 0;
    EXPECT_EQ(stopwatch.Term(true, &end).number, 1);

    tWorld speed("speed 3");
    speed.ctx.wizard.SetSpeed(3);
    EXPECT_EQ(speed.Term(true, &end).number, 1);

    tWorld edge("anyitem");
    // wizardX 15 puts the wizard at column 14 facing east, so the field ahead lies past the edge,
    // which plain anyitem counts as an item. Facing west, the field ahead (column 13, row 4) is
    // empty.
    edge.ctx.scene.wizardX = 15;
    EXPECT_EQ(edge.Term(true, &end).number, 1);
    edge.ctx.scene.direction = world::West;
    EXPECT_EQ(edge.Term(true, &end).number, 0);
}

struct tFailureCase {
    const char* text;
    // runErrorCode 0 marks the area cases. Their evaluation throws a question instead of returning
    // an error value.
    int runErrorCode;  // 0 for the area question
    int rest = 0;      // elements left unread while measuring
};

// Measuring a malformed term must still reach its end without raising. Evaluating it either
// returns an error value and sets the run error code, or, for any term that names an area, throws
// tRunQuestion.
TEST(Conditions, MalformedTermsSetTheirRunErrorCodeAndAreasAsk)
{
    const std::vector<tFailureCase> cases = {
        {"anim", language::RunErrorWrongCondition},
        {"anim 101 const.int#149", language::RunErrorAnimatedItem},
        {"anim 0 const.int#149", language::RunErrorAnimatedItem},
        {"anim 1 anim 101", language::RunErrorAnimatedItem},
        {"anyitem 12 anim 0", language::RunErrorAnimatedItem},
        {"fieldxy 1 , 1 anim 500", language::RunErrorAnimatedItem},
        {"sceneitems", language::RunErrorWrongCondition, 1},
        {"pressed step", language::RunErrorWrongCondition, 1},
        {"area 1", 0},
        {"area", 0},
        {"area 0", 0},
        {"anyitem area 2", 0},
        {"fieldxy 1 , 1 area 300", 0},
        {"pressed mouseleft area 5", 0},
    };
    for (const tFailureCase& c : cases) {
        SCOPED_TRACE(c.text);
        tWorld w(QString::fromUtf8(c.text));
        int end;
        // Measuring "sceneitems" and "pressed step" stops one element early, as their rest of 1
        // says. Every other case is measured to the end.
        w.Term(false, &end);
        EXPECT_EQ(end, w.Count() - c.rest);
        if (c.runErrorCode != 0) {
            const tValue v = w.Term(true, &end);
            EXPECT_TRUE(v.IsError());
            EXPECT_EQ(w.ctx.errors.code, c.runErrorCode);
        } else {
            EXPECT_THROW(w.Term(true, &end), tRunQuestion);
        }
    }
}

struct tConditionCase {
    const char* text;
    bool truth;
};

// The run's calendar stands at 2000-01-01 12:00.
TEST(Conditions, WholeConditionsCompareTimesAndDatesWithTheClock)
{
    const std::vector<tConditionCase> cases = {
        {"12 timesep 0", true}, {"12 timesep 1", false}, {"12", true}, {"11 timesep 59", false},
        {"0", false}, {"2000 datesep 1", true}, {"2000 datesep 2", false}, {"1999 datesep 1", false},
        {"east and not hide", true}, {"east and hide", false},
        {"anyitem and fieldxy 3 , 4", true}, {"not fieldxy 0 , 0", true}, {"anyitem 12 + 1", true},
    };
    for (const tConditionCase& c : cases) {
        SCOPED_TRACE(c.text);
        tWorld w(QString::fromUtf8(c.text));
        // While measuring, ConditionValue returns false here whatever the condition's truth, so
        // only its end position matters.
        w.ctx.SetMode(runtime::tRunMode::Measuring);
        EXPECT_FALSE(ConditionValue(w.ctx));
        const int measuredEnd = w.ctx.pos;
        w.ctx.SetMode(runtime::tRunMode::Executing);
        w.ctx.pos = 0;
        EXPECT_EQ(ConditionValue(w.ctx), c.truth);
        EXPECT_EQ(w.ctx.pos, w.Count());
        EXPECT_EQ(measuredEnd, w.ctx.pos);
    }
}

// "12 timesep 30" holds for the whole minute from 12:30:00.000 to 12:30:59.999. The moments check
// one millisecond before and after each boundary: 29:59.999 false, 30:00 true, 30:59.999 true,
// 31:00 false.
TEST(Conditions, TimeHoldsForTheWholeOfItsLastComponent)
{
    tWorld w("12 timesep 30");
    const struct {
        int64_t atMs;  // after 12:00
        bool truth;
    } moments[] = {{29 * 60000 + 59999, false}, {30 * 60000, true}, {30 * 60000 + 59999, true}, {31 * 60000, false}};
    for (const auto& m : moments) {
        // The host's WaitUntil moves the run's clock to atMs after 12:00 before each evaluation.
        w.fixture.host.WaitUntil(m.atMs);
        w.ctx.pos = 0;
        EXPECT_EQ(ConditionValue(w.ctx), m.truth) << m.atMs;
    }
}

// While run errors are shown, every failed condition throws a syntax error with its code recorded
// at element 0. With showRunErrors false, the animated-item failure only makes the condition
// false, but the wrong-condition cases still throw.
TEST(Conditions, FailedConditionRaisesItsCodeUnlessTheProgramHandlesRunErrors)
{
    struct tCase {
        const char* text;
        int code;
        bool raisedWhenHandled;  // syntax codes stop the run all the same
    };
    const std::vector<tCase> cases = {
        {"anim", language::RunErrorWrongCondition, true},
        {"step", language::RunErrorWrongCondition, true},
        {"anim 101 const.int#149", language::RunErrorAnimatedItem, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        tWorld w(QString::fromUtf8(c.text));
        try {
            ConditionValue(w.ctx);
            ADD_FAILURE() << "nothing was raised";
        } catch (const tError& e) {
            EXPECT_EQ(e.Kind(), tErrorKind::Syntax);
            EXPECT_EQ(w.ctx.errors.code, c.code);
            // Element 0 is where each condition begins, so the error points at the start of the
            // failing term.
            EXPECT_EQ(w.ctx.errorPosition, 0);
        }
        w.ctx.pos = 0;
        w.ctx.showRunErrors = false;
        if (c.raisedWhenHandled)
            EXPECT_THROW(ConditionValue(w.ctx), tError);
        else
            EXPECT_FALSE(ConditionValue(w.ctx));
    }
}

TEST(Conditions, NearestSystemColourPrefersTheLowestIndexOnATie)
{
    // Each named colour must map back to its own index.
    for (int i = 0; i < world::NamedColours; ++i)
        EXPECT_EQ(NearestSystemColour(world::SystemPalette[size_t(i)]), i);
    // The tie case: qRgb(0, 0, 0x55) is as far from index 0 as from the dark blue entry, and the
    // lower index, 0, wins.
    EXPECT_EQ(NearestSystemColour(qRgb(0, 0, 0x55)), 0);  // as far from black as from dark blue
    // Palette entry 16 lies past the named colours, and its nearest named colour is index 0.
    EXPECT_EQ(NearestSystemColour(world::SystemPalette[16]), 0);
    EXPECT_EQ(NearestSystemColour(qRgb(250, 250, 250)), 15);
}

namespace {

// Bank 8: item 0 is black with a near-black pixel at (1, 1) and a blue one at (2, 2),
// transparent in black; item 1 is all black and has no transparent colour.
world::tItemBank NearBlackBank()
{
    // The picture starts as the blank bank picture. Index 16 is set at (1, 1) and index 2 at (2,
    // 2), and only item 0 gets a transparent colour, index 0.
    auto picture = std::make_shared<gfx::tIndexedPicture>(world::BlankBankPicture());
    picture->SetPixel(1, 1, 16);
    picture->SetPixel(2, 2, 2);
    world::tItemBank bank(8);
    bank.picture = picture;
    bank.transparent[0] = 0;
    return bank;
}

struct tCollisionBanks {
    // banks refers into fixture, so fixture must be built first. The fixture bank and bank 8 are
    // replaced, so the element codes below find known pictures.
    tCollisionBanks() : fixture("step"), banks(fixture.banks)
    {
        banks.Replace(test::FixtureBank, test::FixtureBankContent());
        banks.Replace(8, NearBlackBank());
    }
    tRunFixture fixture;
    world::tBankTable& banks;
};

// Element codes name a bank and an item, counted from 1: 7001 is bank 7's first item, and 8001 and
// 8002 are items 0 and 1 of bank 8.
constexpr tElementCode Violet = 7001;     // violet everywhere, no transparent colour
constexpr tElementCode HalfGreen = 7002;  // green left of x = 20, transparent orange right of it

}  // namespace

// Violet is solid on columns 0..38 and rows 0..28 and nowhere else, so its picture is 39 × 29. For
// 8001, the index-16 pixel at (1, 1) counts as transparent like black, while the blue one at (2,
// 2) is solid. Codes 0, -1, 151, 50001 and 999001 have no solid pixel.
TEST(Conditions, SolidPixelsAreThoseNotInTheItemsTransparentColour)
{
    tCollisionBanks b;
    struct tCase {
        tElementCode code;
        int x, y;
        bool solid;
    };
    const std::vector<tCase> cases = {
        {Violet, 0, 0, true}, {Violet, 38, 28, true}, {Violet, 39, 0, false}, {Violet, -1, 0, false},
        {Violet, 0, 29, false}, {HalfGreen, 0, 0, true}, {HalfGreen, 19, 10, true}, {HalfGreen, 20, 10, false},
        {HalfGreen, 38, 28, false}, {HalfGreen, 5, 5, true}, {8001, 0, 0, false}, {8001, 1, 1, false},
        {8001, 2, 2, true}, {8002, 0, 0, true}, {1, 0, 0, true}, {150, 38, 28, true}, {151, 0, 0, false},
        {0, 0, 0, false}, {-1, 0, 0, false}, {50001, 0, 0, false}, {999001, 0, 0, false},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(ItemPixelSolid(b.banks, c.code, c.x, c.y), c.solid) << c.code << " at " << c.x << "," << c.y;
}

// HalfGreen stands at (100, 100). Its solid pixels cover x 100..119 and y 100..128 on the scene,
// so the one-point box at (119, 128) hits, a box starting at x 120 misses, and a box ending at x
// 99.5 misses.
TEST(Conditions, ItemInRectangleLooksOnlyAtSolidPixelsInsideTheItem)
{
    tCollisionBanks b;
    const QPoint at(100, 100);
    struct tCase {
        tSceneBox box;
        bool hit;
    };
    const std::vector<tCase> cases = {
        {{100, 100, 105, 105}, true},  {{125, 100, 138, 128}, false}, {{90, 90, 100, 100}, true},
        {{90, 90, 99.5, 150}, false},  {{200, 100, 300, 200}, false}, {{119, 128, 119, 128}, true},
        {{120, 128, 500, 500}, false}, {{0, 0, 1000, 1000}, true},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(ItemInRectangle(b.banks, HalfGreen, at, c.box), c.hit) << c.box.x1 << "," << c.box.y1;
    // A box with a NaN corner never reports a hit.
    EXPECT_FALSE(ItemInRectangle(b.banks, HalfGreen, at, tSceneBox{std::nan(""), 0, 1000, 1000}));
}

// Both pictures must be solid at the same scene pixel. Two HalfGreens 20 pixels apart overlap only
// where one is transparent: green on 100..119 against 120..139. Violet against HalfGreen at x 81
// meets at x 100, while at x 62 the green part ends at 81 and misses.
TEST(Conditions, ItemsCollideOnlyWhereBothPicturesAreSolid)
{
    tCollisionBanks b;
    struct tCase {
        tElementCode a, bCode;
        QPoint pb;  // a stands at (100, 100)
        bool collide;
    };
    const std::vector<tCase> cases = {
        {HalfGreen, HalfGreen, {120, 100}, false},  // the boxes overlap in transparent pixels only
        {HalfGreen, HalfGreen, {110, 105}, true},   {HalfGreen, HalfGreen, {100, 100}, true},
        {Violet, HalfGreen, {62, 100}, false},      {Violet, HalfGreen, {81, 100}, true},
        {Violet, Violet, {139, 100}, false},        {Violet, Violet, {138, 128}, true},
        {Violet, Violet, {100, 129}, false},        {Violet, Violet, {61, 71}, false},
        {Violet, 0, {100, 100}, false},             {Violet, Violet, {-2000000000, 100}, false},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(ItemsCollide(b.banks, c.a, QPoint(100, 100), c.bCode, c.pb), c.collide)
            << c.pb.x() << "," << c.pb.y();
}

// The wizard stands at column 0, row 9. East there are 14 empty fields before the edge, so Code
// gives the edge code. An item in the last column is what Code finds, but it does not change
// Count. Item 1007 at column 5 leaves 4 empty fields, columns 1..4. North gives 9 (rows 8..0), and
// west gives 0 because the edge is next.
TEST(Conditions, LookAheadStopsAtTheFirstItemOrTheEdge)
{
    tRunFixture f("step");
    tRunContext& ctx = f.Started();
    ctx.scene.wizardX = 1;
    ctx.scene.wizardY = 10;
    ctx.scene.direction = world::East;
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Count), 14);
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Code), world::EdgeCode);
    ctx.scene.SetField(14, 9, 33);
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Code), 33);
    ctx.scene.SetField(5, 9, 1007);
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Count), 4);
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Code), 1007);
    ctx.scene.direction = world::North;
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Count), 9);
    ctx.scene.direction = world::West;
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Count), 0);
    EXPECT_EQ(LookAhead(ctx, tLookAhead::Code), world::EdgeCode);
}

// Searching for animated items or areas finds nothing and gives 0, reading to the end of the
// program. Numbers out of range (anim 0, anim 300, area 0) give the animated-item error, and anim
// followed by step gives the wrong-expression error. Measuring and evaluating must stop at the
// same element.
TEST(Conditions, SearchForAnimatedItemsAndAreasFindsNoneAndChecksNumbers)
{
    struct tCase {
        const char* text;
        int code;  // the run error code, 0 when the search gives 0
    };
    const std::vector<tCase> cases = {
        {"tonumber anim fieldxy 3 , 4", 0},       {"tonumber anim infinity pixelxy 3 , 4", 0},
        {"tonumber area 2 fieldxy 3 , 4", 0},     {"tonumber anim anim 5", 0},
        {"tonumber area anim 5", 0},              {"tonumber anim 3 area 7", 0},
        {"tonumber anim anim 0", language::RunErrorAnimatedItem},
        {"tonumber area 2 anim 300", language::RunErrorAnimatedItem},
        {"tonumber anim 2 area 0", language::RunErrorAnimatedItem},
        {"tonumber anim step", language::RunErrorWrongExpression},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        tWorld w(QString::fromUtf8(c.text));
        w.ctx.SetMode(runtime::tRunMode::Measuring);
        ReadTerm(w.ctx);
        const int measuredEnd = w.ctx.pos;
        w.ctx.SetMode(runtime::tRunMode::Executing);
        w.ctx.pos = 0;
        const tValue v = ReadTerm(w.ctx);
        EXPECT_EQ(w.ctx.pos, measuredEnd);
        if (c.code == 0) {
            EXPECT_EQ(v.kind, language::ValueInteger);
            EXPECT_EQ(v.number, 0);
            EXPECT_EQ(w.ctx.pos, w.Count());
        } else {
            EXPECT_TRUE(v.IsError());
            EXPECT_EQ(w.ctx.errors.code, c.code);
        }
    }
}

namespace {

struct tProgramCase {
    const char* program;
    int wizardColumn;  // where the wizard ends, counted from 0
};

world::tScene SceneWithItem(int column, int row, tElementCode code)
{
    world::tScene scene;
    scene.SetField(column, row, code);
    return scene;
}

}  // namespace

// With item 7 at column 6, "while not anyitem step" walks to column 5, the field before it. The
// else branch runs because the anim 100 collision is false, giving two steps. After "errorno 0",
// the failed anim 101 condition does not stop the run: the if does not step, and only the final
// step counts.
TEST(Conditions, ProgramsWalkAsTheirConditionsDecide)
{
    // The wizard starts at column 0, row 9 facing east; item 7 stands at column 6, row 9.
    const std::vector<tProgramCase> cases = {
        {"if fieldxy 0 , 9 step", 1},
        {"if fieldxy 5 , 5 step", 0},
        {"while not anyitem step", 5},
        {"while not anyitem 7 step", 5},
        {"while not wizard = fieldxy 4 , 9 step", 4},
        {"while tonumber direction = 7 and not anyitem step", 5},
        {"if \"ab\" < \"b\" step nl if \"b\" < \"ab\" step", 1},
        {"if anim 100 const.int#149 step else begin step step end", 2},
        {"errorno 0 nl if anim 101 const.int#149 step nl step", 1},
        {"if area 3 step nl step", 1},  // the question is answered "no": the run goes on after the if
    };
    runtime::tRunOptions options;
    // Every case starts from the same scene, which holds one item.
    options.startScene = SceneWithItem(6, 9, 7);
    for (const tProgramCase& c : cases) {
        SCOPED_TRACE(c.program);
        tRunFixture f(QString::fromUtf8(c.program) + QString::fromUtf8(Symbols), options);
        const tRunOutcome& outcome = f.Run();
        EXPECT_EQ(outcome.status, tRunStatus::Normal) << outcome.message.toStdString();
        // Subtracting 1 turns the scene's wizardX into the column counted from 0.
        EXPECT_EQ(f.engine->Context().scene.wizardX - 1, c.wizardColumn);
    }
}

TEST(Conditions, AreaQuestionIsAskedWithItsNumber)
{
    tRunFixture f("if area 3 step nl step");
    f.Run();
    ASSERT_FALSE(f.host.Messages().isEmpty());
    // The message names the area number, 3, from the condition that asked it.
    EXPECT_EQ(f.host.Messages().first(), QStringLiteral("Obszar nr3 nie został określony.\nZatrzymać program?"));
}

// Elements are counted from 0 and include nl: in "step nl if anim step" the run stops at element
// 3, the anim, not at the if.
TEST(Conditions, WrongConditionsStopTheRunAtTheCondition)
{
    struct tCase {
        const char* program;
        int code;
        int element;
    };
    const std::vector<tCase> cases = {
        {"step nl if anim step", language::RunErrorWrongCondition, 3},
        {"while anim 101 const.int#149 step", language::RunErrorAnimatedItem, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.program);
        tRunFixture f(QString::fromUtf8(c.program) + QString::fromUtf8(Symbols));
        const tRunOutcome& outcome = f.Run();
        EXPECT_EQ(outcome.status, tRunStatus::Error);
        EXPECT_EQ(outcome.message, Text(language::RunErrorMessage(c.code)));
        EXPECT_EQ(outcome.element, c.element);
    }
}
