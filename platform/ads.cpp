/*
 * Runs advertisements through a common service, with a local provider that plays them by card or
 * timer and a fake that follows a script. Requests do not call the listener directly: they post
 * events, which Update delivers later, so without regular Updates no load completes. In the local
 * provider a format goes from Loading to Ready to Showing and back to Empty, so each full-screen
 * show needs a new load. Banners are tracked apart, by a flag in the base class.
 */
#include "platform/ads.h"

#include "platform/analytics.h"
#include "platform/log.h"

#include <utility>

// Build settings arrive as string literals: target_compile_definitions(... TILEKEEP_ADS_SDK_KEY="abcd").
#ifndef TILEKEEP_ADS_SDK_KEY
#define TILEKEEP_ADS_SDK_KEY "fake-sdk-key-0000"
#endif
#ifndef TILEKEEP_AD_UNIT_REWARDED
#define TILEKEEP_AD_UNIT_REWARDED "fake-rewarded-unit-0000"
#endif
#ifndef TILEKEEP_AD_UNIT_INTERSTITIAL
#define TILEKEEP_AD_UNIT_INTERSTITIAL "fake-interstitial-unit-0000"
#endif
#ifndef TILEKEEP_AD_UNIT_BANNER
#define TILEKEEP_AD_UNIT_BANNER "fake-banner-unit-0000"
#endif

namespace
{
template <typename Callback, typename... Args> void Call(const Callback& callback, Args&&... args)
{
    // Calling an empty std::function throws, so a listener that was not set is skipped.
    if (callback)
        callback(std::forward<Args>(args)...);
}

std::string Named(std::string_view text, AdFormat format)
{
    return std::string(text) + " " + std::string(AdFormatName(format));
}
} // namespace

std::string_view AdFormatName(AdFormat format)
{
    switch (format)
    {
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Banner:
        return "banner";
    }
    return "unknown";
}

const std::string& AdsSettings::Unit(AdFormat format) const
{
    switch (format)
    {
    case AdFormat::Rewarded:
        return rewardedUnit;
    case AdFormat::Interstitial:
        return interstitialUnit;
    case AdFormat::Banner:
        return bannerUnit;
    }
    // A reference must be returned even for a value outside the enum; the rewarded unit stands in.
    return rewardedUnit;
}

const AdsSettings& DefaultAdsSettings()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const AdsSettings settings{TILEKEEP_ADS_SDK_KEY, TILEKEEP_AD_UNIT_REWARDED,
                                      TILEKEEP_AD_UNIT_INTERSTITIAL, TILEKEEP_AD_UNIT_BANNER};
    return settings;
}

// Delivers the events due, advances playback, then makes the queued events due. One posted before
// this call therefore runs in the next Update, as does one posted by Advance.
void AdsService::Update(float realDt)
{
    // Whatever these events post lands in _queued and waits for the next frame.
    std::vector<std::function<void()>> due = std::move(_due);
    _due.clear();
    for (auto& event : due)
        event();
    Advance(realDt);
    _due = std::move(_queued);
    // A vector moved from by assignment has no promised content; clearing it makes sure no event
    // is delivered twice.
    _queued.clear();
}

void AdsService::ShowBanner()
{
    if (!IsReady(AdFormat::Banner))
    {
        Post([this] { Call(listener.onShowFailed, AdFormat::Banner, std::string("not loaded")); });
        return;
    }
    // Showing does not use up readiness, so a repeated call gets this far; without the check it
    // would report onShown again.
    if (_bannerShown)
        return;
    _bannerShown = true;
    Post([this] { Call(listener.onShown, AdFormat::Banner); });
}

void AdsService::HideBanner()
{
    // Hiding a banner that is not up stays silent, so onClosed pairs with an earlier show.
    if (!_bannerShown)
        return;
    _bannerShown = false;
    Post([this] { Call(listener.onClosed, AdFormat::Banner); });
}

void AdsService::Post(std::function<void()> event)
{
    _queued.push_back(std::move(event));
}

void AdsService::Advance(float) {}

// _self holds a pointer to the provider without owning it. Callbacks given to the presenter keep a
// weak reference to it and so can tell when the provider is gone.
LocalAdsProvider::LocalAdsProvider(LocalAdsSetup setup)
    : _setup(setup), _self(std::make_shared<LocalAdsProvider*>(this))
{
}

