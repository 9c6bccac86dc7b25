// The rewarded-advertisement dispatcher: a paid-out advertisement grants its purpose once, one
// that is left or fails grants nothing and says so, and failed loads retry with a growing delay.

#include "core/ads_manager.h"

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Plays the advertisement service through a fake whose outcomes a test can queue, and steps the
// engine by hand so that each answer arrives on a known frame. SetUp hands the fake to the engine,
// Make then creates the manager and hooks its callbacks to three lists, and the tests compare
// those lists and the fake's call log. An outcome has to be queued before the load or show that
// uses it; with none queued, a load succeeds and a show counts as watched.
constexpr float kFrame = 1.0f / 60.0f;
// The service reports itself up on the second frame; the loads it then asks for, two frames later.
constexpr int kLoadedFrames = 4;

struct AdsManagerTest : ::testing::Test
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    FakeAdsService* ads = nullptr;
    AdsManager* manager = nullptr;
    std::vector<ButtonType> granted, missed, earned;

    void SetUp() override
    {
        // The raw pointer is taken before the move, which leaves the unique_ptr empty; from then
        // on the engine owns the fake.
        auto fake = std::make_unique<FakeAdsService>();
        ads = fake.get();
        engine.SetAds(std::move(fake));
    }
    // Kept out of SetUp because creating the manager already calls Initialize: load outcomes or
    // another analytics service must be in place first.
    void Make()
    {
        manager = Instantiate<AdsManager>();
        // Only these two purposes get a grant; the others can show up in earned but not in
        // granted.
        for (ButtonType type : {ButtonType::LevelUp, ButtonType::Common})
            manager->SetGrant(type, [this, type] { granted.push_back(type); });
        manager->onRewardMissed.AddListener([this](ButtonType type) { missed.push_back(type); });
        manager->onRewardEarned.AddListener([this](ButtonType type) { earned.push_back(type); });
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(kFrame);
    }
    // Counts requests, failed ones included, and leaves out the interstitial and banner loads by
    // their prefix.
    int Loads() const
    {
        return static_cast<int>(std::count_if(ads->calls.begin(), ads->calls.end(),
                                              [](const std::string& call)
                                              { return call.starts_with("Load rewarded"); }));
    }
};

TEST_F(AdsManagerTest, AWatchedAdvertisementGrantsItsPurposeOnceAndLoadsTheNext)
{
    Make();
    Frames(kLoadedFrames);
    ASSERT_TRUE(ads->IsReady(AdFormat::Rewarded)) << "one advertisement kept loaded from the start";
    ads->showOutcomes.push_back(FakeShowOutcome::Watched);
    ASSERT_TRUE(manager->ShowRewardedAd(ButtonType::LevelUp));
    EXPECT_TRUE(granted.empty()) << "nothing before the service says so";
    Frames(3);
    EXPECT_EQ(granted, std::vector<ButtonType>{ButtonType::LevelUp});
    EXPECT_EQ(earned, std::vector<ButtonType>{ButtonType::LevelUp});
    EXPECT_TRUE(missed.empty());
    EXPECT_EQ(Loads(), 2);
}

TEST_F(AdsManagerTest, ASkippedFailedOrUnreadyAdvertisementGrantsNothing)
{
    Make();
    EXPECT_FALSE(manager->ShowRewardedAd(ButtonType::Common)) << "not loaded yet";
    Frames(kLoadedFrames);
    for (FakeShowOutcome outcome : {FakeShowOutcome::Skipped, FakeShowOutcome::Failed})
    {
        // On the second pass this gives the replacement for the advertisement just used time to
        // load.
        Frames(2);
        ASSERT_TRUE(ads->IsReady(AdFormat::Rewarded));
        ads->showOutcomes.push_back(outcome);
        ASSERT_TRUE(manager->ShowRewardedAd(ButtonType::Common));
        Frames(3);
    }
    EXPECT_TRUE(granted.empty());
    // Two entries for three requests: the one refused at the start returned false and is not
    // reported as missed.
    EXPECT_EQ(missed, (std::vector<ButtonType>{ButtonType::Common, ButtonType::Common}));
}

