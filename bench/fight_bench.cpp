// The peak fight: the frame's cost, its worst frame, what it keeps alive and whether it reaches the
// heap; then the same frames drawn in software.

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
void FightFrames(benchmark::State& state, bool everyFamilyPower)
{
    FightField field(everyFamilyPower);
    std::vector<double> frameMicros;
    frameMicros.reserve(kFightTimedFrames);
    long allocations = 0;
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
        allocations += HeapAllocations() - allocationsBefore;
        frameMicros.push_back(Microseconds(end - start));
        mostWeapons = std::max(mostWeapons, AtkManager::Instance->weaponsList.size());
    }
    ReportFrames(state, frameMicros);
    state.counters["weapons_alive"] = double(AtkManager::Instance->weaponsList.size());
    state.counters["most_weapons_alive"] = double(mostWeapons);
    state.counters["routines_alive"] = Routines().RunningCount();
    state.counters["heap_allocs_per_frame"] = double(allocations) / double(state.iterations());
}

void BM_FightFrame48Units(benchmark::State& state)
{
    FightFrames(state, false);
}
BENCHMARK(BM_FightFrame48Units)->Unit(benchmark::kMicrosecond)->Iterations(kFightTimedFrames);

// The same fight with every family power taken: what the powers' fields and effects add.
void BM_FightFrame48UnitsEveryPower(benchmark::State& state)
{
    FightFrames(state, true);
}
BENCHMARK(BM_FightFrame48UnitsEveryPower)->Unit(benchmark::kMicrosecond)->Iterations(kFightTimedFrames);

void BM_FightRender48Units(benchmark::State& state)
{
    FightField field;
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
        benchmark::DoNotOptimize(RenderOffscreen(field.engine.BuildDrawList(), 540, 960));
        frameMicros.push_back(Microseconds(std::chrono::steady_clock::now() - start));
    }
    ReportFrames(state, frameMicros);
}
BENCHMARK(BM_FightRender48Units)->Unit(benchmark::kMicrosecond)->Iterations(kFightTimedFrames);
} // namespace
