#include "battle/result_panels.h"

#include "battle/countdown_script.h"
#include "battle/game_manager.h"
#include "core/sound_manager.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui.h"

#include <string>

namespace
{
constexpr int kPanelOrder = 100; // over the board, the counters and the speed button

constexpr Vec2 kPanelSize{460, 380};
constexpr float kTitleY = 130;

Panel* MakePanel(const char* name, const char* title, Color titleColor)
{
    auto* panel = Instantiate<Panel>(name);
    panel->size = kPanelSize;
    // Opaque: the board under it would read through.
    panel->color = Color::Hex(0x1b2738);
    // Takes the pointer, so the board and every button beside it stay untouched.
    panel->raycastTarget = true;
    panel->modal = true;
    panel->sortingOrder = kPanelOrder;
    MakeText(std::string(name) + "Title", title, panel, {0, kTitleY}, {420, 60},
             {.pixelSize = 34, .color = titleColor, .outlineWidth = 3, .outlineColor = Color::Hex(0x0b1420)});
    return panel;
}

Button* PanelButton(GameObject* parent, const char* name, const char* caption, Vec2 at, Color color)
{
    return MakeButton(name, caption, parent, at, {300, 72}, color, {.pixelSize = 28});
}

void ResultSound(const char* clip)
{
    if (SoundManager::Instance)
        SoundManager::Instance->ClearSoundEffect(clip);
}

// The panel of that name made once per scene, or null the first time.
template <class T> T* Existing(const char* name)
{
    return dynamic_cast<T*>(Objects().Find(name, false));
}
} // namespace

void ShowStageClearPanel()
{
    ResultSound(SoundManager::stageClearSound);
    auto* panel = Existing<Panel>("StageClearPanel");
    if (!panel)
    {
        panel = MakePanel("StageClearPanel", "Stage cleared!", Color::Hex(0xffe08a));
        Button* next = PanelButton(panel, "ContinueButton", "Continue", {0, -110}, Color::Hex(0x4f9a5c));
        next->onClick.AddListener([] { GameManager::ReturnRobby(); });
    }
    OpenPanel(*panel);
}

void ShowLosePanel()
{
    ResultSound(SoundManager::stageFailSound);
    auto* panel = Existing<Panel>("LosePanel");
    if (panel)
    {
        OpenPanel(*panel);
        return;
    }
    panel = MakePanel("LosePanel", "The castle has fallen", Color::Hex(0xff8a7a));
    auto* script = Instantiate<CountdownScript>();
    script->SetParent(panel);

    Text* countdown = MakeText("Countdown", std::to_string(static_cast<int>(CountdownScript::TotalTime)),
                               panel, {0, 50}, {200, 90},
                               {.pixelSize = 72,
                                .color = Color::Hex(0xffe8a3),
                                .outlineWidth = 3,
                                .outlineColor = Color::Hex(0x0b1420)});
    script->countdown = countdown;
    script->countdownText = countdown;

    script->adsContinueBtn =
        PanelButton(panel, "AdsContinueButton", "Continue (ad)", {0, -45}, Color::Hex(0x3f7fcf));
    script->robbyBtn = PanelButton(panel, "LobbyButton", "Lobby", {0, -130}, Color::Hex(0x6a6f7a));
    // Without the countdown and the continue, the title and the lobby button close up.
    script->onOfferEnded = [panel, robby = script->robbyBtn]
    {
        constexpr float kClosedHeight = 230;
        panel->size.y = kClosedHeight;
        if (auto* title = panel->FindChild("LosePanelTitle"))
            title->localPosition.y = kTitleY - (kPanelSize.y - kClosedHeight) / 2;
        robby->localPosition.y = -45;
    };
    OpenPanel(*panel);
    script->StartCountdown();
}
