/*
 * Drives the attack scheduler in a hand-built battle scene and counts the shots it makes, not
 * their damage. Battle rebuilds the scene for a deck, Unit and Enemy place the fighters, and a
 * test then either starts the attack routines with CheckForAttack and lets time run, or calls an
 * attack directly. Battle has to come first, because it makes the pools and managers the helpers
 * use. Powers are set after it, since a rebuild starts without those of the previous scene. Units
 * need their level before CheckForAttack, which decides who gets a routine for the phase.
 */
#include "battle/battle_connections.h"
#include "core/enforce_manager.h"
#include "enemies/enemy_base.h"
#include "enemies/enemy_roster.h"
#include "fight/atk_manager.h"
#include "fight/weapon_base.h"
#include "fight/weapons_pool.h"
#include "platform/render.h"
#include "platform/time.h"
#include "tests/support/battle_fixture.h"
#include "units/families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// A shot that stays in flight until the wave clears it: the tests count shots, not hits.
class StayingShot : public WeaponBase
{
public:
    StayingShot() : WeaponBase("StayingShot") { AddSprite(); }
};

// Holds one scene at a time. game and atk are plain pointers into that scene, so each call of
// Battle replaces them, and units or enemies from an earlier call must not be used afterwards.
class AtkTest : public ::testing::Test
{
protected:
    // A fresh battle scene, not started, with one pooled copy per family of the deck and a battle
    // phase running. Its weapons are the test's own: staying shots for board levels 2 to 7.
    void Battle(std::vector<UnitGroups> deck)
    {
        // Destroys the old scene before the new one is built. The assignment alone would build the
        // new one first, with both alive at once and competing for static pointers such as
        // AtkManager::Instance.
        _scene.reset();
        _scene = std::make_unique<BattleFixture>();
        _scene->Build({.deck = deck, .poolSize = 1, .emptyBoard = EmptyBoard{}, .weapons = false});
        auto* weapons = Instantiate<WeaponsPool>();
        weapons->weaponPoolCapacity = 4;
        for (UnitGroups family : deck)
        {
            WeaponsPool::Weapon weapon{WeaponTypeOf(family), {}};
            // Six entries, one for each board level from 2 to 7, all making the same kind of shot.
            for (int level = 2; level <= 7; ++level)
                weapon.weaponPrefabs.push_back({"Shot", [] { return Instantiate<StayingShot>(); }});
            weapons->weapons.push_back(weapon);
        }
        // Filled only now, when the capacity and the weapon list are complete.
        weapons->Fill();
        game = _scene->game;
        game->IsBattle = true;
        atk = Instantiate<AtkManager>();
        ConnectBattleManagers();
    }

    // The pooled copy of the family, shown on tile (x, y) at the board level.
    CharacterBase* Unit(UnitGroups family, int level, Vec3 at = {2, 2, 0})
    {
        // Takes an inactive copy and shows it. With a pool size of 1, a second request for the
        // same family in one scene finds none.
        for (CharacterBase* unit : CharacterPool::Instance->pooledCharacters)
            if (unit->unitGroup == family && !unit->ActiveSelf())
            {
                unit->SetPosition(at);
                unit->SetActive(true);
                unit->SetLevel(level);
                return unit;
            }
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with a
        // null pointer.
        ADD_FAILURE() << "no copy of the family";
        return nullptr;
    }

    EnemyBase* Enemy(Vec3 at)
    {
        EnemyBase* enemy = MakeEnemy(EnemyBase::EnemyClasses::Farmer, false);
        enemy->SetPosition(at);
        return enemy;
    }

    void Seconds(float s) { _scene->Seconds(s); }

    std::unique_ptr<BattleFixture> _scene;
    GameManager* game = nullptr;
    AtkManager* atk = nullptr;
};

// increaseAtkRate is a percentage taken off the interval, and attackRate multiplies it, so a
// larger attackRate means slower fire.
struct IntervalCase
{
    UnitGroups family;
    float increaseAtkRate;
    float attackRate;
    float interval;
};

