// A drawing program as the run time executes it: 5 000 random lines and 5 000 random filled
// ellipses in random palette colours, headless at speed infinity, so that the time is the
// interpreter reading each command's arguments, the shapes painted on the scene layer, the
// flush of each shape's box and the random numbers. Timed as wall time of the whole run,
// in copy mode and in xor mode (each shape through its scratch picture). A run that does
// not end normally or leaves the scene black reports an error instead of a time.
#include "language/program_text.h"
#include "runtime/headless_host.h"
#include "runtime/run_engine.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <string>

using namespace kortie;
using namespace kortie::runtime;

namespace {

constexpr int ShapeCount = 10000;

QString DrawingProgram(bool xorMode)
{
    const QString mode = xorMode ? QStringLiteral(" xormode") : QString();
    return QStringLiteral(
               "kortie-program 1\n"
               "speed infinity nl\n"
               "5000 begin nl\n"
               "line colour random 16%1 pixelxy random 585 , random 290 pixelxy random 585 , random 290 nl\n"
               "ellipse fill colour random 16%1 pixelxy random 585 , random 290 pixelxy random 585 , random 290 nl\n"
               "end nl\n")
        .arg(mode);
}

void RandomShapesProgram(benchmark::State& state)
{
    const bool xorMode = state.range(0) != 0;
    language::tProgram program;
    try {
        program = language::AssembleProgram(DrawingProgram(xorMode));
    } catch (const tError& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        tHeadlessHost host(1, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
        world::tBankTable banks(world::tBankTable::RunTimeLastBank);
        tRunEngine engine(host, program, banks, tRunOptions{});
        host.SetEngine(&engine);
        QElapsedTimer timer;
        timer.start();
        host.Run(engine, -1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);

        const tRunOutcome& outcome = engine.Outcome();
        if (outcome.status != tRunStatus::Normal) {
            state.SkipWithError(("the run failed: " + outcome.message.toStdString()).c_str());
            return;
        }
        const gfx::tSurface& layer = engine.Context().surfaces.Layer();
        int painted = 0;
        for (int y = 0; y < layer.Height(); y += 7)
            for (int x = 0; x < layer.Width(); x += 7)
                painted += layer.Pixel(x, y) != 0xFF000000u ? 1 : 0;
        if (painted == 0) {
            state.SkipWithError("the scene stayed black");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * ShapeCount);
}
BENCHMARK(RandomShapesProgram)->ArgName("xor")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