TEST_F(AdsManagerTest, FailedLoadsRetryAfterADoublingDelayCappedAtAMinute)
{
    // Seven failures, so the eighth load finds the queue empty and succeeds.
    for (int i = 0; i < 7; ++i)
        ads->loadOutcomes.push_back(FakeLoadOutcome::Failed);
    Make();
    Frames(kLoadedFrames);
    std::vector<float> delays;
    for (int failure = 0; failure < 7; ++failure)
    {
        // Rounding up undoes the countdown of a frame: 2 - 1/60 is about 1.98 and reads as 2
        // again.
        delays.push_back(std::ceil(manager->reloadIn)); // a frame may have passed since
        const int loads = Loads();
        while (Loads() == loads)
            Frames(1);
        Frames(2);
    }
    // The delay is 2 to the power of the failure count, held at 64: the sixth failure gives 64 and
    // the seventh gives 64 again, not 128.
    EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_TRUE(ads->IsReady(AdFormat::Rewarded));
    EXPECT_EQ(manager->rewardedRetryAttempt, 0) << "a success starts again from 2 s";
}
} // namespace

namespace
{
TEST_F(AdsManagerTest, ThePurposeIsForgottenAfterItsPayoutAndWalletAdsAreCountedWhenAskedForReadyOrNot)
{
    auto fakeAnalytics = std::make_unique<FakeAnalytics>();
    FakeAnalytics& analytics = *fakeAnalytics;
    engine.SetAnalytics(std::move(fakeAnalytics));
    Make();
    EXPECT_FALSE(manager->ShowRewardedAd(ButtonType::Gem)) << "not loaded yet";
    EXPECT_EQ(manager->ButtonTypes, ButtonType::None);
    Frames(kLoadedFrames);
    // The order fixes the expected event names below; LevelUp comes last and adds no event of its
    // own.
    const ButtonType purposes[] = {ButtonType::Coin, ButtonType::Stamina, ButtonType::Gem, ButtonType::Retry,
                                   ButtonType::LevelUp};
    for (ButtonType purpose : purposes)
    {
        ASSERT_TRUE(manager->ShowRewardedAd(purpose));
        EXPECT_EQ(manager->ButtonTypes, purpose);
        // Long enough for the payout and for the next load, without which the next pass would be
        // refused.
        Frames(3);
        EXPECT_EQ(manager->ButtonTypes, ButtonType::None) << ButtonTypeName(purpose);
    }
    EXPECT_EQ(earned, std::vector<ButtonType>(std::begin(purposes), std::end(purposes)));
    EXPECT_EQ(granted, std::vector<ButtonType>{ButtonType::LevelUp});
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : analytics.events)
        names.push_back(e.name);
    // The gem advertisement asked for before one was loaded counts too.
    EXPECT_EQ(names, (std::vector<std::string>{"ad_gem", "ad_gold", "ad_stamina", "ad_gem", "ad_revive"}));
}

TEST_F(AdsManagerTest, TheServiceComesUpBeforeTheInterstitialTheRewardedAndTheBannerLoad)
{
    Make();
    EXPECT_EQ(ads->calls, std::vector<std::string>{"Initialize"});
    EXPECT_FALSE(manager->ShowInterstitial());
    Frames(kLoadedFrames);
    // Stops the test here if the log is too short for the indexing that follows.
    ASSERT_GE(ads->calls.size(), 5u);
    EXPECT_TRUE(ads->calls[1].starts_with("Load interstitial"));
    EXPECT_TRUE(ads->calls[2].starts_with("Load rewarded"));
    EXPECT_TRUE(ads->calls[3].starts_with("Load banner"));
    EXPECT_EQ(ads->calls[4], "ShowBanner") << "the banner shows once loaded";
    EXPECT_TRUE(ads->IsBannerShown());
    ASSERT_TRUE(manager->ShowInterstitial());
    Frames(3);
    EXPECT_TRUE(ads->calls.back().starts_with("Load interstitial")) << "the next one, once dismissed";
    EXPECT_TRUE(granted.empty());
}
} // namespace
