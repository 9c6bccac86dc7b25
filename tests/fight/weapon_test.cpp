// Weapons: the damage and status rules of a hit, the damage-over-time routines, and the pool's
// rings of weapon copies.

#include "core/enforce_manager.h"
#include "enemies/enemy_base.h"
#include "fight/weapon_base.h"
#include "fight/weapons_pool.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "units/families.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Reg = EnemyBase::RegistryTypes;
using FX = CharacterBase::UnitEffects;
using WT = WeaponsPool::WeaponType;

// Holds one firing unit, one enemy and one weapon for the tests to shape. The engine has a member
// initializer, so it exists before the constructor body instantiates the others, and the plain
// pointers are not freed here.
class WeaponTest : public ::testing::Test
{
protected:
    WeaponTest()
    {
        // The quiet setting is global and outlives the fixture, so the destructor turns it off
        // again.
        Log::SetQuiet(true);
        enforce = Instantiate<EnforceManager>();
        unit = Instantiate<CharacterBase>("Unit");
        enemy = Instantiate<EnemyBase>("Enemy", EnemyBase::EnemyClasses::Farmer);
        // Enough health to outlast the hits and ticks of most tests, so the health lost can be
        // read as the damage dealt. Tests about dying lower it themselves.
        enemy->currentHealth = enemy->maxHealthPoint = 10000;
        weapon = Instantiate<WeaponBase>("Shot");
        // A fixed seed makes the weapon's random sequence the same on every run.
        weapon->SeedRandom(7);
    }
    ~WeaponTest() override { Log::SetQuiet(false); }

    // Rounds to the nearest frame, so 0.1 s gives 6 frames and 4.5 s gives 270. Cutting instead
    // could lose a frame when the float product falls just below a whole number.
    void Seconds(float seconds)
    {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i)
            engine.Frame(1.0f / 60.0f);
    }
    // Leaving out the effect sets it to None, so an effect from an earlier call does not carry
    // over. The unit's other fields stay as they were.
    void Family(UnitGroups group, FX effect = FX::None)
    {
        unit->unitGroup = group;
        unit->UnitEffect = effect;
    }
    // Measured from the maximum, so a test that changes the current health has to change or
    // restore the maximum too before it reads this.
    float Lost() const { return enemy->maxHealthPoint - enemy->currentHealth; }

    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    EnforceManager* enforce = nullptr;
    CharacterBase* unit = nullptr;
    EnemyBase* enemy = nullptr;
    WeaponBase* weapon = nullptr;
};

// One row of the damage table. The setup runs after the powers are reset and the target has its
// resistance and type, so it adds powers and statuses on top of a known state.
struct DamageCase
{
    const char* name;
    UnitGroups family;
    Reg resistance;
    bool boss;
    std::function<void(EnforceManager&, EnemyBase&, CharacterBase&)> setup;
    float expected; // from a damage of 100
};

