// The family weapons' flights and contacts, through a headless engine with real units, enemies and
// physics.

#include "fight/family_weapons.h"

#include "core/enforce_manager.h"
#include "enemies/enemy_base.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "units/families.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kStep = 1.0f / 60.0f;
constexpr float kHealth = 1000;

class FamilyWeaponTest : public ::testing::Test
{
protected:
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    EnforceManager* enforce = Instantiate<EnforceManager>();
    GameObject* scheduler = Instantiate<GameObject>("Scheduler");

    CharacterBase* Unit(UnitGroups family, Vec2 at)
    {
        CharacterBase* unit = MakeFamilyUnit(family);
        unit->SetLevel(2);
        unit->SetPosition(at);
        return unit;
    }

    EnemyBase* Enemy(Vec2 at, float radius = 0.15f)
    {
        auto* enemy = Instantiate<EnemyBase>("Enemy", EnemyBase::EnemyClasses::Farmer);
        enemy->layer = Physics::NameToLayer("Enemy");
        enemy->SetPosition(at);
        Physics2D().AddCircle(*enemy, {radius, {}, true});
        enemy->healthPoint = enemy->maxHealthPoint = enemy->currentHealth = kHealth;
        return enemy;
    }

    // What the scheduler does with a copy the pool hands out.
    WeaponBase* Fire(GameObject* weaponObject, CharacterBase* unit)
    {
        weaponObject->SetPosition(unit->Position());
        weaponObject->SetRotation(unit->Rotation());
        weaponObject->SetActive(true);
        WeaponBase* weapon = WeaponBase::FindWeapon(weaponObject);
        weapon->InitializeWeapon(unit, nullptr);
        scheduler->StartRoutine(weapon->UseWeapon());
        return weapon;
    }

    void Run(float seconds)
    {
        for (int i = 0; i < int(std::lround(seconds / kStep)); ++i)
            engine.Frame(kStep);
    }

    static float Taken(const EnemyBase* enemy) { return kHealth - enemy->currentHealth; }
};

struct VerticalCase
{
    UnitGroups family;
    float timeScale;
    bool enemyBelow;
};

class VerticalShotTest : public FamilyWeaponTest, public ::testing::WithParamInterface<VerticalCase>
{
};

// Reach 9 at Speed 2 (projectileSpeed 1): 4.5 s of game time at any game speed, over 9 units, up or
// turned down against an enemy below the unit.
TEST_P(VerticalShotTest, LivesDistanceOverSpeedInGameTime)
{
    const VerticalCase c = GetParam();
    CharacterBase* unit = Unit(c.family, {2, 1});
    // In the unit's column but beside the shot's path, so it is detected and never touched.
    Enemy({2.22f, c.enemyBelow ? -5.0f : 8.0f}, 0.02f);
    Time().timeScale = c.timeScale;
    GameObject* shot = MakeFamilyWeapon(c.family, 2);
    WeaponBase* weapon = Fire(shot, unit);
    EXPECT_FLOAT_EQ(weapon->Speed, 2);

    int frames = 0;
    float lastY = shot->Position().y;
    while (shot->ActiveSelf() && frames < 1000)
    {
        lastY = shot->Position().y;
        engine.Frame(kStep);
        ++frames;
    }
    const float expectedFrames = 4.5f / (kStep * c.timeScale);
    EXPECT_NEAR(frames, expectedFrames, 2.5f);
    EXPECT_NEAR(std::abs(lastY - 1), 9, 0.2f);
    EXPECT_EQ(lastY < 1, c.enemyBelow);
}

INSTANTIATE_TEST_SUITE_P(Families, VerticalShotTest,
                         ::testing::Values(VerticalCase{UnitGroups::DarkElf, 1, false},
                                           VerticalCase{UnitGroups::DarkElf, 2, false},
                                           VerticalCase{UnitGroups::Fishman, 2, true},
                                           VerticalCase{UnitGroups::DeathChiller, 1, true}));

class GuidedShotTest : public FamilyWeaponTest, public ::testing::WithParamInterface<UnitGroups>
{
};

