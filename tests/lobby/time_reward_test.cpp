// The idle reward in the headless lobby: the rates of coins and pieces by stage and time away, the
// time held to [0, 16 h] and a stage past 20 paying as 20, a clock set back or unreadable saved
// values paying nothing negative, the pieces credited to the collection's cards, and the main
// panel's mark.

#include "lobby/time_reward_manager.h"

#include "core/wallet.h"
#include "lobby/hold_character_list.h"
#include "lobby/main_panel.h"
#include "lobby/select_scene.h"
#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "units/character_base.h"
#include "units/goods.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Tests the idle reward at two levels: the rates and the time limit through plain calls with
// chosen numbers, and the manager inside a lobby that reads what the test put in the store. A
// reward goes from stage and time away to pending amounts in the store, under CoinReward and the
// bare family names, and on taking from there to the wallet and each family's Piece key. Tests
// that need a saved state write it before Open. The fixture's clock is fixed and moves only by
// Advance.
constexpr double kMinute = 60, kHour = 3600;

struct TimeRewardTest : ::testing::Test
{
    // The lobby reads its quest table.
    Engine engine{
        EngineSetup{.savePath = {}, .assetsDir = TILEKEEP_SOURCE_ASSETS, .seed = 1, .analyticsPath = {}},
        std::make_unique<HeadlessBackend>()};
    DateTime start = *DateTime::ParseUniversalText("2026-03-01T12:00:00Z");

