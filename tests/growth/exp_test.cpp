// The battle's experience: what a kill is worth, when the level rises, the bar, the level-up
// stand-in and the saved values.

#include "growth/exp_manager.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <climits>

#include <string>
#include <vector>

namespace
{
using Classes = EnemyBase::EnemyClasses;

// A Farmer of stage 1 wave 1 from the pool, shown on the field.
EnemyBase* Spawned(EnemyPool* pool)
{
    EnemyBase* enemy = pool->GetPooledEnemy(Classes::Farmer);
    enemy->SetActive(true);
    enemy->Initialize();
    return enemy;
}

// Killed by a unit's hit.
void KillFarmers(EnemyPool* pool, int count = 1)
{
    // Each farmer is taken from the pool and killed before the next one is taken, so a large count
    // needs no more than one live enemy at a time.
    for (int i = 0; i < count; ++i)
    {
        EnemyBase* enemy = Spawned(pool);
        // One hit of 1000 has to be enough to kill, because the callers count one kill per farmer.
        enemy->ReceiveDamage(enemy, 1000, nullptr, EnemyBase::KillReasons::ByPlayer);
    }
}

// The battle scene, not started: enemies are taken from its pool and killed by hand.
struct Exp : ::testing::Test, BattleFixture
{
    ExpManager* exp = nullptr;

    Exp()
    {
        // The manager is read from Instance only after Build, so that the pointer belongs to the
        // scene this test has just built.
        Build({.deck = kDeck, .emptyBoard = EmptyBoard{}});
        exp = ExpManager::Instance;
    }

    Slider& Bar() const { return *exp->expBar; }
    std::string LevelShown() const { return exp->levelText->text; }
};

// With no bonus a kill is worth one point, so the points run 1, 2, 3, 4 and the fifth kill fills
// the threshold of 5. That kill empties the points, raises the level to 1 and moves the threshold
// to 5 + 6 = 11.
TEST_F(Exp, TheFirstLevelTakesFiveKills)
{
    struct Step
    {
        float point;
        int level, threshold;
    };
    const Step steps[] = {{1, 0, 5}, {2, 0, 5}, {3, 0, 5}, {4, 0, 5}, {0, 1, 11}};
    EXPECT_EQ(LevelShown(), "Lv 0");
    int kill = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE("kill " + std::to_string(++kill));
        KillFarmers(enemies);
        EXPECT_FLOAT_EQ(exp->expPoint, s.point);
        EXPECT_EQ(exp->level, s.level);
        EXPECT_EQ(exp->levelUpPoint, s.threshold);
    }
    EXPECT_EQ(LevelShown(), "Lv 1");
    EXPECT_EQ(exp->levelUpRewards, 1);
}

