#include "fight/weapon_base.h"

#include "core/enforce_manager.h"
#include "fight/atk_manager.h"
#include "fight/weapons_pool.h"
#include "platform/render.h"
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

WeaponBase* WeaponBase::Instance = nullptr;

namespace
{
using RT = EnemyBase::RegistryTypes;

// The resistance that weakens each family's hits.
RT ResistanceOf(UnitGroups group)
{
    switch (group)
    {
    case UnitGroups::Octopus:
    case UnitGroups::Ogre:
    case UnitGroups::DarkElf:
        return RT::Darkness;
    case UnitGroups::DeathChiller:
    case UnitGroups::Fishman:
        return RT::Water;
    case UnitGroups::Orc:
    case UnitGroups::Berserker:
        return RT::Physics;
    case UnitGroups::Skeleton:
    case UnitGroups::Cobra:
        return RT::Poison;
    case UnitGroups::Phoenix:
    case UnitGroups::Beholder:
        return RT::Burn;
    case UnitGroups::None:
        break;
    }
    return RT::None;
}

float Resisted(float damage, const EnemyBase& enemy, UnitGroups group)
{
    return enemy.RegistryType == ResistanceOf(group) ? damage * 0.8f : damage;
}

bool IsBoss(const EnemyBase& enemy)
{
    return enemy.EnemyType == EnemyBase::EnemyTypes::Boss;
}

void ApplyTick(EnemyBase* enemy, float tick, CharacterBase* unit)
{
    enemy->ReceiveDamage(enemy, std::trunc(tick), unit, EnemyBase::KillReasons::ByPlayer);
}

// Removes one status entry the unit's effect added, if the unit is on record.
void RemoveStatusEntry(EnemyBase* enemy, const std::map<CharacterBase*, UnitGroups>& is, CharacterBase* unit)
{
    auto entry = is.find(unit);
    if (entry == is.end())
        return;
    auto found = std::find(enemy->statusList.begin(), enemy->statusList.end(), entry->second);
    if (found != enemy->statusList.end())
        enemy->statusList.erase(found);
}

GameObject* FirstWithSprite(GameObject* obj)
{
    if (obj->sprite())
        return obj;
    for (GameObject* child : obj->Children())
        if (GameObject* found = FirstWithSprite(child))
            return found;
    return nullptr;
}

// True when the entry was already set; a missing entry is stored as false first.
bool AlreadyRunning(std::map<EnemyBase*, bool>& already, EnemyBase* enemy)
{
    bool& flag = already[enemy];
    if (flag)
        return true;
    flag = true;
    return false;
}
} // namespace

WeaponBase::WeaponBase(std::string name_) : GameObject(std::move(name_)), _random(Rng().Next())
{
    Instance = this;
}

WeaponBase::~WeaponBase()
{
    if (Instance == this)
        Instance = nullptr;
}

void WeaponBase::InitializeWeapon(CharacterBase* unit, GameObject* /*target*/)
{
    characterBase = unit;
    Distance = unit->defaultAtkDistance;
    Damage = unit->DefaultDamage();
    Speed = unit->projectileSpeed * 2;
    if (GameObject* pictured = FirstWithSprite(this))
        spriteColor = pictured->sprite()->color;
    HasHit = false;
}

Routine WeaponBase::UseWeapon()
{
    isInUse = true;
    co_await NextFrame();
}

void WeaponBase::StopUseWeapon(GameObject* weapon)
{
    isInUse = false;
    HitEnemy.clear();
    if (AtkManager::Instance)
    {
        auto& list = AtkManager::Instance->weaponsList;
        auto found = std::find(list.begin(), list.end(), weapon);
        if (found != list.end())
            list.erase(found);
    }
    WeaponsPool::ReturnToPool(weapon);
}

bool WeaponBase::Roll(int p)
{
    return _random.Range(0, 100) < p;
}