TEST_F(WeaponTest, DamageCalculatorAppliesEachFamilysRules)
{
    auto none = [](EnforceManager&, EnemyBase&, CharacterBase&) {};
    // Sets two separate members: the isFreeze flag for being frozen at all, and the IsFreeze entry
    // under the firing unit for which family did it. A DeathChiller's own freeze gives 100 x 1.15
    // x 1.15 = 132.25, while a Fishman's gives the first 1.15 alone.
    auto frozenBy = [](UnitGroups by)
    {
        return [by](EnforceManager&, EnemyBase& e, CharacterBase& u)
        {
            e.isFreeze = true;
            e.IsFreeze[&u] = by;
        };
    };
    // The bonus goes by the length of the list, so repeated Cobra entries serve as well as
    // different families. Each entry counts 1.15 up to five: one gives 115, three give 345, and
    // six give 575, the same as five would. An empty list leaves the 100 as it is.
    auto statuses = [](int n)
    {
        return [n](EnforceManager& f, EnemyBase& e, CharacterBase&)
        {
            f.darkElfStatusDamageBoost = true;
            e.statusList.assign(size_t(n), UnitGroups::Cobra);
        };
    };
    // A resistance that matches the family's element takes a fifth off, 100 to 80, and is one more
    // factor beside the boosts. The other resistance on the Orc and the row without a family show
    // that a mismatch changes nothing. The fishmanFreezeDamageBoost row shows a boost that needs
    // no frozen enemy and also reaches other families.
    const DamageCase cases[] = {
        {"plain hit", UnitGroups::Orc, Reg::None, false, none, 100},
        {"resisted Orc", UnitGroups::Orc, Reg::Physics, false, none, 80},
        {"other resistance", UnitGroups::Orc, Reg::Water, false, none, 100},
        {"resisted DeathChiller", UnitGroups::DeathChiller, Reg::Water, false, none, 80},
        {"resisted Fishman", UnitGroups::Fishman, Reg::Water, false, none, 80},
        {"resisted Skeleton", UnitGroups::Skeleton, Reg::Poison, false, none, 80},
        {"resisted Cobra", UnitGroups::Cobra, Reg::Poison, false, none, 80},
        {"resisted Beholder", UnitGroups::Beholder, Reg::Burn, false, none, 80},
        {"resisted Octopus", UnitGroups::Octopus, Reg::Darkness, false, none, 80},
        {"resisted Ogre", UnitGroups::Ogre, Reg::Darkness, false, none, 80},
        {"resisted DarkElf", UnitGroups::DarkElf, Reg::Darkness, false, none, 80},
        {"resisted Berserker", UnitGroups::Berserker, Reg::Physics, false, none, 80},
        {"frozen by its DeathChiller", UnitGroups::DeathChiller, Reg::None, false,
         frozenBy(UnitGroups::DeathChiller), 132.25f},
        {"frozen by its DeathChiller, Water", UnitGroups::DeathChiller, Reg::Water, false,
         frozenBy(UnitGroups::DeathChiller), 105.8f},
        {"frozen by a Fishman", UnitGroups::DeathChiller, Reg::None, false, frozenBy(UnitGroups::Fishman),
         115},
        {"freeze boost alone, not frozen", UnitGroups::Orc, Reg::None, false,
         [](EnforceManager& f, EnemyBase&, CharacterBase&) { f.fishmanFreezeDamageBoost = true; }, 115},
        {"Octopus on a bleeding enemy", UnitGroups::Octopus, Reg::Darkness, false,
         [](EnforceManager& f, EnemyBase& e, CharacterBase&)
         {
             // The enemy also resists Darkness, so 200 means a boost of 2.5: 100 x 2.5 x 0.8.
             f.octopusBleedDamageBoost = true;
             e.isBleed = true;
         },
         200},
        {"Octopus boost, not bleeding", UnitGroups::Octopus, Reg::None, false,
         [](EnforceManager& f, EnemyBase&, CharacterBase&) { f.octopusBleedDamageBoost = true; }, 100},
        {"Skeleton on a bleeding enemy", UnitGroups::Skeleton, Reg::Poison, false,
         [](EnforceManager& f, EnemyBase& e, CharacterBase&)
         {
             // With the Poison resistance taken in, 144 is 100 x 1.8 x 0.8.
             f.skeletonBleedingEnemyDamageBoost = true;
             e.isBleed = true;
         },
         144},
        {"Phoenix, frozen boss, Burn", UnitGroups::Phoenix, Reg::Burn, true,
         [](EnforceManager& f, EnemyBase& e, CharacterBase&)
         {
             f.phoenixFreezeDamageBoost = f.phoenixBossDamageBoost = true;
             e.isFreeze = true;
         },
         239.2f}, // 100 x 1.15 frozen x 2 x 1.3 boss x 0.8 resisted
        {"Phoenix, frozen boss, Water", UnitGroups::Phoenix, Reg::Water, true,
         [](EnforceManager& f, EnemyBase& e, CharacterBase&)
         {
             // Water is not the Phoenix's element, so the fifth is not taken off: 100 x 1.15 x 2 x
             // 1.3 = 299. The row after this one turns on phoenixChangeProperty, and then Burn no
             // longer lowers the hit either.
             f.phoenixFreezeDamageBoost = f.phoenixBossDamageBoost = true;
             e.isFreeze = true;
         },
         299},
        {"Phoenix changed element, Burn", UnitGroups::Phoenix, Reg::Burn, false,
         [](EnforceManager& f, EnemyBase&, CharacterBase&) { f.phoenixChangeProperty = true; }, 100},
        {"Phoenix boss boost on a normal enemy", UnitGroups::Phoenix, Reg::None, false,
         [](EnforceManager& f, EnemyBase&, CharacterBase&) { f.phoenixBossDamageBoost = true; }, 100},
        {"Berserker, poisoned boss, Physics", UnitGroups::Berserker, Reg::Physics, true,
         [](EnforceManager& f, EnemyBase& e, CharacterBase&)
         {
             // The poison boost is 1.6 and the boss boost 1.3, so with the Physics resistance the
             // hit is 100 x 1.6 x 1.3 x 0.8 = 166.4.
             f.berserkerPoisonDamageBoost = f.berserkerBossBoost = true;
             e.isPoison = true;
         },
         166.4f},
        {"DarkElf, no status", UnitGroups::DarkElf, Reg::None, false, statuses(0), 100},
        {"DarkElf, one status", UnitGroups::DarkElf, Reg::None, false, statuses(1), 115},
        {"DarkElf, three statuses", UnitGroups::DarkElf, Reg::None, false, statuses(3), 345},
        {"DarkElf, three statuses, Darkness", UnitGroups::DarkElf, Reg::Darkness, false, statuses(3), 276},
        {"DarkElf, six statuses", UnitGroups::DarkElf, Reg::None, false, statuses(6), 575},
        {"treasure piece", UnitGroups::None, Reg::Physics, false, none, 100},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Assigning through the base reference replaces the EnforceState part alone; the manager
        // stays the same object, so whoever holds it sees the reset.
        static_cast<EnforceState&>(*enforce) = {}; // every power back at its default
        // A new target for each row keeps flags, list entries and freeze records of one case out
        // of the next.
        auto* target = Instantiate<EnemyBase>("Target", EnemyBase::EnemyClasses::Farmer);
        target->RegistryType = c.resistance;
        target->EnemyType = c.boss ? EnemyBase::EnemyTypes::Boss : EnemyBase::EnemyTypes::Normal;
        Family(c.family);
        c.setup(*enforce, *target, *unit);
        EXPECT_NEAR(weapon->DamageCalculator(100, target, unit), c.expected, 0.01f);
    }
}

