/*
 * Holds what the weapons share: taking over the firing unit's values, marking use, dealing a hit
 * and going back to the pool. InitializeWeapon has to run before a flight, because a hit relies on
 * the unit and damage it stores and on the hit flag it clears. The first valid contact with an
 * enemy then applies the unit's status effect, deals the damage and ends the weapon's use.
 */
#include "fight/weapon_base.h"

#include "core/enforce_manager.h"
#include "enemies/enemy_status.h"
#include "fight/atk_manager.h"
#include "fight/weapons_pool.h"
#include "platform/render.h"
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

namespace
{
// Searches depth first, the object itself before its children; null when the whole tree has no
// sprite.
GameObject* FirstWithSprite(GameObject* obj)
{
    if (obj->sprite())
        return obj;
    for (GameObject* child : obj->Children())
        if (GameObject* found = FirstWithSprite(child))
            return found;
    return nullptr;
}
} // namespace

WeaponBase::WeaponBase(std::string name_) : GameObject(std::move(name_)), _random(Rng().Next()) {}

WeaponBase::~WeaponBase() {}

void WeaponBase::InitializeWeapon(CharacterBase* unit, GameObject* /*target*/)
{
    // The unit must not be null. Distance, damage and speed are copied, so later changes to those
    // values on the unit do not reach a shot under way, while the unit itself stays referenced for
    // the hit.
    characterBase = unit;
    Distance = unit->defaultAtkDistance;
    Damage = unit->DefaultDamage();
    Speed = unit->projectileSpeed * 2;
    if (GameObject* pictured = FirstWithSprite(this))
        spriteColor = pictured->sprite()->color;
    // A reused copy still carries the flag from its last hit and would ignore enemies without
    // this.
    HasHit = false;
}

Routine WeaponBase::UseWeapon()
{
    isInUse = true;
    co_await NextFrame();
}

void WeaponBase::StopUseWeapon(GameObject* weapon)
{
    // The state cleared is this object's own, but the object unlisted and pooled is the one passed
    // in, which may be another, such as a parent.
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
    // Strictly below p, so a chance of 0 never succeeds.
    return _random.Range(0, 100) < p;
}

void WeaponBase::AtkEffect(EnemyBase* enemy, CharacterBase* unit)
{
    // The extra Berserker weapon flies without a firing unit: its contacts do nothing.
    if (!enemy || !unit)
        return;
    const EnforceState& enforce = EnforceManager::Instance();
    using FX = CharacterBase::UnitEffects;
    switch (unit->UnitEffect)
    {
    case FX::Slow:
        if (unit->unitGroup == UnitGroups::DeathChiller || unit->unitGroup == UnitGroups::Fishman)
        {
            bool freeze = unit->unitGroup == UnitGroups::DeathChiller ? enforce.deathChillerFreeze
                                                                      : enforce.fishmanFreeze;
            // A successful roll freezes instead of slowing, never both. Without the enhancement no
            // number is drawn.
            if (freeze && Roll(unit->effectChance))
                enemy->FreezeStatus(true, unit);
            else
                enemy->SlowStatus(true, unit);
        }
        break;
    case FX::Bleed:
        // No family binds, so the Orc's power bleeds every enemy it hits rather than bound ones only.
        if (unit->unitGroup == UnitGroups::Berserker ||
            (unit->unitGroup == UnitGroups::Orc && enforce.orcBindBleed))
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
        // This poison needs an enemy with no status at all, so it cannot stack on another effect.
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
    return DamageAgainst(damage, *enemy, *unit, &_random);
}

void WeaponBase::OnTriggerEnter(GameObject& other)
{
    if (HasHit || other.tag != "Enemy")
        return;
    auto* enemy = dynamic_cast<EnemyBase*>(&other);
    // A shot without a firing unit (the extra Berserker weapon) has nobody to deal its damage.
    if (!enemy || !characterBase)
        return;
    // Set before the effect and the damage, so that a further contact during them is ignored.
    HasHit = true;
    // The effect comes first, so the damage is worked out against the enemy as this effect leaves
    // it.
    AtkEffect(enemy, characterBase);
    // Fractions are dropped, not rounded: 12.9 deals 12.
    const float damage = std::trunc(DamageCalculator(Damage, enemy, characterBase));
    enemy->ReceiveDamage(enemy, damage, characterBase, EnemyBase::KillReasons::ByPlayer);
    StopUseWeapon(this);
}

// Accepts the weapon itself or a parent that carries it; with several weapons below, the first
// found depth first wins.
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
