// The battle controller's wave cycle, the lose panel's continue offer and the lobby stand-in,
// driven by frames on a headless engine.

#include "battle/countdown_script.h"
#include "core/run_state.h"
#include "lobby/select_scene.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/battle_fixture.h"
#include "units/families.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Flow : ::testing::Test, BattleFixture
{
    FakeAnalytics* analytics = nullptr;
    FakeAdsService* ads = nullptr;

    void SetUp() override
    {
        auto fakeAnalytics = std::make_unique<FakeAnalytics>();
        analytics = fakeAnalytics.get();
        engine.SetAnalytics(std::move(fakeAnalytics));
        auto fakeAds = std::make_unique<FakeAdsService>();
        ads = fakeAds.get();
        engine.SetAds(std::move(fakeAds));
        Scenes().Register(kSelectScene, BuildSelectScene);
        // A stand-in: a test builds the replayed battle itself.
        Scenes().Register(kBattleScene, [] {});
        Prefs().SetString("TutorialKey", "false");
        Prefs().SetInt("LatestStage", 3);
        // The lobby starts a stage with four unlocked, deployed families.
        for (UnitGroups family : kDeck)
        {
            Prefs().SetString(std::string(UnitGroupName(family)) + "Unlock", "true");
            Prefs().SetString(std::string(UnitGroupName(family)) + "Select", "true");
        }
    }

    // The battle scene, then LoadGame and a settled fresh board.
    void Build()
    {
        BattleFixture::Build({.deck = kDeck});
        ASSERT_GT(Settle(), 0);
    }

    // A battle phase in progress that now ends.
    void EndWave()
    {
        game->IsBattle = true;
        game->StartRoutine(game->ContinueOrLose());
        Frames(3);
    }
    Text* CountdownText() const { return dynamic_cast<Text*>(Objects().Find("Countdown", false)); }
    GameObject* Shown(const char* name) const { return Objects().Find(name); }
};

TEST_F(Flow, AWaveEndAskedForTwiceInOneFrameRunsOnce)
{
    Build();
    const int wave = stage->currentWave;
    game->IsBattle = true;
    game->StartRoutine(game->ContinueOrLose());
    game->StartRoutine(game->ContinueOrLose());
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(stage->currentWave, wave + 1);
    EXPECT_EQ(Prefs().GetInt("VictoryValue", 0), 1);
}

TEST_F(Flow, TheNextPuzzlePhaseHasSixMovesAfterANormalWaveAndTenAfterABossWave)
{
    struct Case
    {
        bool bossClear;
        int permanent;
        int moves;
    } cases[] = {{false, 0, 6}, {true, 0, 10}, {false, 2, 8}, {true, 2, 12}};
    Build();
    // The boss clear rule's refill can chain merges, which give moves; it has tests of its own.
    grid->addRowActivate = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bossClear ? "boss" : "normal") + " +" + std::to_string(c.permanent));
        EnforceManager::Instance().permanentIncreaseMovementCount = c.permanent;
        stage->isBossClear = c.bossClear;
        EndWave();
        // A won boss wave first offers the wave reward; its choice refills the board.
        if (c.bossClear)
        {
            ASSERT_TRUE(Press("Offer1"));
        }
        ASSERT_GT(Settle(), 0);
        EXPECT_EQ(counter->TotalMoveCount, c.moves);
        EXPECT_EQ(Prefs().GetInt("moveCount", -1), c.moves - c.permanent);
        EXPECT_FALSE(stage->isBossClear);
        // The board was refilled and saved: nothing wedges the next wave, boss or not.
        EXPECT_FALSE(game->isInitWave);
        EXPECT_TRUE(Prefs().HasKey("unitState"));
    }
}

// A box merged by the refill opens after the board is quiet: the wave is saved once its choice
// has settled the board again, with the power in it.
TEST_F(Flow, TheWavesSaveWaitsForAnOpenBox)
{
    Build();
    Prefs().DeleteKey("unitState");
    game->isInitWave = true;
    rewards->isOpenBox = true;
    spawn->onQuietBoard();
    EXPECT_FALSE(Prefs().HasKey("unitState"));
    EXPECT_TRUE(game->isInitWave);
    rewards->isOpenBox = false;
    spawn->onQuietBoard();
    EXPECT_TRUE(Prefs().HasKey("unitState"));
    EXPECT_FALSE(game->isInitWave);
}

