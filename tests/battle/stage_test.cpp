/*
 * Plays single waves of a stage against a small table and checks what is spawned, when the wave
 * ends and what is stored afterwards. Open writes the table, builds a new engine and creates the
 * managers, so it comes before anything else in a fixture test. StartWave then starts the wave's
 * routine, Run moves time on, and Remove reports each enemy's end to the stage manager, which
 * decides whether the wave is over. Results are read from the manager, the enemy pool, the
 * preferences and the fake analytics. The table tests at the end need no engine and give their
 * text straight to ParseStageData.
 */
#include "battle/clear_reward_manager.h"
#include "battle/stage_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_spawn_manager.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Classes = EnemyBase::EnemyClasses;
using Types = EnemyBase::EnemyTypes;

// After stage and wave come three sets of count, class and zones, then the boss's class. A row
// needs all 12 fields, so empty ones keep their commas. Zones within a field are separated by
// spaces.
const char* const Header = "Stage,Wave,C1,K1,Z1,C2,K2,Z2,C3,K3,Z3,Boss\n";

// Not a battle scene: the stage manager alone with its own stage table, a stand-in enemy pool of a
// few hidden enemies of each class the table uses, and the spawner; with no battle controller a
// wave's end goes no further.
struct StageFixture : ::testing::Test
{
    // One folder per test: the tests run side by side in separate processes.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("stage_test_tables_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Engine> engine;
    // Owned by the engine, so it is valid only until the next Open.
    FakeAnalytics* analytics = nullptr;
    EnemyPool* pool = nullptr;
    StageManager* stage = nullptr;

    // May be called again within a test: each call starts over with a new engine, and the pointers
    // from the call before must not be used any more.
    void Open(int stageNumber, const std::string& rows, int progressWave = 1)
    {
        std::filesystem::create_directories(dir / "tables");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the engine exists.
        std::ofstream(dir / "tables" / "StageData.csv", std::ios::binary) << Header << rows;
        std::ofstream health(dir / "tables" / "EnemyHpData.csv", std::ios::binary);
        health << "Stage,Health\n";
        for (int line = 1; line <= 5; ++line)
            health << line << ",10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10\n";
        // The old engine goes before the new one is made, so the two never exist together.
        engine.reset();
        EngineSetup setup;
        setup.assetsDir = dir.string();
        engine = std::make_unique<Engine>(setup, std::make_unique<HeadlessBackend>());
        auto fake = std::make_unique<FakeAnalytics>();
        // Taken before the move, which leaves the unique_ptr empty.
        analytics = fake.get();
        engine->SetAnalytics(std::move(fake));
        // Has to be stored before the stage manager is created, since a new manager takes up its
        // wave from the saved progress.
        Prefs().SetInt("LatestStage", stageNumber);
        Prefs().SetInt(std::to_string(stageNumber) + "Stage_ProgressWave", progressWave);
        pool = Instantiate<EnemyPool>();
        // Twelve of each class set a limit for the rows in the tests: a wave can't have more than
        // twelve live enemies of one class. The largest wave here needs six.
        for (Classes cls : {Classes::Farmer, Classes::SwordMan, Classes::Archer})
            for (int i = 0; i < 12; ++i)
                pool->pooledEnemy.push_back(Hidden(cls));
        Instantiate<EnemySpawnManager>();
        stage = Instantiate<StageManager>();
        Instantiate<ClearRewardManager>();
    }

    // Makes an inactive enemy and puts it in no list, so the caller decides whether it joins the
    // pool, the bosses or the live enemies.
    EnemyBase* Hidden(Classes cls)
    {
        auto* enemy = Instantiate<EnemyBase>(std::string(EnemyClassName(cls)), cls);
        enemy->SetActive(false);
        return enemy;
    }

    // A row's boss is looked up in this list, apart from the ordinary pool, so a test that needs a
    // boss adds it after Open and before the wave starts.
    EnemyBase* AddBoss(Classes cls)
    {
        EnemyBase* boss = Hidden(cls);
        boss->EnemyType = Types::Boss;
        pool->bossList.push_back(boss);
        return boss;
    }

    void Run(float seconds)
    {
        // The added 0.5 rounds to the nearest frame, so a product that falls just below a whole
        // number doesn't lose one. Half a second gives 30 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            engine->Frame(1.0f / 60.0f);
    }

    // The routine's first step runs within this call, so tests can read setCount, or an error,
    // before any frame has passed.
    void StartWave() { stage->StartRoutine(stage->WaveController()); }

