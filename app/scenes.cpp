/*
 * Ties three scene names to their builders; the wrapper resets the scene globals on every call,
 * right before building, so a scene opened twice carries nothing over from the first time.
 */
#include "app/scenes.h"

#include "app/demo_scene.h"
#include "battle/battle_scene.h"
#include "battle/scene_globals.h"
#include "lobby/select_scene.h"
#include "platform/engine.h"
#include "platform/scene.h"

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