void LocalAdsProvider::Initialize(const std::string& sdkKey)
{
    if (_initialized)
    {
        Log::Warning("ads: already initialized; ignoring the second Initialize");
        return;
    }
    _initialized = true;
    Log::Info("ads: local provider initialized with key " + MaskKey(sdkKey));
    Post([this] { Call(listener.onInitialized); });
}

void LocalAdsProvider::Load(AdFormat format, const std::string& unitId)
{
    Slot& slot = SlotOf(format);
    if (slot == Slot::Loading)
        return; // the load under way answers for both
    std::string error;
    if (!_initialized)
        error = "not initialized";
    else if (unitId.empty())
        error = "no unit id";
    else if (slot == Slot::Showing)
        error = "still showing";
    else if (_failLoads)
        error = "no fill (told to fail)";
    if (!error.empty())
    {
        Log::Info(Named("ads: load failed:", format) + ": " + error);
        // A failed load leaves a ready ad ready.
        Post([this, format, error] { Call(listener.onLoadFailed, format, error); });
        return;
    }
    // A ready ad is reported again without passing through Loading, so IsReady does not drop to
    // false in between.
    if (slot == Slot::Ready)
    {
        Post([this, format] { Call(listener.onLoaded, format); });
        return;
    }
    slot = Slot::Loading;
    Post(
        [this, format]
        {
            // The slot turns Ready on delivery, in step with onLoaded. A Show made right after
            // Load, before that, fails with "not loaded".
            SlotOf(format) = Slot::Ready;
            Call(listener.onLoaded, format);
        });
}

bool LocalAdsProvider::IsReady(AdFormat format) const
{
    return _slots[static_cast<int>(format)] == Slot::Ready;
}

void LocalAdsProvider::Show(AdFormat format)
{
    // One full-screen ad at a time, across formats: with a rewarded ad up, a ready interstitial
    // fails with "another ad is showing". Showing the rewarded one again fails with "not loaded",
    // since its slot is no longer Ready.
    std::string error;
    if (format == AdFormat::Banner)
        error = "banners show with ShowBanner";
    else if (!IsReady(format))
        error = "not loaded";
    else if (_showing)
        error = "another ad is showing";
    if (!error.empty())
    {
        Log::Info(Named("ads: show failed:", format) + ": " + error);
        Post([this, format, error] { Call(listener.onShowFailed, format, error); });
        return;
    }
    // Marked now although the ad opens with a later event, so a second Show in between is refused.
    SlotOf(format) = Slot::Showing;
    _showing = format;
    ++_showSerial;
    Log::Info(Named("ads: showing", format));
    // onShown goes out before Open, so the listener hears of the show before anything can close
    // it.
    Post(
        [this, format]
        {
            Call(listener.onShown, format);
            Open(format);
        });
}

void LocalAdsProvider::Open(AdFormat format)
{
    // Without a presenter the ad plays unseen, and Advance counts its time to the end.
    if (!_presenter.show)
    {
        _playingByItself = true;
        _played = 0;
        return;
    }
    std::weak_ptr<LocalAdsProvider*> self = _self;
    const int serial = _showSerial;
    _presenter.show(format, Length(format),
                    [self, serial, format](bool watchedToEnd)
                    {
                        // The card can outlive the provider; its late answer is then dropped.
                        std::shared_ptr<LocalAdsProvider*> alive = self.lock();
                        if (!alive)
                            return;
                        LocalAdsProvider& provider = **alive;
                        // Accepts one answer per show. A repeated answer finds _showing empty, and
                        // one from show 3 arriving during show 4 fails on the serial.
                        if (provider._showing && provider._showSerial == serial)
                            provider.Finish(format, watchedToEnd);
                    });
}

void LocalAdsProvider::Advance(float realDt)
{
    // The flag is set in Open and cleared in Finish, and _showing has a value throughout that
    // span, so reading it below is valid.
    if (!_playingByItself)
        return;
    _played += realDt;
    // Sixty frames of 1/60 s add up to a hair under one second.
    if (_played + 1e-4f >= Length(*_showing))
        Finish(*_showing, true);
}