void WeaponBase::AtkEffect(EnemyBase* enemy, CharacterBase* unit)
{
    // The extra Berserker weapon flies without a firing unit: its contacts do nothing.
    if (!enemy || !unit)
        return;
    const EnforceManager& enforce = EnforceManager::Instance();
    using FX = CharacterBase::UnitEffects;
    switch (unit->UnitEffect)
    {
    case FX::Slow:
        if (unit->unitGroup == UnitGroups::DeathChiller || unit->unitGroup == UnitGroups::Fishman)
        {
            bool freeze = unit->unitGroup == UnitGroups::DeathChiller ? enforce.deathChillerFreeze
                                                                      : enforce.fishmanFreeze;
            if (freeze && Roll(unit->effectChance))
                enemy->FreezeStatus(true, unit);
            else
                enemy->SlowStatus(true, unit);
        }
        break;
    case FX::Bleed:
        if (unit->unitGroup == UnitGroups::Berserker)
            enemy->BleedStatus(true, unit);
        else if (unit->unitGroup == UnitGroups::Orc && enforce.orcBindBleed && enemy->isBind)
            enemy->BleedStatus(true, unit);
        break;
    case FX::Poison:
        if (unit->unitGroup == UnitGroups::Cobra)
        {
            enemy->PoisonStatus(true, unit);
            if (enforce.cobra2StunToChance && Roll(unit->effectChance))
                enemy->StunStatus(true, unit);
        }
        else if (unit->unitGroup == UnitGroups::Skeleton && enforce.skeletonPerHitEffect)
            enemy->PoisonStatus(true, unit);
        break;
    case FX::Burn:
        if (unit->unitGroup == UnitGroups::Phoenix ||
            (unit->unitGroup == UnitGroups::Beholder && enforce.beholderBurnPerAttackEffect))
            enemy->BurnStatus(true, unit);
        break;
    case FX::None:
        if (unit->unitGroup == UnitGroups::DarkElf && enforce.darkElfStatusPoison &&
            enemy->statusList.empty())
            enemy->PoisonStatus(true, unit);
        else if (unit->unitGroup == UnitGroups::Ogre && enforce.ogreKnockBackChance &&
                 Roll(unit->effectChance))
            enemy->KnockBackStatus(true, unit);
        else if (unit->unitGroup == UnitGroups::Octopus && enforce.octopusPoisonAttack && Roll(20))
            enemy->PoisonStatus(true, unit);
        break;
    case FX::Bind:
        break;
    }
}

float WeaponBase::DamageCalculator(float damage, EnemyBase* enemy, CharacterBase* unit)
{
    if (!enemy || !unit)
        return damage;
    const EnforceManager& enforce = EnforceManager::Instance();
    auto freezer = enemy->IsFreeze.find(unit);
    if (freezer != enemy->IsFreeze.end() && freezer->second == UnitGroups::DeathChiller)
        damage *= 1.15f;
    if (enemy->isFreeze || enforce.fishmanFreezeDamageBoost)
        damage *= 1.15f;

    const UnitGroups group = unit->unitGroup;
    switch (group)
    {
    case UnitGroups::Octopus:
        if (enforce.octopusBleedDamageBoost && enemy->isBleed)
            damage *= 2.5f;
        return Resisted(damage, *enemy, group);
    case UnitGroups::Ogre:
        if (enforce.ogreStatusAilmentDamageBoost &&
            (enemy->isFreeze || enemy->isBind || enemy->isSlow || enemy->isBleed || enemy->isBurn ||
             enemy->isPoison) &&
            Roll(50))
            damage *= 1.15f;
        return Resisted(damage, *enemy, group);
    case UnitGroups::Skeleton:
        if (enforce.skeletonBleedingEnemyDamageBoost && enemy->isBleed)
            damage *= 1.8f;
        return Resisted(damage, *enemy, group);
    case UnitGroups::Phoenix:
        if (enforce.phoenixFreezeDamageBoost && enemy->isFreeze)
            damage *= 2;
        if (enforce.phoenixBossDamageBoost && IsBoss(*enemy))
            damage += 1.3f;
        if (enemy->RegistryType == RT::Burn && !enforce.phoenixChangeProperty)
            damage *= 0.8f;
        return damage;
    case UnitGroups::Berserker:
        damage = Resisted(damage, *enemy, group);
        if (enforce.berserkerPoisonDamageBoost && enemy->isPoison)
            damage *= 1.6f;
        if (enforce.berserkerBossBoost && IsBoss(*enemy))
            damage *= 1.3f;
        return damage;
    case UnitGroups::DarkElf:
    {
        if (enforce.darkElfSameEnemyBoost)
        {
            // Only the first ten damage computations of this unit against this enemy count.
            auto [count, added] = unit->AttackCounts.try_emplace(enemy, 1);
            if (added)
                damage *= 1.05f;
            else if (count->second <= 9)
            {
                ++count->second;
                damage *= 1.05f;
            }
        }
        damage = Resisted(damage, *enemy, group);
        const size_t n = enemy->statusList.size();
        if (enforce.darkElfStatusDamageBoost && n >= 1)
            damage *= n <= 4 ? 1.15f * float(n) : 5.75f;
        return damage;
    }
    case UnitGroups::DeathChiller:
    case UnitGroups::Fishman:
    case UnitGroups::Orc:
    case UnitGroups::Cobra:
    case UnitGroups::Beholder:
        return Resisted(damage, *enemy, group);
    case UnitGroups::None:
        break;
    }
    return damage;
}

