#pragma once
// The battle phase's attacks: one routine per unit of board level 2 or more, each looking for
// enemies in its unit's area and firing the family's weapon at the unit's interval.

#include "core/battle_hooks.h"
#include "fight/weapons_pool.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "units/character_base.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

class CharacterPool;

// Names one shot: the firing unit and the weapon kind.
struct AttackData
{
    AttackData(CharacterBase* unit, WeaponsPool::WeaponType weaponType) : Unit(unit), WeaponType(weaponType)
    {
    }
    CharacterBase* const Unit;
    const WeaponsPool::WeaponType WeaponType;
};

class AtkManager : public GameObject, public SingleInstance<AtkManager, true>
{
public:
    // Keeps the interval of a unit with every attack-speed power positive.
    static constexpr float kMinInterval = 0.05f;

    AtkManager();
    ~AtkManager() override;
    // The first scheduler of the scene; a second destroys its own object.

    // Scene references; null means the scene's single instance of each.
    CharacterPool* characterPool = nullptr;
    WeaponsPool* weaponsPool = nullptr;
    // The battle around the scheduler, connected by the battle scene.
    BattleHooks battle;
    // The battle-wide interval factor.
    float attackRate = 1;

    // The detection of the routine that looked last.
    std::vector<GameObject*> enemyList;
    // Weapons in play: added when fired, removed by WeaponBase::StopUseWeapon.
    std::vector<GameObject*> weaponsList;
    // Attacks of Orc and Skeleton units this wave, shared by every unit of the family.
    int groupDAtkCount = 0;
    int groupFCount = 0;

    // The battle phase starts: a routine for every unit in use of board level 2 or more.
    void CheckForAttack();
    // The wave is over: stop every weapon in play.
    void ClearWeapons();

    // The pause after each attack, fixed when a unit's routine starts.
    float AttackInterval(const CharacterBase& unit) const;

    Routine AtkMotion(CharacterBase* unit);
    void ProjectileAttack(CharacterBase* unit, UnitGroups unitGroup);
    void CircleAttack(CharacterBase* unit, UnitGroups unitGroup);
    void GuideProjectileAttack(CharacterBase* unit, UnitGroups unitGroup);
    // Plays the family's sound, advances its counters and fires; the weapon's object, or null when
    // the pool has none for the kind. target is unused (always null).
    GameObject* Attack(const AttackData& attackData, GameObject* target);
    Routine DualAttack(AttackData attackData);
    Routine DoubleFire(AttackData attackData);
    Routine CombinedAttack(AttackData attackData);

    // Attacks fired since the scheduler was made, by family (a multi-shot counts once).
    int AttacksOf(UnitGroups family) const;

private:
    struct Shot
    {
        Vec3 position;
        float rotation;
        std::optional<Vec2> direction;
    };
    void FireDarkElfShots(CharacterBase* unit, std::initializer_list<Shot> shots);
    // Readies a weapon object the pool handed out, puts it in play and starts its flight.
    void Launch(GameObject* obj, CharacterBase* unit, std::optional<Vec2> direction);
    WeaponsPool* Pool() const;

    std::map<const CharacterBase*, float> _intervals;
    std::map<UnitGroups, int> _attacks;
};