void LocalAdsProvider::Finish(AdFormat format, bool watchedToEnd)
{
    // The state is freed before the events go out, so a listener may load the next ad from within
    // onClosed.
    SlotOf(format) = Slot::Empty;
    _showing.reset();
    _playingByItself = false;
    Log::Info(Named(watchedToEnd ? "ads: watched" : "ads: closed early", format));
    Post(
        [this, format, watchedToEnd]
        {
            // The reward comes before the close, so a listener handling onClosed already knows of
            // it. An ad closed early sends onClosed alone.
            if (watchedToEnd && format == AdFormat::Rewarded)
                Call(listener.onRewarded, format);
            Call(listener.onClosed, format);
        });
}

float LocalAdsProvider::Length(AdFormat format) const
{
    return format == AdFormat::Rewarded ? _setup.rewardedSeconds : _setup.interstitialSeconds;
}

void FakeAdsService::Initialize(const std::string&)
{
    calls.push_back("Initialize");
    Post([this] { Call(listener.onInitialized); });
}

void FakeAdsService::Load(AdFormat format, const std::string& unitId)
{
    calls.push_back(Named("Load", format) + " " + unitId);
    FakeLoadOutcome outcome = FakeLoadOutcome::Loaded;
    // Just the rewarded loads use the script, so loads of other formats do not shift it; they
    // succeed, as does a rewarded load once the script is empty. The outcome is fixed at the call,
    // not at delivery.
    if (format == AdFormat::Rewarded && !loadOutcomes.empty())
    {
        outcome = loadOutcomes.front();
        loadOutcomes.pop_front();
    }
    Post(
        [this, format, outcome]
        {
            // A scripted failure leaves _ready alone, so an ad loaded earlier stays ready.
            if (outcome == FakeLoadOutcome::Failed)
                return Call(listener.onLoadFailed, format, std::string("scripted failure"));
            _ready[static_cast<int>(format)] = true;
            Call(listener.onLoaded, format);
        });
}

void FakeAdsService::Show(AdFormat format)
{
    calls.push_back(Named("Show", format));
    if (format == AdFormat::Banner || !IsReady(format))
    {
        // Not a scripted outcome: the script is kept for the next real show.
        std::string error = format == AdFormat::Banner ? "banners show with ShowBanner" : "not loaded";
        Post([this, format, error] { Call(listener.onShowFailed, format, error); });
        return;
    }
    // Used up even when the scripted outcome is a failure, so the next show needs another load.
    _ready[static_cast<int>(format)] = false;
    // A held show takes nothing from the script; its outcome comes from Answer.
    if (holdShows)
    {
        _waiting = format;
        return;
    }
    FakeShowOutcome outcome = FakeShowOutcome::Watched;
    if (!showOutcomes.empty())
    {
        outcome = showOutcomes.front();
        showOutcomes.pop_front();
    }
    Resolve(format, outcome);
}

bool FakeAdsService::Answer(FakeShowOutcome outcome)
{
    if (!_waiting)
        return false;
    // Resolve merely posts, so no listener runs before _waiting is cleared below.
    Resolve(*_waiting, outcome);
    _waiting.reset();
    return true;
}

void FakeAdsService::Resolve(AdFormat format, FakeShowOutcome outcome)
{
    // One event carries the whole outcome, so the listener gets it within a single Update: Watched
    // on a rewarded ad gives shown, rewarded, closed, while Failed gives onShowFailed alone.
    Post(
        [this, format, outcome]
        {
            if (outcome == FakeShowOutcome::Failed)
                return Call(listener.onShowFailed, format, std::string("scripted failure"));
            Call(listener.onShown, format);
            if (outcome == FakeShowOutcome::Watched && format == AdFormat::Rewarded)
                Call(listener.onRewarded, format);
            Call(listener.onClosed, format);
        });
}

void FakeAdsService::ShowBanner()
{
    // Recorded before the base class decides, so calls also lists requests that are refused.
    calls.push_back("ShowBanner");
    AdsService::ShowBanner();
}

void FakeAdsService::HideBanner()
{
    calls.push_back("HideBanner");
    AdsService::HideBanner();
}
