#include "app/scenes.h"

#include "app/demo_scene.h"
#include "battle/battle_scene.h"
#include "battle/scene_globals.h"
#include "core/save_keys.h"
#include "lobby/select_scene.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace
{
// Every scene starts from fresh game globals.
SceneManager::Builder Fresh(void (*build)())
{
    return [build]
    {
        ResetSceneGlobals();
        build();
    };
}
} // namespace

void RegisterScenes()
{
    Scenes().Register(kDemoScene, Fresh(BuildDemoScene));
    Scenes().Register(kBattleScene, Fresh([] { BuildBattleScene(); }));
    Scenes().Register(kSelectScene, Fresh(BuildSelectScene));
}

void PrepareStore()
{
    // Stands in for the tutorial on a fresh store: it ends with the four starters deployed.
    if (Prefs().HasKey(SaveKeys::TutorialKey))
        return;
    Prefs().SetString(SaveKeys::TutorialKey, "false");
    for (UnitGroups family : {UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman, UnitGroups::Skeleton})
    {
        Prefs().SetString(SaveKeys::FamilyKey(family, SaveKeys::UnlockSuffix), "true");
        Prefs().SetString(SaveKeys::FamilyKey(family, SaveKeys::SelectSuffix), "true");
    }
}
