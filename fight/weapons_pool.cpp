/*
 * Builds hidden weapon copies for the families in the deck and lends them out in rotation, so a
 * battle makes no new weapon objects while it runs. Fill must run before the first SpawnFromPool;
 * it makes one ring for each template, and a ring's index is the board level minus 2. A spawn
 * takes the ring's next copy, ends whatever that copy was still doing, places it and shows it.
 * ReturnToPool only hides a copy, which stays in its ring and waits for its turn.
 */
#include "fight/weapons_pool.h"

#include "core/enforce_manager.h"
#include "fight/atk_manager.h"
#include "platform/log.h"
#include "units/families.h"

#include <algorithm>
#include <array>

namespace
{
// Indexed by the WeaponType value, so the order must match the enum. DeckHas compares these
// strings with UnitGroupName, so a spelling that differs would leave that family without copies.
constexpr std::array<std::string_view, 12> kWeaponTypeNames{
    "None",     "Octopus", "Ogre",     "DeathChiller", "Orc",       "Fishman",
    "Skeleton", "Phoenix", "Beholder", "Cobra",        "Berserker", "DarkElf"};

bool DeckHas(std::string_view familyName)
{
    for (UnitGroups group : EnforceManager::Instance().characterList)
        if (UnitGroupName(group) == familyName)
            return true;
    return false;
}

// Goes through the whole tree, since the weapon that runs the flight may be a child of the copy's
// root.
void StopRoutinesBelow(GameObject* obj)
{
    obj->StopAllRoutines();
    for (GameObject* child : obj->Children())
        StopRoutinesBelow(child);
}
} // namespace

std::string_view WeaponTypeName(WeaponsPool::WeaponType type)
{
    return kWeaponTypeNames[size_t(type)];
}

// None is mapped by itself because the plus-one rule holds for families only.
WeaponsPool::WeaponType WeaponTypeOf(UnitGroups group)
{
    return group == UnitGroups::None ? WeaponsPool::WeaponType::None
                                     : WeaponsPool::WeaponType(int(group) + 1);
}

WeaponsPool::WeaponsPool() : GameObject("WeaponsPool") {}

WeaponsPool::~WeaponsPool() {}

// The "(Clone)" ending matters: SpawnFromPool looks the Orc sword's pivot up by that full name.
GameObject* WeaponsPool::MakeCopy(const WeaponTemplate& weaponTemplate)
{
    GameObject* copy = weaponTemplate.make();
    copy->name = weaponTemplate.name + "(Clone)";
    copy->SetParent(this);
    copy->SetActive(false);
    return copy;
}

void WeaponsPool::Fill()
{
    _poolDictionary.clear();
    for (const Weapon& weapon : weapons)
    {
        // The entry is made before the deck check, so a kind outside the deck has an empty list.
        // SpawnFromPool then returns null for it without a warning.
        std::vector<Ring>& list = _poolDictionary[weapon.weaponType];
        if (!DeckHas(WeaponTypeName(weapon.weaponType)))
            continue;
        for (const WeaponTemplate& weaponTemplate : weapon.weaponPrefabs)
        {
            Ring& ring = list.emplace_back();
            for (int i = 0; i < weaponPoolCapacity; ++i)
                ring.copies.push_back(MakeCopy(weaponTemplate));
        }
    }
    if (!berserkerWeapon.make)
        return;
    for (UnitGroups group : EnforceManager::Instance().characterList)
    {
        if (group != UnitGroups::Berserker)
            continue;
        // Each pass also reassigns _berserkerWeapon, which ends up pointing at the last copy made.
        for (int i = 0; i < weaponPoolCapacity; ++i)
            _berserkerList.push_back(_berserkerWeapon = MakeCopy(berserkerWeapon));
    }
}

GameObject* WeaponsPool::SpawnFromPool(WeaponType weaponType, GameObject* atkUnit, CharacterBase* unit,
                                       Vec3 position, float rotation)
{
    const int level = unit->unitPuzzleLevel;
    auto entry = _poolDictionary.find(weaponType);
    if (entry == _poolDictionary.end())
        return nullptr;
    // Level 2 uses ring 0 and level 3 ring 1. A level 1 unit gives -1 and gets no weapon.
    const int index = level - 2;
    if (index < 0 || index >= int(entry->second.size()))
    {
        // Warns only when the kind has rings but none for this level; an empty list is the normal
        // case of a family that was not filled.
        if (!entry->second.empty())
            Log::Warning("WeaponsPool: no " + std::string(WeaponTypeName(weaponType)) +
                         " weapon for board level " + std::to_string(level));
        return nullptr;
    }
    Ring& ring = entry->second[size_t(index)];
    if (ring.copies.empty())
        return nullptr;
    GameObject* obj = ring.copies[ring.next];

    // A copy handed out while its previous shot still flies would run two flights at once: the old
    // one ends here, and the copy leaves the list of weapons in play until it is fired again.
    StopRoutinesBelow(obj);
    if (AtkManager::Instance)
    {
        auto& list = AtkManager::Instance->weaponsList;
        list.erase(std::remove(list.begin(), list.end(), obj), list.end());
    }

    const EnforceState& enforce = EnforceManager::Instance();
    if (enforce.orcSwordScaleIncrease)
    {
        // The pivot is named one below the board level: a level 3 unit looks for "Orc2(Clone)".
        // Other families' copies have no such name, so the search gives null and nothing is
        // scaled.
        _pivotDSword = FindInChildren(obj, "Orc" + std::to_string(level - 1) + "(Clone)");
        if (_pivotDSword)
            _pivotDSword->localScale = {1.5f, 2, 1};
    }
    if (enforce.berserkerThirdBoost && unit->unitGroup == UnitGroups::Berserker)
    {
        auto* berserker = dynamic_cast<Families::Berserker*>(atkUnit);
        bool anyHidden = std::any_of(_berserkerList.begin(), _berserkerList.end(),
                                     [](GameObject* copy) { return !copy->ActiveSelf(); });
        if (berserker && berserker->atkCount == 3 && anyHidden && _berserkerWeapon)
            _berserkerWeapon->SetActive(true);
    }

    // With 20 copies, next goes from 19 back to 0. The copy is placed and turned before it is
    // activated, so it never shows at its former spot.
    ring.next = (ring.next + 1) % ring.copies.size();
    obj->SetPosition(position);
    obj->SetRotation(rotation);
    obj->SetActive(true);
    return obj;
}

// Undoes a scale set on this object. The ring's next index is left alone, so the copy is not
// handed out ahead of its turn.
void WeaponsPool::ReturnToPool(GameObject* weapon)
{
    weapon->localScale = InitLocalScale;
    weapon->SetActive(false);
}

GameObject* WeaponsPool::FindInChildren(GameObject* parent, std::string_view name)
{
    if (!parent)
        return nullptr;
    if (parent->name == name)
        return parent;
    for (GameObject* child : parent->Children())
        if (GameObject* found = FindInChildren(child, name))
            return found;
    return nullptr;
}

// With next at 18 in a ring of 20, the order is 18, 19, 0 and so on up to 17. Reading it does not
// advance the ring.
std::vector<GameObject*> WeaponsPool::Queue(WeaponType weaponType, int level) const
{
    auto entry = _poolDictionary.find(weaponType);
    const int index = level - 2;
    if (entry == _poolDictionary.end() || index < 0 || index >= int(entry->second.size()))
        return {};
    const Ring& ring = entry->second[size_t(index)];
    std::vector<GameObject*> order;
    for (size_t i = 0; i < ring.copies.size(); ++i)
        order.push_back(ring.copies[(ring.next + i) % ring.copies.size()]);
    return order;
}
