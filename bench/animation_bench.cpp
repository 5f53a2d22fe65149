// A hundred animated items gliding over a full scene for ten seconds of virtual time, the
// way a game moves its figures: each 55 ms round winds every item one step on and waits
// out the rest of the step. Half of the items leave a trail, so every step also draws
// imprints into the scene layer. Reported: the processor time that one round of 100 item
// steps (and the composition of what changed) takes, against the 55 ms the step lasts.
// A run that does not end normally, or leaves an item short of its end, reports an error.
#include "language/program_text.h"
#include "runtime/headless_host.h"
#include "runtime/run_engine.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace kortie;
using namespace kortie::runtime;

namespace {

constexpr int Items = 100;
constexpr int Rounds = 182;  // 10 000 ms of 55 ms steps

// Items 1..100 start on the fields of the first seven rows and glide three fields down
// and two right in 182 steps; the odd ones leave a trail of level 5.
const char* const Program =
    "kortie-program 1\n"
    "speed infinity nl\n"
    "for drawer.int#1 assign 1 , 100 , 1 begin nl\n"
    "drawer.int#4 assign drawer.int#1 - 1 nl\n"
    "drawer.int#2 assign drawer.int#4 mod 13 nl\n"
    "drawer.int#3 assign drawer.int#4 - drawer.int#2 nl\n"
    "drawer.int#3 assign drawer.int#3 / 13 nl\n"
    "anim drawer.int#1 item:0:20 item:0:24 animstart pixelxy drawer.int#2 * 39 , drawer.int#3 * 29 "
    "animend pixelxy 39 * ( drawer.int#2 + 2 ) , 29 * ( drawer.int#3 + 2 ) animtime 10000 nl\n"
    "if drawer.int#1 mod 2 = 1 anim drawer.int#1 animstart animend animtrail 5 nl\n"
    "end nl\n"
    "182 begin for drawer.int#1 assign 1 , 100 , 1 anim drawer.int#1 animforward 1 nl\n"
    "wait 55 end nl\n";

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void HundredAnimatedItems(benchmark::State& state)
{
    language::tProgram program;
    try {
        program = language::AssembleProgram(QString::fromLatin1(Program));
    } catch (const tError& error) {
        state.SkipWithError(error.what());
        return;
    }
    // A scene full of items under the figures.
    world::tScene scene;
    for (int y = 0; y < world::SceneRows; ++y)
        for (int x = 0; x < world::SceneColumns; ++x)
            scene.SetField(x, y, world::ItemCode(0, (x + y) % 40));
    tRunOptions options;
    options.startScene = scene;
    double perRound = 0;
    for (auto _ : state) {
        tHeadlessHost host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
        world::tBankTable banks(world::tBankTable::RunTimeLastBank);
        tRunEngine engine(host, program, banks, options);
        host.SetEngine(&engine);
        const double start = ProcessSeconds();
        host.Run(engine, -1);
        const double seconds = ProcessSeconds() - start;
        state.SetIterationTime(seconds);
        perRound = seconds / Rounds;

        if (engine.Outcome().status != tRunStatus::Normal) {
            state.SkipWithError(("the run failed: " + engine.Outcome().message.toStdString()).c_str());
            return;
        }
        for (const world::tAnimatedItem& item : engine.Context().animated) {
            if (!item.initialised || item.current.position != item.end.position) {
                state.SkipWithError("an item did not reach its end");
                return;
            }
        }
    }
    state.counters["ms_per_step"] = perRound * 1000;
    state.counters["share_of_step"] = perRound / 0.055;
    state.SetItemsProcessed(state.iterations() * int64_t(Rounds) * Items);
}
BENCHMARK(HundredAnimatedItems)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
