#include "battle/countdown_script.h"

#include "battle/battle_scene.h"
#include "battle/game_manager.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

#include <cmath>
#include <string>

namespace
{
// The ads listener outlives the scene and this object, so the continue it waits for is noted here.
bool retryPending = false;

void ListenForTheContinue()
{
    Ads().listener.onRewarded = [](AdFormat format)
    {
        if (format != AdFormat::Rewarded || !retryPending)
            return;
        retryPending = false;
        // A paid continue uses up the battle's one offer until the next stage start.
        CountdownScript::SaveRetryStatus(0);
        Scenes().LoadScene(kBattleScene);
    };
}
} // namespace

CountdownScript::CountdownScript() : GameObject("CountdownScript") {}

void CountdownScript::ForgetPendingContinue()
{
    retryPending = false;
}

void CountdownScript::StartCountdown()
{
    retry = LoadRetryStatus() == 1;
    if (adsContinueBtn)
    {
        adsContinueBtn->onClick.RemoveAllListeners();
        adsContinueBtn->onClick.AddListener([this] { YesRetry(); });
    }
    if (robbyBtn)
    {
        robbyBtn->onClick.RemoveAllListeners();
        robbyBtn->onClick.AddListener([this] { NoRetry(); });
    }
    _currentCountdown = TotalTime;
    _running = true;
    if (countdownText)
        countdownText->text = std::to_string(static_cast<int>(TotalTime));
    if (retry && !Ads().IsReady(AdFormat::Rewarded))
    {
        Ads().Initialize(DefaultAdsSettings().sdkKey);
        Ads().Load(AdFormat::Rewarded, DefaultAdsSettings().Unit(AdFormat::Rewarded));
    }
}

void CountdownScript::Update()
{
    if (!_running)
        return;
    // Real time: the game clock is stopped while the battle is lost.
    if (retry && _currentCountdown > 0)
        _currentCountdown -= Time().unscaledDeltaTime;
    if (retry && _currentCountdown > 0)
    {
        if (countdownText)
            countdownText->text = std::to_string(static_cast<int>(std::ceil(_currentCountdown)));
        return;
    }
    if (retry && countdownText)
        countdownText->text = "0";
    CountdownOver();
}

void CountdownScript::CountdownOver()
{
    _running = false;
    if (countdown)
        countdown->SetActive(false);
    if (adsContinueBtn)
        adsContinueBtn->SetActive(false);
    if (onOfferEnded)
        onOfferEnded();
}

void CountdownScript::YesRetry()
{
    retryPending = true;
    ListenForTheContinue();
    Ads().Show(AdFormat::Rewarded);
}

void CountdownScript::NoRetry()
{
    retry = true;
    SaveRetryStatus(1);
    Prefs().Save();
    GameManager::ReturnRobby();
}

void CountdownScript::SaveRetryStatus(int status)
{
    Prefs().SetInt(RetryKey, status);
}

int CountdownScript::LoadRetryStatus()
{
    if (IsFirstLaunch())
        SaveRetryStatus(1);
    return Prefs().GetInt(RetryKey, 1);
}

bool CountdownScript::IsFirstLaunch()
{
    return !Prefs().HasKey(RetryKey);
}
