#pragma once
// The rising damage numbers over enemies: 300 pooled world sprites, one per damage event, coloured
// by the enemy's damage-over-time state.

#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"

#include <map>
#include <vector>

class EnemyBase;

// One pooled number. Its routine holds it from the moment it is handed out until the routine ends.
class DamageNumber : public GameObject
{
public:
    DamageNumber();

    // The enemy whose hit it shows; null while free.
    EnemyBase* shownOver = nullptr;
    bool IsFree() const { return !shownOver && !ActiveSelf(); }
};

class DamagePopup : public GameObject, public SingleInstance<DamagePopup>
{
public:
    static constexpr int kPoolSize = 300;

    DamagePopup();
    ~DamagePopup() override;

    // Start it on this object: Instance->StartRoutine(Instance->DamageTextPopup(enemy, damage)).
    Routine DamageTextPopup(EnemyBase* enemyBase, int damage);

    const std::vector<DamageNumber*>& Popups() const { return _damagePopupList; }

private:
    DamageNumber* FirstFree() const;

    bool _pooling = false;
    DamageNumber* _damagePopup = nullptr;
    std::vector<DamageNumber*> _damagePopupList;
    std::map<EnemyBase*, DamageNumber*> _lastPopupByEnemy;
};
