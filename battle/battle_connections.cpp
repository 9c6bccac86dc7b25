/*
 * Wires the battle's managers together at run time, so that they can call each other through hooks
 * and events instead of direct references. One entry point looks up the managers that exist and
 * skips the connections whose ends are missing, so the managers must be created before it runs.
 * Queries such as the current wave are lambdas that read the live value when called. Event lists
 * are emptied before listeners are added, so wiring again does not make a handler run twice. Many
 * lambdas keep a plain pointer to their manager and must not be called after it is destroyed.
 */
#include "battle/battle_connections.h"

#include "battle/background_manager.h"
#include "battle/countdown_script.h"
#include "battle/game_manager.h"
#include "battle/stage_manager.h"
#include "board/grid_manager.h"
#include "board/match_manager.h"
#include "board/spawn_manager.h"
#include "board/swipe_manager.h"
#include "core/ads_manager.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_pattern_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_spawn_manager.h"
#include "fight/atk_manager.h"
#include "fight/damage_popup.h"
#include "fight/fx_manager.h"
#include "growth/common_reward_manager.h"
#include "growth/exp_manager.h"
#include "growth/level_up_reward_manager.h"

namespace
{
void ConnectGame(GameManager* game)
{
    const BattleHooks battle{
        .isBattle = [game] { return game->IsBattle; },
        .waitForPanels = [game] { return game->WaitForPanelToClose(); },
    };
    // A missing manager becomes a null entry in the list and is skipped. The others get their own
    // copy of the same hooks, so changing one later does not affect the rest.
    for (BattleHooks* hooks :
         {AtkManager::Instance ? &AtkManager::Instance->battle : nullptr,
          EnemyPatternManager::Instance ? &EnemyPatternManager::Instance->battle : nullptr,
          MatchManager::Instance ? &MatchManager::Instance->battle : nullptr,
          SwipeManager::Instance ? &SwipeManager::Instance->battle : nullptr})
        if (hooks)
            *hooks = battle;

    if (SpawnManager* spawn = SpawnManager::Instance)
    {
        spawn->onMovesSpent = [game] { return game->Count0Call(); };
        spawn->onQuietBoard = [game]
        {
            // A box whose choice is open settles the board again once taken: that board is saved,
            // with the power.
            if (!game->isInitWave ||
                (CommonRewardManager::Instance && CommonRewardManager::Instance->isOpenBox))
                return;
            // The flag is cleared before saving, so further quiet boards in the same wave do not
            // overwrite the snapshot.
            game->isInitWave = false;
            game->SaveWaveSnapshot();
        };
        // The next wave's snapshot on the thinned board; its first quiet board is saved again.
        spawn->onBoardThinned = [game] { game->SaveWaveSnapshot(); };
    }
    if (EnemySpawnManager* spawner = EnemySpawnManager::Instance)
        spawner->bossSpawnArea = [game] { return game->bossSpawnArea; };
}

void ConnectRewards(CommonRewardManager* rewards)
{
    // The spawn and swipe managers share this one test, so both see the same open or closed state.
    auto boxOpen = [rewards] { return rewards->isOpenBox; };
    if (SpawnManager* spawn = SpawnManager::Instance)
    {
        spawn->isBoxOpen = boxOpen;
        spawn->openBoxes = [rewards] { return rewards->EnqueueTreasure(); };
    }
    if (SwipeManager* swipe = SwipeManager::Instance)
        swipe->isBoxOpen = boxOpen;
    if (MatchManager* match = MatchManager::Instance)
    {
        // Clearing comes first because a second listener would push the same treasure into the
        // pending list twice.
        match->onTreasureMerged.RemoveAllListeners();
        match->onTreasureMerged.AddListener([rewards](CharacterBase* treasure)
                                            { rewards->PendingTreasure.push_back(treasure); });
    }
}

RewardHooks RewardHooksFor(GameManager* game)
{
    RewardHooks hooks;
    // The stage manager is looked up on each call, not when the hook is made. The hook therefore
    // works with a manager created later, and gives an empty optional while there is none.
    hooks.stage = []() -> std::optional<RewardStage>
    {
        StageManager* stage = StageManager::Instance;
        if (!stage)
            return std::nullopt;
        return RewardStage{.latestStage = stage->latestStage,
                           .currentWave = stage->currentWave,
                           .maxWaveCount = stage->MaxWave(),
                           .isBossClear = stage->isBossClear};
    };
    // Without a game manager this hook stays empty, so whoever uses it has to test it before
    // calling.
    if (game)
        hooks.gameSpeed = [game] { game->GameSpeed(); };
    return hooks;
}

// A re-roll's advertisement: the grant draws anew, a miss gives the button back. The dispatcher
// outlives the scene, so both reach the manager through its Instance.
template <class Manager> void ConnectReroll(AdsManager* ads, ButtonType purpose, void (Manager::*grant)())
{
    // The grant is a pointer to a member function, so one template serves both reward managers.
    // The Manager type is deduced from that pointer, and it needs an Instance and a Panel() with
    // RerollMissed().
    ads->SetGrant(purpose,
                  [grant]
                  {
                      if (Manager::Instance)
                          (Manager::Instance->*grant)();
                  });
    ads->SetMissed(purpose,
                   []
                   {
                       // The null check covers an advertisement that ends when the manager no
                       // longer exists; the result is then dropped.
                       if (Manager::Instance)
                           Manager::Instance->Panel().RerollMissed();
                   });
}

void ConnectStage(StageManager* stage)
{
    if (EnemyPool* pool = EnemyPool::Instance)
    {
        // The pool asks for latestStage and currentWave together at the moment of the call, so an
        // enemy made in a later wave gets that wave's numbers without rewiring.
        pool->stageWave = [stage] { return EnemyPool::StageWave{stage->latestStage, stage->currentWave}; };
        pool->onEnemyRemoved.RemoveAllListeners();
        pool->onEnemyRemoved.AddListener([stage](EnemyBase* enemy) { stage->EnemyDestroyEvent(enemy); });
    }
    if (EnemySpawnManager* spawner = EnemySpawnManager::Instance)
        spawner->currentWave = [stage] { return stage->currentWave; };
}

void ConnectEnemyFeedback(EnemyPool* pool)
{
    // Both lists are cleared even if the popup or effect manager is absent, so no listener from an
    // earlier wiring is left behind.
    pool->onEnemyDamaged.RemoveAllListeners();
    pool->onEnemyKilled.RemoveAllListeners();
    // The popup is a routine, so it has to be started through its manager; simply calling it would
    // not hand it over to be run.
    if (DamagePopup* popup = DamagePopup::Instance)
        pool->onEnemyDamaged.AddListener([popup](EnemyBase* enemy, int damage)
                                         { popup->StartRoutine(popup->DamageTextPopup(enemy, damage)); });
    if (FxManager* fx = FxManager::Instance)
        pool->onEnemyKilled.AddListener([fx](EnemyBase* enemy) { fx->DeadEffect(enemy->Position()); });
}

void ConnectExp(EnemyPool* pool, ExpManager* exp)
{
    // This event is cleared only when an ExpManager exists, since the caller tests for both before
    // coming here.
    pool->onHealthDepleted.RemoveAllListeners();
    pool->onHealthDepleted.AddListener([exp](EnemyBase::KillReasons reason)
                                       { exp->HandleEnemyKilled(reason); });
}

void ConnectCastle(CastleManager* castle)
{
    castle->onDestroyed.RemoveAllListeners();
    // The index is read when the castle falls, not now, so the ruin matches the set in use at that
    // moment.
    if (BackGroundManager* background = BackGroundManager::Instance)
        castle->onDestroyed.AddListener([background] { background->Lose(background->index); });
    // Continuing or losing runs as a routine on the game manager, separate from the ruin picture,
    // so either listener works without the other.
    if (GameManager* game = GameManager::Instance)
        castle->onDestroyed.AddListener([game] { game->StartRoutine(game->ContinueOrLose()); });
}
} // namespace

