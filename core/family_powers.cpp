/*
 * Holds the table that ties a family power to its field of EnforceState, and answers questions
 * about a power from its row and a state. FamilyPowerValue reads the field through the row's
 * member pointer, FamilyPowerHeld builds on that, and FamilyPowerOffered on both. Nothing here
 * changes or keeps a state: the caller passes it in, and a power is taken by
 * EnforceState::TakeFamilyPower, which uses the same rows. In a flag's row step, limit and rule
 * are fillers, since the code branches on the field's type first.
 */
#include "core/family_powers.h"

#include <array>

namespace
{
// In the order of the saved record's members.
const std::array<FamilyPower, 77> kFamilyPowers{{
    {PowerTypes::OctopusThirdAttackBoost, UnitGroups::Octopus, 1, &EnforceState::octopusThirdAttackBoost, 0,
     0, FloatRule::Below, std::nullopt, "dark3FifthAttackBoost"},
    {PowerTypes::OctopusPoisonAttack, UnitGroups::Octopus, 3, &EnforceState::octopusPoisonAttack, 0, 0,
     FloatRule::Below, std::nullopt, "dark3BleedAttack"},
    {PowerTypes::OctopusBleedDamageBoost, UnitGroups::Octopus, 5, &EnforceState::octopusBleedDamageBoost, 0,
     0, FloatRule::Below, std::nullopt, "dark3PoisonDamageBoost"},
    {PowerTypes::OctopusPoisonDamageBoost, UnitGroups::Octopus, 7, &EnforceState::octopusPoisonDamageBoost, 0,
     0, FloatRule::Below, PowerTypes::OctopusPoisonAttack, "dark3ShackledExplosion"},
    {PowerTypes::OctopusPoisonDurationBoost, UnitGroups::Octopus, 9,
     &EnforceState::octopusPoisonDurationBoost, 0, 0, FloatRule::Below, std::nullopt,
     "dark3BleedDurationBoost"},
    {PowerTypes::OctopusDamageBoost, UnitGroups::Octopus, 11, &EnforceState::octopusDamageBoost, 0, 0,
     FloatRule::Below, std::nullopt, "dark3DamageBoost"},
    {PowerTypes::OctopusRateBoost, UnitGroups::Octopus, 13, &EnforceState::dark3RateBoost, 0.09f, 0.36f,
     FloatRule::Below, std::nullopt, "dark3RateBoost"},
    {PowerTypes::OgreThirdAttackDamageBoost, UnitGroups::Ogre, 1, &EnforceState::ogreThirdAttackDamageBoost,
     0, 0, FloatRule::Below, std::nullopt, "darkFifthAttackDamageBoost"},
    {PowerTypes::OgreAttackSpeedBoost, UnitGroups::Ogre, 11, &EnforceState::darkAttackSpeedBoost, 0.09f,
     0.36f, FloatRule::Below, std::nullopt, "darkAttackSpeedBoost"},
    {PowerTypes::OgreAttackPowerBoost, UnitGroups::Ogre, 7, &EnforceState::darkAttackPowerBoost, 0.04f, 0.24f,
     FloatRule::Below, std::nullopt, "darkAttackPowerBoost"},
    {PowerTypes::OgreKnockBackChance, UnitGroups::Ogre, 13, &EnforceState::ogreKnockBackChance, 0, 0,
     FloatRule::Below, std::nullopt, "darkKnockBackChance"},
    {PowerTypes::OgreStatusAilmentDamageBoost, UnitGroups::Ogre, 9,
     &EnforceState::ogreStatusAilmentDamageBoost, 0, 0, FloatRule::Below, std::nullopt,
     "darkStatusAilmentDamageBoost"},
    {PowerTypes::OgreRangeIncrease, UnitGroups::Ogre, 5, &EnforceState::ogreRangeIncrease, 0, 0,
     FloatRule::Below, std::nullopt, "darkRangeIncrease"},
    {PowerTypes::OgreStatusAilmentSlowEffect, UnitGroups::Ogre, 3, &EnforceState::ogreStatusAilmentSlowEffect,
     0, 0, FloatRule::Below, std::nullopt, "darkStatusAilmentSlowEffect"},
    {PowerTypes::DeathChillerFreeze, UnitGroups::DeathChiller, 1, &EnforceState::deathChillerFreeze, 0, 0,
     FloatRule::Below, std::nullopt, "waterFreeze"},
    {PowerTypes::DeathChillerFreezeChance, UnitGroups::DeathChiller, 3,
     &EnforceState::deathChillerFreezeChance, 0, 0, FloatRule::Below, PowerTypes::DeathChillerFreeze,
     "waterFreezeChance"},
    {PowerTypes::DeathChillerSlowDurationBoost, UnitGroups::DeathChiller, 5,
     &EnforceState::waterSlowDurationBoost, 0.2f, 1.0f, FloatRule::Below, std::nullopt,
     "waterSlowDurationBoost"},
    {PowerTypes::DeathChillerFreezeDamageBoost, UnitGroups::DeathChiller, 7,
     &EnforceState::deathChillerFreezeDamageBoost, 0, 0, FloatRule::Below, PowerTypes::DeathChillerFreeze,
     "waterFreezeDamageBoost"},
    {PowerTypes::DeathChillerSlowCPowerBoost, UnitGroups::DeathChiller, 9,
     &EnforceState::deathChillerSlowCPowerBoost, 0, 0, FloatRule::Below, std::nullopt,
     "waterSlowCPowerBoost"},
    {PowerTypes::DeathChillerAttackRateBoost, UnitGroups::DeathChiller, 11,
     &EnforceState::waterAttackRateBoost, 0.06f, 0.24f, FloatRule::Below, std::nullopt,
     "waterAttackRateBoost"},
    {PowerTypes::DeathChillerBackAttackBoost, UnitGroups::DeathChiller, 13,
     &EnforceState::deathChillerBackAttackBoost, 0, 0, FloatRule::Below, std::nullopt, "waterGlobalFreeze"},
    {PowerTypes::OrcSwordScaleIncrease, UnitGroups::Orc, 1, &EnforceState::orcSwordScaleIncrease, 0, 0,
     FloatRule::Below, std::nullopt, "physicalSwordScaleIncrease"},
    {PowerTypes::OrcSwordAddition, UnitGroups::Orc, 3, &EnforceState::orcSwordAddition, 0, 0,
     FloatRule::Below, std::nullopt, "physicalSwordAddition"},
    {PowerTypes::OrcAttackSpeedBoost, UnitGroups::Orc, 5, &EnforceState::physicalAttackSpeedBoost, 0.09f,
     0.36f, FloatRule::Below, std::nullopt, "physicalAttackSpeedBoost"},
    {PowerTypes::OrcRatePerAttack, UnitGroups::Orc, 7, &EnforceState::orcRatePerAttack, 0, 0,
     FloatRule::Below, std::nullopt, "physicalRatePerAttack"},
    {PowerTypes::OrcBindBleed, UnitGroups::Orc, 9, &EnforceState::orcBindBleed, 0, 0, FloatRule::Below,
     std::nullopt, "physicalBindBleed"},
    {PowerTypes::OrcDamageBoost, UnitGroups::Orc, 11, &EnforceState::physicalDamageBoost, 0.06f, 0.18f,
     FloatRule::Below, std::nullopt, "physicalDamageBoost"},
    {PowerTypes::OrcBleedDuration, UnitGroups::Orc, 13, &EnforceState::orcBleedDuration, 0, 0,
     FloatRule::Below, PowerTypes::OrcBindBleed, "physicalBleedDuration"},
    {PowerTypes::FishmanFreeze, UnitGroups::Fishman, 1, &EnforceState::fishmanFreeze, 0, 0, FloatRule::Below,
     std::nullopt, "water2Freeze"},
    {PowerTypes::FishmanSlowPowerBoost, UnitGroups::Fishman, 3, &EnforceState::fishmanSlowPowerBoost, 0, 0,
     FloatRule::Below, std::nullopt, "water2SlowPowerBoost"},
    {PowerTypes::FishmanFreezeTimeBoost, UnitGroups::Fishman, 5, &EnforceState::fishmanFreezeTimeBoost, 0, 0,
     FloatRule::Below, PowerTypes::FishmanFreeze, "water2FreezeTimeBoost"},
    {PowerTypes::FishmanDamageBoost, UnitGroups::Fishman, 7, &EnforceState::water2DamageBoost, 0.04f, 0.24f,
     FloatRule::Below, std::nullopt, "water2DamageBoost"},
    {PowerTypes::FishmanFreezeChanceBoost, UnitGroups::Fishman, 9, &EnforceState::fishmanFreezeChanceBoost, 0,
     0, FloatRule::Below, PowerTypes::FishmanFreeze, "water2FreezeChanceBoost"},
    {PowerTypes::FishmanFreezeDamageBoost, UnitGroups::Fishman, 11, &EnforceState::fishmanFreezeDamageBoost,
     0, 0, FloatRule::Below, PowerTypes::FishmanFreeze, "water2FreezeDamageBoost"},
    {PowerTypes::FishmanSlowTimeBoost, UnitGroups::Fishman, 13, &EnforceState::water2SlowTimeBoost, 0.1f,
     0.5f, FloatRule::Below, std::nullopt, "water2SlowTimeBoost"},
    {PowerTypes::SkeletonPerHitEffect, UnitGroups::Skeleton, 1, &EnforceState::skeletonPerHitEffect, 0, 0,
     FloatRule::Below, std::nullopt, "poisonPerHitEffect"},
    {PowerTypes::SkeletonBleedingEnemyDamageBoost, UnitGroups::Skeleton, 3,
     &EnforceState::skeletonBleedingEnemyDamageBoost, 0, 0, FloatRule::Below, std::nullopt,
     "poisonBleedingEnemyDamageBoost"},
    {PowerTypes::SkeletonDamagePerBoost, UnitGroups::Skeleton, 5, &EnforceState::skeletonDamagePerBoost, 0, 0,
     FloatRule::Below, std::nullopt, "poisonDamagePerBoost"},
    {PowerTypes::SkeletonDamageBoost, UnitGroups::Skeleton, 7, &EnforceState::skeletonDamageBoost, 0, 0,
     FloatRule::Below, std::nullopt, "poisonDamageBoost"},
    {PowerTypes::SkeletonDotDamageBoost, UnitGroups::Skeleton, 9, &EnforceState::skeletonDotDamageBoost, 0, 0,
     FloatRule::Below, PowerTypes::SkeletonPerHitEffect, "poisonDotDamageBoost"},
    {PowerTypes::SkeletonAttackSpeedIncrease, UnitGroups::Skeleton, 11,
     &EnforceState::poisonAttackSpeedIncrease, 0.04f, 0.24f, FloatRule::Below, std::nullopt,
     "poisonAttackSpeedIncrease"},
    {PowerTypes::SkeletonDurationBoost, UnitGroups::Skeleton, 13, &EnforceState::skeletonDurationBoost, 0, 0,
     FloatRule::Below, PowerTypes::SkeletonPerHitEffect, "poisonDurationBoost"},
    {PowerTypes::PhoenixFreezeDamageBoost, UnitGroups::Phoenix, 1, &EnforceState::phoenixFreezeDamageBoost, 0,
     0, FloatRule::Below, std::nullopt, "fire2FreezeDamageBoost"},
    {PowerTypes::PhoenixBurnDurationBoost, UnitGroups::Phoenix, 3, &EnforceState::phoenixBurnDurationBoost, 0,
     0, FloatRule::Below, std::nullopt, "fire2BurnDurationBoost"},
    {PowerTypes::PhoenixChangeProperty, UnitGroups::Phoenix, 5, &EnforceState::phoenixChangeProperty, 0, 0,
     FloatRule::Below, std::nullopt, "fire2ChangeProperty"},
    {PowerTypes::PhoenixDamageBoost, UnitGroups::Phoenix, 7, &EnforceState::fire2DamageBoost, 0.04f, 0.24f,
     FloatRule::Below, std::nullopt, "fire2DamageBoost"},
    {PowerTypes::PhoenixRangeBoost, UnitGroups::Phoenix, 9, &EnforceState::phoenixRangeBoost, 0, 0,
     FloatRule::Below, std::nullopt, "fire2RangeBoost"},
    {PowerTypes::PhoenixRateBoost, UnitGroups::Phoenix, 11, &EnforceState::phoenixRateBoost, 0, 0,
     FloatRule::Below, std::nullopt, "fire2RateBoost"},
    {PowerTypes::PhoenixBossDamageBoost, UnitGroups::Phoenix, 13, &EnforceState::phoenixBossDamageBoost, 0, 0,
     FloatRule::Below, std::nullopt, "fire2BossDamageBoost"},
    {PowerTypes::BeholderBurnPerAttackEffect, UnitGroups::Beholder, 1,
     &EnforceState::beholderBurnPerAttackEffect, 0, 0, FloatRule::Below, std::nullopt,
     "fireBurnPerAttackEffect"},
    {PowerTypes::BeholderStackOverlap, UnitGroups::Beholder, 3, &EnforceState::beholderStackOverlap, 0, 0,
     FloatRule::Below, PowerTypes::BeholderBurnPerAttackEffect, "fireStackOverlap"},
    {PowerTypes::BeholderProjectileBounceDamage, UnitGroups::Beholder, 5,
     &EnforceState::beholderProjectileBounceDamage, 0, 0, FloatRule::Below, std::nullopt,
     "fireProjectileBounceDamage"},
    {PowerTypes::BeholderDamageBoost, UnitGroups::Beholder, 7, &EnforceState::beholderAttackDamageBoost,
     0.04f, 0.24f, FloatRule::Below, std::nullopt, "fireBurnedEnemyExplosion"},
    {PowerTypes::BeholderAttackSpeedBoost, UnitGroups::Beholder, 9, &EnforceState::fireAttackSpeedBoost,
     0.06f, 0.24f, FloatRule::Below, std::nullopt, "fireAttackSpeedBoost"},
    {PowerTypes::BeholderProjectileSpeedIncrease, UnitGroups::Beholder, 11,
     &EnforceState::beholderProjectileSpeedIncrease, 0, 0, FloatRule::Below, std::nullopt,
     "fireProjectileSpeedIncrease"},
    {PowerTypes::BeholderProjectileBounceIncrease, UnitGroups::Beholder, 13,
     &EnforceState::beholderProjectileBounceIncrease, 0, 0, FloatRule::Below,
     PowerTypes::BeholderProjectileBounceDamage, "fireProjectileBounceIncrease"},
    {PowerTypes::CobraStunToChance, UnitGroups::Cobra, 1, &EnforceState::cobra2StunToChance, 0, 0,
     FloatRule::Below, std::nullopt, "poison2StunToChance"},
    {PowerTypes::CobraRangeBoost, UnitGroups::Cobra, 3, &EnforceState::cobraRangeBoost, 0, 0,
     FloatRule::Below, std::nullopt, "poison2RangeBoost"},
    {PowerTypes::CobraDotDamageBoost, UnitGroups::Cobra, 5, &EnforceState::cobraDotDamageBoost, 0, 0,
     FloatRule::Below, std::nullopt, "poison2DotDamageBoost"},
    {PowerTypes::CobraStunTimeBoost, UnitGroups::Cobra, 7, &EnforceState::poison2StunTimeBoost, 0.1f, 0.5f,
     FloatRule::Unlimited, PowerTypes::CobraStunToChance, "poison2StunTimeBoost"},
    {PowerTypes::CobraDamageBoost, UnitGroups::Cobra, 9, &EnforceState::cobraDamageBoost, 0.09f, 0.36f,
     FloatRule::NotAbove, std::nullopt, "poison2SpawnPoisonArea"},
    {PowerTypes::CobraRateBoost, UnitGroups::Cobra, 11, &EnforceState::cobraRateBoost, 0, 0, FloatRule::Below,
     std::nullopt, "poison2RateBoost"},
    {PowerTypes::CobraStunChanceBoost, UnitGroups::Cobra, 13, &EnforceState::cobraStunChanceBoost, 0, 0,
     FloatRule::Below, std::nullopt, "poison2PoolTimeBoost"},
    {PowerTypes::BerserkerCastleCrushStatBoost, UnitGroups::Berserker, 1,
     &EnforceState::berserkerCastleCrushStatBoost, 0, 0, FloatRule::Below, std::nullopt,
     "physical2CastleCrushStatBoost"},
    {PowerTypes::BerserkerThirdBoost, UnitGroups::Berserker, 3, &EnforceState::berserkerThirdBoost, 0, 0,
     FloatRule::Below, std::nullopt, "physical2FifthBoost"},
    {PowerTypes::BerserkerBleedTimeBoost, UnitGroups::Berserker, 5, &EnforceState::berserkerBleedTimeBoost, 0,
     0, FloatRule::Below, std::nullopt, "physical2BleedTimeBoost"},
    {PowerTypes::BerserkerPoisonDamageBoost, UnitGroups::Berserker, 7,
     &EnforceState::berserkerPoisonDamageBoost, 0, 0, FloatRule::Below, std::nullopt,
     "physical2PoisonDamageBoost"},
    {PowerTypes::BerserkerRangeBoost, UnitGroups::Berserker, 9, &EnforceState::berserkerRangeBoost, 0, 0,
     FloatRule::Below, std::nullopt, "physical2RangeBoost"},
    {PowerTypes::BerserkerRateBoost, UnitGroups::Berserker, 11, &EnforceState::physical2RateBoost, 0.09f,
     0.36f, FloatRule::Unlimited, std::nullopt, "physical2RateBoost"},
    {PowerTypes::BerserkerBossBoost, UnitGroups::Berserker, 13, &EnforceState::berserkerBossBoost, 0, 0,
     FloatRule::Below, std::nullopt, "physical2BossBoost"},
    {PowerTypes::DarkElfBackBoost, UnitGroups::DarkElf, 1, &EnforceState::darkElfBackBoost, 0, 0,
     FloatRule::Below, std::nullopt, "dark2BackBoost"},
    {PowerTypes::DarkElfDualAttack, UnitGroups::DarkElf, 3, &EnforceState::darkElfDualAttack, 0, 0,
     FloatRule::Below, std::nullopt, "dark2DualAttack"},
    {PowerTypes::DarkElfStatusDamageBoost, UnitGroups::DarkElf, 5, &EnforceState::darkElfStatusDamageBoost, 0,
     0, FloatRule::Below, std::nullopt, "dark2StatusDamageBoost"},
    {PowerTypes::DarkElfExplosionBoost, UnitGroups::DarkElf, 7, &EnforceState::darkElfExplosionBoost, 0, 0,
     FloatRule::Below, std::nullopt, "dark2ExplosionBoost"},
    {PowerTypes::DarkElfDoubleAttack, UnitGroups::DarkElf, 9, &EnforceState::darkElfDoubleAttack, 0, 0,
     FloatRule::Below, std::nullopt, "dark2DoubleAttack"},
    {PowerTypes::DarkElfStatusPoison, UnitGroups::DarkElf, 11, &EnforceState::darkElfStatusPoison, 0, 0,
     FloatRule::Below, std::nullopt, "dark2StatusPoison"},
    {PowerTypes::DarkElfSameEnemyBoost, UnitGroups::DarkElf, 13, &EnforceState::darkElfSameEnemyBoost, 0, 0,
     FloatRule::Below, std::nullopt, "dark2SameEnemyBoost"},
}};
} // namespace

