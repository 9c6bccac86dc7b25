#pragma once
// The benchmarks' way to fill the field: the last wave leaves before reaching the castle, and a
// fresh one of every class enters across the six zones.

#include "enemies/enemy_pattern_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_roster.h"
#include "enemies/enemy_spawn_manager.h"

#include <cstddef>
#include <optional>

inline void ClearEnemyWave(EnemyPool& pool)
{
    for (EnemyBase* enemy : pool.enemyBases)
    {
        // What a death or a castle crash would have ended; hiding stops the status routines.
        enemy->SetActive(false);
        enemy->ForgetStatuses();
    }
    pool.enemyBases.clear();
    pool.ClearList();
}

// health: what every new enemy gets, or the wave's own health when none.
inline void SendEnemyWave(EnemyPool& pool, EnemySpawnManager& spawner, EnemyPatternManager& patterns,
                          int count, std::optional<float> health = std::nullopt)
{
    constexpr int kZones = 6; // A..F
    const auto roster = NormalEnemyRoster();
    for (int i = 0; i < count; ++i)
    {
        EnemyBase* enemy = pool.GetPooledEnemy(roster[size_t(i) % roster.size()].enemyClass);
        const auto zone = EnemyBase::SpawnZones(i % kZones);
        enemy->SetPosition(spawner.GetRandomPointInBounds(zone));
        patterns.StartRoutine(patterns.Zone_Move(enemy, zone));
        // Zone_Move has run Initialize, which loads the wave's health.
        if (health)
            enemy->healthPoint = enemy->maxHealthPoint = enemy->currentHealth = *health;
    }
}
