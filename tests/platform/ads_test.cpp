/*
 * Drives the ad services frame by frame and compares the notifications they send with an expected
 * list of text lines. Calls such as Load and Show queue their outcome: the next Update hands it on
 * and the one after delivers it, so tests step two frames between a request and its result. The
 * base fixture records notifications and log lines, and its Prepare brings a service to a loaded
 * state with the record emptied. A derived fixture adds a presenter that keeps the close callback,
 * so a test decides when the ad ends. The last tests run the same steps against the scripted fake.
 */
#include "platform/ads.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

using Lines = std::vector<std::string>;

class AdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetSink returns the sink it replaces, which is kept for TearDown. The view is copied
        // into a string because its text need not outlive the call.
        _previousSink =
            Log::SetSink([this](Log::Level, std::string_view line) { logLines.emplace_back(line); });
        Log::SetQuiet(true);
    }

    void TearDown() override
    {
        // The sink captures this fixture, so it has to be gone before the fixture is destroyed, or
        // later log lines would be written into a dead vector.
        Log::SetQuiet(false);
        Log::SetSink(std::move(_previousSink));
    }

    // Every notification becomes a line of events, e.g. "loaded rewarded".
    void Listen(AdsService& ads)
    {
        // Each handler below holds its own copy of add, which points at the fixture and not at
        // this function's locals, so the handlers stay usable after Listen returns.
        auto add = [this](std::string what, AdFormat format)
        { events.push_back(what + " " + std::string(AdFormatName(format))); };
        ads.listener.onInitialized = [this] { events.push_back("initialized"); };
        ads.listener.onLoaded = [add](AdFormat f) { add("loaded", f); };
        // The error goes before the format, giving lines such as "load failed: no unit id
        // interstitial".
        ads.listener.onLoadFailed = [add](AdFormat f, const std::string& error)
        { add("load failed: " + error, f); };
        ads.listener.onShown = [add](AdFormat f) { add("shown", f); };
        ads.listener.onShowFailed = [add](AdFormat f, const std::string& error)
        { add("show failed: " + error, f); };
        ads.listener.onRewarded = [add](AdFormat f) { add("rewarded", f); };
        ads.listener.onClosed = [add](AdFormat f) { add("closed", f); };
    }

    static void Frames(AdsService& ads, int count)
    {
        for (int i = 0; i < count; ++i)
            ads.Update(kFrame);
    }

    // Initialized and loaded, with those notifications already heard.
    void Prepare(AdsService& ads, const std::vector<AdFormat>& formats)
    {
        events.clear();
        Listen(ads);
        ads.Initialize("test-key-0000");
        // The unit id comes from the format name, e.g. "unit-rewarded", which is what the fake's
        // call list shows later.
        for (AdFormat format : formats)
            ads.Load(format, "unit-" + std::string(AdFormatName(format)));
        Frames(ads, 2);
        // One line per format plus "initialized", so an empty list of formats expects one line. A
        // failed ASSERT leaves only Prepare, and the calling test runs on.
        ASSERT_EQ(events.size(), formats.size() + 1) << ::testing::PrintToString(events);
        events.clear();
    }

    Lines events;
    Lines logLines;

private:
    Log::Sink _previousSink;
};

TEST_F(AdsTest, NotificationsComeOnTheNextFrameNeverInsideTheCall)
{
    LocalAdsProvider ads;
    Listen(ads);
    ads.Initialize("test-key-0000");
    ads.Load(AdFormat::Rewarded, "unit");
    EXPECT_TRUE(events.empty());
    // Readiness changes together with the notification, not at the Load call.
    EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded));

    // The Update of the frame that made the calls only hands them on.
    Frames(ads, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded));

    Frames(ads, 1);
    EXPECT_EQ(events, (Lines{"initialized", "loaded rewarded"}));
    EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded));
}

TEST_F(AdsTest, CallsMadeFromANotificationWaitForTheNextFrame)
{
    LocalAdsProvider ads;
    Prepare(ads, {AdFormat::Rewarded});
    // Replaces the handler set by Prepare, so these lines carry no format name. The Show is made
    // while Update is still delivering.
    ads.listener.onLoaded = [&](AdFormat)
    {
        events.push_back("loaded");
        ads.Show(AdFormat::Rewarded);
    };
    ads.listener.onShown = [&](AdFormat) { events.push_back("shown"); };

    ads.Load(AdFormat::Rewarded, "unit"); // already ready: confirmed again
    // The second frame delivers "loaded" and runs the handler. The Show made there counts that
    // frame as its first, so "shown" follows one frame later and not two.
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"loaded"}));
    Frames(ads, 1);
    EXPECT_EQ(events, (Lines{"loaded", "shown"}));
}