TEST_F(WeaponTest, WorkedHitsTruncateAsTheGameShowsThem)
{
    Family(UnitGroups::Orc);
    enemy->RegistryType = Reg::Physics;
    // 46 x 0.8 = 36.8, cut to 36 where rounding would give 37.
    EXPECT_EQ(std::trunc(weapon->DamageCalculator(46, enemy, unit)), 36);

    Family(UnitGroups::Phoenix);
    enforce->phoenixFreezeDamageBoost = enforce->phoenixBossDamageBoost = true;
    enemy->isFreeze = true;
    enemy->EnemyType = EnemyBase::EnemyTypes::Boss;
    enemy->RegistryType = Reg::Burn;
    EXPECT_EQ(std::trunc(weapon->DamageCalculator(100, enemy, unit)), 239);
    enemy->RegistryType = Reg::Darkness;
    // On paper the product is exactly 299. A float result a hair below it would be cut to 298, so
    // this line also guards the order in which the factors are multiplied.
    EXPECT_EQ(std::trunc(weapon->DamageCalculator(100, enemy, unit)), 299);
}

TEST_F(WeaponTest, OgreBoostIsAFiftyFiftyChanceOnEnemiesWithAStatus)
{
    Family(UnitGroups::Ogre);
    enforce->ogreStatusAilmentDamageBoost = true;
    // Without a status there is no roll to win, so one computation is enough here.
    EXPECT_FLOAT_EQ(weapon->DamageCalculator(100, enemy, unit), 100);
    // The flag alone makes the enemy count as having a status; nothing is added to its statusList.
    enemy->isSlow = true;
    int boosted = 0;
    for (int i = 0; i < 400; ++i)
    {
        float damage = weapon->DamageCalculator(100, enemy, unit);
        ASSERT_TRUE(std::fabs(damage - 100) < 0.01f || std::fabs(damage - 115) < 0.01f) << damage;
        boosted += damage > 101;
    }
    // 400 even rolls give 200 boosts on average with a standard deviation of 10, so the bounds lie
    // five deviations away on either side. They catch a wrong chance without depending on one
    // exact sequence.
    EXPECT_GT(boosted, 150);
    EXPECT_LT(boosted, 250);
}

// Computing the damage is itself what counts: each of the first ten calls for an enemy adds to the
// unit's AttackCounts and gives 5 percent more. Code that calls DamageCalculator just to look at a
// value would use up the bonus.
TEST_F(WeaponTest, DarkElfSameEnemyBoostCountsTheFirstTenComputationsPerEnemy)
{
    Family(UnitGroups::DarkElf);
    enforce->darkElfSameEnemyBoost = true;
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(weapon->DamageCalculator(100, enemy, unit), 105, 0.01f) << "computation " << i + 1;
    EXPECT_NEAR(weapon->DamageCalculator(100, enemy, unit), 100, 0.01f);
    // The eleventh computation got no bonus and was not counted, so the counter stays at 10.
    EXPECT_EQ(unit->AttackCounts[enemy], 10);

    auto* other = Instantiate<EnemyBase>("Other", EnemyBase::EnemyClasses::Farmer);
    // The count is kept per enemy, so a new target gets the bonus although the first one has used
    // it up.
    EXPECT_NEAR(weapon->DamageCalculator(100, other, unit), 105, 0.01f);
}

// The expected statuses are pointers to the enemy's flag members, so one loop can check a whole
// row. The second one serves a hit that inflicts two statuses at once.
struct EffectCase
{
    const char* name;
    UnitGroups family;
    FX effect;
    int chance;
    std::function<void(EnforceManager&, EnemyBase&)> setup;
    bool EnemyBase::*expected; // null: no status at all
    bool EnemyBase::*alsoExpected = nullptr;
};

