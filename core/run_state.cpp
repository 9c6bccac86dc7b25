/*
 * Sets up the run-long state, whose extra moves can be taken once.
 */
#include "core/run_state.h"

RunState::RunState() : GameObject("RunState")
{
    KeepForTheRun(*this, Instance == this);
}

int RunState::TakeAdsMoves()
{
    const int moves = adsMoveCount;
    adsMoveCount = 0;
    return moves;
}
