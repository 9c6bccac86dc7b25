#pragma once
// The battle's enemies: a number of hidden objects per normal class made when the scene starts, one
// object per boss class, handed out by class and made available again at the start of each wave.

#include "enemies/enemy_base.h"
#include "platform/instance.h"
#include "platform/signal.h"

#include <cstddef>
#include <functional>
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

    // What the battle hears of its enemies and tells them, connected by the battle scene: a hit's
    // damage (also on an enemy already gone), a hit that took the last health with that hit's kill
    // reason, a death by a unit's hand before the clean-up, the removal of a dead or crashed enemy
    // from the field, and the stage and wave whose health new enemies take (without it they keep the
    // health they have).
    Signal<EnemyBase*, int> onEnemyDamaged;
    Signal<EnemyBase::KillReasons> onHealthDepleted;
    Signal<EnemyBase*> onEnemyKilled;
    Signal<EnemyBase*> onEnemyRemoved;
    struct StageWave
    {
        int stage = 0, wave = 0;
    };
    std::function<StageWave()> stageWave;

    // Once per battle scene, before the first frame.
    void Fill();
    // A hidden object of the class (made when none is left); nullptr for no class or no such class.
    EnemyBase* GetPooledEnemy(std::optional<EnemyBase::EnemyClasses> enemyClass);
    // Hides a destroyed enemy; it is handed out again only after the next ClearList.
    void ReturnToPool(EnemyBase* enemyBase);
    // The start of a wave: every normal enemy is available again.
    void ClearList();
    // Every enemy object made so far, normal and boss.
    std::size_t MadeCount() const { return pooledDefaultEnemy.size() + bossList.size(); }

private:
    EnemyBase* Make(EnemyBase::EnemyClasses cls, bool boss);
};