TEST_F(AtkTest, EachFamilyFiresAtItsOwnInterval)
{
    // The Octopus has a base of 1 s: 20% leaves 1 * (1 - 0.2) = 0.8, and an attackRate of 1.5
    // stretches it to 1.5. At 150% the result would be 1 - 1.5 = -0.5, so the minimum applies.
    const IntervalCase cases[] = {
        {UnitGroups::Cobra, 0, 1, 1.2f},
        {UnitGroups::Octopus, 0, 1, 1.0f},
        {UnitGroups::Octopus, 20, 1, 0.8f},
        {UnitGroups::Octopus, 0, 1.5f, 1.5f},
        // No floor would give a negative interval: a unit that never pauses.
        {UnitGroups::Octopus, 150, 1, AtkManager::kMinInterval},
    };
    Battle({UnitGroups::Cobra, UnitGroups::Octopus});
    CharacterBase* cobra = Unit(UnitGroups::Cobra, 2, {2, 2, 0});
    CharacterBase* octopus = Unit(UnitGroups::Octopus, 2, {2, 1, 0});
    for (const IntervalCase& c : cases)
    {
        EnforceManager::Instance().increaseAtkRate = c.increaseAtkRate;
        atk->attackRate = c.attackRate;
        EXPECT_FLOAT_EQ(atk->AttackInterval(c.family == UnitGroups::Cobra ? *cobra : *octopus), c.interval)
            << UnitGroupName(c.family) << " +" << c.increaseAtkRate << "%";
    }

    // Both side by side on the board, an enemy in reach of both.
    EnforceManager::Instance().increaseAtkRate = 0;
    atk->attackRate = 1;
    Enemy({2, 3, 0});
    atk->CheckForAttack();
    // A look waits at least one frame for the reward panels: shots at 0, 1.02, 2.03, 3.05 s and
    // at 0, 1.22, 2.43 s.
    Seconds(3.2f);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Octopus), 4);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Cobra), 3);
    // 4 + 3 shots: none of them leaves the list, because a staying shot does not end by itself.
    EXPECT_EQ(atk->weaponsList.size(), 7u);
}

TEST_F(AtkTest, OnlyUnitsOfLevelTwoWhenThePhaseStartsAttack)
{
    Battle({UnitGroups::Octopus});
    CharacterBase* octopus = Unit(UnitGroups::Octopus, 1);
    Enemy({2, 4, 0});
    atk->CheckForAttack();
    // Lets the phase get under way while the unit is still at level 1, so the level-up comes after
    // routines were given out.
    Seconds(0.1f);
    octopus->LevelUp(); // raised to 2 mid-phase
    Seconds(2);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Octopus), 0);

    game->IsBattle = false;
    Seconds(0.1f);
    game->IsBattle = true;
    // The level is read again here: the unit, now at 2, gets the routine it lacked in the first
    // phase.
    atk->CheckForAttack();
    Seconds(0.1f);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Octopus), 1) << "the next phase gives it a routine";
}

TEST_F(AtkTest, NoEnemyInReachNoShotAndTheCoverDrawsOverTheUnit)
{
    Battle({UnitGroups::Octopus});
    CharacterBase* octopus = Unit(UnitGroups::Octopus, 2);
    atk->CheckForAttack();
    // The routine is running but finds no target. Until the unit fights, its cover is drawn above
    // it.
    Seconds(0.5f);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Octopus), 0);
    EXPECT_GT(octopus->cover->sprite()->sortingOrder, octopus->sprite()->sortingOrder);

    Enemy({2, 4, 0});
    // No second CheckForAttack is needed. The waiting routine sees the new enemy within 0.1 s, so
    // a look without a target does not cost the full interval of 1 s.
    Seconds(0.1f);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Octopus), 1);
    EXPECT_GT(octopus->sprite()->sortingOrder, octopus->cover->sprite()->sortingOrder)
        << "a fighting unit shows through its cover";
}

TEST_F(AtkTest, APhoenixWaitsForItsFlameAndItsRoutineEndsWithTheBattle)
{
    Battle({UnitGroups::Phoenix});
    CharacterBase* phoenix = Unit(UnitGroups::Phoenix, 2);
    Enemy({2, 3, 0});
    atk->CheckForAttack();
    // The staying shot never ends its flight, so the Phoenix is held at one attack however long
    // this runs.
    Seconds(2.5f);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Phoenix), 1) << "its flame still flies";
    ASSERT_NE(phoenix->CurrentWeapon, nullptr);

    game->IsBattle = false;
    atk->ClearWeapons();
    EXPECT_TRUE(atk->weaponsList.empty());
    // Clearing empties the list and hides the flame, but the unit's CurrentWeapon still points to
    // it.
    EXPECT_FALSE(phoenix->CurrentWeapon->ActiveSelf());
    // Gives the old routine time to reach its next check while the phase is off.
    Seconds(1.1f);
    game->IsBattle = true;
    // The battle is on again and the enemy still in reach, but CheckForAttack was not called. A
    // routine that had only paused would fire here.
    Seconds(3);
    EXPECT_EQ(atk->AttacksOf(UnitGroups::Phoenix), 1) << "the old routine ended at its next check";
}