    void SetUp() override
    {
        engine.SetAds(std::make_unique<FakeAdsService>());
        Clock().SetFixedUtc(start, 0);
        Prefs().SetString("TutorialKey", "false");
        Prefs().SetString("Loading", "false");
        Scenes().Register(kSelectScene, BuildSelectScene);
    }
    // Loads the lobby afresh on each call. The reference is to the manager of that load, so take a
    // new one after another Open.
    TimeRewardManager& Open()
    {
        Scenes().LoadScene(kSelectScene);
        Frames(2); // the load, then the lobby's first frame
        return *TimeRewardManager::Instance;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    // The reward was last taken this long before now.
    static void TakenAgo(double seconds)
    {
        Prefs().SetString("LatestOpenTime", Clock().NowUtc().AddSeconds(-seconds).ToBinaryText());
    }
    // The pieces set aside in the store, by grade.
    static PiecesByGrade StoredPieces(const TimeRewardManager& reward)
    {
        PiecesByGrade sums{};
        // The bare family name, such as Orc, is the key of pieces waiting to be taken; OrcPiece
        // holds the owned ones.
        for (const CharacterBase* family : reward.unitList)
            sums[static_cast<std::size_t>(family->UnitGrade)] +=
                Prefs().GetInt(UnitGroupName(family->unitGroup), 0);
        return sums;
    }
};

struct RateCase
{
    const char* name;
    int stage;
    double seconds;
    int coins, green, blue;
};

TEST_F(TimeRewardTest, TheRatesPayByStageAndTimeAwaySplittingEveryPiece)
{
    // The rows fit these rates: coins come per full 10 minutes, 25 at stage 1 and 5 more for each
    // further stage; G pieces per half hour, as many as the stage's number; B pieces by the hour.
    // Stage 12 for 3 hours gives 18 x 80 = 1440 coins, 6 x 12 = 72 G and 3 x 2 = 6 B.
    const RateCase cases[] = {
        {"stage 1, 25 minutes: no 30-minute step yet", 1, 25 * kMinute, 50, 0, 0},
        {"stage 1, just short of 10 minutes", 1, 10 * kMinute - 1, 0, 0, 0},
        {"stage 1, 16 hours", 1, 16 * kHour, 2400, 32, 0},
        {"stage 1, 40 hours pays 16", 1, 40 * kHour, 2400, 32, 0},
        {"stage 9 has no B pieces", 9, 1 * kHour, 390, 18, 0},
        {"stage 10, one B an hour", 10, 1 * kHour, 420, 20, 1},
        {"stage 12, 3 hours", 12, 3 * kHour, 1440, 72, 6},
        {"stage 20, 16 hours", 20, 16 * kHour, 11520, 640, 80},
        {"stage 21 pays as 20", 21, 16 * kHour, 11520, 640, 80},
        {"stage 25 pays as 20", 25, 16 * kHour, 11520, 640, 80},
        {"a time before the last taking pays nothing", 12, -3 * kHour, 0, 0, 0},
    };
    TimeRewardManager& reward = Open();
    for (const RateCase& c : cases)
    {
        EXPECT_EQ(reward.CalculateCoinReward(c.seconds, c.stage), c.coins) << c.name;
        EXPECT_EQ(TimeRewardManager::GetUnitPieceReward(c.stage, UnitGrades::G, c.seconds), c.green)
            << c.name;
        EXPECT_EQ(TimeRewardManager::GetUnitPieceReward(c.stage, UnitGrades::B, c.seconds), c.blue) << c.name;
        EXPECT_EQ(TimeRewardManager::GetUnitPieceReward(c.stage, UnitGrades::P, c.seconds), 0) << c.name;
        // The split spreads each grade whole over the families, and every share is set aside.
        reward.CalculateUnitPieceReward(c.seconds, c.stage);
        reward.SaveRewardInfo();
        // Compares sums, so an uneven split may favour some families but may not lose a piece: 32
        // pieces must come back as 32.
        EXPECT_EQ(StoredPieces(reward), (PiecesByGrade{c.green, c.blue, 0})) << c.name;
        EXPECT_EQ(Prefs().GetInt("CoinReward", 0), c.coins) << c.name;
        // Clears what was set aside; otherwise this case's amounts could reach the next one's
        // sums.
        reward.DeleteRewardInfo();
    }
}

TEST(TimeRewardRates, BluePiecesPerHourFollowTheStageTable)
{
    // Index 0 is stage 1. The first piece comes at stage 10, then one more every second stage up
    // to 5 at stage 18; stage 21 repeats stage 20.
    const int perHour[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5};
    for (int stage = 1; stage <= 21; ++stage)
        EXPECT_EQ(TimeRewardManager::GetUnitPieceReward(stage, UnitGrades::B, kHour), perHour[stage - 1])
            << "stage " << stage;
}

struct TimeCase
{
    const char* name;
    double away, earned;
};

TEST(TimeRewardRates, TheTimeEarnedLiesBetweenNoneAndSixteenHours)
{
    const DateTime latest = *DateTime::ParseUniversalText("2026-03-01T12:00:00Z");
    const TimeCase cases[] = {{"an hour", kHour, kHour},
                              {"sixteen hours", 16 * kHour, 16 * kHour},
                              {"two days", 48 * kHour, 16 * kHour},
                              {"the clock an hour behind", -kHour, 0},
                              {"none", 0, 0}};
    // Two days, 172800 s, are cut to 57600, and an hour backwards gives 0 and not -3600.
    for (const TimeCase& c : cases)
        EXPECT_EQ(TimeRewardManager::TimePassed(latest, latest.AddSeconds(c.away)), c.earned) << c.name;
}

TEST_F(TimeRewardTest, AClockSetBackShowsNothingAndTakesNothing)
{
    Prefs().SetInt("LatestStage", 12);
    Prefs().SetInt("Coins", 500);
    TakenAgo(-5 * kHour); // taken "in five hours": the clock has been set back since
    TimeRewardManager& reward = Open();
    reward.OpenPanel();
    EXPECT_TRUE(reward.Items().empty());
    EXPECT_FALSE(reward.timeRewardBtn->interactable);
    EXPECT_EQ(reward.timeRewardTime->text, "Reward Accumulated [00:00:00]");
    EXPECT_FALSE(Prefs().HasKey("CoinReward")) << "nothing is set aside";
    EXPECT_EQ(StoredPieces(reward), (PiecesByGrade{0, 0, 0}));
    // Called directly, past the disabled button, to show that the taking itself also pays nothing.
    reward.ReceiveTimeReward();
    EXPECT_EQ(Wallet::Coins(), 500);
    EXPECT_FALSE(MainPanel::Instance->timeRewardMark->ActiveSelf());
}

TEST_F(TimeRewardTest, AMissingOrUnreadableTakingTimeCountsFromNowAndIsStored)
{
    // An empty entry stands for a missing key; the last is a number in form, yet is treated like
    // the word.
    for (const char* stored : {"", "yesterday", "-8585000000000000000"})
    {
        if (*stored)
            Prefs().SetString("LatestOpenTime", stored);
        else
            Prefs().DeleteKey("LatestOpenTime");
        const TimeRewardManager& reward = Open();
        // Exact equality holds because the fixed clock does not run between the opening and this
        // check.
        EXPECT_EQ(reward.LatestOpenTime(), Clock().NowUtc()) << stored;
        EXPECT_EQ(Prefs().GetString("LatestOpenTime"), Clock().NowUtc().ToBinaryText()) << stored;
    }
}

TEST_F(TimeRewardTest, PendingAmountsOutsideTheRatesAreNotPaid)
{
    Prefs().SetInt("Coins", 100);
    // A negative amount and, for Ogre, one far above what the rates give in 16 hours. Both are
    // removed whole, neither turned positive nor cut to a maximum.
    Prefs().SetInt("CoinReward", -2400);
    Prefs().SetInt("Orc", -30);
    Prefs().SetInt("Ogre", 999999);
    TakenAgo(0);
    TimeRewardManager& reward = Open();
    reward.OpenPanel();
    EXPECT_TRUE(reward.Items().empty());
    EXPECT_FALSE(reward.timeRewardBtn->interactable);
    for (const char* key : {"CoinReward", "Orc", "Ogre"})
        EXPECT_FALSE(Prefs().HasKey(key)) << key << " is cleared, not kept";
    reward.ReceiveTimeReward();
    EXPECT_EQ(Wallet::Coins(), 100);
    EXPECT_EQ(Prefs().GetInt("OrcPiece", 0), 0);
}

TEST_F(TimeRewardTest, TakingCreditsTheCollectionsCardsAndRestartsTheClock)
{
    Prefs().SetInt("LatestStage", 12);
    Prefs().SetInt("Orc", 40);
    Prefs().SetInt("OrcPiece", 3);
    Prefs().SetInt("Octopus", 6);
    Prefs().SetInt("CoinReward", 1440);
    // The pending amounts were reckoned an hour ago, three hours after the last taking; 1440 coins
    // are just stage 12's pay for those three hours.
    const DateTime reckoned = Clock().NowUtc().AddSeconds(-kHour);
    Prefs().SetString("TimeRewardShownTime", reckoned.ToBinaryText());
    TakenAgo(4 * kHour);
    TimeRewardManager& reward = Open();
    EXPECT_TRUE(MainPanel::Instance->timeRewardMark->ActiveSelf()) << "a reward waits";
    reward.OpenPanel();
    ASSERT_EQ(reward.Items().size(), 3u) << "the coins, then Orc (G) and Octopus (B)";
    EXPECT_EQ(reward.Items()[1].family, UnitGroups::Orc);
    EXPECT_EQ(reward.Items()[2].family, UnitGroups::Octopus);
    reward.ReceiveTimeReward();
    Frames(1);

    EXPECT_EQ(Wallet::Coins(), 1440);
    // 3 owned and 40 pending make 43.
    EXPECT_EQ(Prefs().GetInt("OrcPiece"), 43);
    EXPECT_EQ(Prefs().GetInt("OctopusPiece"), 6);
    const HoldCharacterList& collection = *HoldCharacterList::Instance;
    // The card in the open collection must follow too, not just the store.
    EXPECT_EQ(collection.characterList[static_cast<int>(UnitGroups::Orc)]->UnitPieceCount, 43);
    EXPECT_TRUE(collection.characterList[static_cast<int>(UnitGroups::Octopus)]->unLock)
        << "six pieces unlock the octopus";
    for (const char* key : {"CoinReward", "Orc", "Octopus", "TimeRewardShownTime"})
        EXPECT_FALSE(Prefs().HasKey(key)) << key;
    // The taking time becomes the reckoning, not now; otherwise the hour since then would be lost
    // to the next reward.
    EXPECT_EQ(reward.LatestOpenTime(), reckoned) << "the hour since the reckoning still counts";
    EXPECT_EQ(Prefs().GetString("LatestOpenTime"), reckoned.ToBinaryText());
}

TEST_F(TimeRewardTest, TheMainPanelMarksTheRewardFromTenMinutesOn)
{
    TakenAgo(0);
    Open();
    const Widget& mark = *MainPanel::Instance->timeRewardMark;
    EXPECT_FALSE(mark.ActiveSelf());
    // 599 s, one short of the first 10-minute step, which the next second completes. A frame runs
    // after each advance so that the panel can update its mark.
    Clock().Advance(10 * kMinute - 1);
    Frames(1);
    EXPECT_FALSE(mark.ActiveSelf());
    Clock().Advance(1);
    Frames(1);
    EXPECT_TRUE(mark.ActiveSelf());
}
} // namespace
