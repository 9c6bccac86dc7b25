// Routine runner costs: many waiting routines checked per frame, many short ones started and
// finished per frame, and whether starting one reaches the heap allocator once warmed up.

#include "bench/alloc_counter.h"
#include "platform/routine.h"
#include "platform/time.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float kStep = 1.0f / 60.0f;

Routine LongWait()
{
    co_await WaitForSeconds(1e6f);
}

Routine OneFrame()
{
    co_await NextFrame();
}

// 10,000 routines that stay waiting: the cost of checking them once per frame.
void BM_CheckWaitingRoutines(benchmark::State& state)
{
    GameClock clock;
    RoutineRunner runner(clock);
    for (int i = 0; i < state.range(0); ++i)
        runner.Start(nullptr, LongWait());
    for (auto _ : state)
    {
        clock.Advance(kStep);
        runner.ResumeReady();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckWaitingRoutines)->Arg(10000);

// 10,000 routines started in a frame that end in the next one.
void BM_StartAndFinishShortRoutines(benchmark::State& state)
{
    GameClock clock;
    RoutineRunner runner(clock);
    auto frame = [&]
    {
        for (int i = 0; i < state.range(0); ++i)
            runner.Start(nullptr, OneFrame());
        clock.Advance(kStep);
        runner.ResumeReady();
    };
    frame(); // warm up: frames and records are recycled from here on
    frame();
    long before = HeapAllocations();
    for (auto _ : state)
        frame();
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(HeapAllocations() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartAndFinishShortRoutines)->Arg(10000);
} // namespace
