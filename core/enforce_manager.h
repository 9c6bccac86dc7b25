#pragma once
// The battle's enhancement state: every power the player takes changes one of these fields, and
// the code that acts reads them at the moment of use. The family powers are driven by one table
// (core/family_powers.h); the operations that need the board or the castle live in growth/.

#include "core/power_types.h"
#include "core/unit_kinds.h"
#include "platform/object.h"

#include <map>
#include <vector>

// Every enhancement at its value; a default-made one holds the values before any power is taken.
struct EnforceState
{
    // The deck copied at battle start, in deck order.
    std::vector<UnitGroups> characterList;
    // Deck positions whose families spawn at board level 2.
    std::vector<int> index;

    // The family's seven powers by the collection level that offers them (1, 3, ... 13) -> taken
    // (a float power once it is above 0). Empty for a family outside the eleven.
    std::map<int, bool> GetActivatedSkills(UnitGroups unitGroup) const;
    // A family power taken once more: a flag is set, a float grows by its step unless its limit
    // stops it. False when refused (a float at its limit, or a type that is no family power).
    bool TakeFamilyPower(PowerTypes type);

    // General powers.
    bool addRow = false;
    float increaseAtkDamage = 0; // percent, battle-wide
    float increaseAtkRate = 0;   // percent off the attack interval
    int rewardMoveCount = 0;     // moves granted as rewards this wave
    int permanentIncreaseMovementCount = 0;
    bool diagonalMovement = false;
    int expPercentage = 0;
    bool recoveryCastle = false;
    float castleMaxHp = 0; // added to the castle's base maximum
    bool match5Upgrade = false;
    int slowCount = 0; // global slow of walking enemies, 0 to 4
    int highLevelCharacterCount = 6;
    int selectedCount = 0;
    bool addGold = false;
    int addGoldCount = 0;

    // Family powers, seven per family in level order (floats are fractions or seconds).
    // Octopus
    bool octopusThirdAttackBoost = false, octopusPoisonAttack = false, octopusBleedDamageBoost = false,
         octopusPoisonDamageBoost = false, octopusPoisonDurationBoost = false, octopusDamageBoost = false;
    float dark3RateBoost = 0;
    // Ogre
    bool ogreThirdAttackDamageBoost = false, ogreStatusAilmentSlowEffect = false, ogreRangeIncrease = false,
         ogreStatusAilmentDamageBoost = false, ogreKnockBackChance = false;
    float darkAttackPowerBoost = 0, darkAttackSpeedBoost = 0;
    // DeathChiller
    bool deathChillerFreeze = false, deathChillerFreezeChance = false, deathChillerFreezeDamageBoost = false,
         deathChillerSlowCPowerBoost = false, deathChillerBackAttackBoost = false;
    float waterSlowDurationBoost = 0, waterAttackRateBoost = 0;
    // Orc
    bool orcSwordScaleIncrease = false, orcSwordAddition = false, orcRatePerAttack = false,
         orcBindBleed = false, orcBleedDuration = false;
    float physicalAttackSpeedBoost = 0, physicalDamageBoost = 0;
    // Fishman
    bool fishmanFreeze = false, fishmanSlowPowerBoost = false, fishmanFreezeTimeBoost = false,
         fishmanFreezeChanceBoost = false, fishmanFreezeDamageBoost = false;
    float water2DamageBoost = 0, water2SlowTimeBoost = 0;
    // Skeleton
    bool skeletonPerHitEffect = false, skeletonBleedingEnemyDamageBoost = false,
         skeletonDamagePerBoost = false, skeletonDamageBoost = false, skeletonDotDamageBoost = false,
         skeletonDurationBoost = false;
    float poisonAttackSpeedIncrease = 0;
    // Phoenix
    bool phoenixFreezeDamageBoost = false, phoenixBurnDurationBoost = false, phoenixChangeProperty = false,
         phoenixRangeBoost = false, phoenixRateBoost = false, phoenixBossDamageBoost = false;
    float fire2DamageBoost = 0;
    // Beholder
    bool beholderBurnPerAttackEffect = false, beholderStackOverlap = false,
         beholderProjectileBounceDamage = false, beholderProjectileSpeedIncrease = false,
         beholderProjectileBounceIncrease = false;
    float beholderAttackDamageBoost = 0, fireAttackSpeedBoost = 0;
    // Cobra
    bool cobra2StunToChance = false, cobraRangeBoost = false, cobraDotDamageBoost = false,
         cobraRateBoost = false, cobraStunChanceBoost = false;
    float poison2StunTimeBoost = 0, cobraDamageBoost = 0;
    // Berserker
    bool berserkerCastleCrushStatBoost = false, berserkerThirdBoost = false, berserkerBleedTimeBoost = false,
         berserkerPoisonDamageBoost = false, berserkerRangeBoost = false, berserkerBossBoost = false;
    float physical2RateBoost = 0;
    // DarkElf
    bool darkElfBackBoost = false, darkElfDualAttack = false, darkElfStatusDamageBoost = false,
         darkElfExplosionBoost = false, darkElfDoubleAttack = false, darkElfStatusPoison = false,
         darkElfSameEnemyBoost = false;
};

// The battle scene's manager of the enhancement state.
class EnforceManager : public GameObject, public EnforceState
{
public:
    EnforceManager();
    ~EnforceManager() override;
    // The battle's state, or the defaults when no battle runs (the lobby). The defaults start
    // afresh at every scene load (see ResetDefaults).
    static EnforceState& Instance();
    static void ResetDefaults();
    // Makes one when the scene has none, so a scene that grants powers always has a state.
    static void InitializeOnLoad();
};
