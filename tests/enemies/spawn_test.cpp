// The enemy pool and the spawner: groups and their zones, the pool's growth and reset, spawn
// points, the boss, and the introduction card.

#include "battle/battle_connections.h"
#include "battle/game_manager.h"
#include "battle/stage_manager.h"
#include "enemies/enemy_art.h"
#include "enemies/enemy_pattern_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_spawn_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

namespace
{
using Classes = EnemyBase::EnemyClasses;
using Zones = EnemyBase::SpawnZones;

// Fixture with a hand-filled pool: five Farmers, two WarDancers and three bosses, with the spawner
// connected to it. Each test constructs its own engine and managers.
class SpawnTest : public ::testing::Test
{
protected:
    SpawnTest()
    {
        Log::SetQuiet(true);
        {
            const ExpectErrorLog noStageTable; // no table folder: the tests fill the pool themselves
            stage = Instantiate<StageManager>();
        }
        pool = Instantiate<EnemyPool>();
        // Both lists have to be set before Fill, which makes the objects from them. The bosses
        // keep the order given here, so the Wizard ends up at index 1 of bossList.
        pool->enemyList = {{Classes::Farmer, 5}, {Classes::WarDancer, 2}};
        pool->stageBoss = {Classes::Farmer, Classes::Wizard, Classes::Pirate};
        pool->Fill();
        Instantiate<EnemyPatternManager>();
        spawner = Instantiate<EnemySpawnManager>();
        ConnectBattleManagers();
    }
    // Quiet is a static switch on Log, so it is turned back off for whatever runs next in the same
    // process.
    ~SpawnTest() override { Log::SetQuiet(false); }

    // Steps of a sixtieth of a second, so 12 frames are the 0.2 s between two enemies of a group.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }

    // Active enemies in pool order, not in the order they entered. Bosses are kept in bossList and
    // do not appear here.
    std::vector<EnemyBase*> Shown() const
    {
        std::vector<EnemyBase*> shown;
        for (EnemyBase* enemy : pool->pooledDefaultEnemy)
            if (enemy->ActiveSelf())
                shown.push_back(enemy);
        return shown;
    }

    // Declared first, so it is built before store calls Prefs() and destroyed after the other
    // members.
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    Store& store = Prefs();
    StageManager* stage = nullptr;
    EnemyPool* pool = nullptr;
    EnemySpawnManager* spawner = nullptr;
};

TEST_F(SpawnTest, AGroupCyclesThroughItsZonesAFifthOfASecondApart)
{
    stage->currentWave = 5;
    spawner->StartRoutine(spawner->SpawnEnemies(5, Classes::Farmer, {Zones::B, Zones::C}));
    // StartRoutine runs the group up to its first wait, so one of the five has already entered and
    // four are still owed.
    EXPECT_EQ(spawner->pendingSpawns, 4);

    std::vector<EnemyBase*> order;
    std::vector<int> frames;
    // Notes each enemy only the first time it is seen, because it stays active in later frames and
    // Shown() gives no entry order.
    auto record = [&](int frame)
    {
        for (EnemyBase* enemy : Shown())
            if (std::find(order.begin(), order.end(), enemy) == order.end())
            {
                order.push_back(enemy);
                frames.push_back(frame);
                // Placed on the marker's side as it enters.
                EXPECT_FLOAT_EQ(enemy->Position().x, enemy->SpawnZone == Zones::B ? 6.0f : -1.0f);
            }
    };
    // Catches the first enemy, which StartRoutine placed before any frame ran.
    record(0);
    // The fifth enemy is due at frame 48; running on to 60 would also reveal a sixth.
    for (int frame = 1; frame <= 60; ++frame)
    {
        Frames(1);
        record(frame);
    }
    ASSERT_EQ(order.size(), 5u);
    const Zones expected[] = {Zones::B, Zones::C, Zones::B, Zones::C, Zones::B};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(order[i]->SpawnZone, expected[i]) << i;
        // With 12 frames between enemies, i = 4 gives frame 48, which is 0.8 s.
        EXPECT_EQ(frames[i], int(i) * 12) << i;
    }
    EXPECT_EQ(spawner->pendingSpawns, 0);
    EXPECT_EQ(pool->enemyBases.size(), 5u);
}