// The enemy walks away from where it stood at the launch; the shot steers after it and hits it.
TEST_P(GuidedShotTest, ReachesAMovingEnemy)
{
    CharacterBase* unit = Unit(GetParam(), {2, 2});
    EnemyBase* enemy = Enemy({3.3f, 3.3f});
    const Vec2 start = enemy->Position().xy();
    enemy->collider()->SetVelocity({-1.5f, 0});
    GameObject* shot = MakeFamilyWeapon(GetParam(), 2);
    Fire(shot, unit);

    int frames = 0;
    while (shot->ActiveSelf() && frames < 120)
    {
        engine.Frame(kStep);
        ++frames;
    }
    ASSERT_FALSE(shot->ActiveSelf());
    EXPECT_GT(Taken(enemy), 0);
    EXPECT_LT(Vec2::Distance(shot->Position().xy(), enemy->Position().xy()), 0.5f);
    EXPECT_GT(Vec2::Distance(shot->Position().xy(), start), 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Families, GuidedShotTest,
                         ::testing::Values(UnitGroups::Cobra, UnitGroups::Skeleton));

// A homing shot with the bounce power hits its first enemy, then the nearest other enemy within 1,
// never the one it has just hit; the same copy's next shot bounces again.
TEST_F(FamilyWeaponTest, BeholderBouncePicksANewEnemyOnEveryShot)
{
    enforce->beholderProjectileSpeedIncrease = true;
    enforce->beholderProjectileBounceDamage = true;
    CharacterBase* unit = Unit(UnitGroups::Beholder, {2, 2});
    EnemyBase* first = Enemy({2, 3});
    EnemyBase* second = Enemy({2.7f, 3.4f});
    EnemyBase* far = Enemy({5, 5});
    GameObject* shot = MakeFamilyWeapon(UnitGroups::Beholder, 2);
    const float damage = unit->DefaultDamage();

    for (int round = 1; round <= 2; ++round)
    {
        Fire(shot, unit);
        Run(2);
        SCOPED_TRACE(round);
        EXPECT_FALSE(shot->ActiveSelf());
        EXPECT_FLOAT_EQ(Taken(first), round * damage);
        EXPECT_FLOAT_EQ(Taken(second), round * damage);
        EXPECT_FLOAT_EQ(Taken(far), 0);
    }
}

// One full turn of the pivot in swingSpeed seconds: every enemy the blade crosses is hit once, one
// out of its reach not at all, and the pivot hides when the turn ends.
TEST_F(FamilyWeaponTest, OrcSwingHitsEveryEnemyItCrossesOnce)
{
    Families::Orc* orc = static_cast<Families::Orc*>(Unit(UnitGroups::Orc, {2, 2}));
    std::vector<EnemyBase*> crossed = {Enemy({2.7f, 2.4f}), Enemy({1.5f, 2.7f}), Enemy({1.3f, 1.6f}),
                                       Enemy({2.5f, 1.3f})};
    EnemyBase* outOfReach = Enemy({4.2f, 2});
    // Under the blade where the turn starts and ends, straight up: hit once all the same.
    crossed.push_back(Enemy({2, 2.9f}));
    GameObject* pivot = MakeFamilyWeapon(UnitGroups::Orc, 2);
    Fire(pivot, orc);
    const float damage = orc->DefaultDamage();
    const float turn = orc->swingSpeed;
    ASSERT_GT(turn, 0.2f);

    Run(turn * 0.5f);
    EXPECT_TRUE(pivot->ActiveSelf());
    Run(turn * 0.5f + 0.2f);
    EXPECT_FALSE(pivot->ActiveSelf());
    for (EnemyBase* enemy : crossed)
        EXPECT_FLOAT_EQ(Taken(enemy), damage);
    EXPECT_FLOAT_EQ(Taken(outOfReach), 0);

    // The next turn hits them all again.
    Fire(pivot, orc);
    Run(turn + 0.2f);
    for (EnemyBase* enemy : crossed)
        EXPECT_FLOAT_EQ(Taken(enemy), 2 * damage);
}

// The third shot of an Octopus copy is yellow, 1.5 times larger and deals double damage; the copy's
// next plain shot is plain again.
TEST_F(FamilyWeaponTest, OctopusThirdShotIsYellowLargerAndDouble)
{
    auto* octopus = static_cast<Families::Octopus*>(Unit(UnitGroups::Octopus, {2, 2}));
    EnemyBase* enemy = Enemy({2, 4});
    GameObject* shot = MakeFamilyWeapon(UnitGroups::Octopus, 2);
    const float damage = std::trunc(octopus->DefaultDamage());

    octopus->atkCount = 3;
    Fire(shot, octopus);
    engine.Frame(kStep);
    EXPECT_EQ(shot->sprite()->color, OctopusWeapon::ThirdShotColor);
    EXPECT_FLOAT_EQ(shot->localScale.x, 1.5f);
    EXPECT_EQ(octopus->atkCount, 0);
    Run(2);
    EXPECT_FLOAT_EQ(Taken(enemy), 2 * damage);

    Fire(shot, octopus);
    engine.Frame(kStep);
    EXPECT_EQ(shot->sprite()->color, Color::White());
    Run(2);
    EXPECT_FLOAT_EQ(Taken(enemy), 3 * damage);
}

// A third shot whose target has gone before its flight starts still counts as the third: a count
// left at 3 would pass it at the next attack and never double again.
TEST_F(FamilyWeaponTest, AThirdShotWithoutATargetStillResetsTheCount)
{
    for (UnitGroups family : {UnitGroups::Octopus, UnitGroups::Ogre, UnitGroups::Berserker})
    {
        SCOPED_TRACE(std::string(UnitGroupName(family)));
        CharacterBase* unit = Unit(family, {2, 2});
        int* atkCount = family == UnitGroups::Octopus ? &static_cast<Families::Octopus*>(unit)->atkCount
                        : family == UnitGroups::Ogre  ? &static_cast<Families::Ogre*>(unit)->atkCount
                                                      : &static_cast<Families::Berserker*>(unit)->atkCount;
        GameObject* shot = MakeFamilyWeapon(family, 2);
        *atkCount = 3;
        Fire(shot, unit);
        Run(0.1f);
        EXPECT_FALSE(shot->ActiveSelf()) << "no target, no flight";
        EXPECT_EQ(*atkCount, 0);
    }
}

// A DarkElf shot of a two-way or combined attack keeps its side whether or not an enemy stands below
// the unit (only the down shot gains the back boost); a plain shot turns down against one.
TEST_F(FamilyWeaponTest, DarkElfPairShotsKeepTheirSide)
{
    enforce->darkElfBackBoost = true;
    struct Case
    {
        Vec2 direction;
        bool enemyBelow, fliesDown, boosted;
    } cases[] = {{{0, 1}, true, false, false},  {{0, -1}, true, true, true}, {{0, -1}, false, true, false},
                 {{0, 1}, false, false, false}, {{0, 0}, true, true, true},  {{0, 0}, false, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction.y << ", enemy below " << c.enemyBelow);
        CharacterBase* unit = Unit(UnitGroups::DarkElf, {2, 1});
        // In the unit's column but beside the shot's path: detected, never touched.
        EnemyBase* enemy = Enemy({2.22f, c.enemyBelow ? -2.0f : 4.0f}, 0.02f);
        GameObject* shot = MakeFamilyWeapon(UnitGroups::DarkElf, 2);
        WeaponBase* weapon = WeaponBase::FindWeapon(shot);
        weapon->direction = c.direction;
        Fire(shot, unit);
        const float damage = weapon->Damage;
        Run(0.5f);
        EXPECT_EQ(shot->Position().y < 1, c.fliesDown);
        EXPECT_FLOAT_EQ(weapon->Damage, damage * (c.boosted ? 1.3f : 1.0f));
        Destroy(shot);
        Destroy(enemy);
        Destroy(unit);
        Run(0.1f);
    }
}
} // namespace