void ConnectBattleManagers()
{
    if (AdsManager* ads = AdsManager::Instance)
    {
        // A granted retry calls a static function, so unlike the re-rolls it needs no instance
        // check.
        ads->SetGrant(ButtonType::Retry, [] { CountdownScript::Retry(); });
        ConnectReroll(ads, ButtonType::LevelUp, &LevelUpRewardManager::ReRoll);
        ConnectReroll(ads, ButtonType::Common, &CommonRewardManager::ReEnqueueTreasure);
    }
    if (GameManager* game = GameManager::Instance)
        ConnectGame(game);
    if (CommonRewardManager* rewards = CommonRewardManager::Instance)
    {
        ConnectRewards(rewards);
        // The game manager may be null here; RewardHooksFor then leaves out only the speed hook.
        rewards->hooks = RewardHooksFor(GameManager::Instance);
    }
    if (LevelUpRewardManager* levelUp = LevelUpRewardManager::Instance)
        levelUp->hooks = RewardHooksFor(GameManager::Instance);
    if (StageManager* stage = StageManager::Instance)
        ConnectStage(stage);
    if (EnemyPool* pool = EnemyPool::Instance)
        ConnectEnemyFeedback(pool);
    if (EnemyPool* pool = EnemyPool::Instance; pool && ExpManager::Instance)
        ConnectExp(pool, ExpManager::Instance);
    if (CastleManager* castle = CastleManager::Instance)
        ConnectCastle(castle);
    // The spawner's three hooks come from three places: the boss area from the game, the wave from
    // the stage and the board height from the grid. Any of them stays unset if its source is
    // missing.
    if (EnemySpawnManager* spawner = EnemySpawnManager::Instance; spawner && GridManager::Instance)
        spawner->boardHeight = [grid = GridManager::Instance] { return grid->gridHeight; };
}
