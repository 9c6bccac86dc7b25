#pragma once
// Every rewarded advertisement of the game goes through here. A screen records what the
// advertisement is for (ButtonTypes) and asks for it; when the player has watched it to the end,
// the grant registered for that purpose runs, once. The first one made lives for the whole run
// (every scene builder makes one). Once the ad service is up it keeps one interstitial and one
// rewarded advertisement loaded, each retrying a failed load after 2, 4, 8, 16, 32 and then 64 s
// of real time, and shows the banner at the foot of the screen.

#include "platform/ads.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/signal.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

// The purposes, in their saved and logged order.
enum class ButtonType
{
    Coin,
    Stamina,
    Gem,
    BronzeAds,
    SilverAds,
    GoldAds,
    Retry,
    Common,
    LevelUp,
    EnergyPackFreeStamina,
    GemPackFree,
    CoinPackFree,
    ShuffleQuest,
    AdsStart,
    None
};
inline constexpr int kButtonTypeCount = static_cast<int>(ButtonType::None) + 1;

std::string_view ButtonTypeName(ButtonType type);

class AdsManager : public GameObject, public SingleInstance<AdsManager, true>
{
public:
    AdsManager();
    ~AdsManager() override;
    void Update() override;

    // The purpose of the advertisement on show; None once it has paid out or ended.
    ButtonType ButtonTypes = ButtonType::None;
    // A paid continue is loading the battle again.
    bool isRetry = false;

    // What a paid-out advertisement of this purpose grants. Grants outlive the scene that sets
    // them, so they reach that scene's managers through their Instance (gone: nothing happens).
    void SetGrant(ButtonType purpose, std::function<void()> grant);
    // What a screen does when an advertisement of this purpose paid nothing (before onRewardMissed);
    // replaced like a grant, so a scene built again does not add a second one.
    void SetMissed(ButtonType purpose, std::function<void()> missed);
    // Records the purpose and shows the loaded rewarded advertisement (logging the purpose's
    // analytics event, if it has one); logs "Ad not ready" and returns false when none is ready
    // (nothing will be granted then).
    bool ShowRewardedAd(ButtonType purpose);
    // The grant of the recorded purpose, then the purpose is forgotten; the ad service's reward
    // calls it.
    void RewardButtonClicked();
    // Shows the loaded interstitial, or logs "Ad not ready".
    bool ShowInterstitial();

    // A rewarded advertisement was watched to the end (after its grant): the views quest counts.
    Signal<ButtonType> onRewardEarned;
    // A rewarded advertisement closed or failed without paying out: a screen that hid its
    // button for it shows the button again.
    Signal<ButtonType> onRewardMissed;

    int rewardedRetryAttempt = 0;
    // Seconds of real time until the next load of a failed rewarded advertisement; 0: none due.
    float reloadIn = 0;
    int _interstitialRetryAttempt = 0;
    float interstitialReloadIn = 0;

private:
    void Listen();
    void OnInitialized();
    void Load(AdFormat format);
    void OnLoaded(AdFormat format);
    void OnLoadFailed(AdFormat format, const std::string& error);
    void OnShowFailed(AdFormat format, const std::string& error);
    void OnClosed(AdFormat format);
    void EndRewarded();
    void Missed();

    std::array<std::function<void()>, kButtonTypeCount> _grants;
    std::array<std::function<void()>, kButtonTypeCount> _missed;
    bool _rewardEarned = false;
};