TEST_F(AdsTest, ShowingAnAdThatIsNotReadyFailsAndNeverRewards)
{
    struct Case
    {
        const char* name;
        // Runs after Prepare and before the events are cleared. Steps that run their own frames
        // have their notifications dropped, while a load left pending, as in "still loading", is
        // heard later and so appears in expected.
        std::function<void(LocalAdsProvider&)> before;
        AdFormat format;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"never loaded", [](LocalAdsProvider&) {}, AdFormat::Rewarded, {"show failed: not loaded rewarded"}},
        {"still loading",
         [](LocalAdsProvider& a) { a.Load(AdFormat::Rewarded, "unit"); },
         AdFormat::Rewarded,
         {"loaded rewarded", "show failed: not loaded rewarded"}},
        {"load failed",
         [](LocalAdsProvider& a)
         {
             a.SetFailLoads(true);
             a.Load(AdFormat::Rewarded, "unit");
             // Lets the load failure arrive now, so that the clear below removes it and only the
             // refused Show remains to be heard.
             Frames(a, 2);
         },
         AdFormat::Rewarded,
         {"show failed: not loaded rewarded"}},
        {"banner through Show",
         [](LocalAdsProvider& a)
         {
             a.Load(AdFormat::Banner, "unit");
             Frames(a, 2);
         },
         AdFormat::Banner,
         {"show failed: banners show with ShowBanner banner"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalAdsProvider ads;
        Prepare(ads, {});
        c.before(ads);
        events.clear();
        ads.Show(c.format);
        // Longer than the 300 frames a rewarded ad plays, so an ad started by mistake would have
        // time to reward and be noticed.
        Frames(ads, 400);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(AdsTest, WithoutAPresenterTheAdPlaysItsLengthAndEndsWatched)
{
    struct Case
    {
        AdFormat format;
        int frames; // 5 s and 3 s at 60 frames a second
        Lines endEvents;
    };
    const std::vector<Case> cases = {
        {AdFormat::Rewarded, 300, {"rewarded rewarded", "closed rewarded"}},
        {AdFormat::Interstitial, 180, {"closed interstitial"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(AdFormatName(c.format));
        LocalAdsProvider ads;
        Prepare(ads, {c.format});
        events.clear();
        ads.Show(c.format);
        // Show uses up the loaded ad at once, before any frame has run.
        EXPECT_FALSE(ads.IsReady(c.format));

        // The end is heard its length in frames after the start.
        const Lines shown = {"shown " + std::string(AdFormatName(c.format))};
        Frames(ads, 2);
        EXPECT_EQ(events, shown);
        // Play time counts from the frame that delivers "shown". For the rewarded ad, frames 2 to
        // 301 play its 300 frames and frame 302 reports the end, so after 2 + 299 frames nothing
        // more has been heard.
        Frames(ads, c.frames - 1);
        EXPECT_EQ(events, shown);
        Frames(ads, 1);
        Lines expected = shown;
        // For a rewarded ad the reward comes before the close, and an interstitial only closes.
        expected.insert(expected.end(), c.endEvents.begin(), c.endEvents.end());
        EXPECT_EQ(events, expected);

        // After a show the format needs a new Load.
        EXPECT_FALSE(ads.IsReady(c.format));
        events.clear();
        ads.Show(c.format);
        Frames(ads, 2);
        EXPECT_EQ(events, (Lines{"show failed: not loaded " + std::string(AdFormatName(c.format))}));
    }
}

TEST_F(AdsTest, PlayTimeAddsUpTheStepsUpdateIsGiven)
{
    LocalAdsSetup setup;
    setup.rewardedSeconds = 1.0f;
    LocalAdsProvider ads(setup);
    Prepare(ads, {AdFormat::Rewarded});
    ads.Show(AdFormat::Rewarded);
    ads.Update(0.5f); // hands the show on
    ads.Update(0.5f); // shown; half a second played
    ads.Update(0.5f); // done
    // The full second is reached in the third step, but the end is queued then and waits for the
    // next Update.
    EXPECT_EQ(events, (Lines{"shown rewarded"}));
    // A step of zero adds no play time yet still delivers what is queued.
    ads.Update(0.0f);
    EXPECT_EQ(events, (Lines{"shown rewarded", "rewarded rewarded", "closed rewarded"}));
}

TEST_F(AdsTest, OnlyOneFullScreenAdAtATime)
{
    LocalAdsProvider ads;
    Prepare(ads, {AdFormat::Rewarded, AdFormat::Interstitial});
    // Both shows are asked for before any frame runs; the first call takes the screen and the
    // second is refused.
    ads.Show(AdFormat::Rewarded);
    ads.Show(AdFormat::Interstitial);
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"shown rewarded", "show failed: another ad is showing interstitial"}));
    // A refused show does not use up the loaded ad, so it can be shown later without a new Load.
    EXPECT_TRUE(ads.IsReady(AdFormat::Interstitial));
}

// Stands in for the game's ad card: the presenter draws nothing and stores what it was given, and
// a test ends the ad by calling closeCard with whether it was watched.
class PresenterTest : public AdsTest
{
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        // If an ASSERT in OpenCard fails here, the framework skips the test body. When a test
        // calls OpenCard itself, the body continues after such a failure.
        OpenCard();
    }

    // A fresh provider showing a rewarded ad on a card.
    void OpenCard()
    {
        // A second call destroys the provider of the earlier card, so each card starts without
        // leftover state.
        ads = std::make_unique<LocalAdsProvider>();
        ads->SetPresenter({[this](AdFormat format, float seconds, std::function<void(bool)> onClosed)
                           {
                               cardFormat = format;
                               cardSeconds = seconds;
                               // Kept beyond the presenter call, so the card stays open until a
                               // test uses it. The next Show overwrites it.
                               closeCard = std::move(onClosed);
                           }});
        Prepare(*ads, {AdFormat::Rewarded});
        ads->Show(AdFormat::Rewarded);
        Frames(*ads, 2);
        ASSERT_TRUE(closeCard);
        ASSERT_EQ(events, (Lines{"shown rewarded"}));
        events.clear();
    }

    std::unique_ptr<LocalAdsProvider> ads;
    // Differs from the format the tests show, so the format check cannot pass on the starting
    // value.
    AdFormat cardFormat = AdFormat::Banner;
    float cardSeconds = 0;
    std::function<void(bool)> closeCard;
};

TEST_F(PresenterTest, TheCardStaysOpenUntilThePlayerClosesIt)
{
    EXPECT_EQ(cardFormat, AdFormat::Rewarded);
    EXPECT_FLOAT_EQ(cardSeconds, LocalAdsSetup{}.rewardedSeconds);
    // Far beyond the 300 frames the ad lasts without a presenter: with one, time alone does not
    // end it.
    Frames(*ads, 1000);
    EXPECT_TRUE(events.empty());
}

TEST_F(PresenterTest, WatchedToTheEndRewardsAndClosingEarlyDoesNot)
{
    for (bool watched : {true, false})
    {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        OpenCard();
        closeCard(watched);
        // Closing the card is queued like any other outcome and does not notify from inside
        // closeCard.
        EXPECT_TRUE(events.empty());
        Frames(*ads, 2);
        const Lines expected =
            watched ? Lines{"rewarded rewarded", "closed rewarded"} : Lines{"closed rewarded"};
        EXPECT_EQ(events, expected);
        EXPECT_FALSE(ads->IsReady(AdFormat::Rewarded));
    }
}

TEST_F(PresenterTest, ALateOrRepeatedCloseIsIgnored)
{
    // A copy is needed because the second Show below replaces closeCard with the new card's
    // callback.
    std::function<void(bool)> firstCard = closeCard;
    firstCard(true);
    firstCard(true);
    Frames(*ads, 2);
    EXPECT_EQ(events, (Lines{"rewarded rewarded", "closed rewarded"}));

    events.clear();
    ads->Load(AdFormat::Rewarded, "unit");
    Frames(*ads, 2);
    ads->Show(AdFormat::Rewarded);
    Frames(*ads, 2);
    firstCard(true); // the old card does not close the new one
    Frames(*ads, 2);
    EXPECT_EQ(events, (Lines{"loaded rewarded", "shown rewarded"}));

    // A card still open when the provider goes must not reach it.
    ads.reset();
    // This is the second card's callback, not yet used, so it is refused because the provider is
    // gone and not because it was called before.
    closeCard(true);
}

TEST_F(AdsTest, FailedLoadsUntilToldOtherwise)
{
    LocalAdsProvider ads;
    Prepare(ads, {});
    ads.SetFailLoads(true);
    ads.Load(AdFormat::Rewarded, "unit");
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"load failed: no fill (told to fail) rewarded"}));
    EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded));

    events.clear();
    // The switch affects loads made after it; the failed load is not retried and has to be asked
    // for again.
    ads.SetFailLoads(false);
    ads.Load(AdFormat::Rewarded, "unit");
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"loaded rewarded"}));
    EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded));
}

