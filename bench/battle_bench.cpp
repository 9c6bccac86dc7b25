// A battle phase at double speed with 200 enemies walking every zone's path over a full board:
// the frame's cost, its worst frame, the routines it keeps alive and whether it reaches the heap.

#include "bench/alloc_counter.h"
#include "bench/enemy_wave.h"
#include "enemies/enemy_roster.h"
#include "platform/routine.h"
#include "platform/time.h"
#include "tests/support/battle_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace
{
constexpr int kEnemies = 200;
constexpr int kWarmUpFrames = 10;
// The quickest path (zone F, one unit in, then down from the board's top) meets the castle after
// about 227 frames at double speed; a wave is replaced well before that.
constexpr int kTimedFramesPerWave = 180;

struct BattleField : BattleFixture
{
    BattleField()
    {
        // The enemies' walk alone: no weapons fire at them.
        Build({.deck = kDeck,
               .emptyBoard = EmptyBoard{.moves = 1000},
               .enemyCopies = kEnemies / int(NormalEnemyRoster().size()) + 1,
               .weapons = false});
        PlaceQuietBoard(kDeck, 1);
        game->IsBattle = true;
        castle->baseCastleHp = castle->HpPoint = castle->MaxHpPoint = 1e9f;
        Time().timeScale = 2;
    }

    // The last wave leaves, a fresh one of every class enters across the zones and settles in.
    void NewWave()
    {
        ClearEnemyWave(*enemies);
        Frames(1);
        SendEnemyWave(*enemies, *spawner, *patterns, kEnemies);
        Frames(kWarmUpFrames);
    }

    int OnField() const
    {
        return int(std::count_if(enemies->enemyBases.begin(), enemies->enemyBases.end(),
                                 [](const EnemyBase* e) { return e->ActiveInHierarchy() && !e->isDead; }));
    }
};

double Microseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void BM_BattleFrame200Enemies(benchmark::State& state)
{
    BattleField field;
    field.NewWave();
    std::vector<double> frameMicros;
    frameMicros.reserve(size_t(state.max_iterations));
    long allocations = 0;
    int fewestOnField = kEnemies;
    int routines = 0;
    int framesThisWave = 0;
    for (auto _ : state)
    {
        if (framesThisWave == kTimedFramesPerWave)
        {
            state.PauseTiming();
            fewestOnField = std::min(fewestOnField, field.OnField());
            field.NewWave();
            framesThisWave = 0;
            state.ResumeTiming();
        }
        const long allocationsBefore = HeapAllocations();
        const auto start = std::chrono::steady_clock::now();
        field.engine.Frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        allocations += HeapAllocations() - allocationsBefore;
        frameMicros.push_back(Microseconds(end - start));
        ++framesThisWave;
    }
    fewestOnField = std::min(fewestOnField, field.OnField());
    routines = Routines().RunningCount();

    auto middle = frameMicros.begin() + std::ptrdiff_t(frameMicros.size() / 2);
    std::nth_element(frameMicros.begin(), middle, frameMicros.end());
    state.counters["median_frame_us"] = *middle;
    state.counters["worst_frame_us"] = *std::max_element(frameMicros.begin(), frameMicros.end());
    state.counters["routines_alive"] = routines;
    state.counters["heap_allocs_per_frame"] = double(allocations) / double(state.iterations());
    // Should stay 200: an enemy that reached the castle would have left the field early.
    state.counters["fewest_enemies_on_field"] = fewestOnField;
}
BENCHMARK(BM_BattleFrame200Enemies)->Unit(benchmark::kMicrosecond);
} // namespace
