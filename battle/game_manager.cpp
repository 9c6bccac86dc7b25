#include "battle/game_manager.h"

#include "battle/count_manager.h"
#include "board/grid_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"
#include "units/character_pool.h"

GameManager* GameManager::Instance = nullptr;

namespace
{
constexpr float kStandInWaveSeconds = 2.0f;

// Covers draw over the units while the battle phase runs, and keep them from being touched.
void CoverUnits(bool value)
{
    if (!CharacterPool::Instance)
        return;
    for (CharacterBase* unit : CharacterPool::Instance->UsePoolCharacterList())
        if (unit->cover)
            unit->cover->SetActive(value);
}

void HideEveryCover()
{
    if (!CharacterPool::Instance)
        return;
    for (CharacterBase* unit : CharacterPool::Instance->pooledCharacters)
        if (unit->cover)
            unit->cover->SetActive(false);
}

Routine LoadGameRoutine(GameManager* game)
{
    SwipeManager::Instance->isBusy = true;
    GridManager::Instance->GenerateInitialGrid(Prefs().GetInt("GridHeight", 6));
    // The tutorial battle comes later; until then every first battle is a normal one.
    if (Prefs().HasKey("unitState"))
    {
        game->StartRoutine(SpawnManager::LoadGameState());
        CountManager::Instance->Initialize(Prefs().GetInt("moveCount", 0));
    }
    else
    {
        CountManager::Instance->Initialize(game->moveCount);
    }
    SpawnManager::Instance->StartRoutine(SpawnManager::Instance->PositionUpCharacterObject());
    co_await NextFrame();
}

// Stand-in for the wave until enemies, stages and the castle exist: the battle phase passes
// without enemies, then the wave ends as a won one and the next puzzle phase begins.
Routine StandInWave(GameManager* game)
{
    co_await WaitForSeconds(kStandInWaveSeconds);
    game->IsBattle = false;
    Time().timeScale = 1;
    game->moveCount = 6;
    Prefs().SetInt("moveCount", game->moveCount);
    CountManager::Instance->Initialize(game->moveCount);
    game->isInitWave = true;
    HideEveryCover();
    SpawnManager::Instance->AddToQueue(SpawnManager::Instance->PositionUpCharacterObject());
}
} // namespace

GameManager::GameManager() : GameObject("GameManager")
{
    Instance = this;
}

GameManager::~GameManager()
{
    if (Instance == this)
        Instance = nullptr;
}

void GameManager::LoadGame()
{
    StartRoutine(LoadGameRoutine(this));
}

Routine GameManager::Count0Call()
{
    if (IsBattle)
        co_return;
    IsBattle = true;
    CoverUnits(true);
    co_await WaitForSecondsRealtime(0.5f);
    StartRoutine(StandInWave(this));
}
