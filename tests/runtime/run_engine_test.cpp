// The bounds of a run: the memory its variables may hold and the real time it may last.
// Past either, the run ends with its message, and nothing else goes wrong.
#include "support/run_fixture.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace kortie::test {
namespace {

using runtime::tRunStatus;

// A 1 MiB memory limit, small enough that the programs below reach it quickly.
constexpr int64_t SmallLimit = 1 << 20;

// A string of 4096 bytes in drawer.str#1, built by doubling.
const char* const FourKilobytes = "speed infinity nl drawer.str#1 assign \"xxxxxxxx\" nl 9 drawer.str#1 inc drawer.str#1 nl ";

// Each program first builds the 4096-byte string and then fills an array of strings, a keyed list
// or an array of numbers until the memory limit stops the run.
TEST(RunEngine, ProgramsThatHoardMemoryStopWithOutOfMemory)
{
    const struct {
        const char* what;
        const char* program;
    } cases[] = {
        {"array of strings",
         "drawer.str#121 = [ 100000 ] nl drawer.int#1 assign 1 nl "
         "infinity begin drawer.str#121 [ drawer.int#1 ] assign drawer.str#1 nl drawer.int#1 inc 1 end"},
        {"keyed list of numbers",
         "drawer.int#1 assign 1 nl "
         "infinity begin drawer.int#120 drawer.int#1 assign 7 nl drawer.int#1 inc 1 end"},
        {"array of numbers",
         "drawer.int#121 = [ 1000000 ] nl drawer.int#1 assign 1 nl "
         "infinity begin drawer.int#121 [ drawer.int#1 ] assign 7 nl drawer.int#1 inc 1 end"},
    };
    for (const auto& c : cases) {
        runtime::tRunOptions options;
        // Only the memory limit is set here; the time limit keeps its default.
        options.memoryLimit = SmallLimit;
        tRunFixture run(QString::fromUtf8(FourKilobytes) + QString::fromUtf8(c.program), options);
        const runtime::tRunOutcome& outcome = run.Run();
        EXPECT_EQ(outcome.status, tRunStatus::Error) << c.what;
        EXPECT_EQ(outcome.message, QStringLiteral("Brak pamięci.")) << c.what;
        // The used memory must stay at or below the limit and be within 8192 bytes of it, so the
        // run stopped because it filled the memory and not earlier for some other reason.
        EXPECT_LE(run.engine->Context().memory.Used(), SmallLimit) << c.what;
        EXPECT_GT(run.engine->Context().memory.Used(), SmallLimit - 8192) << c.what;
    }
}

// The helper is called 1000 times, and each call copies drawer.str#1 into two baskets; the run
// would pass 1 MiB only if those baskets were never freed.
TEST(RunEngine, BasketsOfReturnedHelpersGiveTheirMemoryBack)
{
    // Each call stores 4 KiB in its baskets; a thousand calls hold only one call's worth.
    runtime::tRunOptions options;
    options.memoryLimit = SmallLimit;
    tRunFixture run(QString::fromUtf8(FourKilobytes) +
                        QStringLiteral("1000 call 1 nl drawer.int#2 assign 1 nl "
                                       "helper 1 basket.str#1 assign drawer.str#1 nl basket.str#2 assign drawer.str#1"),
                    options);
    const runtime::tRunOutcome& outcome = run.Run();
    EXPECT_EQ(outcome.status, tRunStatus::Normal) << outcome.message.toStdString();
    // After the run, only drawer.str#1's 4096 bytes are still counted, so the baskets of every
    // returned call were freed.
    EXPECT_EQ(run.engine->Context().memory.Used(), 4096);
}

// Both programs never end on their own, one in a plain loop and one inside a helper called while
// an expression is evaluated, so only the time limit can stop them.
TEST(RunEngine, ARunPastItsTimeLimitEndsWithAMessage)
{
    const struct {
        const char* what;
        const char* program;
    } cases[] = {
        {"endless loop", "speed infinity nl infinity begin drawer.int#1 inc 1 end"},
        {"endless helper inside an expression",
         "speed infinity nl drawer.int#1 assign helpervalue 1 nl "
         "helper 1 infinity begin drawer.int#2 inc 1 end"},
    };
    for (const auto& c : cases) {
        runtime::tRunOptions options;
        // A limit of 300 ms, which the message below states as 0.3 s.
        options.timeLimitMs = 300;
        tRunFixture run(QString::fromUtf8(c.program), options);
        QElapsedTimer clock;
        clock.start();
        const runtime::tRunOutcome& outcome = run.Run(-1);
        // The run must end within ten times its limit, so the limit is checked even inside an
        // endless loop in a helper.
        EXPECT_LT(clock.elapsed(), 3000) << c.what;
        EXPECT_EQ(outcome.status, tRunStatus::Limit) << c.what;
        EXPECT_EQ(outcome.caption, QStringLiteral("Limit czasu")) << c.what;
        EXPECT_EQ(outcome.message, QStringLiteral("Program działał dłużej niż 0.3 s i został zatrzymany.")) << c.what;
        // The host must show the limit message exactly once, and no other message.
        EXPECT_EQ(run.host.Messages(), QStringList{outcome.message}) << c.what;
    }
}

}  // namespace
}  // namespace kortie::test
