// The enemy model: the roster's constants, health from the table, damage and death, the health bar,
// reuse after death and the pictures.

#include "battle/battle_connections.h"
#include "battle/stage_manager.h"
#include "enemies/enemy_art.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_roster.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace
{
using Classes = EnemyBase::EnemyClasses;
using Reg = EnemyBase::RegistryTypes;
using Types = EnemyBase::EnemyTypes;

const char* const kHealthTable = "Stage,Hp\n1,100 120 140\n2,200 250\n3,\n";

// A table folder of its own: the tests fix the health values they count on.
EngineSetup HealthTableSetup()
{
    // Per process: the tests run side by side, and one must not read while another rewrites it.
    auto dir = std::filesystem::temp_directory_path() / ("tilekeep_enemy_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "tables");
    std::ofstream(dir / "tables" / "EnemyHpData.csv") << kHealthTable;
    EngineSetup setup;
    setup.assetsDir = dir.string();
    return setup;
}

class EnemyTest : public ::testing::Test
{
protected:
    EnemyTest()
    {
        Log::SetQuiet(true);
        {
            const ExpectErrorLog noStageTable; // the folder holds the health table alone
            stage = Instantiate<StageManager>();
        }
        pool = Instantiate<EnemyPool>();
        unit = Instantiate<CharacterBase>("Unit");
        unit->unitGroup = UnitGroups::Orc;
        // Its poison, burn and bleed last until a test ends them, and deal nothing.
        unit->poisonTime = unit->burnTime = unit->bleedTime = 60;
        unit->dotDamage = 0;
        ConnectBattleManagers();
    }
    ~EnemyTest() override { Log::SetQuiet(false); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }

    // A shown enemy of this stage and wave, as a spawn leaves it.
    EnemyBase* Spawned(Classes cls, bool boss = false, int stageNumber = 1, int wave = 1)
    {
        stage->latestStage = stageNumber;
        stage->currentWave = wave;
        EnemyBase* enemy = MakeEnemy(cls, boss);
        enemy->SetParent(pool);
        if (!boss)
            pool->enemyBases.push_back(enemy);
        enemy->Initialize();
        return enemy;
    }

    Engine engine{HealthTableSetup(), std::make_unique<HeadlessBackend>()};
    Store& store = Prefs();
    StageManager* stage = nullptr;
    EnemyPool* pool = nullptr;
    CharacterBase* unit = nullptr;
};

struct RosterCase
{
    Classes cls;
    bool boss;
    const char* name;
    Types type;
    Reg registry;
    float crush;
    float speed;
};

TEST_F(EnemyTest, RosterGivesEachClassItsConstants)
{
    const RosterCase cases[] = {
        {Classes::Farmer, false, "Farmer", Types::Normal, Reg::None, 160, 1},
        {Classes::SwordMan, false, "SwordMan", Types::Normal, Reg::None, 200, 1},
        {Classes::Magician, false, "Magician", Types::Normal, Reg::Water, 200, 1},
        {Classes::WarDancer, false, "WarDancer", Types::Normal, Reg::Poison, 130, 1},
        {Classes::Marauder, false, "Marauder", Types::Normal, Reg::Physics, 160, 1},
        {Classes::SpearMan, false, "SpearMan", Types::Normal, Reg::None, 130, 1},
        {Classes::Pilgrim, false, "Pilgrim", Types::Normal, Reg::Darkness, 200, 1},
        {Classes::Engineer, false, "Engineer", Types::Normal, Reg::Burn, 160, 1},
        {Classes::RoyalGuard, false, "RoyalGuard", Types::Boss, Reg::None, 130, 1},
        {Classes::Berserker, false, "Berserker", Types::Normal, Reg::Water, 160, 1},
        {Classes::Wizard, true, "BossWizard", Types::Boss, Reg::None, 10000, 0.7f},
        {Classes::RoyalGuard, true, "RoyalGuard", Types::Boss, Reg::None, 10000, 0.7f},
    };
    for (const RosterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnemyBase* enemy = MakeEnemy(c.cls, c.boss);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->name, c.name);
        EXPECT_EQ(enemy->enemyClass, c.cls);
        EXPECT_EQ(enemy->EnemyType, c.type);
        EXPECT_EQ(enemy->RegistryType, c.registry);
        EXPECT_EQ(enemy->CrushDamage, c.crush);
        EXPECT_FLOAT_EQ(enemy->originSpeed, c.speed);
        EXPECT_FLOAT_EQ(enemy->moveSpeed, c.speed);
        EXPECT_EQ(enemy->tag, "Enemy");
        EXPECT_EQ(enemy->layer, Physics::NameToLayer("Enemy"));
        EXPECT_EQ(enemy->enemyDesc.empty(), c.boss);
    }
    EXPECT_EQ(NormalEnemyRoster().size(), 22u);
    EXPECT_EQ(BossEnemyRoster().size(), 13u);
    EXPECT_EQ(MakeEnemy(Classes::Magician, true), nullptr);
    EXPECT_EQ(FindEnemyRow(Classes::Dryad, false)->enemyDesc,
              std::string(FindEnemyRow(Classes::Druid, false)->enemyDesc));
}

TEST(EnemyClassNames, RoundTripInExactCase)
{
    for (int i = 0; i < EnemyBase::kEnemyClassCount; ++i)
        EXPECT_EQ(ParseEnemyClass(EnemyClassName(Classes(i))), Classes(i));
    EXPECT_EQ(EnemyClassName(Classes::RuneSmith), "RuneSmith");
    EXPECT_EQ(ParseEnemyClass("farmer"), std::nullopt);
    EXPECT_EQ(ParseEnemyClass(""), std::nullopt);
}

TEST_F(EnemyTest, EveryEnemyOfAWaveHasTheSameHealth)
{
    EnemyBase* farmer = Spawned(Classes::Farmer, false, 2, 2);
    EnemyBase* wizard = Spawned(Classes::Wizard, false, 2, 2);
    EnemyBase* boss = Spawned(Classes::Pirate, true, 2, 2);
    for (EnemyBase* enemy : {farmer, wizard, boss})
    {
        EXPECT_EQ(enemy->healthPoint, 250);
        EXPECT_EQ(enemy->maxHealthPoint, 250);
        EXPECT_EQ(enemy->currentHealth, 250);
    }
}

struct HealthCase
{
    int stage, wave;
    float health;
};

// Without its header line the first line is still stage 1's, not taken for the header.
TEST_F(EnemyTest, AHealthTableWithoutItsHeaderKeepsEachStageOnItsLine)
{
    const std::string table = GameAssets().Dir() + "/EnemyHpData.csv";
    std::ofstream(table) << "1,100 120 140\n2,200 250\n";
    const HealthCase cases[] = {{1, 2, 120}, {2, 1, 200}, {1, INT_MIN, 100}, {1, INT_MAX, 140}};
    for (const HealthCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.wave));
        EXPECT_EQ(Spawned(Classes::Farmer, false, c.stage, c.wave)->healthPoint, c.health);
    }
    std::ofstream(table) << kHealthTable;
}

