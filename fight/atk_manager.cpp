#include "fight/atk_manager.h"

#include "core/enforce_manager.h"
#include "core/sound_manager.h"
#include "fight/weapon_base.h"
#include "platform/render.h"
#include "units/character_pool.h"
#include "units/families.h"

#include <algorithm>
#include <stdexcept>

namespace
{
using WeaponType = WeaponsPool::WeaponType;

// The unit art's own layers: the cover normally draws over the unit.
constexpr int kLowOrder = 10;
constexpr int kHighOrder = 20;
// The part of an Orc's interval its swing takes.
constexpr float kSwingShare = 0.9f;

void SetDrawingOrder(CharacterBase& unit, bool enemiesInRange)
{
    if (Sprite* s = unit.sprite())
        s->sortingOrder = enemiesInRange ? kHighOrder : kLowOrder;
    if (unit.cover && unit.cover->sprite())
        unit.cover->sprite()->sortingOrder = enemiesInRange ? kLowOrder : kHighOrder;
}

// A third-shot counter: only while its power is taken.
void CountShot(bool power, int& atkCount)
{
    if (power)
        ++atkCount;
}

// The shared per-wave counters: every `every`-th attack grows the firing unit's bonus, up to 0.6.
void CountGroupShot(bool power, int& count, int every, float& bonus)
{
    if (!power)
        return;
    ++count;
    if (count % every == 0 && bonus < 0.6f)
        bonus += 0.01f;
}
} // namespace

AtkManager::AtkManager() : GameObject("AtkManager")
{
    if (Instance != this)
    {
        Destroy(this);
        return;
    }
}

AtkManager::~AtkManager() {}

WeaponsPool* AtkManager::Pool() const
{
    return weaponsPool ? weaponsPool : WeaponsPool::Instance;
}

void AtkManager::CheckForAttack()
{
    CharacterPool* pool = characterPool ? characterPool : CharacterPool::Instance;
    if (!pool)
        return;
    // The list is taken now: a unit that reaches level 2 later in this phase waits for the next.
    for (CharacterBase* unit : pool->UsePoolCharacterList())
        if (unit->unitPuzzleLevel > 1)
            StartRoutine(AtkMotion(unit));
}

float AtkManager::AttackInterval(const CharacterBase& unit) const
{
    float interval = unit.defaultAtkRate * (attackRate - EnforceManager::Instance().increaseAtkRate / 100);
    // Enough attack-speed powers would make the interval zero or negative: a routine that never
    // waits would fire every frame or lock the frame up.
    return std::max(interval, kMinInterval);
}

Routine AtkManager::AtkMotion(CharacterBase* unit)
{
    const float interval = AttackInterval(*unit);
    _intervals[unit] = interval;
    while (battle.IsBattle())
    {
        co_await battle.WaitForPanels();
        const std::vector<GameObject*>& detected = unit->DetectEnemies();
        enemyList.reserve(detected.capacity()); // a copy would take only the size of each new high
        enemyList = detected;
        const bool found = !enemyList.empty();
        SetDrawingOrder(*unit, found);
        if (!found)
            continue;
        switch (unit->UnitAtkType)
        {
        case CharacterBase::UnitAtkTypes::Circle:
            CircleAttack(unit, unit->unitGroup);
            break;
        case CharacterBase::UnitAtkTypes::GuideProjectile:
            GuideProjectileAttack(unit, unit->unitGroup);
            break;
        case CharacterBase::UnitAtkTypes::Projectile:
            ProjectileAttack(unit, unit->unitGroup);
            break;
        case CharacterBase::UnitAtkTypes::None:
            break;
        }
        co_await WaitForSeconds(interval);
    }
    _intervals.erase(unit);
}