// One family, the power that lets its counter run, and the counters expected after a number of
// shots.
struct CounterCase
{
    const char* what;
    UnitGroups family;
    // A pointer to the power's flag, so that the table can name it; null leaves every power off.
    bool EnforceState::*power;
    int shots;
    int atkCount;     // the unit's own third-shot counter
    int groupCount;   // the shared Orc / Skeleton counter
    float groupBonus; // the unit's groupDAtkRate / groupFDamage
};

TEST_F(AtkTest, CountersAdvanceOnlyWithTheirPower)
{
    // Seven Orc attacks earn 0.02, which is two steps of 0.01. Without the power the same seven
    // attacks move neither the counter nor the bonus.
    const CounterCase cases[] = {
        {"octopus", UnitGroups::Octopus, &EnforceManager::octopusThirdAttackBoost, 3, 3, 0, 0},
        {"ogre", UnitGroups::Ogre, &EnforceManager::ogreThirdAttackDamageBoost, 2, 2, 0, 0},
        {"berserker", UnitGroups::Berserker, &EnforceManager::berserkerThirdBoost, 2, 2, 0, 0},
        {"orc", UnitGroups::Orc, &EnforceManager::orcRatePerAttack, 7, 0, 7, 0.02f},
        {"skeleton", UnitGroups::Skeleton, &EnforceManager::skeletonDamagePerBoost, 11, 0, 11, 0.02f},
        {"octopus without", UnitGroups::Octopus, nullptr, 3, 0, 0, 0},
        {"orc without", UnitGroups::Orc, nullptr, 7, 0, 0, 0},
    };
    for (const CounterCase& c : cases)
    {
        Battle({c.family});
        if (c.power)
            EnforceManager::Instance().*c.power = true;
        CharacterBase* unit = Unit(c.family, 2);
        // Attack is called directly, so no interval, enemy in reach or running routine is
        // involved.
        for (int i = 0; i < c.shots; ++i)
            atk->Attack(AttackData(unit, WeaponTypeOf(c.family)), nullptr);
        int atkCount = 0;
        float bonus = 0;
        // Each family keeps its counter or bonus in its own class. At most one of these casts
        // succeeds, and a value the family does not have stays 0.
        if (auto* o = dynamic_cast<Families::Octopus*>(unit))
            atkCount = o->atkCount;
        if (auto* o = dynamic_cast<Families::Ogre*>(unit))
            atkCount = o->atkCount;
        if (auto* b = dynamic_cast<Families::Berserker*>(unit))
            atkCount = b->atkCount;
        if (auto* o = dynamic_cast<Families::Orc*>(unit))
            bonus = o->groupDAtkRate;
        if (auto* s = dynamic_cast<Families::Skeleton*>(unit))
            bonus = s->groupFDamage;
        EXPECT_EQ(atkCount, c.atkCount) << c.what;
        // Only one family is on the board, so the other group counter is 0 and the sum is the
        // count of the one being tested.
        EXPECT_EQ(atk->groupDAtkCount + atk->groupFCount, c.groupCount) << c.what;
        EXPECT_NEAR(bonus, c.groupBonus, 1e-6f) << c.what;
    }
}

TEST_F(AtkTest, TheGroupBonusStopsAtSixTenths)
{
    Battle({UnitGroups::Orc});
    EnforceManager::Instance().orcRatePerAttack = true;
    auto* orc = dynamic_cast<Families::Orc*>(Unit(UnitGroups::Orc, 2));
    ASSERT_NE(orc, nullptr);
    // Just below the cap of 0.6. One step of 0.01 leads to 0.605, and from there nothing more is
    // added: the cap is tested before a step and does not trim the result.
    orc->groupDAtkRate = 0.595f;
    for (int i = 0; i < 6; ++i)
        atk->Attack(AttackData(orc, WeaponsPool::WeaponType::Orc), nullptr);
    EXPECT_NEAR(orc->groupDAtkRate, 0.605f, 1e-6f) << "one step from below the cap, none beyond it";
}

// The shots expected for one combination of the two powers, in the order they enter weaponsList;
// rotations are in degrees.
struct MultiShotCase
{
    bool dual, doubleFire;
    std::vector<Vec3> positions; // relative to the unit
    std::vector<float> rotations;
    std::vector<Vec2> directions;
};

