/*
 * Works out how much a unit's hit hurts an enemy and runs the statuses units put on it. A status
 * call goes through RecordStatus, which keeps the flag, the record of units and statusList in
 * step; poison, burn and bleed then start a routine that deals one tick a second through
 * ReceiveDamage. Such a routine ends by switching its own status off and removing its list entry.
 * The Already maps let one routine of a kind run per enemy, and DamageAgainst reads the flags and
 * the list that the statuses set.
 */
#include "enemies/enemy_status.h"

#include "core/enforce_manager.h"
#include "enemies/enemy_base.h"
#include "platform/render.h"
#include "platform/rng.h"
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using RT = EnemyBase::RegistryTypes;

constexpr Color kPoisonFlicker{0.18f, 1, 0.1f, 1};
// Burn uses this colour as well, so burning and bleeding enemies flicker alike.
constexpr Color kBleedFlicker{1, 0, 0.4f, 1};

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

// Must not be called for the group None: ResistanceOf would give None, which equals the type of an
// enemy without resistance, and that enemy would wrongly take 20% less.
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
    // Ticks are whole numbers, rounded down: 7.9 deals 7, and anything below 1 deals 0.
    enemy->ReceiveDamage(enemy, std::trunc(tick), unit, EnemyBase::KillReasons::ByPlayer);
}

// Removes one status entry the unit's effect added, if the unit is on record.
void RemoveStatusEntry(EnemyBase* enemy, const RecyclingMap<CharacterBase*, UnitGroups>& is,
                       CharacterBase* unit)
{
    auto entry = is.find(unit);
    if (entry == is.end())
        return;
    // One family can stand in the list several times, once per status. Its entries are alike, so
    // removing the first one found is enough; the unit's record in the map stays.
    auto found = std::find(enemy->statusList.begin(), enemy->statusList.end(), entry->second);
    if (found != enemy->statusList.end())
        enemy->statusList.erase(found);
}

// True when the entry was already set; a missing entry is stored as false first.
bool AlreadyRunning(RecyclingMap<EnemyBase*, bool>& already, EnemyBase* enemy)
{
    bool& flag = already[enemy];
    if (flag)
        return true;
    flag = true;
    return false;
}
} // namespace

