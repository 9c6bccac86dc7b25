/*
 * Forwards to four owners of static state; new state kept outside scene objects needs its own call
 * here.
 */
#include "battle/scene_globals.h"

#include "battle/countdown_script.h"
#include "board/spawn_manager.h"
#include "core/enforce_manager.h"
#include "units/character_base.h"

void ResetSceneGlobals()
{
    SpawnManager::ResetBoardGlobals();
    CharacterBase::DetectedEnemies.clear();
    EnforceManager::ResetDefaults();
    CountdownScript::ForgetPendingContinue();
}