TEST_F(AtkTest, DarkElfMultiShotsFireSilentlyInOneFrame)
{
    // The dual power adds a second shot turned by 180 and gives the pair directions 1 and -1.
    // Double fire sets two shots 0.3 to either side and leaves the direction at 0. Together they
    // make four, the upward pair first.
    const MultiShotCase cases[] = {
        {false, false, {{0, 0, 0}}, {0}, {{0, 0}}},
        {true, false, {{0, 0, 0}, {0, 0, 0}}, {0, 180}, {{0, 1}, {0, -1}}},
        {false, true, {{-0.3f, 0, 0}, {0.3f, 0, 0}}, {0, 0}, {{0, 0}, {0, 0}}},
        {true,
         true,
         {{-0.3f, 0, 0}, {0.3f, 0, 0}, {-0.3f, 0, 0}, {0.3f, 0, 0}},
         {0, 0, 180, 180},
         {{0, 1}, {0, 1}, {0, -1}, {0, -1}}},
    };
    for (const MultiShotCase& c : cases)
    {
        Battle({UnitGroups::DarkElf});
        EnforceManager::Instance().darkElfDualAttack = c.dual;
        EnforceManager::Instance().darkElfDoubleAttack = c.doubleFire;
        CharacterBase* elf = Unit(UnitGroups::DarkElf, 2, {3, 1, 0});
        atk->ProjectileAttack(elf, UnitGroups::DarkElf);
        // No frame has run since the call, so every shot must already exist. The assertion also
        // guards the indexing below.
        ASSERT_EQ(atk->weaponsList.size(), c.positions.size()) << c.dual << c.doubleFire;
        for (size_t i = 0; i < c.positions.size(); ++i)
        {
            GameObject* shot = atk->weaponsList[i];
            Vec3 expected = Vec3(3, 1, 0) + c.positions[i];
            EXPECT_NEAR(shot->Position().x, expected.x, 1e-5f);
            EXPECT_NEAR(shot->Position().y, expected.y, 1e-5f);
            // Brings the angle into 0 to 360, so that a half turn stored as -180 also compares as
            // 180.
            EXPECT_NEAR(std::fmod(shot->Rotation() + 360, 360), c.rotations[i], 1e-3f);
            EXPECT_EQ(WeaponBase::FindWeapon(shot)->direction.y, c.directions[i].y);
        }
    }
}

TEST_F(AtkTest, FamiliesOutsideTheirAttackKindAreArgumentErrors)
{
    Battle({UnitGroups::Orc, UnitGroups::Cobra});
    CharacterBase* orc = Unit(UnitGroups::Orc, 2);
    CharacterBase* cobra = Unit(UnitGroups::Cobra, 2);
    EXPECT_THROW(atk->ProjectileAttack(orc, UnitGroups::Orc), std::invalid_argument);
    EXPECT_THROW(atk->CircleAttack(cobra, UnitGroups::Cobra), std::invalid_argument);
    // This call returns quietly where the two above throw. The empty list afterwards shows that
    // those left no shot behind either.
    atk->GuideProjectileAttack(orc, UnitGroups::Orc);
    EXPECT_TRUE(atk->weaponsList.empty()) << "a guided attack of another family fires nothing";
}

TEST_F(AtkTest, TheOrcSwingShrinksWithItsAttackSpeedPowers)
{
    Battle({UnitGroups::Orc});
    // This power is a fraction while increaseAtkRate is a percentage; they multiply to (1 - 0.3) *
    // (1 - 20 / 100) = 0.56 s.
    EnforceManager::Instance().physicalAttackSpeedBoost = 0.3f;
    EnforceManager::Instance().increaseAtkRate = 20;
    CharacterBase* orc = Unit(UnitGroups::Orc, 2);
    const float interval = atk->AttackInterval(*orc);
    EXPECT_NEAR(interval, 0.7f * 0.8f, 1e-5f);
    Enemy({2, 3, 0});
    atk->CheckForAttack();
    Seconds(0.1f);
    ASSERT_EQ(atk->AttacksOf(UnitGroups::Orc), 1);
    // swingSpeed is the length of the swing in seconds, read after the first attack. It has to lie
    // between 0.28 and 0.56 here, so it shrinks with the interval.
    EXPECT_LT(orc->swingSpeed, interval) << "the swing ends before the Orc looks again";
    EXPECT_GT(orc->swingSpeed, 0.5f * interval);
}

TEST_F(AtkTest, ASecondSchedulerLeavesTheFirst)
{
    Battle({UnitGroups::Octopus});
    auto* second = Instantiate<AtkManager>();
    // Runs a frame with both schedulers present before checking that Instance still names the
    // first.
    _scene->Frames(1);
    EXPECT_EQ(AtkManager::Instance, atk);
    (void)second;
}
} // namespace
