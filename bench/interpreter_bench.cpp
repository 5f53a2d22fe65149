// The interpreter's speed on CPU-bound programs (a counting loop, nested loops with arithmetic,
// helper calls, string building), run headless on the virtual clock at speed infinity so that
// only the interpreter's work is timed, as wall time of the whole run. Every run must end
// normally with its result drawer holding what the loop computes, or the benchmark reports an
// error instead of a time. scripts/run-bench sets these against the same loops in Python 3
// (bench/python_loops.py), matched by the names "Interpreter/<key>" and the counters here.
#include "language/program_text.h"
#include "language/variables.h"
#include "runtime/headless_host.h"
#include "runtime/run_engine.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

using namespace kortie;
using namespace kortie::runtime;

namespace {

// One program of the comparison: its key (shared with bench/python_loops.py), its text
// form, the drawer that holds its result, and that result computed directly in C++.
struct tLoopProgram {
    const char* key;
    const char* text;
    int resultDrawer;  // an integer drawer, 1..143
    std::function<int64_t()> expected;
};

const tLoopProgram LoopPrograms[] = {
    {"count",
     R"(speed infinity nl
        drawer.int#1 assign 0 nl
        while drawer.int#1 < 1000000 begin drawer.int#1 inc 1 end nl)",
     1,
     [] {
         int64_t i = 0;
         while (i < 1000000)
             ++i;
         return i;
     }},
    // A number read after an assignment operator may not begin with a parenthesis group
    // followed by an operator, so i * j mod 7 relies on equal priorities grouping left.
    {"nested",
     R"(speed infinity nl
        drawer.int#3 assign 0 nl
        drawer.int#1 assign 0 nl
        while drawer.int#1 < 1000 begin nl
            drawer.int#2 assign 0 nl
            while drawer.int#2 < 1000 begin nl
                drawer.int#3 inc drawer.int#1 * drawer.int#2 mod 7 nl
                drawer.int#2 inc 1 nl
            end nl
            drawer.int#1 inc 1 nl
        end nl)",
     3,
     [] {
         int64_t sum = 0;
         for (int64_t i = 0; i < 1000; ++i)
             for (int64_t j = 0; j < 1000; ++j)
                 sum += i * j % 7;
         return sum;
     }},
    {"helpers",
     R"(speed infinity nl
        drawer.int#1 assign 0 nl
        drawer.int#2 assign 0 nl
        while drawer.int#1 < 200000 begin call 5 drawer.int#1 inc 1 end nl
        helper 5 drawer.int#2 inc 3 nl)",
     2,
     [] {
         int64_t sum = 0;
         for (int i = 0; i < 200000; ++i)
             sum += 3;
         return sum;
     }},
    {"strings",
     R"(speed infinity nl
        drawer.int#1 assign 0 nl
        drawer.str#1 assign "" nl
        while drawer.int#1 < 100000 begin drawer.str#1 inc "a" drawer.int#1 inc 1 end nl
        drawer.int#2 assign strlen drawer.str#1 nl)",
     2,
     [] {
         std::string s;
         for (int i = 0; i < 100000; ++i)
             s += 'a';
         return int64_t(s.size());
     }},
};

const char* StatusName(tRunStatus status)
{
    switch (status) {
    case tRunStatus::Running: return "running";
    case tRunStatus::Normal: return "normal";
    case tRunStatus::Error: return "error";
    case tRunStatus::Stopped: return "stopped";
    case tRunStatus::Limit: return "limit";
    case tRunStatus::Blocked: return "blocked";
    }
    return "unknown";
}

// What one headless run of a program gave.
struct tLoopRun {
    int64_t nanoseconds = 0;
    int64_t statements = 0;
    int64_t result = 0;
    QString failure;  // empty when the run ended normally with the expected result
};

tLoopRun RunLoopProgram(const language::tProgram& program, const tLoopProgram& loop, int64_t expected)
{
    tHeadlessHost host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    world::tBankTable banks(world::tBankTable::RunTimeLastBank);
    tRunEngine engine(host, program, banks, tRunOptions{});
    host.SetEngine(&engine);

    tLoopRun run;
    QElapsedTimer timer;
    timer.start();
    host.Run(engine, -1);
    run.nanoseconds = timer.nsecsElapsed();

    tRunContext& ctx = engine.Context();
    run.statements = ctx.statements;
    language::tVariableRef ref;
    ref.type = language::tSymbolType::Integer;
    ref.number = loop.resultDrawer;
    run.result = int64_t(ctx.drawers.Read(ref, ctx.errors).number);
    const tRunOutcome& outcome = engine.Outcome();
    if (outcome.status != tRunStatus::Normal) {
        run.failure = QStringLiteral("%1: the run ended as %2 at element %3: %4")
                          .arg(QLatin1String(loop.key))
                          .arg(QLatin1String(StatusName(outcome.status)))
                          .arg(outcome.element)
                          .arg(outcome.message);
    } else if (run.result != expected) {
        run.failure = QStringLiteral("%1: drawer %2 holds %3, but the loop computes %4")
                          .arg(QLatin1String(loop.key))
                          .arg(loop.resultDrawer)
                          .arg(run.result)
                          .arg(expected);
    }
    return run;
}

void RunInterpreterLoop(benchmark::State& state, const tLoopProgram& loop)
{
    language::tProgram program;
    try {
        program = language::AssembleProgram(QStringLiteral("kortie-program 1\n") + QString::fromUtf8(loop.text));
    } catch (const tError& error) {
        state.SkipWithError(error.what());
        return;
    }
    const int64_t expected = loop.expected();
    int64_t statements = 0;
    int64_t nanoseconds = 0;
    int64_t result = 0;
    for (auto _ : state) {
        const tLoopRun run = RunLoopProgram(program, loop, expected);
        if (!run.failure.isEmpty()) {
            state.SkipWithError(run.failure.toStdString().c_str());
            return;
        }
        state.SetIterationTime(double(run.nanoseconds) / 1e9);
        statements += run.statements;
        nanoseconds += run.nanoseconds;
        result = run.result;
    }
    const double runs = double(state.iterations());
    state.counters["statements"] = double(statements) / runs;
    state.counters["statements_per_second"] = nanoseconds > 0 ? double(statements) * 1e9 / double(nanoseconds) : 0;
    state.counters["result"] = double(result);
}

const bool Registered = [] {
    for (const tLoopProgram& loop : LoopPrograms) {
        benchmark::RegisterBenchmark((std::string("Interpreter/") + loop.key).c_str(), RunInterpreterLoop, loop)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
