#pragma once
// Which stage is played and which wave of it comes next: spawns a wave's enemies, notices when the
// wave is over, records each survived wave and clears the stage when its last wave is won.

#include "battle/stage_table.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"

class Text;

class StageManager : public GameObject, public SingleInstance<StageManager>
{
public:
    // Reads the chosen stage, the stage table and the stage's stored progress.
    StageManager();
    ~StageManager() override;

    int selectStage = 1;
    // The stage used for keys, rewards and analytics (the tutorial sets it to 1).
    int latestStage = 1;
    // The wave being played or next to play, from 1.
    int currentWave = 1;
    // The last wave count computed; kept for stages outside 1 to 20.
    int maxWaveCount = 10;
    // Spawn passes of the current wave.
    int setCount = 0;
    // The wave's boss was killed with the castle standing; read and reset by the battle controller.
    bool isBossClear = false;
    // The current boss has been spawned; reset by the battle controller after a won boss wave.
    bool alreadyBoss = false;
    // Set by the battle controller; may stay null.
    Text* waveText = nullptr;

    // Takes the stage the lobby chose.
    int SelectedStages();
    // The battle phase's spawning of the current wave.
    Routine WaveController();
    // Every enemy that is killed or reaches the castle comes here; the last one ends the wave.
    void EnemyDestroyEvent(EnemyBase* enemy);
    // Records a survived wave, pays it and moves on to the next.
    void SaveClearWave();
    // The wave to fight, for the wave's snapshot.
    void SaveProgressWave();
    void StageClear();
    // The wave count of the stage being played.
    int MaxWave();
    void UpdateWaveText();
    // Null when the table has no row for that wave.
    const StageRow* GetSpawnCountForWave(int stage, int wave) const;
    // The spawn pass most recently started (0-based).
    int SpawnCount() const { return _spawnCount; }
    // The current wave has ended (or none has started).
    bool IsWaveOver() const { return _waveOver; }

private:
    bool WaveIsOver() const;
    // Ends the wave once nothing of it is left; lastEnemy is the enemy just removed, if any.
    void TryEndWave(const EnemyBase* lastEnemy);
    bool CastleStanding() const;
    // The coins and unit pieces of the current wave, won.
    void PayWave();

    StageTable _stageData;
    int _spawnCount = 0;
    bool _passesStarted = false; // every pass of the wave has started
    bool _bossOnField = false;   // the wave's boss is spawning or walking
    bool _bossKilled = false;    // the wave's boss was killed by the player
    bool _waveOver = true;       // the wave has been ended; nothing ends it twice
    int _waveSerial = 0;         // so a finished wave's routine never ends the next wave
};
