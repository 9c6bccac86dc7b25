#include "battle/game_manager.h"

#include "battle/background_manager.h"
#include "battle/camera_manager.h"
#include "battle/clear_reward_manager.h"
#include "battle/pause_manager.h"
#include "battle/stage_manager.h"
#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/analytics_events.h"
#include "core/enforce_manager.h"
#include "core/run_state.h"
#include "core/save_keys.h"
#include "core/scene_names.h"
#include "core/sound_manager.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_pool.h"
#include "fight/atk_manager.h"
#include "growth/common_reward_manager.h"
#include "growth/enforce_powers.h"
#include "growth/exp_manager.h"
#include "growth/tutorial_manager.h"
#include "platform/engine.h"
#include "platform/rng.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "units/character_pool.h"
#include "units/families.h"

#include <string>

namespace
{
constexpr int kNormalWaveMoves = 6;
constexpr int kBossWaveMoves = 10;
constexpr float kBossMarkerY = 3.5f;
constexpr float kBossEntryY = 9.0f;

bool IsBossWave(int wave)
{
    return wave % 10 == 0;
}
} // namespace

GameManager::GameManager() : GameObject("GameManager")
{
    // One finger and 60 frames per second are the engine's own settings.
}

GameManager::~GameManager() {}

void GameManager::ShowStage()
{
    StageManager* stage = StageManager::Instance;
    if (!stage)
        return;
    stage->SelectedStages();
    // The tutorial is stage 1's first wave, whatever the run chose.
    if (TutorialManager::Instance && TutorialRuns(Prefs()))
    {
        stage->selectStage = stage->latestStage = 1;
        stage->currentWave = 1;
    }
    stage->UpdateWaveText();
    if (BackGroundManager::Instance)
        BackGroundManager::Instance->ChangedBackGround(stage->selectStage);
}

Routine GameManager::LoadGame()
{
    SwipeManager::Instance->isBusy = true;
    // Before the grid is built, so that its first tiles are the stage's too.
    ShowStage();
    GridManager::Instance->GenerateInitialGrid(
        ReadRangedInt(Prefs(), SaveKeys::GridHeight, 6, SaveKeys::GridHeightRange));
    const bool resumed = !TutorialManager::Instance && Prefs().HasKey(SaveKeys::UnitState);
    if (ClearRewardManager* rewards = ClearRewardManager::Instance)
    {
        // A resumed battle goes on adding to its sums; a fresh one starts from none, whatever a battle
        // left by Home, the lose panel's lobby button or the lobby's discard kept.
        if (resumed)
            rewards->LoadCumulativeData();
        else
            rewards->ClearCumulativeData();
    }
    if (TutorialManager* tutorial = TutorialManager::Instance)
    {
        // The tutorial's board is laid out, not settled.
        CountManager::Instance->Initialize(TutorialManager::kMoves);
        co_await tutorial->TutorialState();
        SwipeManager::Instance->isBusy = false;
    }
    else if (resumed)
    {
        StartRoutine(SpawnManager::LoadGameState());
        if (EnforcePowers::Instance)
            EnforcePowers::Instance->LoadEnforceData();
        // Missing reads as none left, as it always has; a value out of range as a fresh wave's moves.
        CountManager::Instance->Initialize(
            ReadRangedInt(Prefs(), SaveKeys::MoveCount, 0, SaveKeys::MoveCountRange, kNormalWaveMoves));
        if (ExpManager::Instance)
            ExpManager::Instance->LoadExp();
        if (CastleManager::Instance)
            CastleManager::Instance->LoadCastleHp();
        if (StageManager* stage = StageManager::Instance; stage && IsBossWave(stage->currentWave))
            PrepareBossWave();
    }
    else
    {
        // With the moves bought with an advertisement in the lobby, taken once.
        CountManager::Instance->Initialize(moveCount +
                                           (RunState::Instance ? RunState::Instance->TakeAdsMoves() : 0));
    }
    if (!TutorialManager::Instance)
        SpawnManager::Instance->StartRoutine(SpawnManager::Instance->PositionUpCharacterObject());

    if (CastleManager::Instance)
        CastleManager::Instance->castleCrushBoost = false;
    // Every battle starts at normal speed.
    speedUp = true;
    GameSpeedSelect();
    // The stage this battle plays: a replay of an earlier stage is reported as itself.
    if (StageManager* stage = StageManager::Instance)
        LogGameEvent(GameEvents::StagePlay, stage->latestStage);
    co_await NextFrame();
}

