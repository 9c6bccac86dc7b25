#include "lobby/select_scene.h"

#include "battle/battle_scene.h"
#include "core/ads_manager.h"
#include "core/save_keys.h"
#include "core/save_notice.h"
#include "core/sound_manager.h"
#include "lobby/hold_character_list.h"
#include "lobby/option_manager.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"

#include <string>

namespace
{
Button* LobbyButton(const char* name, const char* caption, Vec2 at, Color color)
{
    return MakeButton(name, caption, nullptr, at, {320, 84}, color, {.pixelSize = 32});
}

// A fresh start discards the saved battle and arms the continue offer again.
void StartStage()
{
    Store& store = Prefs();
    if (store.HasKey(SaveKeys::Retry))
        store.SetInt(SaveKeys::Retry, 1);
    store.DeleteKey(SaveKeys::UnitState);
    store.DeleteKey(SaveKeys::EnforceData);
    store.SetInt(SaveKeys::StageKey(MainPanelSelectStage(), SaveKeys::ProgressWaveSuffix), 1);
    store.SetInt(SaveKeys::GridHeight, 6);
    store.Save();
    Scenes().LoadScene(kBattleScene);
}
} // namespace

int MainPanelSelectStage()
{
    return ReadRangedInt(Prefs(), SaveKeys::LatestStage, 1, SaveKeys::LatestStageRange);
}

void BuildSelectScene()
{
    MainCamera().backgroundColor = Color::Hex(0x16324f);
    Instantiate<SoundManager>();
    Instantiate<AdsManager>();

    MakeText("Title", "Tilekeep", nullptr, {0, 300}, {500, 100},
             {.pixelSize = 72,
              .color = Color::Hex(0xffe8a3),
              .outlineWidth = 4,
              .outlineColor = Color::Hex(0x0b1420)});
    MakeText("StageText", "Stage " + std::to_string(MainPanelSelectStage()), nullptr, {0, 120}, {400, 70},
             {.pixelSize = 44});

    Button* start = LobbyButton("StartButton", "Start", {0, -40}, Color::Hex(0x4f9a5c));
    start->onClick.AddListener(StartStage);
    Button* resume = LobbyButton("ContinueButton", "Continue", {0, -150}, Color::Hex(0x3f7fcf));
    resume->onClick.AddListener([] { Scenes().LoadScene(kBattleScene); });
    resume->SetActive(Prefs().HasKey(SaveKeys::UnitState));
    Instantiate<HoldCharacterList>();
    // Stand-in until the bottom menu's tab shows the collection.
    Button* collectionTab = LobbyButton("CollectionTab", "Units", {0, -424}, Color::Hex(0x2f5d8a));
    collectionTab->onClick.AddListener(
        [] { HoldCharacterList::Instance->SetActive(!HoldCharacterList::Instance->ActiveSelf()); });
    Instantiate<OptionManager>();
    Instantiate<SaveNotice>();
}