TEST_F(WeaponTest, AtkEffectInflictsEachFamilysStatus)
{
    auto none = [](EnforceManager&, EnemyBase&) {};
    // The chances are 0 or 100, so no row depends on luck. Berserker and Phoenix at 0 show that
    // their status needs no roll, and a DeathChiller whose freeze misses still slows. The Fishman
    // has a power of its own for freezing: deathChillerFreeze leaves it at slowing.
    const EffectCase cases[] = {
        {"DeathChiller slows", UnitGroups::DeathChiller, FX::Slow, 100, none, &EnemyBase::isSlow},
        {"DeathChiller freezes", UnitGroups::DeathChiller, FX::Slow, 100,
         [](EnforceManager& f, EnemyBase&) { f.deathChillerFreeze = true; }, &EnemyBase::isFreeze},
        {"DeathChiller freeze missed", UnitGroups::DeathChiller, FX::Slow, 0,
         [](EnforceManager& f, EnemyBase&) { f.deathChillerFreeze = true; }, &EnemyBase::isSlow},
        {"Fishman slows", UnitGroups::Fishman, FX::Slow, 100,
         [](EnforceManager& f, EnemyBase&) { f.deathChillerFreeze = true; }, &EnemyBase::isSlow},
        {"Fishman freezes", UnitGroups::Fishman, FX::Slow, 100,
         [](EnforceManager& f, EnemyBase&) { f.fishmanFreeze = true; }, &EnemyBase::isFreeze},
        {"Berserker bleeds", UnitGroups::Berserker, FX::Bleed, 0, none, &EnemyBase::isBleed},
        {"Orc without its power", UnitGroups::Orc, FX::Bleed, 100, none, nullptr},
        {"Orc on a free enemy", UnitGroups::Orc, FX::Bleed, 100,
         [](EnforceManager& f, EnemyBase&) { f.orcBindBleed = true; }, &EnemyBase::isBleed},
        {"Orc on a bound enemy", UnitGroups::Orc, FX::Bleed, 100,
         [](EnforceManager& f, EnemyBase& e)
         {
             f.orcBindBleed = true;
             e.isBind = true;
         },
         &EnemyBase::isBleed},
        {"Cobra poisons", UnitGroups::Cobra, FX::Poison, 100, none, &EnemyBase::isPoison},
        {"Cobra poisons and stuns", UnitGroups::Cobra, FX::Poison, 100,
         [](EnforceManager& f, EnemyBase&) { f.cobra2StunToChance = true; }, &EnemyBase::isPoison,
         &EnemyBase::isStun},
        {"Skeleton without its power", UnitGroups::Skeleton, FX::Poison, 100, none, nullptr},
        {"Skeleton poisons", UnitGroups::Skeleton, FX::Poison, 100,
         [](EnforceManager& f, EnemyBase&) { f.skeletonPerHitEffect = true; }, &EnemyBase::isPoison},
        {"Phoenix burns", UnitGroups::Phoenix, FX::Burn, 0, none, &EnemyBase::isBurn},
        {"Beholder without its power", UnitGroups::Beholder, FX::Burn, 100, none, nullptr},
        {"Beholder burns", UnitGroups::Beholder, FX::Burn, 100,
         [](EnforceManager& f, EnemyBase&) { f.beholderBurnPerAttackEffect = true; }, &EnemyBase::isBurn},
        {"DarkElf poisons a clean enemy", UnitGroups::DarkElf, FX::None, 0,
         [](EnforceManager& f, EnemyBase&) { f.darkElfStatusPoison = true; }, &EnemyBase::isPoison},
        {"DarkElf on an enemy with a status", UnitGroups::DarkElf, FX::None, 0,
         [](EnforceManager& f, EnemyBase& e)
         {
             // A list entry without a flag is enough to keep the DarkElf's poison away, so this
             // rule reads the list, unlike the Ogre's damage boost.
             f.darkElfStatusPoison = true;
             e.statusList.push_back(UnitGroups::Orc);
         },
         nullptr},
        {"Ogre knocks back", UnitGroups::Ogre, FX::None, 100,
         [](EnforceManager& f, EnemyBase&) { f.ogreKnockBackChance = true; }, &EnemyBase::isKnockBack},
        {"Ogre without its power", UnitGroups::Ogre, FX::None, 100, none, nullptr},
        {"Octopus without its power", UnitGroups::Octopus, FX::None, 100, none, nullptr},
        {"a pair not listed", UnitGroups::Orc, FX::Poison, 100, none, nullptr},
    };
    // The full set is compared after each hit, so a status that a row does not expect fails the
    // test as well.
    bool EnemyBase::*flags[] = {&EnemyBase::isBind,   &EnemyBase::isSlow, &EnemyBase::isKnockBack,
                                &EnemyBase::isFreeze, &EnemyBase::isStun, &EnemyBase::isPoison,
                                &EnemyBase::isBurn,   &EnemyBase::isBleed};
    for (const EffectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        static_cast<EnforceState&>(*enforce) = {}; // every power back at its default
        EnemyBase* target = Instantiate<EnemyBase>("Target", EnemyBase::EnemyClasses::Farmer);
        // Poison, burn and bleed deal their first tick at once, and the target has to live through
        // it to keep its flags.
        target->currentHealth = 1000;
        Family(c.family, c.effect);
        unit->effectChance = c.chance;
        unit->poisonTime = unit->burnTime = unit->bleedTime = 3; // still running when looked at
        c.setup(*enforce, *target);
        // The counts and flags are noted after the setup, so a bind or list entry placed there is
        // not taken for the work of the hit.
        const size_t before = target->statusList.size();
        std::vector<bool> was;
        for (bool EnemyBase::*flag : flags)
            was.push_back(target->*flag);
        weapon->AtkEffect(target, unit);
        // A flag must hold if it held before or if the row names it. With both expected pointers
        // null no flag matches, so the state has to be unchanged.
        for (size_t i = 0; i < std::size(flags); ++i)
            EXPECT_EQ(target->*flags[i], was[i] || flags[i] == c.expected || flags[i] == c.alsoExpected) << i;
        // Each inflicted status adds one list entry, so the Cobra that poisons and stuns adds two
        // and a row without a status adds none.
        EXPECT_EQ(target->statusList.size() - before,
                  size_t(c.expected != nullptr) + size_t(c.alsoExpected != nullptr));
        Destroy(target);
    }
}