// WriteEnforceRecord adds members as it walks this span, so moving a row changes the saved text.
// The rows aren't all in level order: Ogre's run 1, 11, 7, 13, 9, 5, 3, so a level must be read
// from levelKey and not counted. recordName is a key of its own, at times unlike the field:
// cobraDamageBoost is saved as poison2SpawnPoisonArea. After a rename, ReadEnforceRecord would
// miss the member in records already written.
std::span<const FamilyPower> FamilyPowers()
{
    // The span views the static array without a copy, so references to its rows stay good for the
    // rest of the run. The array's size is written out: a new row needs a larger number, and a
    // number too large leaves rows at the end with a null recordName.
    return kFamilyPowers;
}

// TakeFamilyPower relies on the null result to refuse types outside the table. FamilyPowerOffered
// uses the result untested, so a type named as a prerequisite must have a row.
const FamilyPower* FindFamilyPower(PowerTypes type)
{
    // Stops at the first match. If two rows shared a type, the lower one would never be found
    // here, although the loops over FamilyPowers would still save it, so keep one row per type.
    // The loop variable has to stay a reference: the address returned is that of the static row,
    // and that of a copy would dangle.
    for (const FamilyPower& power : kFamilyPowers)
        if (power.type == type)
            return &power;
    return nullptr;
}

