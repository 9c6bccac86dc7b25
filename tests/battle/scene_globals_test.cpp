// What lives outside the scene objects starts afresh at every scene load.

#include "battle/scene_globals.h"

#include "board/spawn_manager.h"
#include "core/enforce_manager.h"
#include "units/character_base.h"

#include <gtest/gtest.h>

TEST(SceneGlobals, ALoadForgetsWhatTheLastSceneLeftBehind)
{
    ResetSceneGlobals();
    const std::vector<UnitGroups> tutorialOrder = SpawnManager::UnitGroupOrder;
    BoardLock::Hold stale = SpawnManager::Lock.Take();
    SpawnManager::UnitGroupOrder = {UnitGroups::Cobra};
    GameObject enemy("Enemy");
    CharacterBase::DetectedEnemies = {&enemy};
    EnforceManager::Instance().addRow = true;
    EnforceManager::Instance().characterList = {UnitGroups::Orc};

    ResetSceneGlobals();

    EXPECT_FALSE(SpawnManager::Lock.Held());
    EXPECT_EQ(SpawnManager::UnitGroupOrder, tutorialOrder);
    EXPECT_EQ(tutorialOrder.size(), 15u);
    EXPECT_TRUE(CharacterBase::DetectedEnemies.empty());
    EXPECT_FALSE(EnforceManager::Instance().addRow);
    EXPECT_TRUE(EnforceManager::Instance().characterList.empty());
    // A hold taken before the reset must not unlock a later holder.
    BoardLock::Hold fresh = SpawnManager::Lock.Take();
    stale.Release();
    EXPECT_TRUE(SpawnManager::Lock.Held());
}
