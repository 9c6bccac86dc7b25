// The peak fight: a full board of level-5 units with their strongest attack powers firing at 200
// enemies that never die, at double speed for a minute of game time. The frame's cost, its worst
// frame, what it keeps alive and whether it reaches the heap; then the same frames drawn in software.

#include "bench/alloc_counter.h"
#include "bench/enemy_wave.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_pattern_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_roster.h"
#include "enemies/enemy_spawn_manager.h"
#include "platform/routine.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/time.h"
#include "tests/board/board_scene.h"
#include "units/atk_manager.h"
#include "units/damage_popup.h"
#include "units/family_weapons.h"
#include "units/fx_manager.h"
#include "units/weapons_pool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace
{
const std::vector<UnitGroups> kFightDeck{UnitGroups::DarkElf, UnitGroups::Cobra, UnitGroups::Beholder,
                                         UnitGroups::Orc};
constexpr int kLevel = 5;
constexpr int kEnemies = 200;
constexpr int kWarmUpFrames = 10;
constexpr int kTimedFrames = 1800; // 60 s of game time at 1/60 s a frame
// An enemy on the quickest path meets the castle after about 227 frames at double speed.
constexpr int kFramesPerWave = 180;
constexpr float kEndlessHealth = 1e12f;

struct FightField : BoardScene
{
    CastleManager* castle = nullptr;
    EnemyPool* enemies = nullptr;
    EnemySpawnManager* spawner = nullptr;
    EnemyPatternManager* patterns = nullptr;

    FightField()
    {
        Build({.deck = kFightDeck, .moves = 1000});
        EnforceManager& powers = EnforceManager::Instance();
        powers.darkElfDualAttack = true;
        powers.darkElfDoubleAttack = true;
        powers.beholderProjectileSpeedIncrease = true; // homing shots
        PlaceQuietBoard(kFightDeck, kLevel);
        game->IsBattle = true;
        enemies = Instantiate<EnemyPool>();
        for (EnemyPool::EnemySettings& settings : enemies->enemyList)
            settings.poolSize = kEnemies / int(enemies->enemyList.size()) + 1;
        enemies->Fill();
        spawner = Instantiate<EnemySpawnManager>();
        castle = Instantiate<CastleManager>();
        castle->baseCastleHp = castle->HpPoint = castle->MaxHpPoint = 1e9f;
        patterns = Instantiate<EnemyPatternManager>();
        auto* weapons = Instantiate<WeaponsPool>();
        weapons->weapons = FamilyWeaponTemplates();
        weapons->berserkerWeapon = BerserkerWeaponTemplate();
        weapons->Fill();
        Instantiate<AtkManager>();
        Instantiate<DamagePopup>();
        Instantiate<FxManager>();
        Time().timeScale = 2;
        NewWave();
        AtkManager::Instance->CheckForAttack();
        Frames(kWarmUpFrames);
    }

    // The last wave leaves before reaching the castle, a fresh one of every class enters the zones.
    void NewWave()
    {
        ClearEnemyWave(*enemies);
        Frames(1);
        SendEnemyWave(*enemies, *spawner, *patterns, kEnemies, kEndlessHealth);
        Frames(kWarmUpFrames);
    }
};

double Microseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void ReportFrames(benchmark::State& state, std::vector<double>& frameMicros)
{
    auto middle = frameMicros.begin() + std::ptrdiff_t(frameMicros.size() / 2);
    std::nth_element(frameMicros.begin(), middle, frameMicros.end());
    state.counters["median_frame_us"] = *middle;
    state.counters["worst_frame_us"] = *std::max_element(frameMicros.begin(), frameMicros.end());
}

void BM_FightFrame48Units(benchmark::State& state)
{
    FightField field;
    std::vector<double> frameMicros;
    frameMicros.reserve(kTimedFrames);
    long allocations = 0;
    size_t mostWeapons = 0;
    int framesThisWave = 0;
    for (auto _ : state)
    {
        if (framesThisWave == kFramesPerWave)
        {
            state.PauseTiming();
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
        mostWeapons = std::max(mostWeapons, AtkManager::Instance->weaponsList.size());
        ++framesThisWave;
    }
    ReportFrames(state, frameMicros);
    state.counters["weapons_alive"] = double(AtkManager::Instance->weaponsList.size());
    state.counters["most_weapons_alive"] = double(mostWeapons);
    state.counters["routines_alive"] = Routines().RunningCount();
    state.counters["heap_allocs_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_FightFrame48Units)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);

void BM_FightRender48Units(benchmark::State& state)
{
    FightField field;
    std::vector<double> frameMicros;
    frameMicros.reserve(kTimedFrames);
    int framesThisWave = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (framesThisWave == kFramesPerWave)
        {
            field.NewWave();
            framesThisWave = 0;
        }
        field.engine.Frame(kFrame);
        ++framesThisWave;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RenderOffscreen(field.engine.BuildDrawList(), 540, 960));
        frameMicros.push_back(Microseconds(std::chrono::steady_clock::now() - start));
    }
    ReportFrames(state, frameMicros);
}
BENCHMARK(BM_FightRender48Units)->Unit(benchmark::kMicrosecond)->Iterations(kTimedFrames);
} // namespace
