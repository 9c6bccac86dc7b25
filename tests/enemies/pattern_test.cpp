#include "enemies/enemy_roster.h"
#include "platform/time.h"
#include "tests/support/battle_fixture.h"
#include "units/character_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Zones = EnemyBase::SpawnZones;
using Classes = EnemyBase::EnemyClasses;

// The battle scene, not started, in a battle phase; the unit is the one that hits the enemies.
struct PatternFixture : ::testing::Test, BattleFixture
{
    CharacterBase* unit = nullptr;

    PatternFixture()
    {
        Build({.deck = kDeck, .emptyBoard = EmptyBoard{}});
        unit = Instantiate<CharacterBase>("Unit");
        game->IsBattle = true;
    }

    EnemyBase* Spawn(Vec3 at, Zones zone, bool boss = false)
    {
        EnemyBase* enemy = MakeEnemy(boss ? Classes::Farmer : Classes::SwordMan, boss);
        enemy->SetPosition(at);
        patterns->StartRoutine(patterns->Zone_Move(enemy, zone));
        return enemy;
    }
    // Distance covered over one second of walking.
    float SpeedOver1s(EnemyBase* enemy)
    {
        Vec3 before = enemy->Position();
        Frames(60);
        return Vec3::Distance(before, enemy->Position());
    }
};