TEST_F(WeaponTest, AShotWithoutAFiringUnitDoesNothing)
{
    Family(UnitGroups::Berserker, FX::Bleed);
    weapon->Damage = 50;
    weapon->AtkEffect(enemy, nullptr);
    EXPECT_FLOAT_EQ(weapon->DamageCalculator(50, enemy, nullptr), 50);
    // InitializeWeapon was not called, so the weapon has no firing unit. The contact must not mark
    // it as having hit, and neither the status nor the Damage of 50 may reach the enemy.
    weapon->OnTriggerEnter(*enemy);
    EXPECT_FALSE(enemy->isBleed);
    EXPECT_FALSE(weapon->HasHit);
    EXPECT_FLOAT_EQ(Lost(), 0);
}

TEST_F(WeaponTest, ASingleHitInflictsItsStatusBeforeItsDamageAndStops)
{
    Family(UnitGroups::DeathChiller, FX::Slow);
    enforce->deathChillerFreeze = true;
    unit->effectChance = 100;
    unit->baseDamage = 100;
    unit->projectileSpeed = 1.5f;
    unit->defaultAtkDistance = 9;
    weapon->InitializeWeapon(unit, nullptr);
    // A projectileSpeed of 1.5 becomes a Speed of 3, while the attack distance is taken over
    // unchanged.
    EXPECT_FLOAT_EQ(weapon->Speed, 3);
    EXPECT_FLOAT_EQ(weapon->Distance, 9);
    EXPECT_FLOAT_EQ(weapon->Damage, unit->DefaultDamage());

    // Replaces the damage taken from the unit, so the expected loss can be worked out from 100.
    weapon->Damage = 100;
    weapon->isInUse = true;
    weapon->localScale = {2, 2, 1};
    // The freeze has to be in place before the damage is computed. In the other order neither
    // frozen factor would apply and the enemy would lose 100.
    weapon->OnTriggerEnter(*enemy);
    EXPECT_TRUE(enemy->isFreeze);
    EXPECT_FLOAT_EQ(Lost(), 132); // frozen by this very hit: x 1.15 x 1.15, made whole
    EXPECT_FALSE(weapon->isInUse);
    EXPECT_FALSE(weapon->ActiveSelf());
    EXPECT_EQ(weapon->localScale, WeaponsPool::InitLocalScale);

    // The weapon has already hit and been put away, so a second contact must deal nothing, even on
    // the same enemy.
    weapon->OnTriggerEnter(*enemy);
    EXPECT_FLOAT_EQ(Lost(), 132);
}

// A poison time of 3 gives three ticks, at 0, 1 and 2 seconds. The checks sit at half seconds,
// away from the ticks, so one frame of drift cannot change what they see.
TEST_F(WeaponTest, PoisonTicksEverySecondForItsTimeAndIsNotRenewed)
{
    unit->unitGroup = UnitGroups::Cobra;
    unit->dotDamage = 10;
    unit->poisonTime = 3;
    enemy->PoisonStatus(true, unit);
    EXPECT_FLOAT_EQ(Lost(), 10); // the first tick at once
    Seconds(0.5f);
    enemy->PoisonStatus(true, unit); // meanwhile: deals nothing more
    EXPECT_FLOAT_EQ(Lost(), 10);
    Seconds(1);
    EXPECT_FLOAT_EQ(Lost(), 20);
    Seconds(1);
    EXPECT_FLOAT_EQ(Lost(), 30);
    EXPECT_TRUE(enemy->isPoison);
    // 3.5 s have passed since the first poison. The call at 0.5 s has neither added a tick nor
    // moved the end, so the loss stays at 30.
    Seconds(1);
    EXPECT_FLOAT_EQ(Lost(), 30);
    EXPECT_FALSE(enemy->isPoison);
    EXPECT_FALSE(enemy->AlreadyPoison[enemy]);
    // The renewal added no entry; the ended poison took its one away.
    EXPECT_TRUE(enemy->statusList.empty());

    unit->poisonTime = 5;
    enemy->PoisonStatus(true, unit);
    Seconds(10);
    // Five more ticks of 10 on top of the earlier 30. The new poison runs in full because the
    // first one had ended.
    EXPECT_FLOAT_EQ(Lost(), 80);
}

TEST_F(WeaponTest, BurnDealsItsStackedTickAndClearsAtItsEnd)
{
    unit->unitGroup = UnitGroups::Phoenix;
    unit->dotDamage = 20;
    unit->burnTime = 5;
    unit->effectStack = 1;
    enemy->BurnStatus(true, unit);
    EXPECT_EQ(enemy->BurnStacks(), 1);
    Seconds(4.5f);
    // Ticks at 0, 1, 2, 3 and 4 seconds make 5 x 20 = 100. The check a second later shows that no
    // sixth tick falls on the end of the burn.
    EXPECT_FLOAT_EQ(Lost(), 100);
    EXPECT_TRUE(enemy->isBurn);
    Seconds(1);
    EXPECT_FLOAT_EQ(Lost(), 100);
    EXPECT_FALSE(enemy->isBurn);
    EXPECT_FALSE(enemy->AlreadyBurn[enemy]);
    EXPECT_EQ(enemy->BurnStacks(), 0);
    EXPECT_TRUE(enemy->statusList.empty());
}