// Gives flags and floats one number, so that callers can compare without knowing the field's type.
// The row holds a pointer to member and no value, which lets the same row read the battle's state
// or the defaults. OrcDamageBoost after two picks of 0.06 gives 0.12.
float FamilyPowerValue(const FamilyPower& power, const EnforceState& state)
{
    // The test must come before std::get, which throws std::bad_variant_access when the variant
    // holds the other type. IsFlag looks at the type held, not at step or limit.
    if (power.IsFlag())
        return state.*std::get<bool EnforceState::*>(power.field) ? 1.0f : 0.0f;
    // The sum of the picks, not their number: dark3RateBoost grows by 0.09, so three picks read as
    // about 0.27. Float sums are rounded, so compare by order, as the callers do, and not for
    // equality with a multiple of the step.
    return state.*std::get<float EnforceState::*>(power.field);
}

// Decides what counts as taken for GetActivatedSkills and for prerequisites. A float is held from
// its first pick, so it can be held and still be offered: OgreAttackPowerBoost at 0.04 is held,
// and its limit of 0.24 leaves room for more. A held flag isn't offered again.
bool FamilyPowerHeld(const FamilyPower& power, const EnforceState& state)
{
    // A bare zero is enough because the fields start at 0 or false and the float steps in the
    // table are all positive. A row with a negative step would lower its field and never be held.
    return FamilyPowerValue(power, state) > 0;
}

