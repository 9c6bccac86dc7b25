/*
 * Ties the ad service's callbacks to loading, retrying and paying out. ShowRewardedAd stores the
 * purpose in ButtonTypes; the reward callback uses it to pick the grant, and a close or failed
 * show uses it to pick the missed handler if _rewardEarned is still false. Loads begin once the
 * service reports itself initialized and are renewed after an interstitial or rewarded
 * advertisement closes or fails to show. A failed load of those two only sets a timer, which
 * Update counts down to the next attempt.
 */
#include "core/ads_manager.h"

#include "core/analytics_events.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Indexed by the enum's value, so the order must match ButtonType entry for entry.
constexpr std::string_view kButtonTypeNames[kButtonTypeCount] = {
    "Coin",        "Stamina",      "Gem",          "BronzeAds", "SilverAds",
    "GoldAds",     "Retry",        "Common",       "LevelUp",   "EnergyPackFreeStamina",
    "GemPackFree", "CoinPackFree", "ShuffleQuest", "AdsStart",  "None"};

constexpr int kMaxRetryExponent = 6; // 64 s between loads at most

float RetryDelay(int attempt)
{
    // The exponent is capped, not the attempt count: attempt 3 gives 8 s, while attempt 9 is cut
    // to 6 and gives 64 s.
    return std::ldexp(1.0f, std::min(kMaxRetryExponent, attempt));
}

// The wallet's advertisements and the continue are counted; the rest are not (the chests log
// their own events from their buttons).
const GameEvent* AnalyticsEventOf(ButtonType purpose)
{
    switch (purpose)
    {
    case ButtonType::Coin:
        return &GameEvents::AdGold;
    case ButtonType::Stamina:
        return &GameEvents::AdStamina;
    case ButtonType::Gem:
        return &GameEvents::AdGem;
    case ButtonType::Retry:
        return &GameEvents::AdRevive;
    default:
        return nullptr;
    }
}
} // namespace

std::string_view ButtonTypeName(ButtonType type)
{
    const int index = static_cast<int>(type);
    // A number cast to ButtonType from outside the enum gives "?" instead of reading past the
    // table.
    return index >= 0 && index < kButtonTypeCount ? kButtonTypeNames[index] : "?";
}

AdsManager::AdsManager() : GameObject("AdsManager")
{
    // The one from an earlier scene keeps the loaded advertisements and the grants.
    if (!KeepForTheRun(*this, Instance == this))
        return;
    // The listener is set before Initialize so that the initialized callback, which starts the
    // first loads, finds its handler.
    Listen();
    Ads().Initialize(DefaultAdsSettings().sdkKey);
}

AdsManager::~AdsManager()
{
    // The callbacks capture this, so they must go with the instance; a duplicate being destroyed
    // must leave the kept one's listener alone.
    if (Instance == this)
        Ads().listener = {};
}

void AdsManager::Listen()
{
    AdsListener& listener = Ads().listener;
    listener.onInitialized = [this] { OnInitialized(); };
    listener.onLoaded = [this](AdFormat format) { OnLoaded(format); };
    listener.onLoadFailed = [this](AdFormat format, const std::string& error)
    { OnLoadFailed(format, error); };
    listener.onShown = [](AdFormat format)
    {
        if (format == AdFormat::Rewarded)
            Log::Info("Rewarded ad displayed");
    };
    listener.onShowFailed = [this](AdFormat format, const std::string& error)
    { OnShowFailed(format, error); };
    listener.onRewarded = [this](AdFormat format)
    {
        if (format != AdFormat::Rewarded)
            return;
        Log::Info("Rewarded ad received reward");
        _rewardEarned = true;
        // Copied because RewardButtonClicked resets ButtonTypes before the signal is raised.
        const ButtonType purpose = ButtonTypes;
        RewardButtonClicked();
        onRewardEarned.Invoke(purpose);
    };
    listener.onClosed = [this](AdFormat format) { OnClosed(format); };
}

void AdsManager::OnInitialized()
{
    Log::Info("Ads service initialized");
    Load(AdFormat::Interstitial);
    Load(AdFormat::Rewarded);
    // The banner has no retry: it shows from the first load that succeeds.
    Load(AdFormat::Banner);
}

void AdsManager::OnLoaded(AdFormat format)
{
    switch (format)
    {
    case AdFormat::Rewarded:
        Log::Info("Rewarded ad loaded");
        // The next failure starts again from the 2 s delay.
        rewardedRetryAttempt = 0;
        break;
    case AdFormat::Interstitial:
        Log::Info("Interstitial loaded");
        _interstitialRetryAttempt = 0;
        break;
    case AdFormat::Banner:
        Log::Info("Banner ad loaded");
        Ads().ShowBanner();
        break;
    }
}

