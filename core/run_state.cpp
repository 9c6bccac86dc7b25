#include "core/run_state.h"

RunState::RunState() : GameObject("RunState")
{
    if (Instance != this)
    {
        Destroy(this);
        return;
    }
    dontDestroyOnLoad = true;
}

int RunState::TakeAdsMoves()
{
    const int moves = adsMoveCount;
    adsMoveCount = 0;
    return moves;
}
