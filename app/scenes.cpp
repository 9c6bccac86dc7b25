#include "app/scenes.h"

#include "app/demo_scene.h"
#include "battle/battle_scene.h"
#include "lobby/select_scene.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/store.h"

void RegisterScenes()
{
    Scenes().Register(kDemoScene, BuildDemoScene);
    Scenes().Register(kBattleScene, BuildBattleScene);
    Scenes().Register(kSelectScene, BuildSelectScene);
}

void PrepareStore()
{
    if (!Prefs().HasKey("TutorialKey"))
        Prefs().SetString("TutorialKey", "false");
}
