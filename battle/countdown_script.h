#pragma once
// The continue offer on the lost battle's panel: ten seconds of real time in which a rewarded
// advertisement replays the lost wave, and the way back to the lobby.

#include "core/save_keys.h"
#include "platform/object.h"

#include <functional>

class Button;
class Text;

class CountdownScript : public GameObject
{
public:
    CountdownScript();

    static constexpr float TotalTime = 10;
    static constexpr std::string_view RetryKey = SaveKeys::Retry;

    // The offer is available.
    bool retry = true;
    Text* countdownText = nullptr;
    GameObject* countdown = nullptr; // the countdown display, hidden when the offer ends
    Button* adsContinueBtn = nullptr;
    Button* robbyBtn = nullptr;
    // When the offer ends, so the panel closes up round the lobby button.
    std::function<void()> onOfferEnded;

    // Arms the offer when the panel first shows: the stored "Retry", the buttons, 10 s.
    void StartCountdown();
    void Update() override;
    void CountdownOver();
    // The continue: a rewarded advertisement; when it pays out, the battle scene reloads from
    // the board saved at the start of the lost wave.
    void YesRetry();
    void NoRetry();
    // A continue whose advertisement is still out belongs to the scene that offered it.
    static void ForgetPendingContinue();
    // The continue's advertisement paid out: the battle scene reloads from its wave-start save.
    static void Retry();
    static void SaveRetryStatus(int status);
    static int LoadRetryStatus();
    static bool IsFirstLaunch();

    float CurrentCountdown() const { return _currentCountdown; }

private:
    float _currentCountdown = TotalTime;
    float _zeroShownFor = 0; // real time the countdown has shown 0
    bool _running = false;
};