// A kill adds one point plus the percentage taken of the points already collected. With 10 points
// and 20% that is 10 + 2 + 1 = 13. With 4 points and 5% it is 4 + 0.2 + 1 = 5.2, which reaches 5,
// and the 0.2 left over is not carried into level 1.
TEST_F(Exp, AKillIsWorthOnePlusTheBonusOnWhatIsCollected)
{
    struct Case
    {
        const char* name;
        float percentage;
        int level, threshold;
        float point;
        // after the kill
        int levelAfter, thresholdAfter;
        float pointAfter;
    };
    // The thresholds follow 5 + 6 per level, so level 19 needs 119. Its level-up is the last to
    // add six, giving 125, and the rows for levels 20 and 33 show that 125 no longer moves.
    const Case cases[] = {
        {"no bonus", 0, 0, 5, 0, 0, 5, 1},
        {"20% of 10, and the kill", 20, 2, 17, 10, 2, 17, 13},
        {"the threshold reached with a bonus drops the excess", 5, 0, 5, 4, 1, 11, 0},
        {"the last growing level", 0, 19, 119, 118, 20, 125, 0},
        {"past level 20 the threshold stays", 0, 20, 125, 124, 21, 125, 0},
        {"far past it too", 0, 33, 125, 124, 34, 125, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The three values are written directly, so a row does not depend on the level-ups of the
        // row before it.
        exp->level = c.level;
        exp->levelUpPoint = c.threshold;
        exp->expPoint = c.point;
        exp->CountKill(c.percentage);
        EXPECT_EQ(exp->level, c.levelAfter);
        EXPECT_EQ(exp->levelUpPoint, c.thresholdAfter);
        EXPECT_FLOAT_EQ(exp->expPoint, c.pointAfter);
    }
}

// Here the state is carried from one level to the next, so the growth is checked as a run of play
// and not from values set by hand. Level 3 needs 5 + 18 = 23 kills, and levels 20 to 24 need 125
// each.
TEST_F(Exp, TheThresholdGrowsBySixUpToLevelTwentyThenStays)
{
    for (int level = 0; level < 25; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const int threshold = 5 + 6 * std::min(level, 20);
        // The loop below kills up to this number, so a wrong threshold ends the test here instead
        // of failing at every later level.
        ASSERT_EQ(exp->levelUpPoint, threshold);
        // Starting at 1 gives threshold - 1 kills, for example 4 of 5, which must leave the level
        // as it was.
        for (int kill = 1; kill < threshold; ++kill)
            exp->CountKill(0);
        EXPECT_EQ(exp->level, level) << "one kill short";
        exp->CountKill(0);
        EXPECT_EQ(exp->level, level + 1);
        EXPECT_FLOAT_EQ(exp->expPoint, 0);
    }
    EXPECT_EQ(exp->levelUpRewards, 25);
}

// Three hits of 60 land on the same farmer, and the hits that come after its death must not count
// as further kills.
TEST_F(Exp, OnlyAUnitsKillCountsAndOnlyOnce)
{
    EnemyBase* enemy = Spawned(enemies);
    for (int hit = 0; hit < 3; ++hit)
        enemy->ReceiveDamage(enemy, 60, nullptr, EnemyBase::KillReasons::ByPlayer);
    EXPECT_FLOAT_EQ(exp->expPoint, 1) << "two hits over the health kill once";

    game->IsBattle = true;
    EnemyBase* crasher = Spawned(enemies);
    // The crasher is put at the castle's end line, so a single frame of battle is enough for it to
    // crash.
    crasher->SetPosition({2.5f, castle->EndY(), 0});
    Frames(1);
    // Without this assertion the next check would also pass if the enemy were still walking, since
    // no point would have been given then either.
    ASSERT_FALSE(crasher->ActiveSelf()) << "it crashed into the castle";
    EXPECT_FLOAT_EQ(exp->expPoint, 1) << "a crash gives no experience";
}

// ShowBar puts the bar at the current points without a slide, while a kill slides it there from
// where it stands.
TEST_F(Exp, TheBarSlidesToTheNewValueInHalfASecond)
{
    exp->expPoint = 3;
    exp->ShowBar();
    EXPECT_FLOAT_EQ(Bar().maxValue, 5);
    EXPECT_FLOAT_EQ(Bar().Value(), 3);

    KillFarmers(enemies);
    EXPECT_FLOAT_EQ(Bar().Value(), 3) << "the slide starts where the bar stands";
    // Halfway through the slide the value is only held between 3 and 4, which leaves the shape of
    // the movement open.
    Seconds(0.25f);
    EXPECT_GT(Bar().Value(), 3);
    EXPECT_LT(Bar().Value(), 4);
    // Together with the quarter second above this makes 0.55 seconds, just past the end of the
    // slide.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Bar().Value(), 4);

    // The points go from 4 to 5 and the level rises. The bar's maximum and the text change in the
    // same call, and only the value takes time to slide back to 0.
    KillFarmers(enemies);
    EXPECT_FLOAT_EQ(Bar().maxValue, 11) << "a level-up shows the next threshold at once";
    EXPECT_EQ(LevelShown(), "Lv 1");
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(Bar().Value(), 0);
}

// No frame runs between the two kills, so a reward start that was put off to the next frame or
// merged with another would show up as one line instead of two.
TEST_F(Exp, EveryLevelUpStartsTheRewardOnceEvenInOneFrame)
{
    std::vector<std::string> lines;
    // The sink keeps a reference to the local lines. The previous sink is put back before the
    // first check, so a failed assertion cannot leave the log writing into a vector that is gone.
    Log::Sink previous = Log::SetSink(
        [&](Log::Level, std::string_view line)
        {
            if (line.find("level up") != line.npos)
                lines.emplace_back(line);
        });
    exp->expPoint = 4;
    KillFarmers(enemies);
    // The threshold is 11 by now, so 10 points are again one kill short of the next level.
    exp->expPoint = 10;
    KillFarmers(enemies);
    Log::SetSink(previous);
    EXPECT_EQ(exp->level, 2);
    EXPECT_EQ(exp->levelUpRewards, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("level up: 1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("level up: 2"), std::string::npos) << lines[1];
}

// Each row saves the same three values, removes some keys and loads again. A missing threshold
// reads as 5 and is not worked out from the level, which at 7 would give 47.
TEST_F(Exp, TheSavedValuesComeBackAndAMissingThresholdIsTheFreshOne)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> missing;
        int level, threshold;
        float point;
    };
    const Case cases[] = {
        {"all saved", {}, 7, 47, 3.5f},
        {"no threshold", {"levelUpPoint"}, 7, 5, 3.5f},
        {"nothing saved", {"inGameLevel", "levelUpPoint", "expPoint"}, 0, 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        exp->level = 7;
        exp->levelUpPoint = 47;
        exp->expPoint = 3.5f;
        exp->SaveExp();
        // The default of -1 tells a key that was never written from one that was saved.
        EXPECT_EQ(Prefs().GetInt("inGameLevel", -1), 7);
        EXPECT_EQ(Prefs().GetInt("levelUpPoint", -1), 47);
        EXPECT_FLOAT_EQ(Prefs().GetFloat("expPoint", -1), 3.5f);
        for (const char* key : c.missing)
            Prefs().DeleteKey(key);
        // Values that no row expects are put in before loading, so a field that LoadExp left alone
        // would be noticed.
        exp->level = -1;
        exp->levelUpPoint = -1;
        exp->expPoint = -1;
        exp->LoadExp();
        EXPECT_EQ(exp->level, c.level);
        EXPECT_EQ(exp->levelUpPoint, c.threshold);
        EXPECT_FLOAT_EQ(exp->expPoint, c.point);
        EXPECT_FLOAT_EQ(Bar().maxValue, float(c.threshold)) << "the bar shows what was loaded";
        EXPECT_FLOAT_EQ(Bar().Value(), c.point);
        EXPECT_EQ(LevelShown(), "Lv " + std::to_string(c.level));
    }
}

// A value out of its range reads as a fresh battle's: NaN points could never fill the bar.
TEST_F(Exp, AValueOutOfRangeReadsAsAFreshOne)
{
    struct Case
    {
        const char* key;
        StoreValue value;
    };
    // The threshold is missing in the expPoint rows and so reads as 5, which is why 6 points are
    // already too many.
    const Case cases[] = {
        {"inGameLevel", INT_MAX},  {"inGameLevel", -1},         {"levelUpPoint", 0},
        {"levelUpPoint", INT_MIN}, {"expPoint", std::nanf("")}, {"expPoint", INFINITY},
        {"expPoint", -1.0f},       {"expPoint", 6.0f}, // above the threshold
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Only the one bad key is in the store for each row, so the other two values are fresh
        // because they are missing.
        Prefs().DeleteAll();
        // The type held by the variant picks the setter, so the value is stored under the type the
        // key is normally saved with.
        if (const int* i = std::get_if<int>(&c.value))
            Prefs().SetInt(c.key, *i);
        else
            Prefs().SetFloat(c.key, std::get<float>(c.value));
        exp->LoadExp();
        EXPECT_EQ(exp->level, 0);
        EXPECT_EQ(exp->levelUpPoint, 5);
        EXPECT_FLOAT_EQ(exp->expPoint, 0);
    }
}

// The battle itself: started afresh at level 0, saved at every wave start, restored on a resume.
struct ExpInBattle : ::testing::Test, BattleFixture
{
};

// The store holds level values but no unitState, so the battle starts afresh and the saved 9, 59
// and 30 must not be taken over.
TEST_F(ExpInBattle, AFreshBattleStartsAtLevelZeroWhateverWasSaved)
{
    Prefs().SetInt("inGameLevel", 9);
    Prefs().SetInt("levelUpPoint", 59);
    Prefs().SetFloat("expPoint", 30);
    Build({.deck = kDeck});
    ASSERT_GT(Settle(), 0);
    ExpManager* exp = ExpManager::Instance;
    EXPECT_EQ(exp->level, 0);
    EXPECT_EQ(exp->levelUpPoint, 5);
    EXPECT_FLOAT_EQ(exp->expPoint, 0);

    // Five kills reach level 1 and the sixth is the first point towards 11, which are the values
    // expected in the save below.
    KillFarmers(enemies, 6);
    game->IsBattle = true;
    game->StartRoutine(game->ContinueOrLose());
    // The wave's save waits for the level-up's choice.
    Frames(2);
    EXPECT_EQ(Prefs().GetInt("inGameLevel", -1), 9) << "not saved yet";
    // Picking a card ends the level-up's choice, and only then does the wave go on to its save.
    ASSERT_TRUE(Press("Offer1"));
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Prefs().GetInt("inGameLevel", -1), 1) << "saved at the wave start";
    EXPECT_EQ(Prefs().GetInt("levelUpPoint", -1), 11);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("expPoint", -1), 1);
}

// A resumed battle saved without the threshold levels up after five kills, not at every kill.
TEST_F(ExpInBattle, AResumedBattleGoesOnFromTheSavedValues)
{
    // The saved board is what makes this battle a resumed one. The threshold is left out of the
    // store on purpose.
    Prefs().SetString("unitState", "Ogre|1|0,0,0;");
    Prefs().SetInt("inGameLevel", 2);
    Prefs().SetFloat("expPoint", 3);
    Build({.deck = kDeck});
    ExpManager* exp = ExpManager::Instance;
    EXPECT_EQ(exp->level, 2);
    EXPECT_EQ(exp->levelUpPoint, 5);
    EXPECT_FLOAT_EQ(exp->expPoint, 3);
    EXPECT_FLOAT_EQ(exp->expBar->Value(), 3);
    EXPECT_EQ(exp->levelText->text, "Lv 2");

    KillFarmers(enemies);
    EXPECT_EQ(exp->level, 2);
    KillFarmers(enemies);
    EXPECT_EQ(exp->level, 3);
    // Six is added to the threshold in use, 5 + 6 = 11. It is not worked out from the level, which
    // would give 23 at level 3.
    EXPECT_EQ(exp->levelUpPoint, 11);
}
} // namespace