// Burns on a burning enemy add stacks up to the unit's limit (the Beholder's four with its power):
// each tick deals the tick times the stacks, and the burn ends with all of them at its time.
TEST_F(WeaponTest, BurnsOnABurningEnemyStackUpToTheLimit)
{
    struct Case
    {
        // The stacks are the smaller of the limit and the number of burns: six burns with a limit
        // of 4 give 4.
        int limit, burns, stacks;
    } cases[] = {{1, 3, 1}, {4, 2, 2}, {4, 6, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", burns " + std::to_string(c.burns));
        unit->unitGroup = UnitGroups::Beholder;
        unit->dotDamage = 20;
        unit->burnTime = 5;
        unit->effectStack = c.limit;
        // One enemy serves all three cases, so its health is refilled to let Lost start at zero.
        // The burn of the case before has run out by then.
        enemy->currentHealth = enemy->maxHealthPoint;
        for (int i = 0; i < c.burns; ++i)
            enemy->BurnStatus(true, unit);
        EXPECT_EQ(enemy->BurnStacks(), c.stacks);
        EXPECT_FLOAT_EQ(Lost(), 20) << "the first tick came before the later burns";
        Seconds(4.5f);
        // The first tick dealt one stack and the four later ones deal them all: with 4 stacks 20 +
        // 4 x 80 = 340, with 2 stacks 180, with 1 stack 100.
        EXPECT_FLOAT_EQ(Lost(), 20 + 4 * 20 * c.stacks);
        Seconds(1);
        EXPECT_FALSE(enemy->isBurn);
        EXPECT_EQ(enemy->BurnStacks(), 0);
        EXPECT_FALSE(enemy->AlreadyBurn[enemy]);
    }
}

// A status renewed while it holds keeps one entry on the enemy's list, so its end leaves the list
// empty: the DarkElf status bonus counts it once, and its status poison acts on the cleared enemy.
TEST_F(WeaponTest, ARenewedStatusKeepsOneEntryAndItsEndClearsIt)
{
    struct Case
    {
        const char* name;
        UnitGroups family;
        void (*put)(EnemyBase&, CharacterBase*);
    } cases[] = {
        {"poison", UnitGroups::Cobra, [](EnemyBase& e, CharacterBase* u) { e.PoisonStatus(true, u); }},
        {"burn", UnitGroups::Phoenix, [](EnemyBase& e, CharacterBase* u) { e.BurnStatus(true, u); }},
        {"bleed", UnitGroups::Berserker, [](EnemyBase& e, CharacterBase* u) { e.BleedStatus(true, u); }}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Family(c.family);
        unit->dotDamage = 1;
        unit->poisonTime = unit->burnTime = unit->bleedTime = 2;
        unit->effectStack = 1;
        c.put(*enemy, unit);
        // The second call comes while the first status still holds, which makes it a renewal; one
        // entry must remain.
        c.put(*enemy, unit);
        EXPECT_EQ(enemy->statusList.size(), 1u);
        // A second more than the status lasts, so its routine has ended and removed the entry.
        Seconds(3);
        EXPECT_TRUE(enemy->statusList.empty());
    }
    // The walk's effects end a slow; renewed before that, it still holds one entry.
    Family(UnitGroups::DeathChiller);
    enemy->SlowStatus(true, unit);
    enemy->SlowStatus(true, unit);
    EXPECT_EQ(enemy->statusList.size(), 1u) << "slow";
    enemy->SlowStatus(false, unit);
    // Empties the list by hand, so the DarkElf part below starts from an enemy with no entries.
    enemy->statusList.clear();

    enforce->darkElfStatusDamageBoost = true;
    enforce->darkElfStatusPoison = true;
    Family(UnitGroups::DarkElf);
    // The poison comes from a unit of its own, because the fixture's unit is now the DarkElf whose
    // bonus and status poison are being looked at.
    CharacterBase* cobra = Instantiate<CharacterBase>("Cobra");
    cobra->unitGroup = UnitGroups::Cobra;
    cobra->poisonTime = 5;
    enemy->PoisonStatus(true, cobra);
    enemy->PoisonStatus(true, cobra);
    // A second entry from the renewal would have doubled this to 230.
    EXPECT_FLOAT_EQ(weapon->DamageCalculator(100, enemy, unit), 115) << "one status, x 1.15 once";
    // One second past the Cobra's poison time of 5, so the list is empty and the DarkElf's own
    // poison may act. An entry left behind would block it.
    Seconds(6);
    weapon->AtkEffect(enemy, unit);
    EXPECT_TRUE(enemy->isPoison) << "the cleared enemy is poisoned by the DarkElf";
}