void AtkManager::ProjectileAttack(CharacterBase* unit, UnitGroups unitGroup)
{
    switch (unitGroup)
    {
    case UnitGroups::Octopus:
    case UnitGroups::Ogre:
    case UnitGroups::DeathChiller:
    case UnitGroups::Fishman:
    case UnitGroups::Beholder:
    case UnitGroups::Berserker:
        Attack(AttackData(unit, WeaponTypeOf(unitGroup)), nullptr);
        return;
    case UnitGroups::Phoenix:
        // One flame at a time: the next waits until the previous has hit or arrived.
        if (unit->CurrentWeapon && unit->CurrentWeapon->ActiveSelf())
            return;
        unit->CurrentWeapon = Attack(AttackData(unit, WeaponType::Phoenix), nullptr);
        return;
    case UnitGroups::DarkElf:
    {
        const EnforceState& e = EnforceManager::Instance();
        AttackData data(unit, WeaponType::DarkElf);
        if (e.darkElfDualAttack && e.darkElfDoubleAttack)
            StartRoutine(CombinedAttack(data));
        else if (e.darkElfDualAttack)
            StartRoutine(DualAttack(data));
        else if (e.darkElfDoubleAttack)
            StartRoutine(DoubleFire(data));
        else
            Attack(data, nullptr);
        return;
    }
    default:
        throw std::invalid_argument("unitGroup");
    }
}

void AtkManager::CircleAttack(CharacterBase* unit, UnitGroups unitGroup)
{
    if (unitGroup != UnitGroups::Orc)
        throw std::invalid_argument("unitGroup");
    if (unit->CurrentWeapon && unit->CurrentWeapon->ActiveSelf())
        return;
    // The level's swing time divides by the attack-speed powers twice over, so the swing grew
    // longer as they grew and the Orc skipped attacks: it follows the unit's interval instead,
    // a little shorter, so the swing has ended when the Orc looks again.
    if (auto found = _intervals.find(unit); found != _intervals.end())
        unit->swingSpeed = found->second * kSwingShare;
    unit->CurrentWeapon = Attack(AttackData(unit, WeaponType::Orc), nullptr);
}

void AtkManager::GuideProjectileAttack(CharacterBase* unit, UnitGroups unitGroup)
{
    if (unitGroup == UnitGroups::Cobra || unitGroup == UnitGroups::Skeleton)
        Attack(AttackData(unit, WeaponTypeOf(unitGroup)), nullptr);
}

GameObject* AtkManager::Attack(const AttackData& attackData, GameObject* /*target*/)
{
    CharacterBase* unit = attackData.Unit;
    const EnforceState& e = EnforceManager::Instance();
    const char* clip = nullptr;
    switch (unit->unitGroup)
    {
    case UnitGroups::Octopus:
        clip = SoundManager::iagAttackMotion;
        if (auto* octopus = dynamic_cast<Families::Octopus*>(unit))
            CountShot(e.octopusThirdAttackBoost, octopus->atkCount);
        break;
    case UnitGroups::Ogre:
        clip = SoundManager::bcjAttackMotion;
        if (auto* ogre = dynamic_cast<Families::Ogre*>(unit))
            CountShot(e.ogreThirdAttackDamageBoost, ogre->atkCount);
        break;
    case UnitGroups::DeathChiller:
        clip = SoundManager::cAttackMotion;
        break;
    case UnitGroups::Orc:
        clip = SoundManager::dAttackMotion;
        if (auto* orc = dynamic_cast<Families::Orc*>(unit))
            CountGroupShot(e.orcRatePerAttack, groupDAtkCount, 3, orc->groupDAtkRate);
        break;
    case UnitGroups::Fishman:
    case UnitGroups::DarkElf:
        clip = SoundManager::kfeAttackMotion;
        break;
    case UnitGroups::Skeleton:
        clip = SoundManager::kfeAttackMotion;
        if (auto* skeleton = dynamic_cast<Families::Skeleton*>(unit))
            CountGroupShot(e.skeletonDamagePerBoost, groupFCount, 5, skeleton->groupFDamage);
        break;
    case UnitGroups::Phoenix:
    case UnitGroups::Cobra:
        clip = SoundManager::iagAttackMotion;
        break;
    case UnitGroups::Beholder:
        clip = SoundManager::bcjAttackMotion;
        break;
    case UnitGroups::Berserker:
        clip = SoundManager::bcjAttackMotion;
        if (auto* berserker = dynamic_cast<Families::Berserker*>(unit))
            CountShot(e.berserkerThirdBoost, berserker->atkCount);
        break;
    case UnitGroups::None:
        break;
    }
    if (clip && SoundManager::Instance)
        SoundManager::Instance->AttackSoundEffect(clip);
    ++_attacks[unit->unitGroup];

    WeaponsPool* pool = Pool();
    if (!pool)
        return nullptr;
    GameObject* obj =
        pool->SpawnFromPool(attackData.WeaponType, unit, unit, unit->Position(), unit->Rotation());
    if (!obj || !WeaponBase::FindWeapon(obj))
        return nullptr;
    Launch(obj, unit, std::nullopt);
    return obj;
}

