#pragma once
// The peak fight the benchmarks share: a full 6 x 8 board of level-5 units with their strongest
// attack powers firing at 200 enemies (or as many as asked) that never die, at double speed, waves
// renewed before they reach the castle.

#include "bench/enemy_wave.h"
#include "bench/every_power.h"
#include "enemies/enemy_roster.h"
#include "fight/atk_manager.h"
#include "platform/routine.h"
#include "platform/time.h"
#include "tests/support/battle_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

inline const std::vector<UnitGroups> kFightDeck{UnitGroups::DarkElf, UnitGroups::Cobra, UnitGroups::Beholder,
                                                UnitGroups::Orc};
inline constexpr int kFightLevel = 5;
inline constexpr int kFightEnemies = 200;
inline constexpr int kFullBoardHeight = 8;
inline constexpr int kFightWarmUpFrames = 10;
inline constexpr int kFightTimedFrames = 1800; // 60 s of game time at 1/60 s a frame
// An enemy on the quickest path meets the castle after about 227 frames at double speed.
inline constexpr int kFramesPerWave = 180;
inline constexpr float kEndlessHealth = 1e12f;

struct FightField : BattleFixture
{
    int enemyCount;
    int framesThisWave = 0;
    int units = 0;

    // With everyFamilyPower, every family power is taken as well, before the units are placed.
    explicit FightField(int enemyCount_ = kFightEnemies, bool everyFamilyPower = false)
        : enemyCount(enemyCount_)
    {
        // The fight's own cost: no console rewriting its numbers each frame.
        Build({.deck = kFightDeck,
               .emptyBoard = EmptyBoard{.height = kFullBoardHeight, .moves = 1000},
               .enemyCopies = enemyCount / int(NormalEnemyRoster().size()) + 1,
               .dpsConsole = false});
        EnforceState& powers = EnforceManager::Instance();
        powers.darkElfDualAttack = true;
        powers.darkElfDoubleAttack = true;
        powers.beholderProjectileSpeedIncrease = true; // homing shots
        if (everyFamilyPower)
            TakeEveryFamilyPower(powers);
        PlaceQuietBoard(kFightDeck, kFightLevel);
        units = grid->gridWidth * grid->gridHeight;
        game->IsBattle = true;
        castle->baseCastleHp = castle->HpPoint = castle->MaxHpPoint = 1e9f;
        Time().timeScale = 2;
        NewWave();
        AtkManager::Instance->CheckForAttack();
        Frames(kFightWarmUpFrames);
    }

    // One frame of the fight; check WaveOver before it (outside the timing).
    void Frame()
    {
        engine.Frame(kFrame);
        ++framesThisWave;
    }
    bool WaveOver() const { return framesThisWave == kFramesPerWave; }

    // The last wave leaves before reaching the castle, a fresh one of every class enters the zones.
    void NewWave()
    {
        ClearEnemyWave(*enemies);
        Frames(1);
        SendEnemyWave(*enemies, *spawner, *patterns, enemyCount, kEndlessHealth);
        Frames(kFightWarmUpFrames);
        framesThisWave = 0;
    }
};

inline double Microseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The median and the worst of the timed frames, as the benchmark's counters.
inline void ReportFrames(benchmark::State& state, std::vector<double>& frameMicros)
{
    auto middle = frameMicros.begin() + std::ptrdiff_t(frameMicros.size() / 2);
    std::nth_element(frameMicros.begin(), middle, frameMicros.end());
    state.counters["median_frame_us"] = *middle;
    state.counters["worst_frame_us"] = *std::max_element(frameMicros.begin(), frameMicros.end());
}