TEST_F(WeaponTest, AnEnemyKilledWhileBurningBurnsNormallyWhenReused)
{
    unit->unitGroup = UnitGroups::Phoenix;
    unit->dotDamage = 20;
    unit->burnTime = 5;
    unit->effectStack = 3;
    // With ticks of 20 the enemy is down to 30, then 10, and dies at the third tick after 2 s,
    // well before the burn time of 5 is over.
    enemy->currentHealth = 50;
    enemy->BurnStatus(true, unit);
    Seconds(3);
    ASSERT_FALSE(enemy->ActiveSelf()); // died at the third tick
    EXPECT_EQ(enemy->BurnStacks(), 0);

    enemy->SetActive(true);
    enemy->currentHealth = enemy->maxHealthPoint;
    enemy->BurnStatus(true, unit);
    // The limit is 3, so a stack left over from before the death would show up here as 2.
    EXPECT_EQ(enemy->BurnStacks(), 1);
    EXPECT_FLOAT_EQ(Lost(), 20);
}

TEST_F(WeaponTest, BleedEndsWithItsTimeAndAKilledEnemyCanBleedAgain)
{
    unit->unitGroup = UnitGroups::Berserker;
    unit->dotDamage = 10;
    unit->bleedTime = 2;
    enforce->berserkerBossBoost = true;
    enemy->EnemyType = EnemyBase::EnemyTypes::Boss;
    enemy->BleedStatus(true, unit);
    EXPECT_FLOAT_EQ(Lost(), 9); // 10 x 0.7 for the boss, x 1.3 Berserker boss boost
    Seconds(3);
    // A bleed time of 2 gives ticks at 0 and 1 second, 2 x 9 = 18.
    EXPECT_FLOAT_EQ(Lost(), 18);
    EXPECT_FALSE(enemy->isBleed);

    // The first tick of 9 leaves 6 and the second, at 1 s, kills. The bleed is cut short by the
    // death and does not reach its own end, so the cleanup on death is what is tested.
    enemy->currentHealth = 15;
    enemy->maxHealthPoint = 15;
    enemy->BleedStatus(true, unit);
    Seconds(1.5f);
    ASSERT_FALSE(enemy->ActiveSelf());
    // Dying has to clear this record, so that the next bleed counts as a new one and deals its
    // first tick at once.
    EXPECT_TRUE(enemy->AlreadyBleed.empty());
    enemy->SetActive(true);
    enemy->currentHealth = 100;
    enemy->maxHealthPoint = 100;
    enemy->BleedStatus(true, unit);
    EXPECT_FLOAT_EQ(Lost(), 9);
}

// Adds a weapons pool filled from templates to the weapon fixture and uses the fixture's unit as
// the shooter.
class WeaponsPoolTest : public WeaponTest
{
protected:
    // A weapon object per template: a root with the weapon below it, like the Orc's pivot.
    static WeaponsPool::WeaponTemplate Template(std::string name)
    {
        return {name, []
                {
                    GameObject* root = Instantiate<GameObject>("Root");
                    Instantiate<WeaponBase>("Blade")->SetParent(root);
                    return root;
                }};
    }
    WeaponsPool* MakePool(std::vector<UnitGroups> deck)
    {
        // The deck and the templates have to be in place before Fill, which makes copies for deck
        // families alone.
        enforce->characterList = std::move(deck);
        auto* pool = Instantiate<WeaponsPool>();
        // Each family gets two templates: the first serves level 2 and the second level 3. Cobra
        // is left out on purpose, so a test can ask for a type without templates.
        for (auto [type, name] : {std::pair{WT::Octopus, "Octopus"},
                                  {WT::Orc, "Orc"},
                                  {WT::Fishman, "Fishman"},
                                  {WT::Berserker, "Berserker"}})
            pool->weapons.push_back(
                {type, {Template(std::string(name) + "1"), Template(std::string(name) + "2")}});
        pool->berserkerWeapon = Template("Extra");
        pool->Fill();
        return pool;
    }
    // Changes the fixture's one unit and returns it, so the family and level of the last call stay
    // in force for later spawns.
    CharacterBase* Shooter(UnitGroups group, int level)
    {
        unit->unitGroup = group;
        unit->unitPuzzleLevel = level;
        return unit;
    }
};

TEST_F(WeaponsPoolTest, FillMakesHiddenRingsForTheDeckFamiliesOnly)
{
    WeaponsPool* pool = MakePool({UnitGroups::Orc, UnitGroups::Fishman});
    // Octopus has templates in MakePool but is not in this deck, so it gets no ring.
    EXPECT_TRUE(pool->Queue(WT::Octopus, 2).empty());
    for (int level : {2, 3})
    {
        std::vector<GameObject*> ring = pool->Queue(WT::Orc, level);
        ASSERT_EQ(ring.size(), 20u);
        for (GameObject* copy : ring)
        {
            // The names show which template a level uses: level 2 takes Orc1 and level 3 takes
            // Orc2, with the suffix of a copy.
            EXPECT_EQ(copy->name, "Orc" + std::to_string(level - 1) + "(Clone)");
            EXPECT_EQ(copy->Parent(), pool);
            EXPECT_FALSE(copy->ActiveSelf());
            EXPECT_NE(WeaponBase::FindWeapon(copy), nullptr);
        }
    }
    EXPECT_EQ(pool->Queue(WT::Fishman, 3).size(), 20u);
    EXPECT_TRUE(pool->BerserkerList().empty());

    // Three ways to have no ring: a family outside the deck, a type without templates, and a level
    // above the two that exist. In each case the caller gets null and must expect it.
    EXPECT_EQ(pool->SpawnFromPool(WT::Octopus, unit, Shooter(UnitGroups::Octopus, 2), {}, 0), nullptr);
    EXPECT_EQ(pool->SpawnFromPool(WT::Cobra, unit, Shooter(UnitGroups::Cobra, 2), {}, 0), nullptr);
    EXPECT_EQ(pool->SpawnFromPool(WT::Orc, unit, Shooter(UnitGroups::Orc, 4), {}, 0), nullptr);
}

