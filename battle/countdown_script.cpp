#include "battle/countdown_script.h"

#include "battle/battle_scene.h"
#include "battle/game_manager.h"
#include "core/ads_manager.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

#include <cmath>
#include <string>

namespace
{
// The advertisement outlives the scene and this object, so the continue it waits for is noted here.
bool retryPending = false;
} // namespace

CountdownScript::CountdownScript() : GameObject("CountdownScript") {}

void CountdownScript::ForgetPendingContinue()
{
    retryPending = false;
}

void CountdownScript::Retry()
{
    if (!retryPending)
        return;
    retryPending = false;
    // A paid continue uses up the battle's one offer until the next stage start.
    SaveRetryStatus(0);
    Scenes().LoadScene(kBattleScene);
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
    retryPending = AdsManager::Instance && AdsManager::Instance->ShowRewardedAd(ButtonType::Retry);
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
