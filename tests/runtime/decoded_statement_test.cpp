// Statements decoded once per position run exactly as the long way runs them. Each program
// runs twice, with the statements decoded and without, and the two runs must give the same
// summary: how the run ended, the element at fault and the message, the statements and
// slices counted, the drawers. The programs go where the decoded forms could part from the
// long way: loops left by break, errors inside decoded statements, helpers that change what
// a loop reads, labels that change between calls, errors passed over, limits.
#include "runtime/run_summary.h"
#include "support/run_fixture.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tDecodedStatement;

// Everything one run leaves for comparison: the run summary as JSON bytes, and how many positions
// the run decoded.
struct tRunBothWays {
    QByteArray summary;
    // Only entries whose kind is neither Unknown nor LongWay are counted, so a run with decoding
    // switched off must leave this at zero.
    int decodedStatements = 0;  // positions decoded by the run
};

// Runs the program once, with decoding on or off and the given statement limit, and returns its
// summary together with the count of decoded positions.
tRunBothWays RunProgram(const char* text, bool decoded, int64_t maxStatements)
{
    runtime::tRunOptions options;
    options.decodedStatements = decoded;
    // Cases that set no limit pass their default of -1 here unchanged.
    options.maxStatements = maxStatements;
    tRunFixture run(QString::fromUtf8(text), options);
    // The starting drawers are loaded from the symbols' initial values before Run, so they still
    // hold the values from before any statement ran; RunSummary gets them alongside the engine and
    // host.
    language::tVariableBlock startDrawers;
    startDrawers.LoadInitialValues(run.program.Symbols());
    run.Run();
    tRunBothWays result;
    // QJsonDocument::toJson writes indented JSON by default, with a space after each colon. The
    // error test below searches for "\"status\": \"error\"" in exactly that form.
    result.summary = QJsonDocument(runtime::RunSummary(*run.engine, run.host, startDrawers)).toJson();
    // Every entry of the context's decoded table is walked, but only the ones that really took a
    // decoded form add to the count.
    for (const tDecodedStatement& d : run.engine->Context().decoded) {
        if (d.kind != tDecodedStatement::tKind::Unknown && d.kind != tDecodedStatement::tKind::LongWay)
            ++result.decodedStatements;
    }
    return result;
}

// One program to compare. The name labels failures through SCOPED_TRACE, and maxStatements stays
// -1 unless a case sets its own limit.
struct tCase {
    const char* name;
    const char* text;
    // Only the statement-limit case in Cases sets this (to 1001); the limit test below fills it
    // with its own limits instead.
    int64_t maxStatements = -1;
};

