#pragma once
// The battle's enhancement state: every power the player takes changes one of these fields, and
// the code that acts reads them at the moment of use. The powers that fill them come later; for
// now every field keeps its initial value, which is also what the lobby reads.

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

    // The family's seven powers by the collection level that offers them (1, 3, ... 13) -> taken.
    // Stand-in: empty until the family powers are recorded here.
    std::map<int, bool> GetActivatedSkills(UnitGroups unitGroup) const;

    float increaseAtkDamage = 0; // percent, battle-wide
    bool diagonalMovement = false;
    bool match5Upgrade = false;
    bool addGold = false;
    int addGoldCount = 0;
    int permanentIncreaseMovementCount = 0;
    int rewardMoveCount = 0;
    bool addRow = false;
    float castleMaxHp = 0; // added to the castle's base maximum
    bool recoveryCastle = false;
    int slowCount = 0; // global slow of walking enemies, 0 to 4
    bool ogreStatusAilmentSlowEffect = false;

    // Family statistics (floats are fractions or seconds, the others flags).
    bool octopusDamageBoost = false, octopusPoisonDurationBoost = false;
    float dark3RateBoost = 0;
    float darkAttackPowerBoost = 0, darkAttackSpeedBoost = 0;
    bool ogreRangeIncrease = false;
    float waterAttackRateBoost = 0, waterSlowDurationBoost = 0;
    bool deathChillerSlowCPowerBoost = false, deathChillerFreezeChance = false;
    float physicalDamageBoost = 0, physicalAttackSpeedBoost = 0;
    bool orcBleedDuration = false, orcSwordScaleIncrease = false;
    float water2DamageBoost = 0, water2SlowTimeBoost = 0;
    bool fishmanFreezeTimeBoost = false, fishmanSlowPowerBoost = false, fishmanFreezeChanceBoost = false;
    bool skeletonDamageBoost = false, skeletonDotDamageBoost = false, skeletonPerHitEffect = false,
         skeletonDurationBoost = false;
    float poisonAttackSpeedIncrease = 0;
    float fire2DamageBoost = 0;
    bool phoenixChangeProperty = false, phoenixRateBoost = false, phoenixBurnDurationBoost = false,
         phoenixRangeBoost = false;
    float fireAttackSpeedBoost = 0;
    bool beholderProjectileSpeedIncrease = false, beholderStackOverlap = false;
    bool cobraDotDamageBoost = false, cobraRateBoost = false, cobraStunChanceBoost = false,
         cobraRangeBoost = false;
    float poison2StunTimeBoost = 0;
    bool berserkerCastleCrushStatBoost = false, berserkerBleedTimeBoost = false, berserkerRangeBoost = false;
    float physical2RateBoost = 0;

    // Weapons and status effects: the hit's status and damage rules and the weapon pool.
    bool octopusPoisonAttack = false, octopusBleedDamageBoost = false;
    bool ogreKnockBackChance = false, ogreStatusAilmentDamageBoost = false;
    bool deathChillerFreeze = false;
    bool orcBindBleed = false;
    bool fishmanFreeze = false, fishmanFreezeDamageBoost = false;
    bool skeletonBleedingEnemyDamageBoost = false;
    bool phoenixFreezeDamageBoost = false, phoenixBossDamageBoost = false;
    bool beholderBurnPerAttackEffect = false;
    bool cobra2StunToChance = false;
    bool berserkerPoisonDamageBoost = false, berserkerBossBoost = false, berserkerThirdBoost = false;
    bool darkElfStatusPoison = false, darkElfSameEnemyBoost = false, darkElfStatusDamageBoost = false;

    // Attack scheduling: the battle-wide interval cut (percent) and the counter and multi-shot powers.
    float increaseAtkRate = 0;
    bool octopusThirdAttackBoost = false, ogreThirdAttackDamageBoost = false, orcRatePerAttack = false,
         skeletonDamagePerBoost = false, darkElfDualAttack = false, darkElfDoubleAttack = false;

    // Family weapons: shots turned against enemies below, Beholder bounces, the Orc's second sword.
    bool deathChillerBackAttackBoost = false, darkElfBackBoost = false;
    bool beholderProjectileBounceDamage = false, beholderProjectileBounceIncrease = false;
    bool orcSwordAddition = false;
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
};
