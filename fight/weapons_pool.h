#pragma once
// Every weapon object of a battle, made hidden at scene start for the deck's families only, and
// handed out by weapon kind and board level from rings of copies.

#include "platform/instance.h"
#include "platform/object.h"
#include "units/character_base.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WeaponsPool : public GameObject, public SingleInstance<WeaponsPool>
{
public:
    // A family's kind is its UnitGroups value plus one.
    enum class WeaponType
    {
        None = 0,
        Octopus = 1,
        Ogre = 2,
        DeathChiller = 3,
        Orc = 4,
        Fishman = 5,
        Skeleton = 6,
        Phoenix = 7,
        Beholder = 8,
        Cobra = 9,
        Berserker = 10,
        DarkElf = 11
    };

    // What the scene gives for one weapon object: its name and a maker of one new object (the
    // weapon itself, or a root with the weapon among its children). A copy is named name + "(Clone)".
    struct WeaponTemplate
    {
        std::string name;
        std::function<GameObject*()> make;
    };
    struct Weapon
    {
        WeaponType weaponType = WeaponType::None;
        // The first for board level 2, the next for level 3, and so on.
        std::vector<WeaponTemplate> weaponPrefabs;
    };

    WeaponsPool();
    ~WeaponsPool() override;

    // Set by the scene before Fill.
    std::vector<Weapon> weapons;
    int weaponPoolCapacity = 20;
    WeaponTemplate berserkerWeapon;

    static constexpr Vec3 InitLocalScale{1, 1, 1};

    // Makes the copies; once, before the first frame of the battle.
    void Fill();
    // The next copy of the kind for the unit's board level, shown at position; null when the
    // kind or level has no copies.
    GameObject* SpawnFromPool(WeaponType weaponType, GameObject* atkUnit, CharacterBase* unit, Vec3 position,
                              float rotation);
    static void ReturnToPool(GameObject* weapon);
    // parent itself or the first of its descendants (depth first) with that name.
    static GameObject* FindInChildren(GameObject* parent, std::string_view name);

    // The copies serving one kind and board level, in ring order from the next one handed out;
    // empty when there are none.
    std::vector<GameObject*> Queue(WeaponType weaponType, int level) const;
    const std::vector<GameObject*>& BerserkerList() const { return _berserkerList; }
    GameObject* PivotDSword() const { return _pivotDSword; }

private:
    // A ring: a copy never leaves it and comes round again after every other copy.
    struct Ring
    {
        std::vector<GameObject*> copies;
        size_t next = 0;
    };
    GameObject* MakeCopy(const WeaponTemplate& weaponTemplate);

    std::map<WeaponType, std::vector<Ring>> _poolDictionary;
    GameObject* _pivotDSword = nullptr;
    GameObject* _berserkerWeapon = nullptr;
    std::vector<GameObject*> _berserkerList;
};

// "Octopus" ... "DarkElf", "None".
std::string_view WeaponTypeName(WeaponsPool::WeaponType type);
WeaponsPool::WeaponType WeaponTypeOf(UnitGroups group);