TEST_F(EnemyTest, AShortHealthTableGivesTheLastValueThereIs)
{
    const HealthCase cases[] = {
        {1, 3, 140},              // in the table
        {1, 9, 140},              // past the line's last wave
        {7, 1, 200},              // past the last stage
        {7, 5, 250}, {3, 1, 200}, // a line without values
        {0, 0, 100},              // below the first stage and wave
    };
    for (const HealthCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.wave));
        EXPECT_EQ(Spawned(Classes::Farmer, false, c.stage, c.wave)->healthPoint, c.health);
    }

    int warnings = 0;
    Log::Sink previous =
        Log::SetSink([&](Log::Level level, std::string_view line)
                     { warnings += level == Log::Level::Warning && line.find("stage 11") != line.npos; });
    Spawned(Classes::Farmer, false, 11, 1);
    Spawned(Classes::SwordMan, false, 11, 1);
    Log::SetSink(previous);
    EXPECT_EQ(warnings, 1);
}

TEST_F(EnemyTest, DamageIsTruncatedAndCountedForTheFamily)
{
    const std::pair<float, int> cases[] = {{0.9f, 0}, {12.7f, 12}};
    for (auto [damage, amount] : cases)
    {
        SCOPED_TRACE(damage);
        store.DeleteKey("OrcDPS");
        EnemyBase* enemy = Spawned(Classes::Farmer);
        enemy->ReceiveDamage(enemy, damage, unit, EnemyBase::KillReasons::ByPlayer);
        EXPECT_EQ(enemy->currentHealth, 100 - amount);
        EXPECT_EQ(store.GetInt("OrcDPS"), amount);
    }
}

TEST_F(EnemyTest, TwoHitsOverTheHealthInOneFrameKillOnce)
{
    EnemyBase* enemy = Spawned(Classes::Farmer);
    enemy->ReceiveDamage(enemy, 60, unit, EnemyBase::KillReasons::ByPlayer);
    enemy->ReceiveDamage(enemy, 60, unit, EnemyBase::KillReasons::ByPlayer);
    enemy->ReceiveDamage(enemy, 60, unit, EnemyBase::KillReasons::ByPlayer);
    EXPECT_FALSE(enemy->ActiveSelf());
    EXPECT_FALSE(enemy->isDead);
    EXPECT_FALSE(enemy->killedByPlayer);
    EXPECT_EQ(enemy->currentHealth, -20);
    EXPECT_EQ(store.GetInt("KillEnemyValue"), 1);
    EXPECT_EQ(store.GetInt("OrcDPS"), 120);
    EXPECT_TRUE(pool->enemyBases.empty());
}

