/*
 * Covers the lobby with a full-view panel whose bar fills, then hides it. The constructor builds
 * the widgets, resets the clock and reads the stored flag: either it starts the bar's routine and
 * has the quest manager set its quest, or it deactivates the panel at once. The routine advances
 * the bar frame by frame and, for a player still in the tutorial, calls MainPanel's StartGame
 * before hiding the overlay.
 */
#include "lobby/loading_manager.h"

#include "core/palette.h"
#include "core/save_keys.h"
#include "lobby/lobby_art.h"
#include "lobby/main_panel.h"
#include "lobby/quest_manager.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/time.h"

#include <algorithm>

namespace
{
constexpr int kOverlayOrder = 200; // over every panel of the lobby
constexpr float kFillPerSecond = 0.5f;
} // namespace

LoadingManager::LoadingManager() : Panel("LoadingPanel")
{
    size = {kViewWidth, kViewHeight};
    picture = LobbyBackdropPicture();
    shadow = false;
    sortingOrder = kOverlayOrder;
    MakeImage("LoadingEmblem", this, {0, 150}, {180, 180}, LobbyIconPicture(LobbyIcon::Sword));
    MakeText("LoadingTitle", "Tilekeep", this, {0, 10}, {480, 100},
             {.pixelSize = 76, .color = Color::Hex(0xffe8a3), .outlineWidth = 4, .outlineColor = kPanelInk});
    MakeText("LoadingCaption", "Loading", this, {0, -230}, {300, 40},
             {.pixelSize = 26, .color = Color::Hex(0x9fb7d0)});
    loadingSlider = MakeBar("LoadingSlider", this, {0, -280}, {380, 26}, kGold);

    // A battle left paused or sped up never leaves its clock to the lobby.
    Time().timeScale = 1;
    isLoading = ParseStoredBool(Prefs().GetString(SaveKeys::Loading, "true"), true);
    if (isLoading)
    {
        isFirstContact = TutorialRuns(Prefs());
        if (!Prefs().HasKey(SaveKeys::TutorialKey))
            Prefs().SetString(SaveKeys::TutorialKey, "true");
        StartRoutine(UpdateLoadingBar());
        if (QuestManager::Instance)
            QuestManager::Instance->SetQuest();
    }
    else
        SetActive(false);
}

Routine LoadingManager::UpdateLoadingBar()
{
    float progress = 0;
    loadingSlider->SetValueWithoutNotify(0);
    while (progress < 1)
    {
        co_await NextFrame();
        // At 0.5 per second a frame of 0.1 s adds 0.05. The last step can pass 1, say 0.98 to
        // 1.03, so the shown value is clamped.
        progress += Time().deltaTime * kFillPerSecond;
        loadingSlider->SetValueWithoutNotify(std::clamp(progress, 0.0f, 1.0f));
    }
    loadingSlider->SetValueWithoutNotify(1);
    // A new player goes straight into the tutorial's battle.
    if (isFirstContact && MainPanel::Instance)
        MainPanel::Instance->StartGame();
    SetActive(false);
}