TEST_F(SpawnTest, AStoppedGroupGivesUpTheEnemiesItOwes)
{
    RoutineHandle group = spawner->StartRoutine(spawner->SpawnEnemies(6, Classes::Farmer, {Zones::D}));
    // Enemies enter at frames 0 and 12 and the third is due at 24, so after 13 frames 6 - 2 = 4
    // are owed.
    Frames(13);
    EXPECT_EQ(spawner->pendingSpawns, 4);
    StopRoutine(group);
    // The count is read one frame after the stop. The four owed spawns must be written off by
    // then, or pendingSpawns would go on counting enemies that never come.
    Frames(1);
    EXPECT_EQ(spawner->pendingSpawns, 0);
}

TEST_F(SpawnTest, AGroupOfAClassWithoutObjectsSpawnsNothing)
{
    // Scout is not in the pool's enemyList, and the next call names no class at all; both groups
    // must end without leaving pending spawns behind.
    spawner->StartRoutine(spawner->SpawnEnemies(3, Classes::Scout, {Zones::D}));
    spawner->StartRoutine(spawner->SpawnEnemies(std::nullopt, Classes::Farmer, {Zones::D}));
    // Long enough for a group of three, whose enemies would enter at frames 0, 12 and 24.
    Frames(40);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(spawner->pendingSpawns, 0);
}

TEST_F(SpawnTest, ThePoolGrowsPastItsSizeAndClearListMakesAllAvailable)
{
    std::set<EnemyBase*> farmers;
    for (int i = 0; i < 7; ++i)
    {
        EnemyBase* enemy = pool->GetPooledEnemy(Classes::Farmer);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->enemyClass, Classes::Farmer);
        enemy->SetActive(true);
        farmers.insert(enemy);
    }
    // A set keeps each pointer once, so a size of 7 shows that no farmer was handed out twice.
    EXPECT_EQ(farmers.size(), 7u);
    EXPECT_EQ(pool->pooledDefaultEnemy.size(), 9u); // 7 farmers and the 2 dancers
    for (EnemyBase* enemy : farmers)
        pool->ReturnToPool(enemy);

    pool->ClearList();
    EXPECT_EQ(pool->pooledEnemy.size(), 9u);
    // After ClearList the earlier farmers serve again: each request must return one of the seven,
    // and the unchanged size of 9 below shows that none was made.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(farmers.count(pool->GetPooledEnemy(Classes::Farmer)));
    EXPECT_EQ(pool->pooledDefaultEnemy.size(), 9u);
    // A missing class, or one the pool was not filled with, gives null instead of growing the
    // pool.
    EXPECT_EQ(pool->GetPooledEnemy(std::nullopt), nullptr);
    EXPECT_EQ(pool->GetPooledEnemy(Classes::Scout), nullptr);
}

TEST_F(SpawnTest, ADestroyedEnemyIsNotHandedOutAgainInTheWave)
{
    EnemyBase* first = pool->GetPooledEnemy(Classes::WarDancer);
    first->SetActive(true);
    first->Initialize();
    first->EnemyKilledEvents(first, nullptr);
    EXPECT_FALSE(first->ActiveSelf());
    // Being inactive is not enough to be reused: the killed dancer is hidden, yet these requests
    // must be met by another one.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(pool->GetPooledEnemy(Classes::WarDancer), first);
}

TEST_F(SpawnTest, SpawnPointsFollowTheZone)
{
    stage->currentWave = 2;
    // No unit has merged: the first waves drop zone A enemies far above the field.
    EXPECT_EQ(spawner->GetRandomPointInBounds(Zones::A), Vec3(0, 20, 0));
    stage->currentWave = 4;
    // The points are random, so each zone is drawn forty times to make a stray value likely to
    // show.
    for (int i = 0; i < 40; ++i)
    {
        Vec3 a = spawner->GetRandomPointInBounds(Zones::A);
        // Zone A uses whole columns 0 to 5 at height 10, while B and C stand one column outside
        // that range, at x = 6 and x = -1.
        EXPECT_TRUE(a.x >= 0 && a.x <= 5 && a.x == std::floor(a.x) && a.y == 10) << a.x;
        Vec3 b = spawner->GetRandomPointInBounds(Zones::B);
        EXPECT_TRUE(b.x == 6 && (b.y == 7.5f || b.y == 8.5f)) << b.y;
        Vec3 c = spawner->GetRandomPointInBounds(Zones::C);
        EXPECT_TRUE(c.x == -1 && (c.y == 7.5f || c.y == 8.5f)) << c.y;
        Vec3 d = spawner->GetRandomPointInBounds(Zones::D);
        EXPECT_TRUE(d.x >= 1 && d.x <= 4 && d.y == EnemySpawnManager::kZoneDY) << d.x;
        Vec3 f = spawner->GetRandomPointInBounds(Zones::F);
        EXPECT_TRUE(f.x == -1 || f.x == 6) << f.x;
    }
    // None has no spawn point, so asking for one is an argument error rather than a default
    // position.
    EXPECT_THROW(spawner->GetRandomPointInBounds(Zones::None), std::invalid_argument);
}

