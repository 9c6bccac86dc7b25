#include "battle/stage_manager.h"

#include "battle/clear_reward_manager.h"
#include "battle/game_manager.h"
#include "core/analytics_events.h"
#include "core/enforce_manager.h"
#include "core/run_state.h"
#include "core/save_keys.h"
#include "enemies/castle_manager.h"
#include "enemies/enemy_pool.h"
#include "enemies/enemy_spawn_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "units/character_pool.h"

#include <algorithm>
#include <string>

namespace
{
bool IsStageBoss(const EnemyBase* enemy)
{
    const EnemyPool* pool = EnemyPool::Instance;
    return pool && std::find(pool->bossList.begin(), pool->bossList.end(), enemy) != pool->bossList.end();
}

bool AnyStageBossShown()
{
    const EnemyPool* pool = EnemyPool::Instance;
    return pool && std::any_of(pool->bossList.begin(), pool->bossList.end(),
                               [](const EnemyBase* boss) { return boss->ActiveSelf(); });
}
} // namespace

StageManager::StageManager() : GameObject("StageManager")
{
    SelectedStages();
    _stageData = LoadCsvData("StageData");
    latestStage = selectStage;
    currentWave = ReadRangedInt(Prefs(), SaveKeys::StageKey(selectStage, SaveKeys::ProgressWaveSuffix), 1,
                                {1, MaxWave()});
}

StageManager::~StageManager() {}

int StageManager::SelectedStages()
{
    // The stage the lobby started or continued; a battle loaded by itself plays the latest.
    const RunState* run = RunState::Instance;
    selectStage = run && run->selectStage > 0
                      ? run->selectStage
                      : ReadRangedInt(Prefs(), SaveKeys::LatestStage, 1, SaveKeys::LatestStageRange);
    return selectStage;
}

const StageRow* StageManager::GetSpawnCountForWave(int stage, int wave) const
{
    auto stageIt = _stageData.find(stage);
    if (stageIt == _stageData.end())
        return nullptr;
    auto waveIt = stageIt->second.find(wave);
    return waveIt == stageIt->second.end() ? nullptr : &waveIt->second;
}

Routine StageManager::WaveController()
{
    const int wave = ++_waveSerial;
    _waveOver = false;
    _passesStarted = false;
    _bossOnField = false;
    _bossKilled = false;
    _spawnCount = 0;
    EnemySpawnManager* spawner = EnemySpawnManager::Instance;
    const StageRow* row = GetSpawnCountForWave(selectStage, currentWave);
    if (!row || !spawner)
    {
        // Without a row (or a spawner) nothing would ever end the wave: it is an empty wave instead.
        Log::Error("Stage " + std::to_string(selectStage) + " wave " + std::to_string(currentWave) +
                   (row ? " has no enemy spawner" : " has no row in StageData") + "; the wave is empty");
        setCount = 1;
        _passesStarted = true;
        TryEndWave(nullptr);
        co_return;
    }

    setCount = row->sets[2].count ? 3 : 2;
    if (row->bossClass)
    {
        setCount = 1;
        if (!alreadyBoss)
        {
            alreadyBoss = true;
            _passesStarted = true;
            _bossOnField = true;
            RoutineHandle boss =
                spawner->StartRoutine(spawner->SpawnBoss(row->bossClass, EnemyBase::SpawnZones::A));
            co_await WaitForRoutine(boss);
            if (wave == _waveSerial && !AnyStageBossShown() && _bossOnField)
            {
                // A boss class without a boss object never enters; waiting for it would hang the wave.
                Log::Error("The boss of stage " + std::to_string(selectStage) + " wave " +
                           std::to_string(currentWave) + " did not enter");
                _bossOnField = false;
                TryEndWave(nullptr);
            }
            co_return;
        }
    }

    for (int pass = 0; pass < setCount; ++pass)
    {
        _spawnCount = pass;
        _passesStarted = pass + 1 == setCount;
        for (const SpawnSet& set : row->sets)
            spawner->StartRoutine(spawner->SpawnEnemies(set.count, set.enemyClass, set.zones));
        co_await WaitForSeconds(3.0f);
    }
    // Enemies that failed to spawn never come back through EnemyDestroyEvent; once the last group has
    // finished, a wave with nothing left on the field is over.
    co_await WaitUntil([spawner]
                       { return EnemySpawnManager::Instance != spawner || spawner->pendingSpawns <= 0; });
    if (wave == _waveSerial)
        TryEndWave(nullptr);
}

void StageManager::EnemyDestroyEvent(EnemyBase* enemy)
{
    if (EnemyPool* pool = EnemyPool::Instance)
        std::erase(pool->enemyBases, enemy);
    if (IsStageBoss(enemy))
    {
        _bossOnField = false;
        // Remembered for the wave's end: the enemy removed last need not be the boss.
        _bossKilled = _bossKilled || (enemy->killedByPlayer && CastleStanding());
    }
    TryEndWave(enemy);
}