    void Remove(EnemyBase* enemy, bool killed)
    {
        // Set before the event, because the event uses it to tell a kill from an enemy that
        // reached the castle.
        enemy->killedByPlayer = killed;
        stage->EnemyDestroyEvent(enemy);
        enemy->SetActive(false);
    }

    void RemoveAll()
    {
        // Works on a copy, since removing an enemy can change the pool's list during the loop.
        const std::vector<EnemyBase*> live = pool->enemyBases;
        for (EnemyBase* enemy : live)
            Remove(enemy, true);
    }

    // Classes without a live enemy have no entry, not a zero, so an expected map must leave them
    // out as well.
    std::map<Classes, int> LiveByClass() const
    {
        std::map<Classes, int> byClass;
        for (const EnemyBase* enemy : pool->enemyBases)
            byClass[enemy->enemyClass] += 1;
        return byClass;
    }
};

TEST(StageWaves, WaveCountByStage)
{
    // Tests the edges of each range: stage 1 has 10 waves, 2 to 9 have 20 and 10 to 20 have 30.
    // Stages 0 and 21 have no count of their own.
    const std::pair<int, std::optional<int>> cases[] = {{1, 10},  {2, 20}, {9, 20},           {10, 30},
                                                        {20, 30}, {0, {}}, {21, std::nullopt}};
    for (const auto& [stage, waves] : cases)
        EXPECT_EQ(WaveCountOfStage(stage), waves) << "stage " << stage;
}

TEST_F(StageFixture, OtherStagesKeepTheLastWaveCount)
{
    Open(21, "");
    // Stage 21 has no wave count, so MaxWave must return whatever was there before. 12 belongs to
    // no stage and can only come from this line.
    stage->maxWaveCount = 12;
    EXPECT_EQ(stage->MaxWave(), 12);
    stage->selectStage = 4;
    EXPECT_EQ(stage->MaxWave(), 20);
    // MaxWave also stores the count it finds, and a later stage without one would go on with that.
    EXPECT_EQ(stage->maxWaveCount, 20);
}

