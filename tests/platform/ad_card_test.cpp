// The desktop advertisement card, driven through the whole engine headless.

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

namespace
{
// Plays a rewarded advertisement on the desktop card and counts what its listener reports. SetUp
// loads and shows the advertisement, so each test begins with the card up and nothing rewarded or
// closed; from there frames of 1/60 s move the countdown.
struct AdCardFixture : ::testing::Test
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    int rewarded = 0, closed = 0;

    void SetUp() override
    {
        AdsService& ads = engine.ads();
        ads.listener.onRewarded = [this](AdFormat) { ++rewarded; };
        ads.listener.onClosed = [this](AdFormat) { ++closed; };
        ads.Initialize(DefaultAdsSettings().sdkKey);
        ads.Load(AdFormat::Rewarded, DefaultAdsSettings().Unit(AdFormat::Rewarded));
        Frames(2);
        ASSERT_TRUE(ads.IsReady(AdFormat::Rewarded));
        ads.Show(AdFormat::Rewarded);
        Frames(2);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    bool CardShown()
    {
        for (Widget* p : engine.ui().ShownPanels())
            if (p->name == "AdCard")
                return true;
        return false;
    }
};

TEST_F(AdCardFixture, WatchedToTheEndRewardsThenClosesByItself)
{
    EXPECT_TRUE(CardShown());
    Frames(60 * 5);
    EXPECT_EQ(rewarded, 0) << "no reward before the countdown has run out";
    // The countdown ends within these 65 frames: about 5 s had passed without a reward, and about
    // 6.1 s are gone afterwards.
    Frames(60 * 1 + 5);
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdCardFixture, ClosedEarlyGivesNoReward)
{
    Frames(60);
    ASSERT_TRUE(engine.ui().PressButton("AdCloseButton"));
    Frames(2);
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(closed, 1);
    // Six seconds more would outlast the whole countdown, so a timer still running would show up
    // as a second closing.
    Frames(60 * 6);
    EXPECT_EQ(closed, 1) << "the stopped countdown closes nothing later";
}
} // namespace