TEST_F(PatternFixture, GlobalSlowScalesEveryWalk)
{
    struct Case
    {
        int slowCount;
        float speed;
    } cases[] = {{0, 1.0f}, {1, 0.85f}, {2, 0.7f}, {4, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("slowCount " + std::to_string(c.slowCount));
        enforce->slowCount = c.slowCount;
        EnemyBase* enemy = Spawn({2, 10, 0}, Zones::A);
        Frames(2);
        EXPECT_NEAR(SpeedOver1s(enemy), c.speed, 1e-3f);
        EXPECT_FLOAT_EQ(enemy->Position().x, 2);
        enemy->SetActive(false);
    }
}

TEST_F(PatternFixture, ZigzagVisitsItsFiveWaypointsThenStops)
{
    EnemyBase* enemy = MakeEnemy(Classes::SwordMan, false);
    enemy->SetPosition({2, 10, 0});
    patterns->StartRoutine(patterns->Zigzag(enemy, -1));
    const std::vector<Vec3> waypoints = {{1, 8, 0}, {3, 6, 0}, {1, 4, 0}, {3, 2, 0}, {1, 0, 0}};
    size_t reached = 0;
    float lastY = 10;
    for (int i = 0; i < 900; ++i)
    {
        engine.Frame(kFrame);
        Vec3 p = enemy->Position();
        ASSERT_LE(p.y, lastY + 1e-5f);
        ASSERT_GE(p.x, 1 - 1e-4f);
        ASSERT_LE(p.x, 3 + 1e-4f);
        lastY = p.y;
        if (reached < waypoints.size() && Vec3::Distance(p, waypoints[reached]) < 1e-4f)
            ++reached;
    }
    EXPECT_EQ(reached, waypoints.size());
    Vec3 end = enemy->Position();
    Frames(120);
    EXPECT_EQ(enemy->Position(), end);
    EXPECT_NEAR(end.x, 1, 1e-4f);
    EXPECT_NEAR(end.y, 0, 1e-4f);
}

TEST_F(PatternFixture, OutSideWalksToTheNearerEdgeThenDown)
{
    struct Case
    {
        float startX, edge;
    } cases[] = {{2, -1}, {3, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("from x " + std::to_string(c.startX));
        EnemyBase* enemy = Spawn({c.startX, 6, 0}, Zones::E);
        Frames(60); // one unit sideways, not yet at the edge
        EXPECT_FLOAT_EQ(enemy->Position().y, 6);
        EXPECT_NE(enemy->Position().x, c.startX);
        Frames(180);
        EXPECT_FLOAT_EQ(enemy->Position().x, c.edge);
        EXPECT_LT(enemy->Position().y, 6);
        enemy->SetActive(false);
    }
}

TEST_F(PatternFixture, MovementEffectsSpareBossesButTheSlow)
{
    unit->bindTime = unit->freezeTime = unit->stunTime = unit->slowTime = unit->knockBackTime = 5;
    unit->knockBackPower = 0.5f;
    unit->slowPower = 0.5f;
    using Status = void (EnemyBase::*)(bool, CharacterBase*);
    struct Case
    {
        const char* name;
        Status status;
        bool boss;
        float speed;
    } cases[] = {
        {"bind", &EnemyBase::BindStatus, false, 0},
        {"bind", &EnemyBase::BindStatus, true, 0.7f},
        {"freeze", &EnemyBase::FreezeStatus, false, 0},
        {"freeze", &EnemyBase::FreezeStatus, true, 0.7f},
        {"stun", &EnemyBase::StunStatus, false, 0},
        {"stun", &EnemyBase::StunStatus, true, 0.7f},
        {"knock-back", &EnemyBase::KnockBackStatus, true, 0.7f},
        {"slow", &EnemyBase::SlowStatus, false, 0.5f},
        {"slow", &EnemyBase::SlowStatus, true, 0.35f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.boss ? " boss" : " normal"));
        EnemyBase* enemy = Spawn({2, 10, 0}, Zones::A, c.boss);
        Frames(2);
        (enemy->*c.status)(true, unit);
        Frames(2);
        EXPECT_NEAR(SpeedOver1s(enemy), c.speed, 1e-3f);
        enemy->SetActive(false);
    }
}

TEST_F(PatternFixture, OgrePowerSlowsAPoisonedEnemyWithTheLastUnitsParameters)
{
    enforce->ogreStatusAilmentSlowEffect = true;
    unit->slowPower = 0.5f;
    unit->slowTime = 5;
    EnemyBase* enemy = Spawn({2, 10, 0}, Zones::A);
    Frames(2);
    enemy->isPoison = true;
    enemy->Character = unit;
    Frames(2);
    EXPECT_NEAR(SpeedOver1s(enemy), 0.5f, 1e-3f);
}

TEST_F(PatternFixture, ASecondBindDoesNotExtendTheFirst)
{
    unit->bindTime = 1;
    EnemyBase* enemy = Spawn({2, 10, 0}, Zones::A);
    Frames(2);
    enemy->BindStatus(true, unit);
    Frames(30);
    enemy->BindStatus(true, unit);
    Frames(20); // 0.85 s into the first bind
    EXPECT_EQ(enemy->moveSpeed, 0);
    Frames(20);
    EXPECT_EQ(enemy->moveSpeed, enemy->originSpeed);
    EXPECT_FALSE(enemy->isBind);
    EXPECT_TRUE(enemy->statusList.empty()) << "the renewal added no entry";
    EXPECT_NEAR(SpeedOver1s(enemy), 1, 1e-3f);
}

TEST_F(PatternFixture, IcePicturesAreReused)
{
    unit->freezeTime = 0.5f;
    EnemyBase* enemy = Spawn({2, 10, 0}, Zones::A);
    Frames(2);
    for (int i = 0; i < 2; ++i)
    {
        enemy->FreezeStatus(true, unit);
        Frames(2);
        GameObject* ice = Objects().Find("FreezeEffect");
        ASSERT_NE(ice, nullptr);
        EXPECT_NEAR(ice->Position().y, enemy->Position().y, 0.05f);
        Frames(40);
        EXPECT_EQ(Objects().Find("FreezeEffect"), nullptr); // hidden again
    }
    int made = 0;
    for (GameObject* obj : Objects().All())
        made += obj->name == "FreezeEffect";
    EXPECT_EQ(made, 1);
}

TEST_F(PatternFixture, WalksAndBobbingPauseWhileTheRewardPanelIsOpen)
{
    auto* panel = Instantiate<GameObject>("CommonRewardPanel");
    game->commonRewardPanel = panel;
    EnemyBase* enemy = Spawn({2, 10, 0}, Zones::A);
    GameObject* picture = enemy->FindChild("Sprite");
    Frames(2);
    Vec3 at = enemy->Position();
    Vec3 pictureAt = picture->localPosition;
    Frames(90);
    EXPECT_EQ(enemy->Position(), at);
    EXPECT_EQ(picture->localPosition, pictureAt);
    panel->SetActive(false);
    Frames(30);
    EXPECT_LT(enemy->Position().y, at.y - 0.4f);
    EXPECT_NE(picture->localPosition, pictureAt);
}

TEST_F(PatternFixture, AWalkEndsWithTheBattlePhaseOrWhenTheEnemyIsGone)
{
    EnemyBase* first = Spawn({2, 10, 0}, Zones::A);
    EnemyBase* second = Spawn({4, 10, 0}, Zones::A);
    Frames(10);
    first->EnemyKilledEvents(first, nullptr);
    // Reused at once: it must walk at its speed, not twice it.
    first->SetPosition({0, 10, 0});
    patterns->StartRoutine(patterns->Zone_Move(first, Zones::A));
    Frames(2);
    EXPECT_NEAR(SpeedOver1s(first), 1, 1e-3f);
    game->IsBattle = false;
    Frames(2);
    Vec3 secondAt = second->Position();
    Frames(30);
    EXPECT_EQ(second->Position(), secondAt);
}
} // namespace