TEST_F(WeaponsPoolTest, SpawnHandsOutARingAndStopsAReusedCopysOldFlight)
{
    WeaponsPool* pool = MakePool({UnitGroups::Fishman});
    std::vector<GameObject*> ring = pool->Queue(WT::Fishman, 2);
    GameObject* first =
        pool->SpawnFromPool(WT::Fishman, unit, Shooter(UnitGroups::Fishman, 2), {2, 3, 0}, 90);
    ASSERT_EQ(first, ring[0]);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->Position(), (Vec3{2, 3, 0}));
    EXPECT_FLOAT_EQ(first->Rotation(), 90);

    int steps = 0;
    WeaponBase* shot = WeaponBase::FindWeapon(first);
    // The counter is passed as an argument because a coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object.
    auto flight = [](int* counter) -> Routine
    {
        while (true)
        {
            ++*counter;
            co_await NextFrame();
        }
    };
    shot->StartRoutine(flight(&steps));
    // The 19 further spawns hand out the rest of the ring in order, so the next one comes round to
    // the first copy although it is still in use.
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(pool->SpawnFromPool(WT::Fishman, unit, unit, {}, 0), ring[size_t(i)]);
    Seconds(0.1f);
    const int before = steps;
    EXPECT_GT(before, 1);
    EXPECT_EQ(pool->SpawnFromPool(WT::Fishman, unit, unit, {}, 0), first);
    Seconds(0.1f);
    // The counter stands still after the reuse: handing out the copy again has stopped the routine
    // of its earlier flight, which would otherwise go on moving it.
    EXPECT_EQ(steps, before);
}

TEST_F(WeaponsPoolTest, OrcSwordScaleGrowsWhenHandedOutAndResetsWhenReturned)
{
    WeaponsPool* pool = MakePool({UnitGroups::Orc});
    enforce->orcSwordScaleIncrease = true;
    GameObject* sword = pool->SpawnFromPool(WT::Orc, unit, Shooter(UnitGroups::Orc, 3), {}, 0);
    ASSERT_NE(sword, nullptr);
    // PivotDSword has to give the very copy that was just handed out, not some other one from the
    // ring.
    EXPECT_EQ(pool->PivotDSword(), sword);
    EXPECT_EQ(sword->localScale, (Vec3{1.5f, 2, 1}));
    // The call is made on the weapon below but is given the root, because the root is what was
    // scaled up and has to be reset and hidden.
    WeaponBase::FindWeapon(sword)->StopUseWeapon(sword);
    EXPECT_EQ(sword->localScale, WeaponsPool::InitLocalScale);
    EXPECT_FALSE(sword->ActiveSelf());
}

TEST_F(WeaponsPoolTest, ThirdBerserkerShotShowsTheExtraWeapon)
{
    // Uses the real Berserker type instead of the fixture's plain unit, since the extra weapon
    // depends on its atkCount.
    auto* berserker = Instantiate<Families::Berserker>();
    berserker->unitPuzzleLevel = 2;
    WeaponsPool* pool = MakePool({UnitGroups::Berserker});
    ASSERT_EQ(pool->BerserkerList().size(), 20u);
    enforce->berserkerThirdBoost = true;
    // The extra weapon is expected from the end of the list. The shot at a count of 2 has to leave
    // it hidden, and the one at 3 shows it.
    GameObject* extra = pool->BerserkerList().back();
    berserker->atkCount = 2;
    pool->SpawnFromPool(WT::Berserker, berserker, berserker, {}, 0);
    EXPECT_FALSE(extra->ActiveSelf());
    berserker->atkCount = 3;
    pool->SpawnFromPool(WT::Berserker, berserker, berserker, {}, 0);
    EXPECT_TRUE(extra->ActiveSelf());
}

// Two objects share the name Target: one under A and one directly under the root. Depth first
// reaches the deeper one first because A comes before its sibling, while a search level by level
// would return the other. The root itself can be the match, and an unknown name gives null.
TEST(WeaponsPoolFind, FindInChildrenSearchesDepthFirst)
{
    ObjectWorld world;
    GameObject* root = world.Create<GameObject>("Root");
    GameObject* a = world.Create<GameObject>("A");
    GameObject* deep = world.Create<GameObject>("Target");
    GameObject* b = world.Create<GameObject>("Target");
    a->SetParent(root);
    deep->SetParent(a);
    b->SetParent(root);
    struct Case
    {
        std::string name;
        GameObject* expected;
    };
    for (const Case& c : {Case{"Root", root}, Case{"A", a}, Case{"Target", deep}, Case{"Missing", nullptr}})
        EXPECT_EQ(WeaponsPool::FindInChildren(root, c.name), c.expected) << c.name;
}
} // namespace
