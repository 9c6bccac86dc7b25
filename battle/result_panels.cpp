#include "battle/result_panels.h"

#include "battle/countdown_script.h"
#include "battle/game_manager.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui.h"

#include <string>

namespace
{
constexpr int kPanelOrder = 100; // over the board, the counters and the speed button

Panel* MakePanel(const char* name, const char* title, Color titleColor)
{
    auto* panel = Instantiate<Panel>(name);
    panel->size = {460, 380};
    panel->color = Color::Hex(0x1b2738, 0.96f);
    // Takes the pointer, so the board and the buttons under it stay untouched.
    panel->raycastTarget = true;
    panel->sortingOrder = kPanelOrder;
    auto* heading = Instantiate<Text>(std::string(name) + "Title", title);
    heading->SetParent(panel);
    heading->localPosition = {0, 130, 0};
    heading->size = {420, 60};
    heading->style.pixelSize = 40;
    heading->style.color = titleColor;
    heading->style.outlineWidth = 3;
    heading->style.outlineColor = Color::Hex(0x0b1420);
    return panel;
}

Button* MakeButton(GameObject* parent, const char* name, const char* caption, Vec3 at, Color color)
{
    auto* button = Instantiate<Button>(name);
    button->SetParent(parent);
    button->localPosition = at;
    button->size = {300, 72};
    button->color = color;
    TextStyle style;
    style.pixelSize = 28;
    button->SetLabel(caption, style);
    return button;
}

// The panel of that name made once per scene, or null the first time.
template <class T> T* Existing(const char* name)
{
    return dynamic_cast<T*>(Objects().Find(name, false));
}
} // namespace

void ShowStageClearPanel()
{
    auto* panel = Existing<Panel>("StageClearPanel");
    if (!panel)
    {
        panel = MakePanel("StageClearPanel", "Stage cleared!", Color::Hex(0xffe08a));
        Button* next = MakeButton(panel, "ContinueButton", "Continue", {0, -110, 0}, Color::Hex(0x4f9a5c));
        next->onClick.AddListener([] { GameManager::ReturnRobby(); });
    }
    OpenPanel(*panel);
}

void ShowLosePanel()
{
    auto* panel = Existing<Panel>("LosePanel");
    if (panel)
    {
        OpenPanel(*panel);
        return;
    }
    panel = MakePanel("LosePanel", "The castle has fallen", Color::Hex(0xff8a7a));
    auto* script = Instantiate<CountdownScript>();
    script->SetParent(panel);

    auto* countdown =
        Instantiate<Text>("Countdown", std::to_string(static_cast<int>(CountdownScript::TotalTime)));
    countdown->SetParent(panel);
    countdown->localPosition = {0, 50, 0};
    countdown->size = {200, 90};
    countdown->style.pixelSize = 72;
    countdown->style.color = Color::Hex(0xffe8a3);
    countdown->style.outlineWidth = 3;
    countdown->style.outlineColor = Color::Hex(0x0b1420);
    script->countdown = countdown;
    script->countdownText = countdown;

    script->adsContinueBtn =
        MakeButton(panel, "AdsContinueButton", "Continue (ad)", {0, -45, 0}, Color::Hex(0x3f7fcf));
    script->robbyBtn = MakeButton(panel, "LobbyButton", "Lobby", {0, -130, 0}, Color::Hex(0x6a6f7a));
    OpenPanel(*panel);
    script->StartCountdown();
}
