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
constexpr float kZeroShown = 1;       // seconds of real time the countdown shows 0
constexpr float kTimeEpsilon = 1e-4f; // sixty frame steps add up to a hair under a second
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
    _zeroShownFor = 0;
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
    // The 0 stays a moment, as every number did, with the continue no longer to be had; then the
    // offer goes.
    if (retry && _zeroShownFor == 0)
    {
        if (countdownText)
            countdownText->text = "0";
        if (adsContinueBtn)
            adsContinueBtn->interactable = false;
    }
    _zeroShownFor += Time().unscaledDeltaTime;
    if (!retry || _zeroShownFor >= kZeroShown - kTimeEpsilon)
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
