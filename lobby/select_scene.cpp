#include "lobby/select_scene.h"

#include "battle/battle_scene.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

#include <string>

namespace
{
Button* MakeButton(const char* name, const char* caption, Vec3 at, Color color)
{
    auto* button = Instantiate<Button>(name);
    button->localPosition = at;
    button->size = {320, 84};
    button->color = color;
    TextStyle style;
    style.pixelSize = 32;
    button->SetLabel(caption, style);
    return button;
}

// A fresh start discards the saved battle and arms the continue offer again.
void StartStage()
{
    Store& store = Prefs();
    if (store.HasKey("Retry"))
        store.SetInt("Retry", 1);
    store.DeleteKey("unitState");
    store.DeleteKey("EnforceData");
    store.SetInt(std::to_string(MainPanelSelectStage()) + "Stage_ProgressWave", 1);
    store.SetInt("GridHeight", 6);
    store.Save();
    Scenes().LoadScene(kBattleScene);
}
} // namespace

int MainPanelSelectStage()
{
    return Prefs().GetInt("LatestStage", 1);
}

void BuildSelectScene()
{
    // A lost battle leaves the game clock stopped; the loading overlay will restart it here.
    Time().timeScale = 1;
    MainCamera().backgroundColor = Color::Hex(0x16324f);

    auto* title = Instantiate<Text>("Title", "Tilekeep");
    title->localPosition = {0, 300, 0};
    title->size = {500, 100};
    title->style.pixelSize = 72;
    title->style.color = Color::Hex(0xffe8a3);
    title->style.outlineWidth = 4;
    title->style.outlineColor = Color::Hex(0x0b1420);

    auto* stage = Instantiate<Text>("StageText", "Stage " + std::to_string(MainPanelSelectStage()));
    stage->localPosition = {0, 120, 0};
    stage->size = {400, 70};
    stage->style.pixelSize = 44;

    Button* start = MakeButton("StartButton", "Start", {0, -40, 0}, Color::Hex(0x4f9a5c));
    start->onClick.AddListener(StartStage);
    Button* resume = MakeButton("ContinueButton", "Continue", {0, -150, 0}, Color::Hex(0x3f7fcf));
    resume->onClick.AddListener([] { Scenes().LoadScene(kBattleScene); });
    resume->SetActive(Prefs().HasKey("unitState"));
}
