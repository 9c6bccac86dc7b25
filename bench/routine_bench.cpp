// Routine runner costs: many waiting routines checked per frame, many short ones started and
// finished per frame, and whether starting one reaches the heap allocator once warmed up.

#include "platform/routine.h"
#include "platform/time.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_allocations{0};
}

// Counting replacements of the global allocator; g++ cannot see that they pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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
    long before = g_allocations.load();
    for (auto _ : state)
        frame();
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartAndFinishShortRoutines)->Arg(10000);
} // namespace
