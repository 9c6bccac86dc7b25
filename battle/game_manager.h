#pragma once
// The battle controller: starts a fresh or saved battle, turns the puzzle phase into the battle
// phase when the moves are spent, and ends each wave as survived (the next puzzle phase) or lost.

#include "platform/instance.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

class Button;

class GameManager : public GameObject, public SingleInstance<GameManager>
{
public:
    GameManager();
    ~GameManager() override;

    // The battle phase is running; guards Count0Call and ContinueOrLose against a second request.
    bool IsBattle = false;
    // From a wave's end until the first quiet board after it (which is then saved).
    bool isInitWave = false;
    // Double speed chosen for the battle phases.
    bool speedUp = false;
    // Moves of a fresh battle's first puzzle phase; afterwards those of the current one.
    int moveCount = 6;
    // Where the boss of a boss wave enters.
    Vec3 bossSpawnArea;

    // Set by the scene (may be null): the boss marker "BossMarker", the speed button
    // "SpeedButton", and the wave reward panel that ends of waves wait for.
    GameObject* bossArea = nullptr;
    Button* speedUpImage = nullptr;
    // On the speed button: shown in the puzzle phase while double speed waits for the battle.
    GameObject* nextSpeedNote = nullptr;
    GameObject* commonRewardPanel = nullptr;
    // The level-up choice's panel: a wave's save waits for it too, so a choice made after the wave
    // ended is in it.
    GameObject* levelUpRewardPanel = nullptr;
    bool isPanelClosed = true;

    // Started once before the first frame: the grid, then a fresh or the saved battle.
    Routine LoadGame();
    // The moves are spent and the board is quiet: the battle phase.
    Routine Count0Call();
    void CoverUnit(bool value);
    // The wave is over (last enemy gone or castle destroyed).
    Routine ContinueOrLose();
    // Back to the puzzle phase.
    Routine InitializeWave();
    Routine WaitForPanelToClose();
    void LoseGame();
    Routine KillMotion();
    // The speed button: flips speedUp outside the tutorial and applies it.
    void GameSpeedSelect();
    // 2 in a battle phase with double speed chosen, else 1.
    void GameSpeed();
    // The speed button's label gives the speed that applies now: the choice only in the battle phase.
    void UpdateSpeedLabel();
    // Everything a resumed battle reads, set in one frame and committed once, so that a kill at any
    // moment leaves the last snapshot or this one whole: taken on the first quiet board of a wave.
    void SaveWaveSnapshot();
    // Leaves the battle for the lobby, discarding the saved battle.
    static void ReturnRobby();

private:
    // The selected stage's wave text and backdrop.
    void ShowStage();
    void SetWaveMoves(int moves);
    void PrepareBossWave();
};
