#pragma once
// Walks every enemy from its spawn point down to the castle along its zone's path, bobs its
// picture, and carries out the movement side of the status effects (bind, slow, knock-back,
// freeze, stun). Every routine runs on this manager and ends by itself when its enemy is gone.

#include "core/battle_hooks.h"
#include "enemies/enemy_base.h"
#include "platform/instance.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

#include <cstdint>
#include <map>
#include <vector>

class CharacterBase;

class EnemyPatternManager : public GameObject, public SingleInstance<EnemyPatternManager>
{
public:
    EnemyPatternManager();
    ~EnemyPatternManager() override;

    // The battle around the walks, connected by the battle scene.
    BattleHooks battle;
    // Global speed multiplier of every walk.
    float moveSpeedOffset = 1;

    // Shows and initialises the enemy, then starts its zone's walk; ends after one frame.
    Routine Zone_Move(EnemyBase* enemyBase, EnemyBase::SpawnZones spawnZone);

    Routine Rain(EnemyBase* enemyBase);             // straight down
    Routine Diagonal(EnemyBase* enemyBase);         // one slanted line
    Routine Zigzag(EnemyBase* enemyBase);           // first leg to a random side
    Routine Zigzag(EnemyBase* enemyBase, int side); // side +1: the first leg goes right
    Routine OutSide(EnemyBase* enemyBase);          // out to the nearer edge, then down
    Routine InSide(EnemyBase* enemyBase);           // in across the field, then down

    // Dips the picture and widens it a little, back and forth, until stopped.
    Routine WalkingEffect(GameObject* child);
    // Starts the movement effects the enemy's status flags call for.
    Routine Effect(EnemyBase* enemyBase);
    Routine BindEffect(EnemyBase* enemyBase, CharacterBase* characterBase);
    Routine SlowEffect(EnemyBase* enemyBase, CharacterBase* characterBase);
    Routine KnockBackEffect(EnemyBase* enemyBase, CharacterBase* characterBase);
    Routine FreezeEffect(EnemyBase* enemyBase, CharacterBase* characterBase);
    Routine StunEffect(EnemyBase* enemyBase, CharacterBase* characterBase);

    // An idle ice picture (hidden), made when none is left.
    GameObject* GetFreezeEffectFromPool();

    // The castle line every path ends on.
    float EndY() const { return _endY; }

private:
    struct Bobbing
    {
        RoutineHandle routine;
        Vec3 restPosition, restScale;
        Tween move, scale;
    };

    Routine Walk(EnemyBase* enemy, std::vector<Vec3> targets, bool endAtLast);
    void StartBobbing(EnemyBase* enemy);
    void StopBobbing(EnemyBase* enemy);
    void RefreshEndY();

    float _endY;
    std::map<EnemyBase*, uint32_t> _walkIds; // the enemy's current walk; older ones end
    std::map<GameObject*, Bobbing> _bobbing;
    std::vector<GameObject*> _freezeEffectPool;
};
