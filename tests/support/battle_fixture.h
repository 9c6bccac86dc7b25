#pragma once
// The battle scene on a headless engine, built by BuildBattleScene as the game builds it, for the
// tests and the benchmarks. What a test leaves out it says in the options.

#include "battle/battle_scene.h"
#include "battle/game_manager.h"
#include "battle/scene_globals.h"
#include "battle/stage_manager.h"
#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/enforce_manager.h"
#include "core/save_keys.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_pattern_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_spawn_manager.h"
#include "growth/common_reward_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "units/character_pool.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr float kFrame = 1.0f / 60.0f;
inline const std::vector<UnitGroups> kDeck{UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman,
                                           UnitGroups::Skeleton};

inline EngineSetup BattleFixtureSetup()
{
    EngineSetup setup;
    setup.assetsDir = TILEKEEP_SOURCE_ASSETS; // the stage table
    return setup;
}

struct BattleFixture
{
    Engine engine;
    // The scene's managers, once built (no box manager when the options leave it out).
    GameManager* game = nullptr;
    EnforceState* enforce = nullptr;
    GridManager* grid = nullptr;
    CommonRewardManager* rewards = nullptr;
    CharacterPool* pool = nullptr;
    SpawnManager* spawn = nullptr;
    MatchManager* match = nullptr;
    SwipeManager* swipe = nullptr;
    CountManager* counter = nullptr;
    StageManager* stage = nullptr;
    EnemyPool* enemies = nullptr;
    EnemySpawnManager* spawner = nullptr;
    CastleManager* castle = nullptr;
    EnemyPatternManager* patterns = nullptr;
    Vec2 pointer; // where the pointer last went down, in world units

    BattleFixture() : BattleFixture(BattleFixtureSetup()) {}
    explicit BattleFixture(EngineSetup setup) : engine(std::move(setup), std::make_unique<HeadlessBackend>())
    {
    }

    // With the tutorial done, as the game's store has it after the first start; the rest of the store
    // is the test's.
    void Build(const BattleSceneOptions& options = {})
    {
        if (!Prefs().HasKey(SaveKeys::TutorialKey))
            Prefs().SetString(SaveKeys::TutorialKey, "false");
        // As a scene load does.
        ResetSceneGlobals();
        BuildBattleScene(options);
        game = GameManager::Instance;
        enforce = &EnforceManager::Instance();
        grid = GridManager::Instance;
        rewards = CommonRewardManager::Instance;
        pool = CharacterPool::Instance;
        spawn = SpawnManager::Instance;
        match = MatchManager::Instance;
        swipe = SwipeManager::Instance;
        counter = CountManager::Instance;
        stage = StageManager::Instance;
        enemies = EnemyPool::Instance;
        spawner = EnemySpawnManager::Instance;
        castle = CastleManager::Instance;
        patterns = EnemyPatternManager::Instance;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }
    void Seconds(float s) { Frames(int(std::lround(s * 60))); }

    // The pointer down (or dragged) on a world point, for one frame.
    void Press(Vec2 world)
    {
        pointer = world;
        Pointer(true);
    }
    // The pointer up where it last went down, for one frame.
    void Release() { Pointer(false); }
    // Clicks the shown button of that name (no frame runs); false when there is none.
    bool Press(std::string_view button) { return GameUi().PressButton(button); }

    // Frames until the board has been free for input for two seconds (longer than any delayed
    // re-test); the frames it took, or -1. eachFrame runs after every frame.
    int Settle(const std::function<void()>& eachFrame = nullptr, int limit = 6000)
    {
        int quiet = 0;
        for (int i = 1; i <= limit; ++i)
        {
            Frames(1);
            if (eachFrame)
                eachFrame();
            quiet = swipe->isBusy ? 0 : quiet + 1;
            if (quiet >= 120)
                return i;
        }
        return -1;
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

    HeadlessBackend& Backend() { return static_cast<HeadlessBackend&>(engine.backend()); }
    // The pointer's state on the last point it went down on, for one frame.
    void Pointer(bool down)
    {
        Backend().SetPointer({down, MainCamera().WorldToView(pointer)});
        Frames(1);
    }
};