// Multiplies the raw damage by one factor after another and leaves the result unrounded. A call
// can have a side effect: for a DarkElf it may advance AttackCounts, so calling it just to preview
// a number would use up boosts.
float DamageAgainst(float damage, EnemyBase& target, CharacterBase& attacker, Random* random)
{
    EnemyBase* enemy = &target;
    CharacterBase* unit = &attacker;
    const EnforceState& enforce = EnforceManager::Instance();
    // This looks for the attacker's own record, so a DeathChiller gains nothing here from a freeze
    // that only another unit put on the enemy.
    auto freezer = enemy->IsFreeze.find(unit);
    if (freezer != enemy->IsFreeze.end() && freezer->second == UnitGroups::DeathChiller)
        damage *= 1.15f;
    if (enemy->isFreeze || enforce.fishmanFreezeDamageBoost)
        damage *= 1.15f;

    const UnitGroups group = unit->unitGroup;
    switch (group)
    {
    case UnitGroups::Octopus:
        // Against a bleeding enemy that resists Darkness, 100 becomes 250 and then 200.
        if (enforce.octopusBleedDamageBoost && enemy->isBleed)
            damage *= 2.5f;
        return Resisted(damage, *enemy, group);
    case UnitGroups::Ogre:
        // The roll comes last, so a random number is drawn only when the power is taken and the
        // enemy has one of these six statuses; stun and knockback do not count. Half of the rolls
        // give the boost.
        if (enforce.ogreStatusAilmentDamageBoost &&
            (enemy->isFreeze || enemy->isBind || enemy->isSlow || enemy->isBleed || enemy->isBurn ||
             enemy->isPoison) &&
            random && random->Range(0, 100) < 50)
            damage *= 1.15f;
        return Resisted(damage, *enemy, group);
    case UnitGroups::Skeleton:
        if (enforce.skeletonBleedingEnemyDamageBoost && enemy->isBleed)
            damage *= 1.8f;
        return Resisted(damage, *enemy, group);
    case UnitGroups::Phoenix:
        // The two powers multiply: against a frozen boss 100 becomes 200 and then 260.
        if (enforce.phoenixFreezeDamageBoost && enemy->isFreeze)
            damage *= 2;
        if (enforce.phoenixBossDamageBoost && IsBoss(*enemy))
            damage *= 1.3f;
        // Written out instead of calling Resisted, because phoenixChangeProperty lifts the burn
        // resistance altogether.
        if (enemy->RegistryType == RT::Burn && !enforce.phoenixChangeProperty)
            damage *= 0.8f;
        return damage;
    case UnitGroups::Berserker:
        // A poisoned boss that resists Physics, with both powers taken, turns 100 into 80, then
        // 128, then 166.4.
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
            // A new pair is stored with count 1 and gets its first boost here. Counts 1 to 9 give
            // nine more, and at 10 the boost stops. It is a flat 5% each time and does not grow.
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
        // The factor is 1.15 times the number of entries: 2.3 for two, 4.6 for four, and 5.75 from
        // five on. An empty list must be left out, as its factor would be 0.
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

bool EnemyBase::RecordStatus(bool& flag, bool value, CharacterBase* characterBase,
                             RecyclingMap<CharacterBase*, UnitGroups>& is)
{
    // The flag takes the new value in any case, even without a unit. Switching off stops at the
    // next line, so the map and statusList keep their entries until the caller removes them.
    const bool wasActive = std::exchange(flag, value);
    if (!value || !characterBase)
        return false;
    is[characterBase] = characterBase->unitGroup;
    Character = characterBase;
    // One entry per active status: its end removes one, so a renewed status must not add another.
    if (!wasActive)
        statusList.push_back(characterBase->unitGroup);
    // True tells the caller that a unit has set the status and its damage may start.
    return true;
}

// flag is a reference to the enemy's own member, not a copy: the second test has to see what the
// first tick changed.
void EnemyBase::StartDamageOverTime(const bool& flag, Routine (EnemyBase::*effect)(CharacterBase*),
                                    CharacterBase* characterBase, Color flickerTarget)
{
    // The effect runs up to its first wait inside this call, so the first tick falls at once and
    // not a second later.
    if (ActiveInHierarchy() && flag)
        StartRoutine((this->*effect)(characterBase));
    // Tested again: the first tick may have killed the enemy.
    if (!ActiveInHierarchy() || !flag)
        return;
    if (Sprite* s = SpriteRenderer())
        StartRoutine(FlickerEffect(s, flickerTarget));
}

// No routine is started here, so nothing in this call ends the bind: it holds until someone passes
// false. The same goes for slow, knockback, freeze and stun.
void EnemyBase::BindStatus(bool value, CharacterBase* characterBase)
{
    RecordStatus(isBind, value, characterBase, IsBind);
}

void EnemyBase::SlowStatus(bool value, CharacterBase* characterBase)
{
    RecordStatus(isSlow, value, characterBase, IsSlow);
}

void EnemyBase::KnockBackStatus(bool value, CharacterBase* characterBase)
{
    RecordStatus(isKnockBack, value, characterBase, IsKnockBack);
}

void EnemyBase::FreezeStatus(bool value, CharacterBase* characterBase)
{
    RecordStatus(isFreeze, value, characterBase, IsFreeze);
}

void EnemyBase::StunStatus(bool value, CharacterBase* characterBase)
{
    RecordStatus(isStun, value, characterBase, IsStun);
}

void EnemyBase::PoisonStatus(bool value, CharacterBase* characterBase)
{
    // PoisonEffect itself calls this with false at its end; RecordStatus then returns false, so no
    // new poison starts from the old one's end.
    if (RecordStatus(isPoison, value, characterBase, IsPoison))
        StartDamageOverTime(isPoison, &EnemyBase::PoisonEffect, characterBase, kPoisonFlicker);
}

void EnemyBase::BurnStatus(bool value, CharacterBase* characterBase)
{
    // A burn on a burning enemy comes this way too, and BurningEffect turns it into a stack.
    if (RecordStatus(isBurn, value, characterBase, IsBurn))
        StartDamageOverTime(isBurn, &EnemyBase::BurningEffect, characterBase, kBleedFlicker);
}

void EnemyBase::BleedStatus(bool value, CharacterBase* characterBase)
{
    if (RecordStatus(isBleed, value, characterBase, IsBleed))
        StartDamageOverTime(isBleed, &EnemyBase::BleedEffect, characterBase, kBleedFlicker);
}

Routine EnemyBase::PoisonEffect(CharacterBase* unit)
{
    EnemyBase* enemy = this;
    // Worked out once for the whole poison: statuses or powers that come later do not change its
    // ticks. No random is passed, so nothing is rolled.
    const float tick = DamageAgainst(unit->dotDamage, *enemy, *unit, nullptr);
    const float duration = unit->poisonTime;
    // A running poison is neither renewed nor stacked.
    if (AlreadyRunning(enemy->AlreadyPoison, enemy))
        co_return;
    // Ticks fall at 0, 1, 2 seconds and so on while below the duration: 3 gives three ticks, and
    // so does 2.5. A duration of 0 gives none and goes straight to the clean-up.
    for (int i = 0; float(i) < duration; ++i)
    {
        if (enemy->isDead)
            co_return;
        ApplyTick(enemy, tick, unit);
        co_await WaitForSeconds(1);
    }
    // Fades the tint of the flicker back to white.
    if (Sprite* picture = enemy->SpriteRenderer())
        DoColor(picture->color, *enemy, Color::White(), 0.2f);
    enemy->PoisonStatus(false, unit);
    // Without this the enemy could not be poisoned again: each later PoisonEffect would leave at
    // AlreadyRunning.
    enemy->AlreadyPoison[enemy] = false;
    RemoveStatusEntry(enemy, enemy->IsPoison, unit);
}

Routine EnemyBase::BurningEffect(CharacterBase* unit)
{
    EnemyBase* enemy = this;
    // A burn on a burning enemy adds a stack to the running burn, up to the limit of the unit that
    // adds it; a later burn never lowers the stacks.
    if (AlreadyRunning(enemy->AlreadyBurn, enemy))
    {
        // With an effectStack of 3 the second and third burn raise the stacks to 2 and 3, and a
        // fourth changes nothing. A stack does not lengthen the burn.
        if (_burnStacks < unit->effectStack)
            ++_burnStacks;
        co_return;
    }
    _burnStacks = 1;
    // The strength and the duration stay those of the unit that lit the burn, even when other
    // units add the stacks.
    const float tick = DamageAgainst(unit->dotDamage, *enemy, *unit, nullptr);
    const float duration = unit->burnTime;
    for (int i = 0; float(i) < duration; ++i)
    {
        if (enemy->isDead)
        {
            // A dead enemy's stacks would carry over into the object's next spawn.
            _burnStacks = 0;
            co_return;
        }
        // The stacks are read anew at each tick, so one added in between counts from the next
        // tick. They multiply before the rounding: 2.6 with three stacks deals 7, not 6.
        ApplyTick(enemy, tick * float(_burnStacks), unit);
        co_await WaitForSeconds(1);
    }
    // The burn ends with all its stacks.
    _burnStacks = 0;
    enemy->AlreadyBurn[enemy] = false;
    enemy->BurnStatus(false, unit);
    RemoveStatusEntry(enemy, enemy->IsBurn, unit);
}

Routine EnemyBase::BleedEffect(CharacterBase* unit)
{
    EnemyBase* enemy = this;
    float d = unit->dotDamage;
    // DamageAgainst multiplies by 1.3 for the same power, so this lowers a Berserker's bleed on a
    // boss: 100 becomes 70 and then 91.
    if (IsBoss(*enemy) && unit->unitGroup == UnitGroups::Berserker &&
        EnforceManager::Instance().berserkerBossBoost)
        d *= 0.7f;
    const float tick = DamageAgainst(d, *enemy, *unit, nullptr);
    const float duration = unit->bleedTime;
    // As with poison, a second bleed neither restarts nor strengthens the running one.
    if (AlreadyRunning(enemy->AlreadyBleed, enemy))
        co_return;
    for (int i = 0; float(i) < duration; ++i)
    {
        if (enemy->isDead)
            co_return;
        ApplyTick(enemy, tick, unit);
        co_await WaitForSeconds(1);
    }
    // No wait lies between these three steps, so no new bleed can start with the status only half
    // cleared.
    enemy->AlreadyBleed[enemy] = false;
    enemy->BleedStatus(false, unit);
    RemoveStatusEntry(enemy, enemy->IsBleed, unit);
}