TEST_F(AdsTest, LoadsNeedInitializeAndAUnit)
{
    LocalAdsProvider ads;
    Listen(ads);
    // Fails although Initialize follows before the first frame: the state at the call decides. The
    // outcomes are still delivered in call order, so this failure is heard before "initialized".
    ads.Load(AdFormat::Rewarded, "unit");
    ads.Initialize("test-key-0000");
    ads.Load(AdFormat::Interstitial, "");
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"load failed: not initialized rewarded", "initialized",
                             "load failed: no unit id interstitial"}));
}

TEST_F(AdsTest, BannerShowsAfterALoadAndStaysLoadedWhenHidden)
{
    LocalAdsProvider ads;
    Prepare(ads, {});
    ads.ShowBanner();
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"show failed: not loaded banner"}));
    EXPECT_FALSE(ads.IsBannerShown());

    events.clear();
    ads.Load(AdFormat::Banner, "unit");
    Frames(ads, 2);
    ads.ShowBanner();
    // A repeated show or hide adds no notification, so the list below holds one "shown banner" and
    // one "closed banner".
    ads.ShowBanner();
    // The shown state changes at the call, while its notification waits for the frames.
    EXPECT_TRUE(ads.IsBannerShown());
    Frames(ads, 2);
    ads.HideBanner();
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerShown());
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"loaded banner", "shown banner", "closed banner"}));
    // Hiding does not use up the banner, unlike the full-screen formats, which need a new Load
    // after a show.
    EXPECT_TRUE(ads.IsReady(AdFormat::Banner));
}

