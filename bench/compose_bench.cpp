// Composing a whole scene: 150 transparent items drawn into the scene layer, then a flush
// that composes the layer with the wizard into the buffer. This is the most a frame of a
// run can cost, and it has to stay far below a frame's time.
#include "world/scene_surfaces.h"
#include "world/wizard.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace kortie;
using namespace kortie::world;

static void ComposeFullSceneOfTransparentItems(benchmark::State& state)
{
    tScene scene;
    tBankTable banks(tBankTable::RunTimeLastBank);
    tDrawSettings settings;
    tSceneSurfaces surfaces(scene, banks, settings);
    tManualClock clock;
    tSchedule schedule(clock);
    tKorSounds sounds(nullptr, QString());
    tWizard wizard(surfaces, schedule, sounds);
    surfaces.SetFigurePainter([&](gfx::tSurface& buffer, const QRect& dirty) { wizard.DrawFigures(buffer, false, dirty); });
    banks.BankAvailable(0);
    for (auto _ : state) {
        for (int x = 0; x < SceneColumns; ++x)
            for (int y = 0; y < SceneRows; ++y)
                surfaces.DrawConjured(ItemCode(0, x * SceneRows + y), QPoint(x, y), false, PaletteColour(1), {},
                                      DefaultDrawMode);
        surfaces.Flush();
        benchmark::DoNotOptimize(surfaces.Buffer().Pixel(300, 150));
    }
}
BENCHMARK(ComposeFullSceneOfTransparentItems)->Unit(benchmark::kMicrosecond);