void WeaponBase::OnTriggerEnter(GameObject& other)
{
    if (HasHit || other.tag != "Enemy")
        return;
    auto* enemy = dynamic_cast<EnemyBase*>(&other);
    // A shot without a firing unit (the extra Berserker weapon) has nobody to deal its damage.
    if (!enemy || !characterBase)
        return;
    HasHit = true;
    AtkEffect(enemy, characterBase);
    const float damage = std::trunc(DamageCalculator(Damage, enemy, characterBase));
    enemy->ReceiveDamage(enemy, damage, characterBase, EnemyBase::KillReasons::ByPlayer);
    StopUseWeapon(this);
}

Routine WeaponBase::PoisonEffect(EnemyBase* enemy, CharacterBase* unit)
{
    const float tick = DamageCalculator(unit->dotDamage, enemy, unit);
    const float duration = unit->poisonTime;
    // A running poison is neither renewed nor stacked.
    if (AlreadyRunning(enemy->AlreadyPoison, enemy))
        co_return;
    for (int i = 0; float(i) < duration; ++i)
    {
        if (enemy->isDead)
            co_return;
        ApplyTick(enemy, tick, unit);
        co_await WaitForSeconds(1);
    }
    if (Sprite* picture = enemy->SpriteRenderer())
        DoColor(picture->color, *enemy, Color::White(), 0.2f);
    enemy->PoisonStatus(false, unit);
    enemy->AlreadyPoison[enemy] = false;
    RemoveStatusEntry(enemy, enemy->IsPoison, unit);
}

Routine WeaponBase::BurningEffect(EnemyBase* enemy, CharacterBase* unit)
{
    const int maxStacks = unit->effectStack;
    if (AlreadyRunning(enemy->AlreadyBurn, enemy))
        co_return;
    auto [entry, added] = _burnStacks.try_emplace(enemy, 1);
    if (!added)
        entry->second = std::min(entry->second + 1, maxStacks);
    const float tick = DamageCalculator(unit->dotDamage, enemy, unit) * float(entry->second);
    const float duration = unit->burnTime;
    for (int i = 0; float(i) < duration; ++i)
    {
        if (enemy->isDead)
        {
            // A dead enemy's stacks would carry over into the object's next spawn.
            _burnStacks.erase(enemy);
            co_return;
        }
        ApplyTick(enemy, tick, unit);
        co_await WaitForSeconds(1);
    }
    auto stacks = _burnStacks.find(enemy);
    if (stacks != _burnStacks.end() && --stacks->second > 0)
        co_return;
    _burnStacks.erase(enemy);
    enemy->AlreadyBurn[enemy] = false;
    enemy->BurnStatus(false, unit);
    RemoveStatusEntry(enemy, enemy->IsBurn, unit);
}

Routine WeaponBase::BleedEffect(EnemyBase* enemy, CharacterBase* unit)
{
    float d = unit->dotDamage;
    if (IsBoss(*enemy) && unit->unitGroup == UnitGroups::Berserker &&
        EnforceManager::Instance().berserkerBossBoost)
        d *= 0.7f;
    const float tick = DamageCalculator(d, enemy, unit);
    const float duration = unit->bleedTime;
    if (AlreadyRunning(enemy->AlreadyBleed, enemy))
        co_return;
    for (int i = 0; float(i) < duration; ++i)
    {
        if (enemy->isDead)
            co_return;
        ApplyTick(enemy, tick, unit);
        co_await WaitForSeconds(1);
    }
    enemy->AlreadyBleed[enemy] = false;
    enemy->BleedStatus(false, unit);
    RemoveStatusEntry(enemy, enemy->IsBleed, unit);
}

int WeaponBase::BurnStacks(EnemyBase* enemy) const
{
    auto found = _burnStacks.find(enemy);
    return found == _burnStacks.end() ? 0 : found->second;
}

void WeaponBase::ClearBurnStacks(EnemyBase* enemy)
{
    _burnStacks.erase(enemy);
}

WeaponBase* WeaponBase::FindWeapon(GameObject* obj)
{
    if (!obj)
        return nullptr;
    if (auto* weapon = dynamic_cast<WeaponBase*>(obj))
        return weapon;
    for (GameObject* child : obj->Children())
        if (WeaponBase* weapon = FindWeapon(child))
            return weapon;
    return nullptr;
}
