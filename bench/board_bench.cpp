// The board's settle cycle and its match scan on a full 6 x 8 board.

#include "battle/count_manager.h"
#include "battle/game_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "growth/common_reward_manager.h"
#include "growth/enforce_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/store.h"
#include "units/character_pool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
const std::vector<UnitGroups> kDeck{UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman,
                                    UnitGroups::Skeleton};

// A battle scene's board managers with a full, quiet 6 x 8 board.
struct QuietBoard
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    CharacterPool* pool = nullptr;
    SpawnManager* spawn = nullptr;
    SwipeManager* swipe = nullptr;

    QuietBoard()
    {
        Prefs().SetString("TutorialKey", "false");
        Instantiate<EnforceManager>()->characterList = kDeck;
        Instantiate<GameManager>();
        Instantiate<CommonRewardManager>();
        auto* grid = Instantiate<GridManager>();
        grid->GenerateInitialGrid(GridManager::MaxRows);
        auto* characters = Instantiate<CharacterManager>();
        characters->characterList = kDeck;
        characters->characterList.push_back(UnitGroups::None);
        pool = Instantiate<CharacterPool>(40);
        pool->Fill(*characters);
        spawn = Instantiate<SpawnManager>();
        Instantiate<MatchManager>();
        swipe = Instantiate<SwipeManager>();
        Instantiate<CountManager>()->Initialize(1000);
        // Families cycle along a row and alternate up a column: no line of three anywhere.
        for (int x = 0; x < grid->gridWidth; ++x)
            for (int y = 0; y < grid->gridHeight; ++y)
                for (CharacterBase* unit : pool->pooledCharacters)
                    if (unit->unitGroup == kDeck[size_t(x + 2 * y) % 4] && !unit->ActiveSelf())
                    {
                        unit->SetPosition({float(x), float(y), 0});
                        unit->SetActive(true);
                        break;
                    }
    }
};

void BM_SettleCycle(benchmark::State& state)
{
    QuietBoard board;
    int frames = 0;
    for (auto _ : state)
    {
        RoutineHandle cycle = board.spawn->StartRoutine(board.spawn->PositionUpCharacterObject());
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
    const std::vector<CharacterBase*> units = board.pool->UsePoolCharacterList();
    for (auto _ : state)
    {
        bool any = false;
        for (CharacterBase* unit : units)
            any |= MatchManager::Instance->IsMatched(unit);
        benchmark::DoNotOptimize(any);
    }
    state.counters["units"] = double(units.size());
}
BENCHMARK(BM_MatchScan)->Unit(benchmark::kMicrosecond);
} // namespace