TEST_F(SpawnTest, OnlyTheChosenBossEnters)
{
    auto* game = Instantiate<GameManager>();
    game->bossSpawnArea = {3, 9, 0};
    // This GameManager is made after the fixture connected the managers, so the test hands the
    // spawner its boss position itself.
    spawner->bossSpawnArea = [game] { return game->bossSpawnArea; };
    spawner->StartRoutine(spawner->SpawnBoss(Classes::Wizard, Zones::A));
    Frames(2);
    // Checks both directions: the Wizard is active, and the Farmer and Pirate bosses stay hidden.
    for (EnemyBase* boss : pool->bossList)
        EXPECT_EQ(boss->ActiveSelf(), boss->enemyClass == Classes::Wizard)
            << EnemyClassName(boss->enemyClass);
    EnemyBase* wizard = pool->bossList[1];
    EXPECT_EQ(wizard->Position(), Vec3(3, 9, 0));
    // Unlike the enemies of a group, a boss is not listed in enemyBases.
    EXPECT_TRUE(std::find(pool->enemyBases.begin(), pool->enemyBases.end(), wizard) ==
                pool->enemyBases.end());
    EXPECT_TRUE(wizard->HpBar()->ActiveSelf());
}

// What the card should show for one class; registry is compared only when icon is true.
struct CardCase
{
    Classes cls;
    bool icon;
    const char* text;
    EnemyBase::RegistryTypes registry;
};

TEST_F(SpawnTest, TheCardIntroducesAClassOnce)
{
    const CardCase cases[] = {
        {Classes::Farmer, false, "", EnemyBase::RegistryTypes::None},
        {Classes::WarDancer, true, "-20%", EnemyBase::RegistryTypes::Poison},
    };
    for (const CardCase& c : cases)
    {
        SCOPED_TRACE(std::string(EnemyClassName(c.cls)));
        spawner->StartRoutine(spawner->SpawnEnemy(c.cls, Zones::D));
        ASSERT_NE(spawner->enemyDescPanel, nullptr);
        EXPECT_EQ(spawner->enemyDescPanel->name, "EnemyDescPanel");
        EXPECT_TRUE(spawner->enemyDescPanel->ActiveSelf());
        EXPECT_EQ(spawner->regIcon->ActiveSelf(), c.icon);
        if (c.icon)
        {
            EXPECT_EQ(spawner->regIcon->picture, ResistanceIcon(c.registry));
        }
        EXPECT_EQ(spawner->regText->text, c.text);
        std::string shown = spawner->enemyDesc->text;
        // The card breaks its text into lines, so newlines are turned back into spaces before the
        // comparison.
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        // The dancers follow the farmers in the pool, so back() is the enemy just spawned in both
        // rounds, even with the Farmer of the first round still shown.
        EXPECT_EQ(shown, Shown().back()->enemyDesc);
        // Four seconds are 240 frames; the extra one lets the card hide.
        Frames(4 * 60 + 1);
        EXPECT_FALSE(spawner->enemyDescPanel->ActiveSelf());
    }
    EXPECT_EQ(store.GetString("EnemyClassList"), "Farmer,WarDancer");

    // A later battle meets the Farmer again: no card.
    Destroy(spawner);
    Frames(1);
    auto* later = Instantiate<EnemySpawnManager>();
    // Makes the Farmer spawned earlier available to the new spawner.
    pool->ClearList();
    later->StartRoutine(later->SpawnEnemy(Classes::Farmer, Zones::D));
    // The panel is made only when there is a card to show, so on this spawner it is still null.
    EXPECT_EQ(later->enemyDescPanel, nullptr);
    EXPECT_EQ(store.GetString("EnemyClassList"), "Farmer,WarDancer");
}

TEST_F(SpawnTest, TheIntroducedClassesSurviveASaveAndLoad)
{
    store.SetString("EnemyClassList", "Pirate,NoSuchClass,RuneSmith");
    spawner->LoadEnemyClassList();
    // Loading drops a name that matches no class and keeps the others in order, so the save below
    // writes the list back without it.
    EXPECT_EQ(spawner->IntroducedClasses(), (std::vector<Classes>{Classes::Pirate, Classes::RuneSmith}));
    spawner->SaveEnemyClassList();
    EXPECT_EQ(store.GetString("EnemyClassList"), "Pirate,RuneSmith");
}
} // namespace