void AdsManager::OnLoadFailed(AdFormat format, const std::string& error)
{
    switch (format)
    {
    case AdFormat::Rewarded:
        Log::Info("Rewarded ad failed to load with error code: " + error);
        // Incremented first, so the first failure waits 2 s, not 1.
        reloadIn = RetryDelay(++rewardedRetryAttempt);
        break;
    case AdFormat::Interstitial:
        Log::Info("Interstitial failed to load with error code: " + error);
        interstitialReloadIn = RetryDelay(++_interstitialRetryAttempt);
        break;
    case AdFormat::Banner:
        Log::Info("Banner ad failed to load with error code: " + error);
        break;
    }
}

void AdsManager::OnShowFailed(AdFormat format, const std::string& error)
{
    if (format == AdFormat::Banner)
        return;
    const bool rewarded = format == AdFormat::Rewarded;
    Log::Info(std::string(rewarded ? "Rewarded ad" : "Interstitial") +
              " failed to display with error code: " + error);
    // Loads at once, without the retry delay, which applies only to failed loads.
    Load(format);
    if (rewarded)
        EndRewarded();
}

void AdsManager::OnClosed(AdFormat format)
{
    if (format == AdFormat::Interstitial)
        Log::Info("Interstitial dismissed");
    if (format == AdFormat::Banner)
        return;
    Load(format);
    if (format == AdFormat::Rewarded)
        EndRewarded();
}

// A rewarded advertisement left before its reward, or that never showed: nothing is granted.
void AdsManager::EndRewarded()
{
    // Missed reads ButtonTypes, so it has to run before the purpose is cleared below.
    if (!_rewardEarned)
        Missed();
    _rewardEarned = false;
    ButtonTypes = ButtonType::None;
}

void AdsManager::Update()
{
    // Unscaled time keeps the retries running while the game's time scale is zero.
    const float step = Time().unscaledDeltaTime;
    // The pairs hold pointers, so the countdown changes the members themselves.
    for (auto [due, format] :
         {std::pair{&reloadIn, AdFormat::Rewarded}, std::pair{&interstitialReloadIn, AdFormat::Interstitial}})
    {
        if (*due <= 0)
            continue;
        *due -= step;
        // Load sets the timer back to 0, so one expiry starts one load and later frames skip it.
        if (*due <= 0)
            Load(format);
    }
}

void AdsManager::Load(AdFormat format)
{
    if (format == AdFormat::Rewarded)
    {
        // Cancels a pending retry, so a load started for another reason is not followed by a
        // second one from Update.
        reloadIn = 0;
        Log::Info("Loading...");
    }
    if (format == AdFormat::Interstitial)
        interstitialReloadIn = 0;
    Ads().Load(format, DefaultAdsSettings().Unit(format));
}

void AdsManager::SetGrant(ButtonType purpose, std::function<void()> grant)
{
    _grants[static_cast<int>(purpose)] = std::move(grant);
}

void AdsManager::SetMissed(ButtonType purpose, std::function<void()> missed)
{
    // An empty function means no handler; Missed tests for it before calling.
    _missed[static_cast<int>(purpose)] = std::move(missed);
}

void AdsManager::Missed()
{
    if (const std::function<void()>& missed = _missed[static_cast<int>(ButtonTypes)])
        missed();
    onRewardMissed.Invoke(ButtonTypes);
}

bool AdsManager::ShowRewardedAd(ButtonType purpose)
{
    ButtonTypes = purpose;
    // Counted when asked for, whether one is ready or not.
    if (const GameEvent* event = AnalyticsEventOf(purpose))
        LogGameEvent(*event);
    // With none ready the caller learns it from the false return alone: neither the missed handler
    // nor onRewardMissed runs.
    if (!Ads().IsReady(AdFormat::Rewarded))
    {
        Log::Info("Ad not ready");
        ButtonTypes = ButtonType::None;
        return false;
    }
    Log::Info("Showing");
    // A flag left true from an earlier advertisement would make EndRewarded skip Missed for this
    // one.
    _rewardEarned = false;
    Ads().Show(AdFormat::Rewarded);
    return true;
}

void AdsManager::RewardButtonClicked()
{
    // The grant is looked up before the reset below, which would otherwise select the slot of
    // None.
    const std::function<void()>& grant = _grants[static_cast<int>(ButtonTypes)];
    // Forgotten first: a grant may ask for the next advertisement.
    ButtonTypes = ButtonType::None;
    if (grant)
        grant();
}

bool AdsManager::ShowInterstitial()
{
    if (!Ads().IsReady(AdFormat::Interstitial))
    {
        Log::Info("Ad not ready");
        return false;
    }
    Ads().Show(AdFormat::Interstitial);
    return true;
}
