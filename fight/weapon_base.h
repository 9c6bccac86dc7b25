#pragma once
// What every family weapon shares: readying with the firing unit's statistics, ending a flight,
// the status a hit inflicts and the damage a hit deals (the enemy's own rule, with this weapon's
// chances).

#include "enemies/enemy_base.h"
#include "platform/instance.h"
#include "platform/rng.h"
#include "platform/routine.h"
#include "units/character_base.h"

#include <map>
#include <vector>

class WeaponBase : public GameObject
{
public:
    explicit WeaponBase(std::string name = "Weapon");
    ~WeaponBase() override;

    bool isInUse = false;
    // World units per second; the Orc's sword uses it as its swing duration.
    float Speed = 0;
    float Damage = 0;
    float Distance = 0;
    CharacterBase* characterBase = nullptr; // the firing unit
    Color spriteColor = Color::White();     // the picture's colour when readied
    // Enemies a bounce must not pick again.
    std::vector<EnemyBase*> HitEnemy;
    // The flight direction of a multi-shot; survives readying.
    Vec2 direction;
    bool HasHit = false;

    // target is unused (always null).
    void InitializeWeapon(CharacterBase* unit, GameObject* target);
    // The base flight: in use, one frame. Family weapons run it first.
    virtual Routine UseWeapon();
    // weapon is the object to hide: this weapon's object, or the Orc sword's pivot.
    void StopUseWeapon(GameObject* weapon);
    void AtkEffect(EnemyBase* enemyObject, CharacterBase* unit);
    float DamageCalculator(float damage, EnemyBase* enemyBase, CharacterBase* unit);

    // The hit of a single-hit weapon; the Orc sword and the Beholder shot have their own.
    void OnTriggerEnter(GameObject& other) override;

    // The first weapon on obj or its children, or null.
    static WeaponBase* FindWeapon(GameObject* obj);
    // Re-seeds the weapon's own generator (tests and replays).
    void SeedRandom(uint64_t seed) { _random.Seed(seed); }

private:
    // A whole number from 0 to 99 below p.
    bool Roll(int p);

    Random _random;
};