void AtkManager::Launch(GameObject* obj, CharacterBase* unit, std::optional<Vec2> direction)
{
    WeaponBase* weapon = WeaponBase::FindWeapon(obj);
    if (!weapon)
        return;
    weapon->InitializeWeapon(unit, nullptr);
    // The object the pool handed out: the one a stop hides and takes off the list (the Orc's pivot).
    weaponsList.push_back(obj);
    if (direction)
        weapon->direction = *direction;
    // The flight runs on the weapon: the pool stops a copy's old flight when it hands it out again.
    weapon->StartRoutine(weapon->UseWeapon());
}

void AtkManager::FireDarkElfShots(CharacterBase* unit, std::initializer_list<Shot> shots)
{
    ++_attacks[unit->unitGroup];
    WeaponsPool* pool = Pool();
    if (!pool)
        return;
    for (const Shot& shot : shots)
        if (GameObject* obj =
                pool->SpawnFromPool(WeaponType::DarkElf, unit, unit, shot.position, shot.rotation))
            Launch(obj, unit, shot.direction);
}

Routine AtkManager::DualAttack(AttackData attackData)
{
    CharacterBase* unit = attackData.Unit;
    const Vec3 at = unit->Position();
    FireDarkElfShots(unit, {{at, 0, Vec2(0, 1)}, {at, 180, Vec2(0, -1)}});
    co_await NextFrame();
}

Routine AtkManager::DoubleFire(AttackData attackData)
{
    CharacterBase* unit = attackData.Unit;
    const Vec3 at = unit->Position();
    const float rotation = unit->Rotation();
    FireDarkElfShots(unit, {{Vec3(at.x - 0.3f, at.y, 0), rotation, std::nullopt},
                            {Vec3(at.x + 0.3f, at.y, 0), rotation, std::nullopt}});
    co_await NextFrame();
}

Routine AtkManager::CombinedAttack(AttackData attackData)
{
    CharacterBase* unit = attackData.Unit;
    const Vec3 at = unit->Position();
    const Vec3 left(at.x - 0.3f, at.y, 0), right(at.x + 0.3f, at.y, 0);
    FireDarkElfShots(
        unit,
        {{left, 0, Vec2(0, 1)}, {right, 0, Vec2(0, 1)}, {left, 180, Vec2(0, -1)}, {right, 180, Vec2(0, -1)}});
    co_await NextFrame();
}

void AtkManager::ClearWeapons()
{
    // From the last: each stop removes its entry from the list.
    for (size_t i = weaponsList.size(); i-- > 0;)
    {
        if (i >= weaponsList.size())
            continue;
        WeaponBase* weapon = WeaponBase::FindWeapon(weaponsList[i]);
        if (weapon && weapon->isInUse)
            weapon->StopUseWeapon(weaponsList[i]);
    }
}

int AtkManager::AttacksOf(UnitGroups family) const
{
    auto found = _attacks.find(family);
    return found == _attacks.end() ? 0 : found->second;
}