TEST_F(AdsTest, TheKeyNeverReachesTheLogInFull)
{
    LocalAdsProvider ads;
    ads.Initialize("secret-key-1234");
    ASSERT_FALSE(logLines.empty());
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    // The key has 15 characters, so 11 are masked and the last four stay readable.
    EXPECT_NE(logLines[0].find("***********1234"), std::string::npos) << logLines[0];
}

TEST_F(AdsTest, DefaultSettingsNameAUnitPerFormat)
{
    const AdsSettings& settings = DefaultAdsSettings();
    EXPECT_FALSE(settings.sdkKey.empty());
    // Comparing addresses shows that Unit returns the field itself, and would catch swapped
    // formats even if two ids had the same text.
    EXPECT_EQ(&settings.Unit(AdFormat::Rewarded), &settings.rewardedUnit);
    EXPECT_EQ(&settings.Unit(AdFormat::Interstitial), &settings.interstitialUnit);
    EXPECT_EQ(&settings.Unit(AdFormat::Banner), &settings.bannerUnit);
}

TEST_F(AdsTest, FakeFollowsItsScript)
{
    FakeAdsService ads;
    Prepare(ads, {AdFormat::Rewarded});
    // Set after Prepare, so its load does not use up an outcome. From here each accepted request
    // takes the next one from its list.
    ads.loadOutcomes = {FakeLoadOutcome::Failed, FakeLoadOutcome::Loaded, FakeLoadOutcome::Loaded};
    ads.showOutcomes = {FakeShowOutcome::Watched, FakeShowOutcome::Skipped, FakeShowOutcome::Failed};

    ads.Show(AdFormat::Rewarded);         // watched
    ads.Load(AdFormat::Rewarded, "unit"); // fails
    Frames(ads, 2);
    ads.Show(AdFormat::Rewarded); // not ready: keeps the script
    ads.Load(AdFormat::Rewarded, "unit");
    Frames(ads, 2);
    ads.Show(AdFormat::Rewarded); // skipped
    ads.Load(AdFormat::Rewarded, "unit");
    Frames(ads, 2);
    ads.Show(AdFormat::Rewarded); // failed
    Frames(ads, 2);

    // The watched show and the failed load were requested in the same frame, so all their lines
    // arrive together in call order.
    EXPECT_EQ(events, (Lines{
                          "shown rewarded",
                          "rewarded rewarded",
                          "closed rewarded",
                          "load failed: scripted failure rewarded",
                          "show failed: not loaded rewarded",
                          "loaded rewarded",
                          "shown rewarded",
                          "closed rewarded",
                          "loaded rewarded",
                          "show failed: scripted failure rewarded",
                      }));
    // Calls are recorded even when refused, and include those made by Prepare.
    EXPECT_EQ(ads.calls, (Lines{"Initialize", "Load rewarded unit-rewarded", "Show rewarded",
                                "Load rewarded unit", "Show rewarded", "Load rewarded unit", "Show rewarded",
                                "Load rewarded unit", "Show rewarded"}));
    // Four shows used three outcomes, because the one that was not ready took none.
    EXPECT_TRUE(ads.showOutcomes.empty());
}

TEST_F(AdsTest, FakeBanner)
{
    FakeAdsService ads;
    Prepare(ads, {AdFormat::Banner});
    ads.ShowBanner();
    // The fake also holds its notifications back until frames run, so code tested with it meets
    // the same timing.
    EXPECT_TRUE(events.empty());
    Frames(ads, 2);
    ads.HideBanner();
    Frames(ads, 2);
    EXPECT_EQ(events, (Lines{"shown banner", "closed banner"}));
    EXPECT_FALSE(ads.IsBannerShown());
}
} // namespace
