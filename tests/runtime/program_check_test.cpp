// The statement describer: which elements each command joins, which statement an element
// belongs to, and where errors are marked when the check goes on after each one. Programs
// are written in the program text form on one text line, "nl" for each line end, so the
// element indices can be counted off the words.
#include "language/program_text.h"
#include "runtime/program_check.h"
#include "runtime/run_context.h"
#include "runtime/statements.h"
#include "world/bank_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kortie::runtime {
namespace {

language::tProgram Program(const char* words)
{
    return language::AssembleProgram(QStringLiteral("kortie-program 1\n") + QString::fromUtf8(words));
}

// The statements as "[start,end)" in order, for messages and comparisons.
std::string Spans(const tProgramDescription& d)
{
    std::string s;
    for (const tStatementSpan& span : d.statements)
        s += "[" + std::to_string(span.start) + "," + std::to_string(span.end) + ")";
    return s;
}

// The joins as one letter per element: '-' where the element continues the one before it.
std::string Joins(const tProgramDescription& d)
{
    std::string s;
    for (int i = 0; i < int(d.owner.size()); ++i)
        s += d.JoinsPrevious(i) ? '-' : '.';
    return s;
}

struct tShapeCase {
    const char* program;
    const char* joins;
    const char* spans;
};

TEST(DescribeProgram, JoinsTheElementsOfEachCommandOnly)
{
    const tShapeCase cases[] = {
        // a command with its number
        {"beep 3", ".-", "[0,2)"},
        // separate commands on one line
        {"step left right", "...", "[0,1)[1,2)[2,3)"},
        // a condition's header joins; the block marks and the body's statements stand apart
        {"if wizardx = 0 begin step left end", ".---....", "[5,6)[6,7)[0,8)"},
        // a repetition over a block on three lines
        {"3 begin nl step nl end", "......", "[3,4)[0,6)"},
        // a plain block holding a command with a number
        {"begin beep 2 end nl step", "..-...", "[1,3)[0,4)[5,6)"},
        // an if with its else part; "- tree" stays one statement
        {"if wizardx = 0 step else left nl - item:1:5", ".---.....-", "[4,5)[6,7)[0,7)[8,10)"},
    };
    for (const tShapeCase& c : cases) {
        const tProgramDescription d = DescribeProgram(Program(c.program));
        EXPECT_EQ(Joins(d), c.joins) << c.program;
        EXPECT_EQ(Spans(d), c.spans) << c.program;
        EXPECT_TRUE(d.errors.empty()) << c.program;
    }
}

TEST(DescribeProgram, StatementAroundGivesTheInnermostStatement)
{
    // 0 while, 1 wizardx, 2 =, 3 0, 4 begin, 5 nl, 6 beep, 7 3, 8 nl, 9 end, 10 nl, 11 step
    const tProgramDescription d = DescribeProgram(Program("while wizardx = 0 begin nl beep 3 nl end nl step"));
    ASSERT_TRUE(d.errors.empty()) << d.errors.front();
    struct {
        int index;
        int start, end;
    } const cases[] = {
        {7, 6, 8},    // inside the body: the body's statement
        {6, 6, 8},
        {2, 0, 10},   // on the header: the whole loop with its block
        {4, 0, 10},   // a block mark belongs to its loop
        {9, 0, 10},
        {11, 11, 12},
        {5, 5, 5},    // a line end belongs to nothing
        {10, 10, 10},
        {-1, -1, -1}, // out of range
        {12, 12, 12},
    };
    for (const auto& c : cases) {
        const tStatementSpan span = d.StatementAround(c.index);
        EXPECT_EQ(span.start, c.start) << c.index;
        EXPECT_EQ(span.end, c.end) << c.index;
    }
    EXPECT_FALSE(d.JoinsPrevious(-1));
    EXPECT_FALSE(d.JoinsPrevious(0));
    EXPECT_FALSE(d.JoinsPrevious(1000));
    EXPECT_FALSE(d.JoinsNext(11));
    EXPECT_TRUE(d.JoinsNext(6));
    EXPECT_FALSE(d.JoinsNext(-5));
}

struct tErrorCase {
    const char* program;
    std::vector<int> errors;
    const char* spans;
};

TEST(DescribeProgram, MarksEachMistakeOnceAndDescribesTheRest)
{
    const tErrorCase cases[] = {
        // two independent mistakes on two lines; the lines around them still describe
        {"step else left nl beep 3 nl basket.int#1 assign 3 nl left", {1, 7}, "[0,1)[4,6)[11,12)"},
        // a mistake inside a block: its closing mark gives no second mark
        {"begin nl step nl step else nl left nl end nl step", {5}, "[2,3)[4,5)[7,8)[11,12)"},
        // a closing mark with no opening one is marked; so is a second one after a failed block
        {"step nl end nl left", {2}, "[0,1)[4,5)"},
        {"begin nl else nl end nl end nl step", {2, 6}, "[8,9)"},
        // an opening mark read as a call's label opens no block: its closing mark is marked
        {"call begin nl end", {3}, "[0,2)"},
        // a block that never ends is marked at its opening mark; its body is still described
        {"step nl begin beep 1 nl left", {2}, "[0,1)[3,5)[6,7)"},
        // a repeated helper label, then the statements after it
        {"step nl helper 1 step nl helper 1 left", {7}, "[0,1)[4,5)[8,9)"},
        // a mistake at the end of a helper does not run into the next one
        {"call 1 nl helper 1 left else nl helper 2 step", {6}, "[0,2)[5,6)[10,11)"},
    };
    for (const tErrorCase& c : cases) {
        const tProgramDescription d = DescribeProgram(Program(c.program));
        EXPECT_EQ(d.errors, c.errors) << c.program;
        EXPECT_EQ(Spans(d), c.spans) << c.program;
    }
}

TEST(DescribeProgram, CountsInEditorIndicesPastComments)
{
    // 0 rem, 1 step, 2 step, 3 nl, 4 beep, 5 comment, 6 3, 7 nl, 8 /*, 9 left, 10 */, 11 else
    const tProgramDescription d = DescribeProgram(Program("rem step step nl beep comment\"x\" 3 nl /* left */ else"));
    EXPECT_EQ(Spans(d), "[4,7)");
    EXPECT_EQ(d.errors, std::vector<int>{11});
    for (int i : {0, 1, 2, 3, 5, 7, 8, 9, 10, 11})
        EXPECT_EQ(d.owner[size_t(i)], -1) << i;
    EXPECT_EQ(d.owner[4], 0);
    EXPECT_EQ(d.owner[6], 0);
    // The comment splits the command's drawing but not the command.
    EXPECT_FALSE(d.JoinsPrevious(5));
    EXPECT_FALSE(d.JoinsPrevious(6));
    EXPECT_EQ(d.StatementAround(6).start, 4);
    EXPECT_EQ(d.StatementAround(5).start, 5);
}

TEST(DescribeProgram, EmptyProgramDescribesNothing)
{
    const tProgramDescription d = DescribeProgram(language::tProgram());
    EXPECT_TRUE(d.statements.empty());
    EXPECT_TRUE(d.owner.empty());
    EXPECT_TRUE(d.errors.empty());
    EXPECT_FALSE(d.JoinsPrevious(0));
    EXPECT_EQ(d.StatementAround(0).end, 0);
}

// The first error a check reports, as an editor index; −1 when the program passes.
int CheckedError(const language::tProgram& program, bool* knownPosition)
{
    tCheckHost host;
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    tRunContext ctx(host, program, banks, QString());
    try {
        CheckProgram(ctx);
    } catch (const tError&) {
        *knownPosition = ctx.errorPosition >= 0;
        return ctx.program.EditorIndex(ctx.errorPosition >= 0 ? ctx.errorPosition : ctx.statementStart);
    }
    return -1;
}

// Damaged programs of any codes: nothing is thrown, every index in the description is in
// range, spans nest, and the marks agree with the check.
TEST(DescribeProgram, DamagedProgramsAreDescribedWithoutFailing)
{
    const language::tElementCode common[] = {
        200001, 200002, 200003, 200015, 200144, 200201, 200027, 200028, 200014, 200050, 200051,
        200047, 200048, 200068, 200069, 200110, 200042, 200043, 200082, 200085, 200026, 200016,
        200019, 200025, 200124, 300000, 310005, 200013, 202000, 203004, 204001, 1001};
    std::mt19937 random(20240611);
    for (int round = 0; round < 1500; ++round) {
        std::vector<language::tElementCode> codes(size_t(random() % 120));
        for (language::tElementCode& code : codes) {
            const uint32_t pick = random() % 100;
            code = pick < 80 ? common[random() % std::size(common)]
                 : pick < 95 ? language::tElementCode(200000 + random() % 800)
                             : language::tElementCode(random());
        }
        language::tProgram program;
        ASSERT_TRUE(program.SetElements(codes));
        tProgramDescription d;
        ASSERT_NO_THROW(d = DescribeProgram(program)) << round;
        const int n = program.Count();
        ASSERT_EQ(int(d.owner.size()), n);
        for (const tStatementSpan& s : d.statements)
            ASSERT_TRUE(s.start >= 0 && s.start < s.end && s.end <= n) << round;
        for (int i = 0; i < n; ++i) {
            const int k = d.owner[size_t(i)];
            ASSERT_TRUE(k >= -1 && k < int(d.statements.size())) << round;
            if (k >= 0) {
                const tStatementSpan s = d.StatementAround(i);
                EXPECT_TRUE(s.start <= i && i < s.end) << round;
            }
            d.JoinsPrevious(i);
            d.JoinsNext(i);
        }
        for (size_t e = 0; e < d.errors.size(); ++e) {
            ASSERT_TRUE(d.errors[e] >= 0 && d.errors[e] < n) << round;
            if (e > 0) {
                EXPECT_LT(d.errors[e - 1], d.errors[e]) << round;
            }
        }
        bool known = false;
        const int checked = CheckedError(program, &known);
        EXPECT_EQ(checked < 0, d.errors.empty()) << round << ": " << checked;
        // A check may point just past the last element; its mark stands on the last one.
        if (checked >= 0 && known) {
            const int marked = std::min(checked, n - 1);
            EXPECT_NE(std::find(d.errors.begin(), d.errors.end(), marked), d.errors.end()) << round << ": " << marked;
        }
    }
}

}  // namespace
}  // namespace kortie::runtime
