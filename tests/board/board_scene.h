#pragma once
// A battle scene's board managers on a headless engine, for the board tests and benchmarks.

#include "battle/game_manager.h"
#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/enforce_manager.h"
#include "growth/common_reward_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/store.h"
#include "units/character_pool.h"

#include <cstddef>
#include <memory>
#include <vector>

inline constexpr float kFrame = 1.0f / 60.0f;
inline const std::vector<UnitGroups> kDeck{UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman,
                                           UnitGroups::Skeleton};

struct BoardSetup
{
    std::vector<UnitGroups> deck = kDeck;
    int poolSize = 40; // copies of each deck family and of the treasure
    int height = 6;
    int moves = 6;
    bool rewards = true; // without the box manager merged treasure is never queued
};

struct BoardScene
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    EnforceManager* enforce = nullptr;
    GameManager* game = nullptr;
    CommonRewardManager* rewards = nullptr;
    GridManager* grid = nullptr;
    CharacterPool* pool = nullptr;
    SpawnManager* spawn = nullptr;
    MatchManager* match = nullptr;
    SwipeManager* swipe = nullptr;
    CountManager* counter = nullptr;

    void Build(const BoardSetup& setup = {})
    {
        Prefs().SetString("TutorialKey", "false");
        enforce = Instantiate<EnforceManager>();
        enforce->characterList = setup.deck;
        game = Instantiate<GameManager>();
        if (setup.rewards)
            rewards = Instantiate<CommonRewardManager>();
        grid = Instantiate<GridManager>();
        grid->GenerateInitialGrid(setup.height);
        auto* characters = Instantiate<CharacterManager>();
        characters->characterList = setup.deck;
        characters->characterList.push_back(UnitGroups::None);
        pool = Instantiate<CharacterPool>(setup.poolSize);
        pool->Fill(*characters);
        spawn = Instantiate<SpawnManager>();
        match = Instantiate<MatchManager>();
        swipe = Instantiate<SwipeManager>();
        counter = Instantiate<CountManager>();
        counter->Initialize(setup.moves);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
    // A hidden pool unit shown on the tile, or nullptr when the pool has none of the family left.
    CharacterBase* Place(UnitGroups family, int level, int x, int y)
    {
        for (CharacterBase* unit : pool->pooledCharacters)
            if (unit->unitGroup == family && !unit->ActiveSelf())
            {
                unit->Initialize();
                unit->SetLevel(level);
                unit->SetPosition({float(x), float(y), 0});
                unit->SetActive(true);
                return unit;
            }
        return nullptr;
    }
    // Every tile taken, no line of three: families cycle along a row and alternate up a column.
    // False when the pool ran out.
    bool PlaceQuietBoard(const std::vector<UnitGroups>& deck, int level)
    {
        bool placed = true;
        for (int x = 0; x < grid->gridWidth; ++x)
            for (int y = 0; y < grid->gridHeight; ++y)
                if (!Place(deck[size_t(x + 2 * y) % 4], level, x, y))
                    placed = false;
        return placed;
    }
};