TEST_F(Flow, TheWaveBeforeABossWaveShowsTheBossMarker)
{
    Build();
    stage->currentWave = 9;
    EndWave();
    ASSERT_EQ(stage->currentWave, 10);
    ASSERT_TRUE(game->bossArea->ActiveSelf());
    const Vec3 at = game->bossArea->Position();
    EXPECT_FLOAT_EQ(at.y, 3.5f);
    EXPECT_GE(at.x, 1.0f);
    EXPECT_LE(at.x, 4.0f);
    EXPECT_EQ(game->bossSpawnArea, Vec3(at.x, 9, 0));
}

TEST_F(Flow, TheCastleIsSavedWithItsRecovery)
{
    struct Case
    {
        bool tookDamage;
        float hp, expected;
    } cases[] = {{false, 800, 1000}, {false, 1150, 1200}, {true, 800, 800}};
    Build();
    EnforceManager::Instance().recoveryCastle = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.hp) + (c.tookDamage ? " damaged" : " untouched"));
        castle->MaxHpPoint = 1200;
        castle->HpPoint = c.hp;
        castle->TookDamageLastWave = c.tookDamage;
        EndWave();
        ASSERT_GT(Settle(), 0);
        EXPECT_FLOAT_EQ(castle->HpPoint, c.expected);
        EXPECT_FLOAT_EQ(Prefs().GetFloat("castleHP", -1), c.expected)
            << "a resumed battle keeps the recovery";
        EXPECT_FALSE(castle->TookDamageLastWave);
    }
}

TEST_F(Flow, TheOrcAndSkeletonBonusesStartAgainOnEveryCopy)
{
    Build();
    for (CharacterBase* unit : pool->pooledCharacters)
    {
        if (auto* orc = dynamic_cast<Families::Orc*>(unit))
            orc->groupDAtkRate = 0.5f;
        if (auto* skeleton = dynamic_cast<Families::Skeleton*>(unit))
            skeleton->groupFDamage = 3;
    }
    EndWave();
    ASSERT_GT(Settle(), 0);
    int orcs = 0, skeletons = 0;
    for (CharacterBase* unit : pool->pooledCharacters)
    {
        if (auto* orc = dynamic_cast<Families::Orc*>(unit))
            orcs += orc->groupDAtkRate == 0;
        if (auto* skeleton = dynamic_cast<Families::Skeleton*>(unit))
            skeletons += skeleton->groupFDamage == 0;
    }
    EXPECT_EQ(orcs, 40);
    EXPECT_EQ(skeletons, 40);
}

TEST_F(Flow, ALostBattleStopsTheClockReportsAndCountsDownInRealTime)
{
    Build();
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.front(), (AnalyticsEvent{"stage_play", "play", 3}));
    const int wave = stage->currentWave;
    castle->HpPoint = 0;
    EndWave();

    EXPECT_EQ(Time().timeScale, 0.0f);
    EXPECT_EQ(stage->currentWave, wave) << "a lost wave is not recorded";
    ASSERT_GE(analytics->events.size(), 2u);
    const std::vector<AnalyticsEvent> last(analytics->events.end() - 2, analytics->events.end());
    EXPECT_EQ(last, (std::vector<AnalyticsEvent>{{"stage_fail", "fail", stage->latestStage},
                                                 {"stage_fail", "wave", wave}}));
    ASSERT_NE(Shown("LosePanel"), nullptr);
    ASSERT_NE(Shown("AdsContinueButton"), nullptr);

    // Each number as it is seen (the countdown shown), and for how many frames.
    std::vector<std::string> shown{CountdownText()->text};
    std::vector<int> framesShown{1};
    bool continueAtZero = true;
    for (int i = 0; i < 12 * 60; ++i)
    {
        Frames(1);
        if (!Shown("Countdown"))
            continue;
        if (CountdownText()->text != shown.back())
        {
            shown.push_back(CountdownText()->text);
            framesShown.push_back(0);
        }
        ++framesShown.back();
        if (shown.back() == "0")
            continueAtZero = continueAtZero && Press("AdsContinueButton");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_GE(framesShown.back(), 59) << "the 0 is seen for a second, as every number";
    EXPECT_FALSE(continueAtZero) << "at 0 the continue is no longer offered";
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "Show rewarded"), 0);
    EXPECT_EQ(Shown("AdsContinueButton"), nullptr);
    EXPECT_EQ(Shown("Countdown"), nullptr);
    EXPECT_NE(Shown("LobbyButton"), nullptr);
}

