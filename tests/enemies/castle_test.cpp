#include "enemies/enemy_roster.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using Classes = EnemyBase::EnemyClasses;

// The battle scene, not started: the castle's damage ends waves through the battle controller.
struct CastleFixture : ::testing::Test, BattleFixture
{
    CastleFixture() { Build({.deck = kDeck, .emptyBoard = EmptyBoard{}}); }

    std::string Shown() const
    {
        auto* text = dynamic_cast<Text*>(Objects().Find("CastleHpText"));
        return text ? text->text : "no text";
    }
    float BarValue() const
    {
        auto* bar = dynamic_cast<Slider*>(Objects().Find("CastleHpBar"));
        return bar ? bar->Value() : -1;
    }
    // Walks the enemy onto the castle's edge and lets the physics report the contact.
    void Crash(EnemyBase* enemy)
    {
        enemy->SetPosition({2.5f, castle->EndY(), 0});
        Frames(1);
    }
};

TEST_F(CastleFixture, ASwordManTakesItsCrashDamageAndLeaves)
{
    EXPECT_EQ(Shown(), "1000 / 1000");
    EXPECT_FLOAT_EQ(castle->EndY(), -1);
    game->IsBattle = true;
    EnemyBase* enemy = MakeEnemy(Classes::SwordMan, false);
    Crash(enemy);
    EXPECT_EQ(Shown(), "800 / 1000");
    EXPECT_TRUE(castle->TookDamageLastWave);
    EXPECT_FALSE(enemy->ActiveSelf());
    EXPECT_TRUE(game->IsBattle);
    EXPECT_EQ(Prefs().GetInt("KillEnemyValue"), 1);
    Frames(70); // the bar slides down over a second
    EXPECT_FLOAT_EQ(BarValue(), 800);
}

TEST_F(CastleFixture, RecoveryAndMaximumPowers)
{
    struct Case
    {
        const char* name;
        float hp, enforceMaxBefore;
        bool tookDamage, increase;
        const char* shown;
    } cases[] = {
        {"recover 800/1200", 800, 200, false, false, "1000 / 1200"},
        {"recover caps at the maximum", 1150, 200, false, false, "1200 / 1200"},
        {"no recovery after damage", 800, 200, true, false, "800 / 1200"},
        {"castle power at full", 1000, 0, false, true, "1200 / 1200"},
        {"castle power when hurt", 700, 0, false, true, "900 / 1200"},
        {"half points show as such", 999.5f, 200, true, false, "999.5 / 1200"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        enforce->castleMaxHp = c.enforceMaxBefore;
        castle->HpPoint = c.hp;
        castle->MaxHpPoint = castle->baseCastleHp + c.enforceMaxBefore;
        castle->TookDamageLastWave = c.tookDamage;
        castle->UpdateHpText();
        if (c.increase)
        {
            enforce->castleMaxHp += 200;
            castle->IncreaseMaxHp();
        }
        else
            castle->RecoverCastleHp();
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(CastleFixture, TheSavedValueIsTheOneLastSaved)
{
    enforce->castleMaxHp = 200;
    castle->MaxHpPoint = 1200;
    castle->HpPoint = 800;
    castle->RecoverCastleHp(); // saves nothing itself
    EXPECT_FALSE(Prefs().HasKey("castleHP"));
    castle->SaveCastleHp();
    castle->HpPoint = 10;
    castle->LoadCastleHp();
    EXPECT_EQ(Shown(), "1000 / 1200");
    EXPECT_FLOAT_EQ(BarValue(), 1000);

    // Hit points that could never fall, or are no hit points, read as a whole castle.
    for (float bad : {std::nanf(""), INFINITY, -INFINITY, -1.0f, 1e30f})
    {
        Prefs().SetFloat("castleHP", bad);
        castle->LoadCastleHp();
        EXPECT_EQ(castle->HpPoint, 1200) << bad;
    }
}

TEST_F(CastleFixture, ABossBringsTheCastleDownAndEndsTheWave)
{
    enforce->castleMaxHp = 200;
    castle->LoadCastleHp();
    castle->HpPoint = 1200;
    castle->UpdateHpText();
    ASSERT_EQ(Shown(), "1200 / 1200");
    game->IsBattle = true;
    EnemyBase* boss = MakeEnemy(Classes::Farmer, true);
    Crash(boss);
    EXPECT_EQ(Shown(), "0 / 1200");
    EXPECT_FLOAT_EQ(castle->HpPoint, 0);
    EXPECT_FLOAT_EQ(BarValue(), 0);
    EXPECT_FALSE(game->IsBattle); // ContinueOrLose has begun
}

TEST_F(CastleFixture, OnlyEnemiesCountAndABareOneOnlySetsTheCrushBoost)
{
    enforce->berserkerCastleCrushStatBoost = true;
    GameObject stranger("Stranger");
    castle->OnTriggerEnter(stranger);
    EXPECT_FALSE(castle->castleCrushBoost);
    stranger.tag = "Enemy";
    castle->OnTriggerEnter(stranger);
    EXPECT_TRUE(castle->castleCrushBoost);
    EXPECT_EQ(Shown(), "1000 / 1000");
    EXPECT_FALSE(castle->TookDamageLastWave);
}
} // namespace
