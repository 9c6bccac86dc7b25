// The peak fight: the frame's cost, its worst frame, what it keeps alive and whether it reaches the
// heap, at 200 enemies and over a series of counts; then the same frames drawn in software, with
// the textures kept between frames as a window keeps them.

#include "bench/alloc_counter.h"
#include "bench/fight_field.h"
#include "platform/sdl/sdl_draw.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace
{
// The fight's frames with that many enemies: the median and worst frame, what it keeps alive and
// how often it reaches the heap, over all frames and over the steady ones after the first wave
// (whose pools and lists are still growing); with everyFamilyPower every family power is taken too.
void FightFrames(benchmark::State& state, int enemyCount, bool everyFamilyPower = false)
{
    FightField field(enemyCount, everyFamilyPower);
    std::vector<double> frameMicros;
    frameMicros.reserve(kFightTimedFrames);
    long allocations = 0, steadyAllocations = 0;
    int frame = 0;
    size_t mostWeapons = 0;
    for (auto _ : state)
    {
        if (field.WaveOver())
        {
            state.PauseTiming();
            field.NewWave();
            state.ResumeTiming();
        }
        const long allocationsBefore = HeapAllocations();
        const auto start = std::chrono::steady_clock::now();
        field.Frame();
        const auto end = std::chrono::steady_clock::now();
        const long frameAllocations = HeapAllocations() - allocationsBefore;
        allocations += frameAllocations;
        if (++frame > kFramesPerWave)
            steadyAllocations += frameAllocations;
        frameMicros.push_back(Microseconds(end - start));
        mostWeapons = std::max(mostWeapons, AtkManager::Instance->weaponsList.size());
    }
    ReportFrames(state, frameMicros);
    state.counters["units"] = field.units;
    state.counters["weapons_alive"] = double(AtkManager::Instance->weaponsList.size());
    state.counters["most_weapons_alive"] = double(mostWeapons);
    state.counters["routines_alive"] = Routines().RunningCount();
    state.counters["heap_allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["steady_heap_allocs_per_frame"] =
        double(steadyAllocations) / double(std::max(frame - kFramesPerWave, 1));
}

void BM_FightFrame48Units(benchmark::State& state)
{
    FightFrames(state, kFightEnemies);
}
BENCHMARK(BM_FightFrame48Units)->Unit(benchmark::kMicrosecond)->Iterations(kFightTimedFrames);

// The same fight with every family power taken: what the powers' fields and effects add.
void BM_FightFrame48UnitsEveryPower(benchmark::State& state)
{
    FightFrames(state, kFightEnemies, true);
}
BENCHMARK(BM_FightFrame48UnitsEveryPower)->Unit(benchmark::kMicrosecond)->Iterations(kFightTimedFrames);

// How the cost grows with the enemies on the field.
void BM_FightFrameEnemies(benchmark::State& state)
{
    FightFrames(state, int(state.range(0)));
}
BENCHMARK(BM_FightFrameEnemies)
    ->ArgName("enemies")
    ->Arg(0)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFightTimedFrames);

void BM_FightRender48Units(benchmark::State& state)
{
    FightField field;
    OffscreenRenderer renderer(540, 960);
    std::vector<double> frameMicros;
    frameMicros.reserve(kFightTimedFrames);
    for (auto _ : state)
    {
        state.PauseTiming();
        if (field.WaveOver())
            field.NewWave();
        field.Frame();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(renderer.Draw(field.engine.BuildDrawList()));
        frameMicros.push_back(Microseconds(std::chrono::steady_clock::now() - start));
    }
    ReportFrames(state, frameMicros);
}
BENCHMARK(BM_FightRender48Units)->Unit(benchmark::kMicrosecond)->Iterations(kFightTimedFrames);
} // namespace