TEST_F(Flow, TheLobbyButtonDiscardsTheSavedBattle)
{
    Build();
    ASSERT_TRUE(Prefs().HasKey("unitState") || (Prefs().SetString("unitState", "x"), true));
    Prefs().SetInt(std::to_string(stage->latestStage) + "Stage_ProgressWave", 4);
    Prefs().SetInt("GridHeight", 7);
    const int latest = stage->latestStage;
    castle->HpPoint = 0;
    EndWave();
    ASSERT_TRUE(Press("LobbyButton"));
    Frames(2);
    EXPECT_EQ(Scenes().ActiveScene(), kSelectScene);
    EXPECT_FALSE(Prefs().HasKey("unitState"));
    EXPECT_FALSE(Prefs().HasKey("EnforceData"));
    EXPECT_EQ(Prefs().GetInt("GridHeight"), 6);
    EXPECT_EQ(Prefs().GetInt(std::to_string(latest) + "Stage_ProgressWave"), 1);
    EXPECT_EQ(Prefs().GetInt("Retry"), 1);
    EXPECT_EQ(Time().timeScale, 1.0f);
    EXPECT_NE(Shown("StartButton"), nullptr);
    EXPECT_EQ(Shown("ContinueButton"), nullptr) << "no saved battle to resume";
}

TEST_F(Flow, TheSpeedChosenInThePuzzlePhaseAppliesToTheNextBattle)
{
    Build();
    Button* button = game->speedUpImage;

    // The label gives the speed that applies now; the note tells of the battle's.
    ASSERT_TRUE(Press("SpeedButton"));
    EXPECT_EQ(button->Label()->text, "x1");
    EXPECT_NE(Shown("NextSpeedNote"), nullptr);
    EXPECT_EQ(Time().timeScale, 1.0f);

    // The battle phase applies the choice as it starts (an empty wave here would end it at once).
    game->IsBattle = true;
    game->GameSpeed();
    EXPECT_EQ(Time().timeScale, 2.0f);
    EXPECT_EQ(button->Label()->text, "x2");
    EXPECT_EQ(Shown("NextSpeedNote"), nullptr);

    ASSERT_TRUE(Press("SpeedButton"));
    EXPECT_EQ(button->Label()->text, "x1");
    EXPECT_EQ(Time().timeScale, 1.0f);

    SpawnManager::Instance->isTutorial = true;
    ASSERT_TRUE(Press("SpeedButton"));
    EXPECT_EQ(button->Label()->text, "x1") << "the tutorial keeps its speed";
    EXPECT_EQ(Shown("NextSpeedNote"), nullptr);
}

TEST_F(Flow, APaidContinueUsesTheOfferUntilTheNextStageStart)
{
    Build();
    castle->HpPoint = 0;
    EndWave();
    ASSERT_TRUE(ads->IsReady(AdFormat::Rewarded)) << "loaded when the lose panel opened";
    ASSERT_TRUE(Press("AdsContinueButton"));
    Frames(5);
    EXPECT_EQ(Scenes().ActiveScene(), "StageScene");
    EXPECT_EQ(Prefs().GetInt("Retry", -1), 0);

    // The replayed wave is lost again: no second continue.
    Build();
    castle->HpPoint = 0;
    EndWave();
    EXPECT_EQ(Shown("AdsContinueButton"), nullptr);
    EXPECT_NE(Shown("LobbyButton"), nullptr);

    // The lobby's start arms the offer again.
    Scenes().LoadScene(kSelectScene);
    Frames(1);
    ASSERT_TRUE(Press("StartButton"));
    EXPECT_EQ(Prefs().GetInt("Retry", -1), 1);
}
} // namespace

namespace
{
// What the lobby hands over: the stage chosen and the moves bought, taken once by a fresh battle.
TEST_F(Flow, AFreshBattleTakesTheBoughtMovesAndPlaysTheChosenStage)
{
    auto* run = Instantiate<RunState>();
    run->selectStage = 2;
    run->adsMoveCount = 12;
    Build();
    EXPECT_EQ(stage->selectStage, 2) << "not the latest, 3";
    EXPECT_EQ(counter->TotalMoveCount, game->moveCount + 12);
    EXPECT_EQ(run->adsMoveCount, 0);
    EXPECT_EQ(run->deck, kDeck) << "kept for the lobby's discard";
}

TEST_F(Flow, AResumedBattleLeavesTheBoughtMovesForTheNextFreshOne)
{
    Build();
    game->SaveWaveSnapshot();
    EXPECT_EQ(Prefs().GetInt("unitStateStage"), 3) << "saved with the wave's snapshot";
    RunState::Instance->adsMoveCount = 6;
    Scenes().LoadScene(kBattleScene);
    Frames(1);
    Build();
    EXPECT_EQ(counter->TotalMoveCount, Prefs().GetInt("moveCount"));
    EXPECT_EQ(RunState::Instance->adsMoveCount, 6);
}
} // namespace