// Each program sets speed infinity first and aims at a place where a decoded statement could part
// from the long way. The question case carries a "[files]" section with the areas its anyitem
// condition reads. The last two cases hold a block without its end and an increase without a
// value, so the faults surface only after decoded passes.
const tCase Cases[] = {
    {"break out of two nested loops",
     "speed infinity nl while 1 begin drawer.int#2 inc 1 while 1 begin drawer.int#1 inc 1 "
     "if drawer.int#1 > 5 break 2 end end nl drawer.int#3 assign 7 nl"},
    {"break out of the inner loop only",
     "speed infinity nl while drawer.int#2 < 4 begin drawer.int#2 inc 1 drawer.int#1 assign 0 "
     "while 1 begin drawer.int#1 inc 1 if drawer.int#1 = drawer.int#2 break end drawer.int#3 inc drawer.int#1 end nl"},
    {"division by zero in a decoded assignment on the fourth pass",
     "speed infinity nl drawer.int#1 assign 3 nl while 1 begin drawer.int#2 inc 12 / drawer.int#1 "
     "drawer.int#1 dec 1 end nl"},
    {"division by zero in a decoded condition",
     "speed infinity nl drawer.int#1 assign 3 nl while 12 / drawer.int#1 > 1 begin drawer.int#1 dec 1 end nl"},
    {"division by zero in an if on a later pass",
     "speed infinity nl drawer.int#1 assign 3 nl while drawer.int#2 < 9 begin drawer.int#2 inc 1 "
     "if 6 / drawer.int#1 = 3 drawer.int#3 inc 1 drawer.int#1 dec 1 end nl"},
    {"errors passed over: a failed value counts one",
     "speed infinity nl errorno 0 nl drawer.int#1 assign 2 nl while drawer.int#2 < 6 begin "
     "drawer.int#3 inc 12 / drawer.int#1 drawer.int#1 dec 1 drawer.int#2 inc 1 end nl drawer.int#4 assign errorno nl"},
    {"a condition that fails while errors are passed over",
     "speed infinity nl errorno 0 nl drawer.int#1 assign 2 nl while drawer.int#2 < 5 begin "
     "if 4 / drawer.int#1 drawer.int#3 inc 1 drawer.int#1 dec 1 drawer.int#2 inc 1 end nl"},
    {"a helper changes the drawer the loop reads",
     "speed infinity nl while drawer.int#1 < 10 begin call 2 drawer.int#2 inc 1 end nl helper 2 drawer.int#1 inc 3 nl"},
    {"a label read from a drawer names another helper each call",
     "speed infinity nl drawer.int#3 assign 2 nl while drawer.int#1 < 6 begin call drawer.int#3 "
     "drawer.int#1 inc 1 end nl helper 2 drawer.int#2 inc 1 drawer.int#3 assign 5 nl "
     "helper 5 drawer.int#2 inc 100 drawer.int#3 assign 2 nl"},
    {"a call of a helper that is not there, on a later pass",
     "speed infinity nl while drawer.int#1 < 5 begin drawer.int#1 inc 1 if drawer.int#1 < 3 call 2 "
     "else call 3 end nl helper 2 drawer.int#2 inc 1 nl"},
    {"helpers calling themselves too deep",
     "speed infinity nl call 2 nl helper 2 drawer.int#1 inc 1 call 2 nl"},
    {"baskets assigned and read inside a helper",
     "speed infinity nl while drawer.int#1 < 5 begin drawer.int#1 inc 1 call 3 end nl "
     "helper 3 basket.int#1 inc drawer.int#1 basket.int#1 inc 2 drawer.int#2 inc basket.int#1 nl"},
    {"a loop whose body is one statement, and one that never runs",
     "speed infinity nl while drawer.int#1 < 7 drawer.int#1 inc 1 nl while drawer.int#1 < 0 drawer.int#2 inc 1 nl "
     "drawer.int#3 assign drawer.int#1 nl"},
    {"if and else, with blocks and single statements",
     "speed infinity nl while drawer.int#1 < 9 begin drawer.int#1 inc 1 if drawer.int#1 mod 2 = 0 begin "
     "drawer.int#2 inc 1 end else drawer.int#3 inc 1 if drawer.int#1 mod 3 = 0 drawer.int#4 inc 1 else begin "
     "drawer.int#5 inc 1 end end nl"},
    {"conditions of real values",
     "speed infinity nl drawer.real#1 assign 2.5 nl while drawer.real#1 > 0.1 begin drawer.real#1 dec 0.5 "
     "if drawer.real#1 drawer.int#1 inc 1 end nl"},
    {"integers wrap around at 32 bits",
     "speed infinity nl drawer.int#1 assign 2147483640 nl while drawer.int#2 < 20 begin drawer.int#1 inc 1 "
     "drawer.int#3 dec 2147483647 drawer.int#2 inc 1 end nl"},
    {"counted repetitions and for loops around decoded statements",
     "speed infinity nl 3 begin drawer.int#1 inc 1 for drawer.int#4 assign 1 , 4 begin drawer.int#2 inc drawer.int#4 "
     "end end nl 4 begin drawer.int#3 inc 2 end nl"},
    {"a block repeated by dowhile",
     "speed infinity nl begin drawer.int#1 inc 1 end dowhile drawer.int#1 < 6 nl"},
    {"exit from a helper inside loops",
     "speed infinity nl while drawer.int#1 < 4 begin drawer.int#1 inc 1 call 2 end nl helper 2 while 1 begin "
     "drawer.int#2 inc 1 if drawer.int#2 mod 3 = 0 exit end nl"},
    {"the statement limit in the middle of a loop",
     "speed infinity nl while 1 begin drawer.int#1 inc 1 call 2 end nl helper 2 drawer.int#2 inc 1 nl", 1001},
    {"a loop body changes the value an assignment reads",
     "speed infinity nl while drawer.int#1 < 5 begin drawer.int#2 assign drawer.int#1 * drawer.int#1 "
     "drawer.int#1 inc 1 drawer.int#3 inc drawer.int#2 end nl"},
    {"a question in a decoded if, answered no, goes on after the if",
     "speed infinity nl while drawer.int#1 < 4 begin drawer.int#1 inc 1 nl if anyitem area drawer.int#1 "
     "drawer.int#4 inc 1 nl drawer.int#5 inc 1 end nl\n[files]\n0:0 \"10,20,100,200\"\n0:1 \"39,29,78,58\"\n"},
    {"a missing block end found after decoded passes",
     "speed infinity nl while drawer.int#1 < 3 begin drawer.int#1 inc 1 nl"},
    {"an increase without a value",
     "speed infinity nl while drawer.int#1 < 4 begin drawer.int#2 inc nl drawer.int#1 inc 1 end nl"},
};