TEST_F(StageFixture, EveryPassSpawnsAllThreeSetsAndAThirdCountAddsAPass)
{
    struct Case
    {
        // The rows differ only in the third count. Left empty, it gives two passes and no archers;
        // as 1, it gives three passes with one archer in each.
        const char* row;
        int passes;
        std::map<Classes, int> perPass;
    } cases[] = {
        {"3,1,2,Farmer,A,1,SwordMan,B C,,Archer,D,\n", 2, {{Classes::Farmer, 2}, {Classes::SwordMan, 1}}},
        {"3,1,2,Farmer,A,1,SwordMan,B C,1,Archer,D,\n",
         3,
         {{Classes::Farmer, 2}, {Classes::SwordMan, 1}, {Classes::Archer, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        Open(3, c.row);
        StartWave();
        EXPECT_EQ(stage->setCount, c.passes);
        for (int pass = 1; pass <= c.passes; ++pass)
        {
            // Passes start 3 seconds apart, so the checks fall at 1, 4 and 7 seconds, each time a
            // second after a pass began and before the next one.
            Run(pass == 1 ? 1.0f : 3.0f);
            EXPECT_EQ(stage->SpawnCount(), pass - 1);
            std::map<Classes, int> expected;
            // Nothing is killed in between, so the counts add up: two farmers a pass make four
            // after the second.
            for (const auto& [cls, count] : c.perPass)
                expected[cls] = count * pass;
            EXPECT_EQ(LiveByClass(), expected) << "after pass " << pass;
        }
        // Another 3 seconds would bring one more pass if the count were wrong. The totals stay at
        // 2 x 3 = 6 and 3 x 4 = 12.
        Run(3.0f);
        int perPass = 0;
        for (const auto& [cls, count] : c.perPass)
            perPass += count;
        EXPECT_EQ(static_cast<int>(pool->enemyBases.size()), c.passes * perPass);
        EXPECT_FALSE(stage->IsWaveOver());
        RemoveAll();
        EXPECT_TRUE(stage->IsWaveOver());
    }
}

TEST_F(StageFixture, ABossRowSpawnsOnlyItsBossAndEndsWhenTheBossIsKilled)
{
    // All three sets are filled in, so an empty field proves that the boss replaces them.
    Open(2, "2,10,3,Farmer,A,2,SwordMan,B,1,Archer,D,Archer\n", 10);
    EnemyBase* boss = AddBoss(Classes::Archer);
    // A second boss of another class shows that the row's class decides which one comes.
    EnemyBase* other = AddBoss(Classes::Farmer);
    StartWave();
    Run(5.0f);
    EXPECT_TRUE(stage->alreadyBoss);
    EXPECT_TRUE(boss->ActiveSelf());
    EXPECT_FALSE(other->ActiveSelf());
    EXPECT_TRUE(pool->enemyBases.empty()) << "the row's sets are not spawned";
    EXPECT_FALSE(stage->IsWaveOver()) << "the boss is still walking";

    Remove(boss, true);
    EXPECT_TRUE(stage->IsWaveOver());
    EXPECT_TRUE(stage->isBossClear);
    EXPECT_EQ(Prefs().GetInt("KillBossValue"), 1);
    // Stage 2 has 20 waves, so winning wave 10 doesn't clear it.
    EXPECT_EQ(Prefs().GetInt("LatestStage"), 2) << "not the stage's last wave";
}

TEST_F(StageFixture, ABossThatDoesNotExistEndsTheWaveAtOnce)
{
    const ExpectErrorLog missingBoss;
    Open(2, "2,10,,,,,,,,,,Wizard\n", 10);
    // The only boss on the list is of another class, so the search for the row's boss finds
    // nothing. The wave must then end by itself instead of waiting for a kill that can't come.
    AddBoss(Classes::Archer);
    StartWave();
    Run(0.5f);
    EXPECT_TRUE(stage->IsWaveOver());
    EXPECT_FALSE(stage->isBossClear);
}

TEST_F(StageFixture, TheLastWaveWonWithItsBossClearsTheStageInAnyOrder)
{
    for (bool bossLast : {true, false})
    {
        SCOPED_TRACE(bossLast ? "boss removed last" : "boss killed, an ordinary enemy removed last");
        Open(5, "5,20,,,,,,,,,,Farmer\n", 20);
        EnemyBase* boss = AddBoss(Classes::Farmer);
        StartWave();
        Run(0.5f);
        // The row brings nothing but the boss, so the second enemy is taken from the pool by hand.
        // It counts as live from then on and holds the wave open.
        EnemyBase* escort = pool->GetPooledEnemy(Classes::SwordMan);
        ASSERT_NE(escort, nullptr);
        escort->SetActive(true);
        if (bossLast)
        {
            Remove(escort, true);
            Remove(boss, true);
        }
        else
        {
            Remove(boss, true);
            EXPECT_FALSE(stage->IsWaveOver());
            // The escort isn't killed by the player, yet the stage is cleared: the boss's kill was
            // recorded earlier and must last until the field is empty.
            Remove(escort, false);
        }
        EXPECT_TRUE(stage->IsWaveOver());
        Store& store = Prefs();
        // The next stage is opened with its own wave count, while the cleared one keeps its record
        // of 20 and has its progress set back to wave 1.
        EXPECT_EQ(store.GetInt("LatestStage"), 6);
        EXPECT_EQ(store.GetInt("6Stage_MaxWave"), 20);
        EXPECT_EQ(store.GetInt("5Stage_ClearWave"), 20);
        EXPECT_EQ(store.GetInt("5Stage_ProgressWave"), 1);
        EXPECT_EQ(stage->latestStage, 6);
        EXPECT_NE(Objects().Find("StageClearPanel"), nullptr);
        // Exactly one event is expected, and it carries the stage that was cleared, not the one
        // just opened.
        EXPECT_EQ(analytics->events, (std::vector<AnalyticsEvent>{{"stage_success", "success", 5}}));
    }
}

TEST_F(StageFixture, OnlyAKillOfABossKindEnemyCountsAsABossClear)
{
    for (bool killed : {true, false})
    {
        SCOPED_TRACE(killed ? "killed" : "crashed into the castle");
        Open(4, "4,7,1,Farmer,A,,,,,,,\n", 7);
        // This row names no boss, so the guard counts only through its type. It is put among the
        // live enemies by hand below, because no list would bring it.
        EnemyBase* guard = Hidden(Classes::RoyalGuard);
        guard->EnemyType = Types::Boss;
        StartWave();
        // Both passes, at 0 and 3 seconds, are over by then, with one farmer in each, hence the
        // two expected below.
        Run(7.0f);
        // Copied before the guard joins the list, so the loop removes the farmers alone and the
        // guard stays as the last enemy.
        const std::vector<EnemyBase*> farmers = pool->enemyBases;
        ASSERT_EQ(farmers.size(), 2u);
        guard->SetActive(true);
        pool->enemyBases.push_back(guard);
        for (EnemyBase* farmer : farmers)
            Remove(farmer, true);
        EXPECT_FALSE(stage->IsWaveOver());
        Remove(guard, killed);
        EXPECT_TRUE(stage->IsWaveOver());
        EXPECT_EQ(stage->isBossClear, killed);
        EXPECT_EQ(Prefs().GetInt("KillBossValue"), killed ? 1 : 0);
    }
}

TEST_F(StageFixture, ALastWaveSurvivedWithoutItsBossKilledIsFoughtAgain)
{
    Open(5, "5,20,,,,,,,,,,Farmer\n", 20);
    EnemyBase* boss = AddBoss(Classes::Farmer);
    StartWave();
    Run(0.5f);
    // The boss leaves the field without being killed, which ends the wave but doesn't win it.
    Remove(boss, false);
    EXPECT_TRUE(stage->IsWaveOver());
    EXPECT_FALSE(stage->isBossClear);
    EXPECT_EQ(Prefs().GetInt("LatestStage"), 5) << "not cleared";

    stage->SaveClearWave();
    // In other cases saving a survived wave moves on to the next. Here it stays at 20, because the
    // last wave needs its boss killed.
    EXPECT_EQ(stage->currentWave, 20);
    EXPECT_FALSE(stage->alreadyBoss) << "the boss comes again";
    EXPECT_EQ(ClearRewardManager::Instance->cumulativeCoin, 0) << "paid once, when the stage is cleared";
    // The repeated wave still has its row, so it can be spawned again.
    EXPECT_NE(stage->GetSpawnCountForWave(5, stage->currentWave), nullptr);
}

TEST_F(StageFixture, SurvivedWavesAreRecordedAndShown)
{
    Open(4, "", 2);
    Text* text = Instantiate<Text>("WaveText");
    stage->waveText = text;
    EXPECT_EQ(stage->currentWave, 2) << "a saved battle continues where it was left";
    stage->SaveClearWave();
    // Wave 2 was survived, so the text already shows wave 3 of the 20 that stage 4 has, while the
    // record below keeps 2.
    EXPECT_EQ(text->text, "3/20");
    EXPECT_EQ(Prefs().GetInt("4Stage_ClearWave"), 2);
    EXPECT_EQ(Prefs().GetInt("4Stage_ProgressWave"), 2) << "the next wave comes with its board's snapshot";
    // Progress is stored by this separate call. Until then a saved battle would start again at
    // wave 2.
    stage->SaveProgressWave();
    EXPECT_EQ(Prefs().GetInt("4Stage_ProgressWave"), 3);
}

TEST_F(StageFixture, ReplayingAnEarlierStageKeepsTheLatestStage)
{
    Open(2, "");
    // Comes after Open, which sets the latest stage to the one being played and would overwrite
    // the 6.
    Prefs().SetInt("LatestStage", 6);
    stage->currentWave = 20;
    stage->StageClear();
    EXPECT_EQ(Prefs().GetInt("LatestStage"), 6);
    EXPECT_EQ(Prefs().GetInt("2Stage_ClearWave"), 20);
    EXPECT_EQ(Prefs().GetInt("3Stage_MaxWave"), 20);
    EXPECT_EQ(Prefs().GetInt("GridHeight"), 6);
}

TEST_F(StageFixture, AWaveIsNotOverWhileItsLastPassIsStillSpawning)
{
    Open(3, "3,1,3,Farmer,A,,,,,,,\n");
    StartWave();
    float firstOver = -1;
    // Stops at the first frame on which the wave is over, or after 8 seconds. If it never ends,
    // the time stays -1 and the check below fails.
    for (int frame = 0; frame < 60 * 8 && firstOver < 0; ++frame)
    {
        engine->Frame(1.0f / 60.0f);
        // The units kill every enemy the moment it enters, so the field empties between spawns.
        RemoveAll();
        if (stage->IsWaveOver())
            firstOver = (frame + 1) / 60.0f;
    }
    // The second pass starts at 3 s and its third enemy enters 0.4 s later.
    EXPECT_NEAR(firstOver, 3.4f, 0.02f);
}

// The table has a row for wave 1 only, while the saved progress starts the stage at wave 2.
TEST_F(StageFixture, AWaveWithoutARowIsAnEmptyWave)
{
    const ExpectErrorLog missingRow;
    std::vector<std::string> errors;
    Open(3, "3,1,1,Farmer,A,,,,,,,\n", 2);
    Log::Sink previous = Log::SetSink(
        [&](Log::Level level, std::string_view line)
        {
            if (level == Log::Level::Error)
                errors.emplace_back(line);
        });
    StartWave();
    // The old sink goes back before the checks, since the lambda refers to the local list and must
    // not outlive it. No frame has run, so the error has to come from the routine's first step.
    Log::SetSink(previous);
    EXPECT_TRUE(stage->IsWaveOver());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("wave 2"), std::string::npos) << errors[0];
}

TEST(StageTable, AnyLineEndingIsAcceptedAndBlankLinesAreSkipped)
{
    const std::pair<const char*, const char*> endings[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const auto& [name, eol] : endings)
    {
        SCOPED_TRACE(name);
        // The first row has its fields in quotes and the second has none, and the doubled line
        // ending makes a blank line between them. Both rows must be read alike.
        const std::string text = std::string("Stage,Wave,...") + eol +
                                 "\"1\",\"9\",\"2\",\"Farmer\",\"A D\",,,,,,," + eol + eol +
                                 "1,10,,,,,,,,,,Farmer" + eol;
        const StageTable table = ParseStageData(text);
        ASSERT_EQ(table.count(1), 1u);
        const auto& waves = table.at(1);
        ASSERT_EQ(waves.size(), 2u);
        EXPECT_EQ(waves.at(9).bossClass, std::nullopt);
        EXPECT_EQ(waves.at(9).sets[0].count, 2);
        EXPECT_EQ(waves.at(9).sets[0].zones,
                  (std::vector<EnemyBase::SpawnZones>{EnemyBase::SpawnZones::A, EnemyBase::SpawnZones::D}));
        EXPECT_EQ(waves.at(10).bossClass, Classes::Farmer);
    }
}

TEST(StageTable, ABadLineIsReportedByNumberAndSkipped)
{
    std::vector<std::string> warnings;
    Log::Sink previous = Log::SetSink(
        [&](Log::Level level, std::string_view line)
        {
            if (level == Log::Level::Warning)
                warnings.emplace_back(line);
        });
    const StageTable table = ParseStageData(
        std::string(Header) + "1,1,2,Farmer,A,,,,,,,\n"    // line 2: good
                              "1,2,2,Farmer,A,,,,,,\n"     // line 3: 11 fields
                              "1,3,x,Farmer,A,,,,,,,\n"    // line 4: count not a number
                              "1,four,2,Farmer,A,,,,,,,\n" // line 5: wave not a number
                              "1,6,1,Goblin,A Q,,,,,,,\n"  // line 6: kept, class reads as Farmer, Q skipped
                              "1,7,1000000,Farmer,A,,,,,,,\n" // line 7: a count that would never end
                              "1,8,-1,Farmer,A,,,,,,,\n"      // line 8: a negative count
                              "1,9,2,Farmer,Q R,,,,,,,\n");   // line 9: no known zone: all of them
    Log::SetSink(previous);
    const char* const lines[] = {"line 3",
                                 "line 4",
                                 "line 5",
                                 "line 6: unknown enemy class",
                                 "line 6: unknown zone \"Q\"",
                                 "line 7",
                                 "line 8",
                                 "line 9: unknown zone \"Q\"",
                                 "line 9: unknown zone \"R\"",
                                 "line 9: no known zone"};
    ASSERT_EQ(warnings.size(), std::size(lines));
    for (size_t i = 0; i < warnings.size(); ++i)
        EXPECT_NE(warnings[i].find(lines[i]), std::string::npos) << warnings[i];
    ASSERT_EQ(table.at(1).size(), 3u);
    EXPECT_EQ(table.at(1).at(6).sets[0].enemyClass, Classes::Farmer);
    EXPECT_EQ(table.at(1).at(6).sets[0].zones, std::vector<EnemyBase::SpawnZones>{EnemyBase::SpawnZones::A});
    EXPECT_EQ(table.at(1).at(9).sets[0].zones.size(), 6u);
}

TEST(StageTable, ALaterRowForTheSameWaveWins)
{
    const StageTable table =
        ParseStageData(std::string(Header) + "1,1,2,Farmer,A,,,,,,,\n1,1,5,Archer,B,,,,,,,\n");
    // The later row replaces the earlier one as a whole, class included. The counts aren't added
    // up to 7.
    EXPECT_EQ(table.at(1).at(1).sets[0].count, 5);
    EXPECT_EQ(table.at(1).at(1).sets[0].enemyClass, Classes::Archer);
}
} // namespace
