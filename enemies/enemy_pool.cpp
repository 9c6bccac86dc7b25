/*
 * Builds the enemy objects up front and lends them out by class. The constructor lists the classes
 * from the roster, Fill makes the objects, and GetPooledEnemy moves one from pooledEnemy to
 * enemyBases, making another if none is free. ReturnToPool only hides an enemy; ClearList makes
 * the whole stock available again.
 */
#include "enemies/enemy_pool.h"

#include "enemies/enemy_roster.h"

#include <algorithm>

namespace
{
// Enough of each class for a busy wave; the pool grows past it when a wave needs more.
constexpr int kDefaultPoolSize = 5;
} // namespace

EnemyPool::EnemyPool() : GameObject("EnemyPool")
{
    for (const EnemyRosterRow& row : NormalEnemyRoster())
        enemyList.push_back({row.enemyClass, kDefaultPoolSize});
    for (const EnemyRosterRow& row : BossEnemyRoster())
        stageBoss.push_back(row.enemyClass);
}

EnemyPool::~EnemyPool() {}

EnemyBase* EnemyPool::Make(EnemyBase::EnemyClasses cls, bool boss)
{
    EnemyBase* enemy = MakeEnemy(cls, boss);
    if (!enemy)
        return nullptr;
    enemy->SetParent(this);
    enemy->SetActive(false);
    return enemy;
}

void EnemyPool::Fill()
{
    // With the default lists this makes 22 classes times 5, or 110 normal enemies, and 13 bosses.
    for (const EnemySettings& settings : enemyList)
        for (int i = 0; i < settings.poolSize; ++i)
            if (EnemyBase* enemy = Make(settings.enemyClass, false))
                pooledDefaultEnemy.push_back(enemy);
    pooledEnemy = pooledDefaultEnemy;
    for (EnemyBase::EnemyClasses cls : stageBoss)
        if (EnemyBase* boss = Make(cls, true))
            bossList.push_back(boss);
}

EnemyBase* EnemyPool::GetPooledEnemy(std::optional<EnemyBase::EnemyClasses> enemyClass)
{
    if (!enemyClass)
        return nullptr;
    // ClearList also lists enemies that are still on the field, so the hidden test keeps a walking
    // one from being handed out twice.
    auto it = std::find_if(pooledEnemy.begin(), pooledEnemy.end(),
                           [&](EnemyBase* e) { return !e->ActiveSelf() && e->enemyClass == *enemyClass; });
    EnemyBase* enemy = it != pooledEnemy.end() ? *it : nullptr;
    if (!enemy)
    {
        bool configured = std::any_of(enemyList.begin(), enemyList.end(),
                                      [&](const EnemySettings& s) { return s.enemyClass == *enemyClass; });
        if (!configured || !(enemy = Make(*enemyClass, false)))
            return nullptr;
        pooledDefaultEnemy.push_back(enemy);
        pooledEnemy.push_back(enemy);
    }
    // The search cannot fail: the enemy was either found in this list or just added.
    pooledEnemy.erase(std::find(pooledEnemy.begin(), pooledEnemy.end(), enemy));
    enemyBases.push_back(enemy);
    return enemy;
}

void EnemyPool::ReturnToPool(EnemyBase* enemyBase)
{
    std::erase(pooledEnemy, enemyBase);
    enemyBase->SetActive(false);
}

void EnemyPool::ClearList()
{
    pooledEnemy = pooledDefaultEnemy;
}
