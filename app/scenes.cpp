#include "app/scenes.h"

#include "lobby/demo_scene.h"
#include "platform/scene.h"

void RegisterScenes()
{
    Scenes().Register(kDemoScene, BuildDemoScene);
}
