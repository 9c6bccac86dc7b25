#pragma once
// The base of every enemy: health for the stage and wave, crash damage, speed, kind, resistance and
// the state of the eight status effects units put on it. Objects are made once by the pool and
// reused for many spawns.

#include "platform/object.h"
#include "platform/recycling_allocator.h"
#include "platform/routine.h"
#include "units/character_base.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Sprite;

class EnemyBase : public GameObject
{
public:
    enum class EnemyTypes
    {
        Boss = 0,
        Normal = 1
    };
    // The element the enemy resists.
    enum class RegistryTypes
    {
        Physics = 0,
        Poison = 1,
        Burn = 2,
        Water = 3,
        Darkness = 4,
        None = 5
    };
    enum class KillReasons
    {
        ByPlayer = 0
    };
    enum class SpawnZones
    {
        A = 0,
        B = 1,
        C = 2,
        D = 3,
        E = 4,
        F = 5,
        None = 6
    };
    enum class EnemyClasses
    {
        Farmer = 0,
        SwordMan = 1,
        Magician = 2,
        Archer = 3,
        Dryad = 4,
        WarDancer = 5,
        Marauder = 6,
        Scout = 7,
        Pirate = 8,
        Militia = 9,
        SpearMan = 10,
        Pilgrim = 11,
        Engineer = 12,
        Miner = 13,
        Hammerer = 14,
        Quarreller = 15,
        RoyalGuard = 16,
        Druid = 17,
        Wizard = 18,
        Shaman = 19,
        RuneSmith = 20,
        Berserker = 21
    };
    static constexpr int kEnemyClassCount = 22;

    // The class is known before Initialize, since the pool picks objects by it.
    EnemyBase(std::string name, EnemyClasses cls);

    // The unit that most recently applied a status effect.
    CharacterBase* Character = nullptr;
    float CrushDamage = 0;
    // 0 while bound, frozen or stunned.
    float moveSpeed = 0;
    float originSpeed = 1;
    EnemyTypes EnemyType = EnemyTypes::Normal;
    RegistryTypes RegistryType = RegistryTypes::None;
    float healthPoint = 0;
    float maxHealthPoint = 0;
    float currentHealth = 0;
    SpawnZones SpawnZone = SpawnZones::A;
    std::string enemyDesc;
    EnemyClasses enemyClass;
    bool isDead = false;
    // True while EnemyKilledEvents runs for a kill by a unit, false for a castle crash.
    bool killedByPlayer = false;
    // One family per active status (the one that set it); an ending effect removes one matching entry.
    std::vector<UnitGroups> statusList;
    static constexpr std::size_t kStatusKinds =
        8; // bind, slow, knock-back, freeze, stun, poison, burn, bleed

    // Set and emptied with every status: their entries are recycled.
    RecyclingMap<EnemyBase*, bool> AlreadyBind, AlreadySlow, AlreadyKnockBack, AlreadyFreeze, AlreadyStun,
        AlreadyPoison, AlreadyBurn, AlreadyBleed;
    RecyclingMap<CharacterBase*, UnitGroups> IsBind, IsSlow, IsKnockBack, IsFreeze, IsStun, IsPoison, IsBurn,
        IsBleed;
    bool isBind = false, isSlow = false, isKnockBack = false, isFreeze = false, isStun = false,
         isPoison = false, isBurn = false, isBleed = false;

    // Prepares the object for a spawn: health of this stage and wave, full health, normal speed.
    virtual void Initialize();
    void ReceiveDamage(EnemyBase* detectEnemy, float damage, CharacterBase* atkUnit, KillReasons reason);
    // The clean-up after a death (with the killing unit) or a castle crash (no unit).
    void EnemyKilledEvents(EnemyBase* detectedEnemy, CharacterBase* characterBase);
    // Ends every status and empties its records and the burn's stacks, as the clean-up does (with
    // the routines already stopped): a later spawn of this object starts with none.
    void ForgetStatuses();

    void BindStatus(bool value, CharacterBase* characterBase);
    void SlowStatus(bool value, CharacterBase* characterBase);
    void KnockBackStatus(bool value, CharacterBase* characterBase);
    void FreezeStatus(bool value, CharacterBase* characterBase);
    void StunStatus(bool value, CharacterBase* characterBase);
    void PoisonStatus(bool value, CharacterBase* characterBase);
    void BurnStatus(bool value, CharacterBase* characterBase);
    void BleedStatus(bool value, CharacterBase* characterBase);

    // The damage over time of a poison, burn or bleed the unit put on this enemy (enemy_status.cpp).
    Routine PoisonEffect(CharacterBase* unit);
    Routine BurningEffect(CharacterBase* unit);
    Routine BleedEffect(CharacterBase* unit);
    // The stacks of the running burn, 0 without one.
    int BurnStacks() const { return _burnStacks; }

    // This wave's health from "EnemyHpData" into healthPoint.
    void LoadEnemyHealthData();
    Routine UpdateHpSlider();
    // Pulses the colour towards the target while a damage-over-time effect lasts.
    Routine FlickerEffect(Sprite* render, Color target);

    // The child "HpBar" and its shown value (the fill's share of the bar).
    GameObject* HpBar() const;
    float HpBarValue() const { return _hpBarValue; }
    // The sprite of the child "Sprite".
    Sprite* SpriteRenderer() const;

private:
    void SetHpBarValue(float value);
    // The step every status call shares: sets the flag, records the unit's family once per active
    // status; true when a unit applied it.
    bool RecordStatus(bool& flag, bool value, CharacterBase* characterBase,
                      RecyclingMap<CharacterBase*, UnitGroups>& is);
    // Starts the damage over time and the flicker while the status holds.
    void StartDamageOverTime(const bool& flag, Routine (EnemyBase::*effect)(CharacterBase*),
                             CharacterBase* characterBase, Color flickerTarget);

    GameObject* _hpSlider = nullptr;
    bool _updateSlider = false;
    float _hpBarValue = 0;
    RoutineHandle _hpSliderRoutine;
    int _burnStacks = 0;
};

// Names as stored ("Farmer" ... "Berserker"), and back in exact case.
std::string_view EnemyClassName(EnemyBase::EnemyClasses cls);
std::optional<EnemyBase::EnemyClasses> ParseEnemyClass(std::string_view name);
