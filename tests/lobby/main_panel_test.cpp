// The lobby built headless: the stage card's pictures and record, the top bar's labels as stored,
// the loading overlay, and an advertised start paid out after the lobby is gone.

#include "lobby/main_panel.h"

#include "core/ads_manager.h"
#include "core/run_state.h"
#include "lobby/loading_manager.h"
#include "lobby/select_scene.h"
#include "lobby/wallet_bar.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace
{
struct LobbyTest : ::testing::Test
{
    // The lobby reads its quest table.
    Engine engine{
        EngineSetup{.savePath = {}, .assetsDir = TILEKEEP_SOURCE_ASSETS, .seed = 1, .analyticsPath = {}},
        std::make_unique<HeadlessBackend>()};
    FakeAdsService* ads = nullptr;

    void SetUp() override
    {
        // The engine takes over the service; the plain pointer is kept to steer the fake and is
        // good for as long as the engine holds it.
        auto fake = std::make_unique<FakeAdsService>();
        ads = fake.get();
        engine.SetAds(std::move(fake));
        Prefs().SetString("TutorialKey", "false");
        // The lobby is the real one, while the battle is an empty scene: loading it does no more
        // than take the lobby away.
        Scenes().Register(kSelectScene, BuildSelectScene);
        Scenes().Register(kBattleScene, [] {});
    }
    // The load is followed by a frame before a test reaches for the Instance of a lobby object.
    void Open()
    {
        Scenes().LoadScene(kSelectScene);
        Frames(1);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }
};

TEST(MainPanelPictures, EachStageShowsThePlaceItsBattleIsFoughtIn)
{
    // The row is the place, counted from 0, and its numbers are the stages fought there; stages 1
    // to 20 each occur once. The first five follow the order of the places, the later ones don't:
    // stage 6 belongs to place 1, so no plain remainder would do.
    const int places[5][4] = {
        {1, 8, 14, 19}, {2, 6, 12, 17}, {3, 10, 13, 16}, {4, 7, 11, 18}, {5, 9, 15, 20}};
    for (int place = 0; place < 5; ++place)
        for (int stage : places[place])
            EXPECT_EQ(MainPanel::PreviewStage(stage), place) << "stage " << stage;
}

struct RecordCase
{
    int clear, storedRecord, shown;
};

TEST_F(LobbyTest, TheRecordRisesToTheClearedWavesAndNeverFalls)
{
    // The higher of the two values wins: 7 cleared over a record of 5 gives 7, and 3 cleared
    // leaves it at 5.
    const RecordCase cases[] = {{7, 5, 7}, {3, 5, 5}, {0, 0, 0}, {10, 10, 10}};
    for (const RecordCase& c : cases)
    {
        Prefs().SetInt("3Stage_ClearWave", c.clear);
        Prefs().SetInt("3Stage_RecordWave", c.storedRecord);
        // The pair is the number of waves and the record. Nothing is stored for the number here,
        // so it is 10.
        EXPECT_EQ(MainPanel::GetStageWave(3), std::make_pair(10, c.shown))
            << c.clear << " " << c.storedRecord;
        // GetStageWave is more than a read: it also writes the raised record back to the store.
        EXPECT_EQ(Prefs().GetInt("3Stage_RecordWave"), c.shown);
    }
    Prefs().SetInt("4Stage_MaxWave", 20);
    EXPECT_EQ(MainPanel::GetStageWave(4), std::make_pair(20, 0));
}

TEST_F(LobbyTest, ASavedStageIsContinuedUnlessItLiesBeyondTheLatest)
{
    // The three steps build on one another: no stage saved gives the latest, 3; a saved 2 lies
    // within it and is kept; a saved 9 lies beyond it and falls back to 3.
    Prefs().SetInt("LatestStage", 3);
    EXPECT_EQ(MainPanel::SavedStage(), 3) << "an older save without its stage";
    Prefs().SetInt("unitStateStage", 2);
    EXPECT_EQ(MainPanel::SavedStage(), 2);
    Prefs().SetInt("unitStateStage", 9);
    EXPECT_EQ(MainPanel::SavedStage(), 3) << "a stage never opened is no stage to continue";
}

TEST_F(LobbyTest, TheTopBarShowsTheStoredBalances)
{
    Open();
    EnergyPackScript& bar = *EnergyPackScript::Instance;
    EXPECT_EQ(bar.coinText->text, "0");
    Prefs().SetInt("Coins", 1234567);
    Prefs().SetInt("Gems", 999);
    Prefs().SetInt("Stamina", 40);
    // The labels follow the store by themselves: a frame is enough, with no call to the bar.
    Frames(1);
    // Millions are cut to one decimal, 1234567 to "1.2M", while 999 is written out in full.
    EXPECT_EQ(bar.coinText->text, "1.2M");
    EXPECT_EQ(bar.gemText->text, "999");
    // Stamina may stand above its limit of 30 and is shown as it is. With nothing left to recover,
    // the countdown is hidden.
    EXPECT_EQ(bar.staminaText->text, "40/30");
    EXPECT_FALSE(bar.staminaRecoveryTime->ActiveSelf());
}

TEST_F(LobbyTest, TheLoadingBarFillsInTwoSecondsAndEveryLobbyRunsAtNormalSpeed)
{
    // A stopped clock left over from before must not freeze the lobby, whose loading bar runs on
    // time.
    Time().timeScale = 0;
    Open();
    LoadingManager& loading = *LoadingManager::Instance;
    EXPECT_EQ(Time().timeScale, 1.0f);
    // With the frame in Open this makes 61, or 1.02 of the 2 seconds: 0.51, within the tolerance.
    Frames(60);
    EXPECT_NEAR(loading.loadingSlider->Value(), 0.5f, 0.02f);
    EXPECT_TRUE(loading.ActiveSelf());
    // 123 frames in all, 2.05 s, just past the end of the bar.
    Frames(62);
    EXPECT_FALSE(loading.ActiveSelf());

    // With "false" stored the overlay stays away from the start, but the speed must be normal in
    // that lobby too.
    Prefs().SetString("Loading", "false");
    Open();
    EXPECT_FALSE(LoadingManager::Instance->ActiveSelf());
    EXPECT_EQ(Time().timeScale, 1.0f);
}

TEST_F(LobbyTest, AnAdvertisedStartPaidAfterTheLobbyIsGoneIsDropped)
{
    Open();
    Frames(4);
    // Holds the answer back, so that the lobby can be left between the press and the reward.
    ads->holdShows = true;
    ASSERT_TRUE(GameUi().PressButton("AdsStartButton"));
    Scenes().LoadScene(kBattleScene);
    Frames(1);
    // The case depends on the panel being gone before the answer comes, so the test stops here if
    // it isn't.
    ASSERT_EQ(MainPanel::Instance, nullptr);
    ASSERT_TRUE(ads->Answer(FakeShowOutcome::Watched));
    Frames(3);
    // The late reward must neither count as a start nor change the scene, even after a few frames
    // in which a delayed step could still run.
    EXPECT_EQ(RunState::Instance->adsMoveCount, 0);
    EXPECT_EQ(Scenes().ActiveScene(), kBattleScene);
}
} // namespace