// For each case the long way and the decoded run must give identical summaries, and decoding must
// really have happened in the decoded run.
TEST(DecodedStatement, EveryProgramRunsAsTheLongWayRunsIt)
{
    for (const tCase& c : Cases) {
        SCOPED_TRACE(c.name);
        const tRunBothWays longWay = RunProgram(c.text, false, c.maxStatements);
        const tRunBothWays decoded = RunProgram(c.text, true, c.maxStatements);
        // With decoding off nothing may be decoded; otherwise both runs would take the decoded
        // path and the comparison would prove nothing.
        EXPECT_EQ(longWay.decodedStatements, 0);
        // At least one decoded position is needed, or a passing equality would only compare the
        // long way with itself.
        EXPECT_GT(decoded.decodedStatements, 0);
        // Both sides are compared as std::string, so a mismatch prints both JSON texts.
        EXPECT_EQ(decoded.summary.toStdString(), longWay.summary.toStdString());
    }
}

// The quick loop keeps its own count of statements and steps, runs a loop's head again
// straight from the block end and keeps the loop's frame, runs whole passes of loops that
// only count, and goes on into the slices after its own: every statement limit from the
// first statement on must end the run where the long way ends it, with the same slices.
TEST(DecodedStatement, EveryStatementLimitEndsTheRunWhereTheLongWayEndsIt)
{
    // Thirteen programs. Each one loops, calls helpers, wraps at 32 bits or divides by zero around
    // places where the quick loop keeps its own counts or runs whole passes at once.
    const tCase programs[] = {
        {"a counting loop", "speed infinity nl drawer.int#1 assign 0 nl while drawer.int#1 < 40 begin "
                            "drawer.int#1 inc 1 end nl drawer.int#2 assign 5 nl"},
        {"nested loops over line ends",
         "speed infinity nl while drawer.int#1 < 4 begin nl drawer.int#2 assign 0 nl while drawer.int#2 < 5 begin nl "
         "drawer.int#3 inc drawer.int#1 * drawer.int#2 mod 3 nl drawer.int#2 inc 1 nl end nl drawer.int#1 inc 1 nl end nl"},
        {"a helper called in a loop", "speed infinity nl while drawer.int#1 < 12 begin call 5 drawer.int#1 inc 1 end nl "
                                      "helper 5 drawer.int#2 inc 3 nl"},
        {"single repeated statements and conditional blocks",
         "speed infinity nl while drawer.int#1 < 9 begin drawer.int#1 inc 1 while drawer.int#2 < drawer.int#1 "
         "drawer.int#2 inc 2 if drawer.int#1 > 4 begin drawer.int#3 inc 1 end end nl"},
        {"a counting step before a block repeated by dowhile",
         "speed infinity nl while drawer.int#2 < 3 begin drawer.int#2 inc 1 begin drawer.int#1 inc 1 end dowhile "
         "drawer.int#1 mod 4 > 0 end nl"},
        {"a condition that divides by zero while errors are passed over",
         "speed infinity nl errorno 0 nl drawer.int#1 assign 3 nl while 6 / drawer.int#1 < 9 begin "
         "drawer.int#1 dec 1 drawer.int#2 inc 1 if drawer.int#2 > 6 break end nl drawer.int#4 assign errorno nl"},
        // Loops whose bodies only count run pass after pass, past the ends of slices.
        {"a loop run pass after pass over line ends",
         "speed infinity nl drawer.int#1 assign 0 nl while drawer.int#1 < 40 begin nl drawer.int#2 inc drawer.int#1 "
         "* 3 mod 7 nl drawer.int#1 inc 1 nl end nl drawer.int#3 assign 5 nl"},
        {"a count that wraps around at 32 bits in the middle of a pass",
         "speed infinity nl drawer.int#1 assign 2147483630 nl while drawer.int#2 < 40 begin drawer.int#2 inc 1 "
         "drawer.int#1 inc 1 end nl"},
        {"a remainder by zero in a pass while errors are passed over",
         "speed infinity nl errorno 0 nl drawer.int#8 dec 20 nl drawer.int#1 assign 12 nl while drawer.int#1 > drawer.int#8 begin "
         "drawer.int#1 dec 1 "
         "drawer.int#2 inc 60 mod drawer.int#1 end nl drawer.int#4 assign errorno nl"},
        {"loops in a helper, in a for loop and as another loop's single statement",
         "speed infinity nl while drawer.int#1 < 2 begin drawer.int#1 inc 1 call 4 end nl "
         "for drawer.int#6 assign 1 , 3 begin while drawer.int#7 < 12 begin drawer.int#7 inc 1 end end nl "
         "while drawer.int#5 < 2 while drawer.int#4 < 15 begin drawer.int#4 inc 1 drawer.int#5 inc 1 end nl "
         "helper 4 drawer.int#2 assign 0 nl while drawer.int#2 < 20 begin drawer.int#2 inc 1 drawer.int#3 inc 2 end nl"},
        {"counts that wrap around inside a helper called in passes, first in it and last",
         "speed infinity nl drawer.int#2 assign 2147483635 nl drawer.int#4 assign 2147483640 nl while drawer.int#1 < 30 "
         "begin drawer.int#3 inc 1 call 5 drawer.int#1 inc 1 end nl helper 5 drawer.int#2 inc 1 nl drawer.int#4 inc 1 nl"},
        {"a loop that adds a real value to an integer drawer, which passes do not take",
         "speed infinity nl drawer.real#1 assign 1.75 nl while drawer.int#1 < 30 begin drawer.int#2 inc drawer.real#1 "
         "drawer.int#1 inc 1 end nl"},
        {"a count that wraps around just after a helper's return",
         "speed infinity nl drawer.int#2 assign 2147483630 nl while drawer.int#1 < 30 begin call 5 drawer.int#2 inc 1 "
         "end nl helper 5 drawer.int#1 inc 1 drawer.int#3 inc drawer.int#1 * 2 nl"},
    };
    // Each program runs under every limit from 1 to 150, both ways: 13 × 150 = 1950 limits, or
    // 3900 runs.
    for (const tCase& c : programs) {
        for (int64_t limit = 1; limit <= 150; ++limit) {
            // The trace names the program and the limit, so a failure points at the exact
            // statement count where the two runs parted.
            SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
            const tRunBothWays longWay = RunProgram(c.text, false, limit);
            const tRunBothWays decoded = RunProgram(c.text, true, limit);
            // ASSERT_EQ stops the test at the first mismatch, so only the smallest failing limit
            // is reported, not a cascade of later ones.
            ASSERT_EQ(decoded.summary.toStdString(), longWay.summary.toStdString());
        }
    }
}

