#pragma once
// Every enemy class: the 22 normal classes and the 13 boss classes with their constants, and the
// factory that builds an enemy object (picture, health bar, trigger) for one of them.

#include "enemies/enemy_base.h"

#include <span>

struct EnemyRosterRow
{
    EnemyBase::EnemyClasses enemyClass;
    const char* className; // "Farmer", "BossFarmer", ...
    EnemyBase::EnemyTypes enemyType;
    EnemyBase::RegistryTypes registryType;
    float crushDamage;
    float originSpeed;
    const char* enemyDesc; // bosses have none
};

// In class order; the bosses in the order they are listed in the game.
std::span<const EnemyRosterRow> NormalEnemyRoster();
std::span<const EnemyRosterRow> BossEnemyRoster();
// nullptr when the group has no class of that kind (only 13 classes have a boss).
const EnemyRosterRow* FindEnemyRow(EnemyBase::EnemyClasses cls, bool boss);

// A shown enemy of the class, initialised; nullptr when the class has no boss.
EnemyBase* MakeEnemy(EnemyBase::EnemyClasses cls, bool boss);
