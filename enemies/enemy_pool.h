#pragma once
// The battle's enemies: a number of hidden objects per normal class made when the scene starts, one
// object per boss class, handed out by class and made available again at the start of each wave.

#include "platform/instance.h"
#include "enemies/enemy_base.h"

#include <optional>
#include <vector>

class EnemyPool : public GameObject, public SingleInstance<EnemyPool>
{
public:
    struct EnemySettings
    {
        EnemyBase::EnemyClasses enemyClass;
        int poolSize = 0; // copies made at the start
    };

    EnemyPool();
    ~EnemyPool() override;

    // What the pool makes: every normal class and every boss class unless told otherwise.
    std::vector<EnemySettings> enemyList;
    std::vector<EnemyBase::EnemyClasses> stageBoss;

    // Available for this wave.
    std::vector<EnemyBase*> pooledEnemy;
    // Every normal enemy ever made.
    std::vector<EnemyBase*> pooledDefaultEnemy;
    // Handed out and not yet destroyed: the wave's live enemies.
    std::vector<EnemyBase*> enemyBases;
    std::vector<EnemyBase*> bossList;

    // Once per battle scene, before the first frame.
    void Fill();
    // A hidden object of the class (made when none is left); nullptr for no class or no such class.
    EnemyBase* GetPooledEnemy(std::optional<EnemyBase::EnemyClasses> enemyClass);
    // Hides a destroyed enemy; it is handed out again only after the next ClearList.
    void ReturnToPool(EnemyBase* enemyBase);
    // The start of a wave: every normal enemy is available again.
    void ClearList();

private:
    EnemyBase* Make(EnemyBase::EnemyClasses cls, bool boss);
};