TEST_F(EnemyTest, OnlyBossKindsShowTheirHealthBar)
{
    const std::tuple<Classes, bool, bool> cases[] = {
        {Classes::Farmer, false, false}, {Classes::RoyalGuard, false, true}, {Classes::Farmer, true, true}};
    for (auto [cls, boss, shown] : cases)
    {
        EnemyBase* enemy = Spawned(cls, boss);
        ASSERT_NE(enemy->HpBar(), nullptr);
        EXPECT_EQ(enemy->HpBar()->ActiveSelf(), shown) << EnemyClassName(cls) << boss;
    }
}

TEST_F(EnemyTest, TheBarFollowsTheHealth)
{
    EnemyBase* boss = Spawned(Classes::Farmer, true);
    GameObject* fill = boss->HpBar()->FindChild("Fill");
    EXPECT_FLOAT_EQ(fill->localScale.x, 1);
    boss->ReceiveDamage(boss, 25, unit, EnemyBase::KillReasons::ByPlayer);
    Frames(12);
    EXPECT_FLOAT_EQ(boss->HpBarValue(), 75);
    EXPECT_FLOAT_EQ(fill->localScale.x, 0.75f);
}

TEST_F(EnemyTest, AnEnemyReusedAfterDeathStartsClean)
{
    EnemyBase* enemy = Spawned(Classes::Farmer);
    enemy->PoisonStatus(true, unit);
    enemy->BindStatus(true, unit);
    Frames(10);
    Sprite* sprite = enemy->SpriteRenderer();
    EXPECT_NE(sprite->color, Color::White()); // flickering towards green
    EXPECT_EQ(enemy->statusList.size(), 2u);
    EXPECT_EQ(enemy->Character, unit);

    enemy->ReceiveDamage(enemy, 500, unit, EnemyBase::KillReasons::ByPlayer);
    enemy->SetActive(true);
    enemy->Initialize();
    Frames(10);
    EXPECT_EQ(sprite->color, Color::White());
    EXPECT_TRUE(enemy->statusList.empty());
    EXPECT_TRUE(enemy->IsPoison.empty() && enemy->IsBind.empty());
    EXPECT_FALSE(enemy->isPoison || enemy->isBind || enemy->isSlow || enemy->isFreeze || enemy->isStun ||
                 enemy->isKnockBack || enemy->isBurn || enemy->isBleed);
    EXPECT_EQ(enemy->currentHealth, 100);
}

TEST_F(EnemyTest, FlickerLastsUntilEveryDamageOverTimeEnds)
{
    EnemyBase* enemy = Spawned(Classes::Farmer);
    Sprite* sprite = enemy->SpriteRenderer();
    enemy->PoisonStatus(true, unit);
    enemy->BurnStatus(true, unit);
    Frames(8);
    enemy->PoisonStatus(false, unit);
    Frames(8);
    EXPECT_NE(sprite->color, Color::White());
    enemy->BurnStatus(false, unit);
    Frames(2);
    EXPECT_EQ(sprite->color, Color::White());
}

TEST_F(EnemyTest, HitsOnAHiddenEnemyChangeNothing)
{
    EnemyBase* enemy = Spawned(Classes::Farmer);
    enemy->SetActive(false);
    enemy->ReceiveDamage(enemy, 500, unit, EnemyBase::KillReasons::ByPlayer);
    EXPECT_EQ(enemy->currentHealth, 100);
    EXPECT_FALSE(store.HasKey("OrcDPS"));
    EXPECT_FALSE(store.HasKey("KillEnemyValue"));
}

TEST(EnemyArt, EveryClassHasItsOwnPicture)
{
    std::set<std::vector<uint8_t>> seen;
    for (bool boss : {false, true})
        for (int i = 0; i < EnemyBase::kEnemyClassCount; ++i)
        {
            PictureRef picture = EnemyPicture(Classes(i), boss);
            ASSERT_NE(picture, nullptr);
            EXPECT_FLOAT_EQ(picture->Size().y, boss ? 2.0f : 1.0f);
            const Bitmap& b = picture->bitmap();
            EXPECT_TRUE(seen.insert({b.Data(), b.Data() + size_t(b.Width()) * b.Height() * 4}).second)
                << EnemyClassName(Classes(i)) << boss;
        }
    EXPECT_EQ(ResistanceIcon(Reg::None), nullptr);
    for (Reg reg : {Reg::Physics, Reg::Poison, Reg::Burn, Reg::Water, Reg::Darkness})
        EXPECT_NE(ResistanceIcon(reg), nullptr);
    EXPECT_NE(IcePicture(), nullptr);
}
} // namespace
