// The board's settle cycle and its match scan on a full 6 x 8 board.

#include "tests/support/battle_fixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// A battle scene with a full, quiet 6 x 8 board.
struct QuietBoard : BattleFixture
{
    QuietBoard()
    {
        Build({.deck = kDeck, .emptyBoard = EmptyBoard{.height = GridManager::MaxRows, .moves = 1000}});
        PlaceQuietBoard(kDeck, 1);
    }
};

// Times one whole settle cycle per iteration, from starting the routine through each engine frame
// until it ends.
void BM_SettleCycle(benchmark::State& state)
{
    QuietBoard board;
    int frames = 0;
    for (auto _ : state)
    {
        RoutineHandle cycle = board.spawn->StartRoutine(board.spawn->PositionUpCharacterObject());
        // Reset per cycle, so the counter reports the length of the last cycle, not a sum.
        frames = 0;
        while (cycle.IsRunning())
        {
            board.engine.Frame(kFrame);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SettleCycle)->Unit(benchmark::kMicrosecond);

void BM_MatchScan(benchmark::State& state)
{
    QuietBoard board;
    // Fetched once before timing, so the loop measures the scan alone.
    const std::vector<CharacterBase*> units = board.pool->UsePoolCharacterList();
    for (auto _ : state)
    {
        bool any = false;
        // Unlike ||, |= does not short-circuit, so every unit is scanned even after a match.
        for (CharacterBase* unit : units)
            any |= MatchManager::Instance->IsMatched(unit);
        benchmark::DoNotOptimize(any);
    }
    state.counters["units"] = double(units.size());
}
BENCHMARK(BM_MatchScan)->Unit(benchmark::kMicrosecond);
} // namespace