Routine GameManager::Count0Call()
{
    if (IsBattle)
        co_return;
    IsBattle = true;
    if (TutorialManager* tutorial = TutorialManager::Instance; tutorial && TutorialRuns(Prefs()))
        co_await tutorial->EndTutorial();
    CoverUnit(true);
    if (CameraManager::Instance)
        CameraManager::Instance->CameraBattleSizeChange();
    if (BackGroundManager::Instance)
        BackGroundManager::Instance->ChangeBattleSize();
    co_await WaitForSecondsRealtime(0.5f);
    StageManager* stage = StageManager::Instance;
    if (!stage)
        co_return;
    stage->StartRoutine(stage->WaveController());
    if (AtkManager::Instance)
        AtkManager::Instance->CheckForAttack();
    // A pause opened during the wait keeps the clock stopped; its Continue sets the speed.
    PauseManager* pause = PauseManager::Instance;
    if (!pause || !pause->pausePanel || !pause->pausePanel->ActiveSelf())
        GameSpeed();
}

void GameManager::CoverUnit(bool value)
{
    // The unit's art already draws its cover over it.
    if (!CharacterPool::Instance)
        return;
    for (CharacterBase* unit : CharacterPool::Instance->UsePoolCharacterList())
        if (unit->cover)
            unit->cover->SetActive(value);
}

Routine GameManager::ContinueOrLose()
{
    // Both the last enemy's removal and the castle's fall may ask in the same frame: the first
    // clears IsBattle before it waits, so the second ends here.
    if (!IsBattle)
        co_return;
    IsBattle = false;
    Time().timeScale = 1;
    UpdateSpeedLabel();
    if (AtkManager::Instance)
        AtkManager::Instance->ClearWeapons();
    co_await WaitForPanelToClose();

    if (CastleManager::Instance && CastleManager::Instance->HpPoint <= 0)
        LoseGame();
    else
    {
        AddToCounter(Prefs(), SaveKeys::VictoryValue, 1);
        StageManager* stage = StageManager::Instance;
        if (stage)
            stage->SaveClearWave();
        if (stage && stage->isBossClear)
        {
            stage->alreadyBoss = false;
            SetWaveMoves(kBossWaveMoves);
            if (bossArea)
                bossArea->SetActive(false);
            if (CommonRewardManager::Instance)
                CommonRewardManager::Instance->WaveRewardChance();
            co_await WaitForPanelToClose();
            co_await SpawnManager::Instance->BossStageClearRule();
            co_await InitializeWave();
        }
        else
        {
            SetWaveMoves(kNormalWaveMoves);
            co_await InitializeWave();
        }
    }
    if (AtkManager::Instance)
        AtkManager::Instance->weaponsList.clear();
}

void GameManager::SetWaveMoves(int moves)
{
    // Saved with the wave's snapshot, once its board is ready.
    moveCount = moves;
    CountManager::Instance->Initialize(moves);
}

void GameManager::SaveWaveSnapshot()
{
    Store& store = Prefs();
    store.SetString(SaveKeys::UnitState, SpawnManager::UnitStateText());
    // The permanent extra moves are added again by every phase start, a resumed one included.
    const int permanent = EnforceManager::Instance().permanentIncreaseMovementCount;
    const int moves = CountManager::Instance ? CountManager::Instance->TotalMoveCount : 0;
    store.SetInt(SaveKeys::MoveCount, std::max(0, moves - permanent));
    if (GridManager::Instance)
        store.SetInt(SaveKeys::GridHeight, GridManager::Instance->gridHeight);
    if (StageManager::Instance)
    {
        StageManager::Instance->SaveProgressWave();
        // A continue plays this stage again, whichever is the latest by then.
        store.SetInt(SaveKeys::SavedStage, StageManager::Instance->selectStage);
    }
    if (CastleManager::Instance)
        CastleManager::Instance->SaveCastleHp();
    if (ExpManager::Instance)
        ExpManager::Instance->SaveExp();
    if (EnforcePowers::Instance)
        EnforcePowers::Instance->SaveEnforceData();
    store.AskCheckpoint();
    store.Save();
}

Routine GameManager::WaitForPanelToClose()
{
    isPanelClosed = false;
    auto shown = [](const GameObject* panel) { return panel && panel->ActiveSelf(); };
    while (shown(commonRewardPanel) || shown(levelUpRewardPanel))
        co_await NextFrame();
    isPanelClosed = true;
    co_await NextFrame();
}

