#pragma once
// The battle controller. A stand-in until the battle flow is built: the battle scene opens
// straight into a puzzle phase (fresh, or the saved board), and when the moves are spent a short
// battle phase without enemies passes and the next puzzle phase begins.

#include "platform/object.h"
#include "platform/routine.h"

class GameManager : public GameObject
{
public:
    GameManager();
    static GameManager* Instance;
    ~GameManager() override;

    // The battle phase is running.
    bool IsBattle = false;
    // From a wave's end until the first quiet board after it (which is then saved).
    bool isInitWave = false;
    // Moves of a fresh battle's first puzzle phase.
    int moveCount = 6;

    // Builds the grid and starts a fresh battle, or the saved one when "unitState" exists.
    void LoadGame();
    // The moves are spent and the board is quiet: the battle phase.
    Routine Count0Call();
};
