// Drawing cost of the shape primitives on a scene-sized surface: many random lines and
// filled ellipses, as a drawing program would paint them at full speed.
#include "base/random_source.h"
#include "gfx/shapes.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kortie;
using namespace kortie::gfx;

namespace {

constexpr int BenchWidth = 585;
constexpr int BenchHeight = 290;
constexpr int ShapeCount = 10000;

struct tBenchBox {
    int x1, y1, x2, y2;
};

// Builds all 10 000 boxes up front; each caller does this before its timed loop, so the random
// numbers stay out of the measured time.
std::vector<tBenchBox> RandomBoxes(uint64_t seed)
{
    tSeededRandom random(seed);
    std::vector<tBenchBox> boxes(ShapeCount);
    for (auto& b : boxes)
        b = {int(random.Below(BenchWidth)), int(random.Below(BenchHeight)), int(random.Below(BenchWidth)),
             int(random.Below(BenchHeight))};
    return boxes;
}

void TenThousandRandomLines(benchmark::State& state)
{
    const auto boxes = RandomBoxes(1);
    tSurface surface(BenchWidth, BenchHeight);
    // The pen width comes from the benchmark argument, 1 or 5 as registered below; the surface is
    // never cleared, so each iteration xors over the previous one's result.
    const tPen pen{0xFFFF8000u, int(state.range(0)), tRasterOp::Xor};
    for (auto _ : state) {
        for (const auto& b : boxes)
            DrawLine(surface, b.x1, b.y1, b.x2, b.y2, pen);
        // Reading one pixel through DoNotOptimize keeps the compiler from discarding the drawing.
        benchmark::DoNotOptimize(surface.Pixel(100, 100));
    }
    // Counting each shape as an item makes the reported rate shapes per second.
    state.SetItemsProcessed(state.iterations() * ShapeCount);
}
BENCHMARK(TenThousandRandomLines)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void TenThousandFilledEllipses(benchmark::State& state)
{
    const auto boxes = RandomBoxes(2);
    tSurface surface(BenchWidth, BenchHeight);
    // The argument is a tRasterOp cast to int, so one registration times Copy and the other Xor.
    const tPen pen{0xFF2080FFu, 1, tRasterOp(state.range(0))};
    for (auto _ : state) {
        for (const auto& b : boxes)
            DrawEllipse(surface, b.x1, b.y1, b.x2, b.y2, pen, true);
        benchmark::DoNotOptimize(surface.Pixel(100, 100));
    }
    state.SetItemsProcessed(state.iterations() * ShapeCount);
}
BENCHMARK(TenThousandFilledEllipses)
    ->Arg(int(tRasterOp::Copy))
    ->Arg(int(tRasterOp::Xor))
    ->Unit(benchmark::kMillisecond);

}  // namespace
