#include "core/ads_manager.h"

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr std::string_view kButtonTypeNames[kButtonTypeCount] = {
    "Coin",        "Stamina",      "Gem",          "BronzeAds", "SilverAds",
    "GoldAds",     "Retry",        "Common",       "LevelUp",   "EnergyPackFreeStamina",
    "GemPackFree", "CoinPackFree", "ShuffleQuest", "AdsStart",  "None"};

constexpr int kMaxRetryExponent = 6; // 64 s between loads at most
} // namespace

std::string_view ButtonTypeName(ButtonType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < kButtonTypeCount ? kButtonTypeNames[index] : "?";
}

AdsManager::AdsManager() : GameObject("AdsManager")
{
    if (Instance != this)
    {
        // The one from an earlier scene keeps the loaded advertisement and the grants.
        Destroy(this);
        return;
    }
    dontDestroyOnLoad = true;
    Listen();
    Ads().Initialize(DefaultAdsSettings().sdkKey);
    LoadRewardedAd();
}

AdsManager::~AdsManager()
{
    if (Instance == this)
        Ads().listener = {};
}

void AdsManager::Listen()
{
    AdsListener& listener = Ads().listener;
    listener.onLoaded = [this](AdFormat format)
    {
        if (format != AdFormat::Rewarded)
            return;
        Log::Info("Rewarded ad loaded");
        rewardedRetryAttempt = 0;
    };
    listener.onLoadFailed = [this](AdFormat format, const std::string& error)
    {
        if (format != AdFormat::Rewarded)
            return;
        ++rewardedRetryAttempt;
        Log::Info("Rewarded ad failed to load with error code: " + error);
        reloadIn = std::ldexp(1.0f, std::min(kMaxRetryExponent, rewardedRetryAttempt));
    };
    listener.onShown = [](AdFormat format)
    {
        if (format == AdFormat::Rewarded)
            Log::Info("Rewarded ad displayed");
    };
    listener.onShowFailed = [this](AdFormat format, const std::string& error)
    {
        if (format != AdFormat::Rewarded)
            return;
        Log::Info("Rewarded ad failed to display with error code: " + error);
        LoadRewardedAd();
        Missed();
    };
    listener.onRewarded = [this](AdFormat format)
    {
        if (format != AdFormat::Rewarded)
            return;
        Log::Info("Rewarded ad received reward");
        _rewardEarned = true;
        RewardButtonClicked();
        onRewardEarned.Invoke(ButtonTypes);
    };
    listener.onClosed = [this](AdFormat format)
    {
        if (format != AdFormat::Rewarded)
            return;
        LoadRewardedAd();
        if (!_rewardEarned)
            Missed();
        _rewardEarned = false;
    };
}

void AdsManager::Update()
{
    if (reloadIn <= 0)
        return;
    reloadIn -= Time().unscaledDeltaTime;
    if (reloadIn <= 0)
        LoadRewardedAd();
}

void AdsManager::LoadRewardedAd()
{
    reloadIn = 0;
    Log::Info("Loading...");
    Ads().Load(AdFormat::Rewarded, DefaultAdsSettings().Unit(AdFormat::Rewarded));
}

void AdsManager::SetGrant(ButtonType purpose, std::function<void()> grant)
{
    _grants[static_cast<int>(purpose)] = std::move(grant);
}

void AdsManager::SetMissed(ButtonType purpose, std::function<void()> missed)
{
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
    if (!Ads().IsReady(AdFormat::Rewarded))
    {
        Log::Info("Ad not ready");
        return false;
    }
    Log::Info("Showing");
    _rewardEarned = false;
    Ads().Show(AdFormat::Rewarded);
    return true;
}

void AdsManager::RewardButtonClicked()
{
    const std::function<void()>& grant = _grants[static_cast<int>(ButtonTypes)];
    if (grant)
        grant();
}
