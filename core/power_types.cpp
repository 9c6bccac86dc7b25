/*
 * Converts power types to their text names and back, and checks raw numbers before they become a
 * type. The functions rest on one rule: a type's numeric value is its position in the name table,
 * so the enum's order and the table's order must agree. Naming indexes the table directly, parsing
 * searches it, and the number conversion only tests the range.
 */
#include "core/power_types.h"

#include <array>

namespace
{
// Entry i names the type whose value is i: "GroupDamage1" is 0 and "Gold" is 12. Insert, move or
// remove an entry only together with its enumerator, or later types take their neighbours' names.
// The size is fixed by kPowerTypeCount: an extra name fails to compile, while a short list leaves
// empty names at the end.
constexpr std::array<std::string_view, kPowerTypeCount> kNames{
    "GroupDamage1",
    "GroupDamage2",
    "GroupDamage3",
    "GroupAtkSpeed1",
    "GroupAtkSpeed2",
    "GroupAtkSpeed3",
    "Step1",
    "Step2",
    "Step3",
    "RandomLevelUp",
    "GroupLevelUp",
    "Exp",
    "Gold",
    "CastleMaxHp",
    "CastleRecovery",
    "Match5Upgrade",
    "Slow",
    "StepLimit",
    "StepDirection",
    "NextStage",
    "LevelUpPattern",
    "AddRow",
    "OctopusThirdAttackBoost",
    "OctopusPoisonAttack",
    "OctopusBleedDamageBoost",
    "OctopusPoisonDamageBoost",
    "OctopusPoisonDurationBoost",
    "OctopusDamageBoost",
    "OctopusRateBoost",
    "OgreThirdAttackDamageBoost",
    "OgreStatusAilmentSlowEffect",
    "OgreRangeIncrease",
    "OgreAttackPowerBoost",
    "OgreStatusAilmentDamageBoost",
    "OgreAttackSpeedBoost",
    "OgreKnockBackChance",
    "DeathChillerFreeze",
    "DeathChillerFreezeChance",
    "DeathChillerSlowDurationBoost",
    "DeathChillerFreezeDamageBoost",
    "DeathChillerSlowCPowerBoost",
    "DeathChillerAttackRateBoost",
    "DeathChillerBackAttackBoost",
    "OrcSwordScaleIncrease",
    "OrcSwordAddition",
    "OrcAttackSpeedBoost",
    "OrcRatePerAttack",
    "OrcBindBleed",
    "OrcDamageBoost",
    "OrcBleedDuration",
    "FishmanFreeze",
    "FishmanSlowPowerBoost",
    "FishmanFreezeTimeBoost",
    "FishmanDamageBoost",
    "FishmanFreezeChanceBoost",
    "FishmanFreezeDamageBoost",
    "FishmanSlowTimeBoost",
    "SkeletonPerHitEffect",
    "SkeletonBleedingEnemyDamageBoost",
    "SkeletonDamagePerBoost",
    "SkeletonDamageBoost",
    "SkeletonDotDamageBoost",
    "SkeletonAttackSpeedIncrease",
    "SkeletonDurationBoost",
    "PhoenixFreezeDamageBoost",
    "PhoenixBurnDurationBoost",
    "PhoenixChangeProperty",
    "PhoenixDamageBoost",
    "PhoenixRangeBoost",
    "PhoenixRateBoost",
    "PhoenixBossDamageBoost",
    "BeholderBurnPerAttackEffect",
    "BeholderStackOverlap",
    "BeholderProjectileBounceDamage",
    "BeholderDamageBoost",
    "BeholderAttackSpeedBoost",
    "BeholderProjectileSpeedIncrease",
    "BeholderProjectileBounceIncrease",
    "CobraStunToChance",
    "CobraRangeBoost",
    "CobraDotDamageBoost",
    "CobraStunTimeBoost",
    "CobraDamageBoost",
    "CobraRateBoost",
    "CobraStunChanceBoost",
    "BerserkerCastleCrushStatBoost",
    "BerserkerThirdBoost",
    "BerserkerBleedTimeBoost",
    "BerserkerPoisonDamageBoost",
    "BerserkerRangeBoost",
    "BerserkerRateBoost",
    "BerserkerBossBoost",
    "DarkElfBackBoost",
    "DarkElfDualAttack",
    "DarkElfStatusDamageBoost",
    "DarkElfExplosionBoost",
    "DarkElfDoubleAttack",
    "DarkElfStatusPoison",
    "DarkElfSameEnemyBoost",
};
} // namespace

std::string_view PowerTypeName(PowerTypes type)
{
    // The value must lie in 0..kPowerTypeCount - 1, as the index is not checked. The view points
    // at a string literal, so it stays valid.
    return kNames[static_cast<size_t>(type)];
}

std::optional<PowerTypes> ParsePowerType(std::string_view name)
{
    // The match is exact and case-sensitive: "Gold" stops at 12, "gold" finds nothing.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<PowerTypes>(i);
    return std::nullopt;
}

std::optional<PowerTypes> PowerTypeFromNumber(int number)
{
    // Refuses what would index outside the table: -1 and kPowerTypeCount itself both give nullopt.
    if (number < 0 || number >= kPowerTypeCount)
        return std::nullopt;
    return static_cast<PowerTypes>(number);
}