bool StageManager::WaveIsOver() const
{
    // The list of live enemies also empties between two staggered spawns of a pass, so it alone does
    // not end the wave: every pass must have started and every scheduled enemy have entered.
    const EnemySpawnManager* spawner = EnemySpawnManager::Instance;
    const EnemyPool* pool = EnemyPool::Instance;
    return _passesStarted && !_bossOnField && (!spawner || spawner->pendingSpawns <= 0) &&
           (!pool || pool->enemyBases.empty());
}

void StageManager::TryEndWave(const EnemyBase* lastEnemy)
{
    if (_waveOver || !WaveIsOver())
        return;
    _waveOver = true;
    // Only a kill counts: an enemy of boss kind that crashes into the castle wins nothing.
    const bool bossKill = _bossKilled || (lastEnemy && lastEnemy->EnemyType == EnemyBase::EnemyTypes::Boss &&
                                          lastEnemy->killedByPlayer);
    if (CastleStanding() && bossKill)
    {
        isBossClear = true;
        AddToCounter(Prefs(), SaveKeys::KillBossValue, 1);
    }
    if (currentWave == MaxWave() && isBossClear)
    {
        Prefs().SetInt(SaveKeys::StageKey(latestStage, SaveKeys::ClearWaveSuffix), MaxWave());
        StageClear();
        return;
    }
    if (GameManager* game = GameManager::Instance)
        game->StartRoutine(game->ContinueOrLose());
}

bool StageManager::CastleStanding() const
{
    return !CastleManager::Instance || CastleManager::Instance->HpPoint > 0;
}

void StageManager::SaveClearWave()
{
    Store& store = Prefs();
    if (currentWave >= MaxWave())
    {
        // The last wave survived without its boss killed: there is no wave after it, so it is fought
        // again, boss included, until the boss falls; it is paid once, when the stage is cleared.
        Log::Info("The last wave of stage " + std::to_string(selectStage) + " is fought again");
        alreadyBoss = false;
    }
    else
    {
        store.SetInt(SaveKeys::StageKey(latestStage, SaveKeys::ClearWaveSuffix), currentWave);
        PayWave();
        currentWave += 1;
    }
    // The wave to fight is saved with the wave's snapshot, once its board is ready: saved alone,
    // a kill before that would resume the next wave on this wave's board.
    store.Save();
    UpdateWaveText();
}

void StageManager::PayWave()
{
    if (ClearRewardManager* rewards = ClearRewardManager::Instance)
    {
        rewards->GetCoin(currentWave);
        rewards->RewardUnitPiece(latestStage, currentWave);
    }
}

void StageManager::SaveProgressWave()
{
    Prefs().SetInt(SaveKeys::StageKey(latestStage, SaveKeys::ProgressWaveSuffix), currentWave);
}

void StageManager::StageClear()
{
    EnforceState& enforce = EnforceManager::Instance();
    enforce.addRow = false;
    if (CharacterPool::Instance)
        CharacterPool::Instance->theFirst = false;
    // The last wave is won too: it counts for the quests and is paid before the result panel shows
    // the sums.
    AddToCounter(Prefs(), SaveKeys::VictoryValue, 1);
    PayWave();
    if (ClearRewardManager* rewards = ClearRewardManager::Instance)
        rewards->ClearReward(1);
    enforce.addGoldCount = 0;

    Store& store = Prefs();
    const int waves = MaxWave();
    store.SetInt(SaveKeys::StageKey(latestStage, SaveKeys::ProgressWaveSuffix), 1);
    store.SetInt(SaveKeys::StageKey(latestStage, SaveKeys::ClearWaveSuffix), waves);
    LogGameEvent(GameEvents::StageSuccess, latestStage);

    latestStage += 1;
    // Replaying an earlier stage must not take back the stages already opened.
    store.SetInt(
        SaveKeys::LatestStage,
        std::max(ReadRangedInt(store, SaveKeys::LatestStage, 1, SaveKeys::LatestStageRange), latestStage));
    store.SetInt(SaveKeys::StageKey(latestStage, SaveKeys::MaxWaveSuffix),
                 WaveCountOfStage(latestStage).value_or(maxWaveCount));

    store.DeleteKey(SaveKeys::UnitState);
    store.DeleteKey(SaveKeys::EnforceData);
    store.SetInt(SaveKeys::GridHeight, 6);
    store.Save();
}

int StageManager::MaxWave()
{
    maxWaveCount = WaveCountOfStage(selectStage).value_or(maxWaveCount);
    return maxWaveCount;
}

void StageManager::UpdateWaveText()
{
    if (waveText)
        waveText->text = std::to_string(currentWave) + "/" + std::to_string(MaxWave());
}