Routine GameManager::InitializeWave()
{
    if (isInitWave)
        co_return;
    isInitWave = true;
    co_await WaitForPanelToClose();
    Time().timeScale = 1;
    // The castle is saved after the recovery, with the wave's snapshot, so a battle resumed from
    // this wave keeps it.
    if (CastleManager* castle = CastleManager::Instance)
    {
        if (EnforceManager::Instance().recoveryCastle)
            castle->RecoverCastleHp();
        castle->TookDamageLastWave = false;
    }
    if (BackGroundManager* background = BackGroundManager::Instance)
        background->StartRoutine(background->ChangePuzzleSize());
    if (CameraManager* camera = CameraManager::Instance)
        co_await camera->CameraPuzzleSizeChange();
    if (EnemyPool::Instance)
        EnemyPool::Instance->ClearList();
    if (CastleManager::Instance)
        CastleManager::Instance->castleCrushBoost = false;

    // The per-wave bonuses start again, on every copy and for both families: a deck with both
    // would otherwise keep the Skeleton's.
    if (AtkManager* atk = AtkManager::Instance)
    {
        atk->groupDAtkCount = 0;
        atk->groupFCount = 0;
    }
    if (CharacterPool::Instance)
        for (CharacterBase* unit : CharacterPool::Instance->pooledCharacters)
        {
            if (auto* orc = dynamic_cast<Families::Orc*>(unit))
                orc->groupDAtkRate = 0;
            if (auto* skeleton = dynamic_cast<Families::Skeleton*>(unit))
                skeleton->groupFDamage = 0;
            if (unit->cover)
                unit->cover->SetActive(false);
        }

    ShowStage();
    StageManager* stage = StageManager::Instance;
    if (stage && IsBossWave(stage->currentWave))
        PrepareBossWave();
    // Every wave queues the settle that ends with the wave's snapshot: after a boss wave the board
    // is already refilled (by the wave reward's choice and the boss clear rule) and this settle only
    // saves it; without it isInitWave would stay set.
    SpawnManager::Instance->AddToQueue(SpawnManager::Instance->PositionUpCharacterObject());
    if (stage)
        stage->isBossClear = false;
}

void GameManager::PrepareBossWave()
{
    int x = Rng().Range(1, 5);
    bossSpawnArea = Vec3(float(x), kBossEntryY, 0);
    if (bossArea)
    {
        bossArea->SetActive(true);
        bossArea->SetPosition(Vec3(float(x), kBossMarkerY, 0));
    }
    if (SoundManager::Instance)
        SoundManager::Instance->StartRoutine(SoundManager::Instance->BossWave(SoundManager::bossWaveClip));
}

void GameManager::LoseGame()
{
    if (StageManager* stage = StageManager::Instance)
    {
        LogGameEvent(GameEvents::StageFail, stage->latestStage);
        LogGameEvent(GameEvents::StageFailWave, stage->currentWave);
    }
    Time().timeScale = 0;
    StartRoutine(KillMotion());
    if (ClearRewardManager::Instance)
        ClearRewardManager::Instance->ClearReward(0);
}

Routine GameManager::KillMotion()
{
    Tweens().KillAll(true);
    co_await NextFrame();
}

void GameManager::GameSpeedSelect()
{
    if (SpawnManager::Instance && SpawnManager::Instance->isTutorial)
        return;
    speedUp = !speedUp;
    GameSpeed();
}

void GameManager::GameSpeed()
{
    Time().timeScale = speedUp && IsBattle ? 2.0f : 1.0f;
    UpdateSpeedLabel();
}

void GameManager::UpdateSpeedLabel()
{
    if (speedUpImage && speedUpImage->Label())
        speedUpImage->Label()->text = speedUp && IsBattle ? "x2" : "x1";
    if (nextSpeedNote)
        nextSpeedNote->SetActive(speedUp && !IsBattle);
}

void GameManager::ReturnRobby()
{
    Store& store = Prefs();
    store.DeleteKey(SaveKeys::UnitState);
    store.DeleteKey(SaveKeys::EnforceData);
    store.SetInt(SaveKeys::GridHeight, 6);
    if (StageManager::Instance)
        store.SetInt(SaveKeys::StageKey(StageManager::Instance->latestStage, SaveKeys::ProgressWaveSuffix),
                     1);
    store.Save();
    Scenes().LoadScene(kSelectScene);
}