// An error inside the quick loop ends the slice it falls in, which may be one of the later
// slices the quick loop went on into: wherever it falls, the run must end as the long way
// ends it, with the same slices counted.
TEST(DecodedStatement, AnErrorEndsTheRunInTheSliceWhereTheLongWayMeetsIt)
{
    // Both loops lower drawer 1 once per pass before taking 60 mod drawer 1. The second loop does
    // this inside helper 3, so the error falls inside a call.
    const char* const loops[] = {
        "while drawer.int#2 < 100 begin drawer.int#2 inc 1 drawer.int#1 dec 1 drawer.int#3 inc 60 mod drawer.int#1 end nl",
        "while drawer.int#2 < 100 begin drawer.int#2 inc 1 call 3 end nl helper 3 drawer.int#1 dec 1 "
        "drawer.int#3 inc 60 mod drawer.int#1 nl",
    };
    // drawer 1 starts at the pass number, so the remainder by zero comes on exactly that pass.
    // With passes = 3, drawer 1 goes 3 → 2 → 1 → 0, and the third pass computes 60 mod 0. Because
    // drawer 2 counts only to 100 and passes stays at or below 40, the error always comes before
    // the loop ends on its own.
    for (const char* loop : loops) {
        // Stepping the error through passes 1 to 40 moves it across slice ends, including the
        // later slices the quick loop goes on into.
        for (int passes = 1; passes <= 40; ++passes) {
            SCOPED_TRACE(std::string(loop) + ": an error after " + std::to_string(passes) + " passes");
            // The starting value is spliced into the program text, so every pass count gives a
            // separate program.
            const std::string text = "speed infinity nl drawer.int#1 assign " + std::to_string(passes) + " nl " + loop;
            const tRunBothWays longWay = RunProgram(text.c_str(), false, -1);
            const tRunBothWays decoded = RunProgram(text.c_str(), true, -1);
            // The long way itself must end in an error here, so the comparison really tests where
            // the error ends the run and not only a normal end.
            ASSERT_NE(longWay.summary.indexOf("\"status\": \"error\""), -1);
            // Equal summaries mean the same status, element at fault, message, statement and slice
            // counts, and drawers.
            ASSERT_EQ(decoded.summary.toStdString(), longWay.summary.toStdString());
        }
    }
}

}  // namespace
}  // namespace kortie::test