// Judges from the state alone: the deck and the collection level in levelKey aren't looked at, so
// a caller that cares must check them itself. It ignores rule as well, so TakeFamilyPower may
// accept a pick that is no longer offered: physical2RateBoost, which is Unlimited, stops being
// offered at 0.36 but would still grow to 0.45 if taken.
bool FamilyPowerOffered(const FamilyPower& power, const EnforceState& state)
{
    // A row without a prerequisite passes straight on. Otherwise the named row is read from the
    // same state: SkeletonDurationBoost is held back until skeletonPerHitEffect is true. Only one
    // step is checked, which is enough because no prerequisite in the table has one of its own.
    // The lookup is dereferenced at once, so naming a general power here would dereference null.
    if (power.prerequisite && !FamilyPowerHeld(*FindFamilyPower(*power.prerequisite), state))
        return false;
    // The branch is needed because a flag's limit is 0, and a value of 0 is not below 0, so the
    // float test would hide each flag from the start. For a float, poison2StunTimeBoost with step
    // 0.1 and limit 0.5 is offered for five picks, from 0 up to about 0.4, and no more at 0.5.
    // cobraDamageBoost stops being offered at 0.36, though its NotAbove rule would accept one more
    // pick.
    return power.IsFlag() ? !FamilyPowerHeld(power, state) : FamilyPowerValue(power, state) < power.limit;
}
