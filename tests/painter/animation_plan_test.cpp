#include "painter/animation_preview.h"
#include "painter/animation_plan.h"

#include "language/element_codes.h"
#include "language/program_text.h"
#include "support/run_fixture.h"

#include <gtest/gtest.h>

namespace kortie::painter {
namespace {

using namespace kortie::language::codes;
using world::tElementCode;

QString TextOf(const std::vector<tElementCode>& codes)
{
    language::tProgram program;
    EXPECT_TRUE(program.SetElements(codes));
    QString text = language::DisassembleProgram(program);
    text.remove(QStringLiteral("kortie-program 1\n"));
    return text.simplified();
}

tAnimationPlan Pictures(int first, int last)
{
    tAnimationPlan s;
    s.firstPicture = first;
    s.lastPicture = last;
    return s;
}

void SetPosition(tAnimationPlan& s, bool atEnd, int x, int y)
{
    (atEnd ? s.endX : s.startX) = x;
    (atEnd ? s.endY : s.startY) = y;
    s.SetEmpty(atEnd ? EmptyEndX : EmptyStartX, false);
    s.SetEmpty(atEnd ? EmptyEndY : EmptyStartY, false);
}

TEST(AnimationPlan, OnlyPicturesGiveTheLeadingCommandAndTwoPictureCodes)
{
    const tAnimationPlan s = Pictures(4, 8);
    EXPECT_EQ(AnimationElements(s, 3, true), (std::vector<tElementCode>{CmdAnimated, 3005, 3009}));
    EXPECT_EQ(AnimationElements(s, 3, false), (std::vector<tElementCode>{3005, 3009}));
}

TEST(AnimationPlan, EachTransferBitWritesItsSetting)
{
    struct tCase {
        const char* name;
        std::function<void(tAnimationPlan&)> set;
        const char* text;  // after "anim item:0:1 item:0:3"
    };
    const std::vector<tCase> cases = {
        {"time", [](auto& s) { s.time = 2500; s.SetTransfer(TransferTime, true); }, "animtime 2500"},
        {"empty time plays the preview's 1000", [](auto& s) { s.SetTransfer(TransferTime, true); }, "animtime 1000"},
        {"rotation", [](auto& s) { s.SetTransfer(TransferStyle, true); }, "animstyle 0"},
        {"ping-pong", [](auto& s) { s.style = 1; s.SetTransfer(TransferStyle, true); }, "animstyle"},
        {"repetitions", [](auto& s) { s.repetitions = 4; s.SetTransfer(TransferRepetitions, true); }, "animrepeat 4"},
        {"opaque", [](auto& s) { s.transparent = 0; s.SetTransfer(TransferTransparency, true); }, "transparent 0"},
        {"transparent", [](auto& s) { s.SetTransfer(TransferTransparency, true); }, "transparent"},
        {"play all", [](auto& s) { s.SetTransfer(TransferPlay, true); }, "animplay"},
        {"play 3 backward", [](auto& s) { s.playSteps = 3; s.playBackward = 1; s.SetTransfer(TransferPlay, true); }, "animplay - 3"},
        {"all backward", [](auto& s) { s.playBackward = 1; s.SetTransfer(TransferPlay, true); }, "animplay -"},
        {"start x of 3 fields", [](auto& s) { s.startX = 117; s.startXInFields = 1; s.SetEmpty(EmptyStartX, false); s.SetTransfer(TransferStartX, true); }, "fieldx 3"},
        {"empty x writes nothing", [](auto& s) { s.SetTransfer(TransferStartX, true); }, ""},
        {"negative pixel y", [](auto& s) { s.endY = -40; s.SetEmpty(EmptyEndY, false); s.SetTransfer(TransferEndY, true); }, "pixely - 40"},
        {"end visibility taken from start", [](auto& s) { s.startVisibility = 4; s.SetTransfer(TransferEndVisibility, true); }, "animvisible 4"},
        {"start trail", [](auto& s) { s.startTrail = 7; s.SetTransfer(TransferStartTrail, true); }, "animtrail 7"},
        {"empty end phase of rotation is the last picture", [](auto& s) { s.SetTransfer(TransferEndPhase, true); }, "animphase 3"},
    };
    for (const tCase& c : cases) {
        tAnimationPlan s = Pictures(0, 2);
        c.set(s);
        const QString expected = (QStringLiteral("anim item:0:1 item:0:3 ") + QLatin1String(c.text)).trimmed();
        EXPECT_EQ(TextOf(AnimationElements(s, 0, true)), expected) << c.name;
    }
}

TEST(AnimationPlan, SelectorCasesOrderTheEnds)
{
    tAnimationPlan s = Pictures(0, 0);
    s.startVisibility = 2;
    s.endVisibility = 8;
    s.SetTransfer(TransferStartVisibility, true);
    s.SetTransfer(TransferEndVisibility, true);
    struct tCase {
        bool start, end;
        const char* text;
    };
    const tCase cases[] = {
        {true, true, "anim item:0:1 item:0:1 animstart animvisible 2 animend animvisible 8"},
        {true, false, "anim item:0:1 item:0:1 animvisible 8 animstart animvisible 2"},
        {false, true, "anim item:0:1 item:0:1 animvisible 2 animend animvisible 8"},
    };
    for (const tCase& c : cases) {
        s.SetTransfer(TransferStartSelector, c.start);
        s.SetTransfer(TransferEndSelector, c.end);
        EXPECT_EQ(ConflictBits(s), 0u);
        EXPECT_EQ(TextOf(AnimationElements(s, 0, true)), QLatin1String(c.text));
    }
    // Neither selector: start and end visibility together are a conflict.
    s.SetTransfer(TransferStartSelector, false);
    s.SetTransfer(TransferEndSelector, false);
    EXPECT_EQ(ConflictBits(s), (1u << TransferStartVisibility) | (1u << TransferEndVisibility));
    s.SetTransfer(TransferStartVisibility, false);
    EXPECT_EQ(ConflictBits(s), 0u);
    EXPECT_EQ(TextOf(AnimationElements(s, 0, true)), QStringLiteral("anim item:0:1 item:0:1 animvisible 8"));
}

TEST(AnimationPlan, BoxesClampTypedNumbersReadIn64Bits)
{
    EXPECT_EQ(ClampTime(150000), 99999);
    EXPECT_EQ(ClampTime(int64_t(1) << 40), 99999);
    EXPECT_EQ(ClampTime(0), 1);
    EXPECT_EQ(ClampLevel(12), 9);
    EXPECT_EQ(ClampPhase(-5), 0);
    EXPECT_EQ(ClampCoordinate(3, true, true), 117);
    EXPECT_EQ(ClampCoordinate(9000, true, true), 2564 * 39);
    EXPECT_EQ(ClampCoordinate(-9000, true, false), -3448 * 29);
    EXPECT_EQ(ClampCoordinate(-200000, false, true), -99999);
    EXPECT_EQ(ShownCoordinate(-50, true, true), -1);
    EXPECT_EQ(BankOfPainterFile(QStringLiteral("/x/KORTIE.C05")), 105);
    EXPECT_EQ(BankOfPainterFile(QStringLiteral("park.b12")), 12);
    EXPECT_FALSE(BankOfPainterFile(QStringLiteral("park.bmp")));
}

tAnimationPlan Full()
{
    tAnimationPlan s = Pictures(9, 5);
    s.time = 770;
    s.repetitions = 2;
    s.style = 1;
    s.transparent = 0;
    s.playSteps = 6;
    s.startVisibility = 9;
    s.endVisibility = 3;
    s.startTrail = 0;
    s.endTrail = 5;
    s.startPhase = 1;
    s.endPhase = 4;
    SetPosition(s, false, 78, 29);
    SetPosition(s, true, 390, -58);
    s.endXInFields = 1;
    s.transfer = (1u << 18) - 1;
    return s;
}

TEST(AnimationPlan, AGeneratedStatementReadsBackAsTheSameDescription)
{
    for (const bool pingPong : {false, true}) {
        tAnimationPlan s = Full();
        s.style = pingPong;
        const std::vector<tElementCode> codes = AnimationElements(s, 104, true);
        std::vector<tElementCode> withTail = codes;
        withTail.push_back(CmdStep);
        const std::optional<tReadAnimation> read = ReadAnimationStatement(withTail);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->bank, 104);
        EXPECT_EQ(read->length, int(codes.size()));
        EXPECT_EQ(read->plan, s);
    }
    // What a description keeps but does not hand over is not in the statement; reading and
    // generating again gives the same elements.
    tAnimationPlan partial = Pictures(0, 3);
    partial.SetTransfer(TransferEndX, true);
    partial.SetTransfer(TransferTime, true);
    SetPosition(partial, true, 40, 50);
    const std::vector<tElementCode> once = AnimationElements(partial, 0, true);
    EXPECT_EQ(AnimationElements(ReadAnimationStatement(once)->plan, 0, true), once);
    EXPECT_FALSE(ReadAnimationStatement(std::vector<tElementCode>{CmdAniTime, 1000}));
}

// What the animator reads of a written statement keeps its meaning: the read part replaced
// by what the generator writes for the description read (the leading element and the item's
// number stay, as when the animator was opened for the statement) runs the same. A setting
// the description cannot hold stays whole in the program after the generated elements.
TEST(AnimationPlan, ReadingAStatementBackKeepsWhatItDoes)
{
    struct tCase {
        const char* text;
        const char* left;  // what stays unread
    };
    const tCase cases[] = {
        {"anim item:0:1 item:0:3 animtime animrepeat animvisible animtrail animphase animplay", ""},
        {"anim 2 item:0:1 item:0:4 animstart animend pixelx 100 animvisible 4 animplay", ""},
        {"anim item:0:1 item:0:4 fieldx 3 animvisible 2 animstart pixelx 10 animphase 2 animplay 5", ""},
        {"anim item:0:1 item:0:3 animtime 500 + 500 animplay", "animtime 500 + 500 animplay"},
        {"anim item:0:1 item:0:3 animstyle 0 transparent pixelx 3 pixely 4 animplay", "transparent pixelx 3 pixely 4 animplay"},
        {"anim item:0:1 item:0:3 transparent transparent animplay", "transparent transparent animplay"},
        {"anim item:0:1 item:0:3 animvisible - 3 animplay", "animvisible - 3 animplay"},
        {"anim item:0:1 item:0:3 pixelx 40 animforward 3 animplay - 2", "animforward 3 animplay - 2"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        const language::tProgram written = language::AssembleProgram(QStringLiteral("kortie-program 1\n") + QLatin1String(c.text));
        const std::vector<tElementCode> codes(written.Elements().begin(), written.Elements().end());
        const std::optional<tReadAnimation> read = ReadAnimationStatement(codes);
        ASSERT_TRUE(read);
        size_t pictures = 1;
        while (pictures < codes.size() && codes[pictures] >= ElDigit0 && codes[pictures] <= ElDigit9)
            ++pictures;
        const std::vector<tElementCode> left(codes.begin() + read->length, codes.end());
        EXPECT_EQ(left.empty() ? QString() : TextOf(left), QLatin1String(c.left));
        std::vector<tElementCode> again(codes.begin(), codes.begin() + ptrdiff_t(pictures));
        const std::vector<tElementCode> generated = AnimationElements(read->plan, read->bank, false);
        again.insert(again.end(), generated.begin(), generated.end());
        again.insert(again.end(), left.begin(), left.end());
        test::tRunFixture before(QLatin1String(c.text));
        test::tRunFixture after(TextOf(again));
        ASSERT_TRUE(before.Run().message.isEmpty());
        ASSERT_TRUE(after.Run().message.isEmpty()) << TextOf(again).toStdString();
        for (size_t n = 0; n < 2; ++n) {
            const world::tAnimatedItem& a = before.engine->Context().animated[n];
            const world::tAnimatedItem& b = after.engine->Context().animated[n];
            EXPECT_EQ(a.initialised, b.initialised);
            EXPECT_EQ(a.firstPicture, b.firstPicture);
            EXPECT_EQ(a.lastPicture, b.lastPicture);
            EXPECT_EQ(a.style, b.style);
            EXPECT_EQ(a.repetitions, b.repetitions);
            EXPECT_EQ(a.steps, b.steps);
            EXPECT_EQ(a.transparency, b.transparency);
            EXPECT_EQ(a.transparencyPoint, b.transparencyPoint);
            EXPECT_EQ(a.start, b.start);
            EXPECT_EQ(a.end, b.end);
            EXPECT_EQ(a.current, b.current);
        }
    }
    // A run reaching into another bank is not read.
    EXPECT_FALSE(ReadAnimationStatement(std::vector<tElementCode>{CmdAnimated, 3001, 5002}));
}

TEST(AnimationPlan, JsonNamesTheRecordFieldsAndRefusesWrongValues)
{
    const tAnimationPlan s = Full();
    QString error;
    EXPECT_EQ(AnimationPlanFromJson(AnimationPlanToJson(s), &error), s);
    EXPECT_TRUE(AnimationPlanToJson(s).contains("\"end x in fields\": 1"));
    EXPECT_EQ(AnimationPlanFromJson("{}", &error), tAnimationPlan());
    EXPECT_FALSE(AnimationPlanFromJson("{\"first picture\": 150}", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("first picture")));
    EXPECT_FALSE(AnimationPlanFromJson("{\"time\": \"long\"}", &error));
    EXPECT_FALSE(AnimationPlanFromJson("[1]", &error));
}

// The preview after k steps shows what the generated statement, run without a window with a
// play of k steps, leaves the animated item at, for every selector case. An end that the
// statement does not name through its selector keeps the new item's values: where it first
// appears, full visibility, no trail. So with only the start selector a whole play ends where
// the item first appeared, with only the end selector it starts there, and with neither
// the item runs through its pictures in place. Step 0 is left out: a play of no steps does
// not move the item to its start.
TEST(AnimationPlan, PreviewStepsMatchTheRunOfTheGeneratedStatementForEverySelector)
{
    struct tCase {
        const char* name;
        bool start, end;
    };
    const tCase cases[] = {{"both selectors", true, true},
                           {"start selector", true, false},
                           {"end selector", false, true},
                           {"no selector", false, false}};
    for (const tCase& c : cases) {
        for (const bool pingPong : {false, true}) {
            tAnimationPlan s = Full();
            s.time = 550;  // 10 steps
            s.style = pingPong;
            s.SetTransfer(TransferStartSelector, c.start);
            s.SetTransfer(TransferEndSelector, c.end);
            for (int k = 1; k <= 10; ++k) {
                SCOPED_TRACE(testing::Message() << c.name << ", ping-pong " << pingPong << ", step " << k);
                s.playSteps = k;
                tAnimationPreview preview;
                preview.Restart(s, 0);
                int made = 0;
                while (preview.Advance())
                    ++made;
                EXPECT_EQ(made, k);
                test::tRunFixture run(TextOf(AnimationElements(s, 0, true)));
                const runtime::tRunOutcome& outcome = run.Run();
                ASSERT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
                const world::tAnimatedItem& item = run.engine->Context().animated[0];
                const world::tAnimatedItem& shown = preview.Item();
                EXPECT_EQ(item.steps, shown.steps);
                EXPECT_EQ(item.start, shown.start);
                EXPECT_EQ(item.end, shown.end);
                EXPECT_EQ(item.current.position, shown.current.position);
                EXPECT_EQ(item.current.visibility, shown.current.visibility);
                EXPECT_EQ(item.current.trail, shown.current.trail);
                EXPECT_EQ(item.PictureOf(item.current.phase), preview.Picture());
            }
        }
    }
}

// The pinned ends of the one-selector cases, as the preview shows them.
TEST(AnimationPreview, AnEndNoSelectorNamesIsWhereTheNewItemAppears)
{
    tAnimationPlan s = Full();
    s.playSteps = -1;
    s.SetTransfer(TransferEndSelector, false);
    tAnimationPreview preview;
    preview.Restart(s, 0);
    EXPECT_EQ(preview.Item().start.position, QPoint(78, 29));
    EXPECT_EQ(preview.Item().end.position, NewItemPlace());
    EXPECT_EQ(preview.Item().end.visibility, 9);
    while (preview.Advance()) {
    }
    EXPECT_EQ(preview.Item().current.position, NewItemPlace());

    s.SetTransfer(TransferEndSelector, true);
    s.SetTransfer(TransferStartSelector, false);
    preview.Restart(s, 0);
    EXPECT_EQ(preview.Item().current.position, NewItemPlace());
    EXPECT_EQ(preview.Item().end.position, QPoint(390, -58));
    EXPECT_EQ(preview.Item().end.trail, 5);
}

// The item a run leaves after a play of the description: the generated statement, and when
// the statement does not hand its play over, a later play statement of the item.
world::tAnimatedItem RunOfPlay(const tAnimationPlan& s)
{
    QString text = TextOf(AnimationElements(s, 0, true));
    if (!s.Transfers(TransferPlay)) {
        text += QStringLiteral("\nanim animplay");
        if (s.playBackward)
            text += QStringLiteral(" -");
        if (s.playSteps >= 0)
            text += QStringLiteral(" %1").arg(s.playSteps);
    }
    test::tRunFixture run(text);
    const runtime::tRunOutcome& outcome = run.Run();
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    return run.engine->Context().animated[0];
}

// Every transfer bit, alone (beside the pictures and the play) and switched off among all
// the others: the preview, after each step of a forward and of a backward play, shows the
// item as the run of the generated statement leaves it. A setting not handed over keeps the
// new item's own value in both, and a backward play starts where the run's does, at step 0,
// so it has nowhere to go.
TEST(AnimationPlan, PreviewStepsMatchTheRunForEveryTransferBitOnAndOff)
{
    const uint32_t all = (1u << 18) - 1;
    const uint32_t base = (1u << TransferPictures) | (1u << TransferPlay);
    for (int bit = TransferPictures; bit <= TransferEndY; ++bit) {
        for (const bool on : {true, false}) {
            tAnimationPlan s = Full();
            s.time = 550;  // 10 steps; a new item's 1000 ms are 18
            s.transfer = on ? base | (1u << bit) : all & ~(1u << bit);
            for (const bool backward : {false, true}) {
                s.playBackward = backward;
                for (int k = -1; k <= (backward ? 2 : 19); ++k) {
                    SCOPED_TRACE(testing::Message() << "bit " << bit << (on ? " alone" : " off") << (backward ? ", backward" : "")
                                                    << ", play " << k);
                    s.playSteps = k;
                    tAnimationPreview preview;
                    preview.Restart(s, 0);
                    while (preview.Advance()) {
                    }
                    const world::tAnimatedItem item = RunOfPlay(s);
                    const world::tAnimatedItem& shown = preview.Item();
                    EXPECT_EQ(item.firstPicture, shown.firstPicture);
                    EXPECT_EQ(item.lastPicture, shown.lastPicture);
                    EXPECT_EQ(item.style, shown.style);
                    EXPECT_EQ(item.repetitions, shown.repetitions);
                    EXPECT_EQ(item.steps, shown.steps);
                    EXPECT_EQ(item.transparency, shown.transparency);
                    EXPECT_EQ(item.start, shown.start);
                    EXPECT_EQ(item.end, shown.end);
                    EXPECT_EQ(item.current, shown.current);
                    EXPECT_EQ(item.CurrentStep(), shown.CurrentStep());
                }
            }
        }
    }
}

// With both selectors but no start value handed over, the start keeps the new item's values:
// the end values do not reach the start as well.
TEST(AnimationPlan, BothSelectorsWithOnlyEndValuesMoveFromWhereTheItemAppears)
{
    tAnimationPlan s = Full();
    s.transfer = (1u << TransferPictures) | (1u << TransferStartSelector) | (1u << TransferEndSelector) |
                 (1u << TransferEndX) | (1u << TransferEndY) | (1u << TransferEndVisibility);
    s.playSteps = -1;
    EXPECT_EQ(TextOf(AnimationElements(s, 0, true)), QStringLiteral("anim item:0:10 item:0:6 animend fieldx 10 pixely - 58 animvisible 3"));
    const world::tAnimatedItem item = RunOfPlay(s);
    EXPECT_EQ(item.start.position, NewItemPlace());
    EXPECT_EQ(item.start.visibility, 9);
    EXPECT_EQ(item.end.position, QPoint(390, -58));
    EXPECT_EQ(item.current.position, QPoint(390, -58));
}

}  // namespace
}  // namespace kortie::painter
