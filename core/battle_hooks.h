#pragma once
// What the managers below the battle ask of it: whether the battle phase runs, and a wait until the
// battle's panels are closed. The battle scene connects both to its GameManager; a manager made
// without a battle around it sees no battle phase and waits one frame.

#include "platform/routine.h"

#include <functional>

struct BattleHooks
{
    std::function<bool()> isBattle;
    std::function<Routine()> waitForPanels;

    bool IsBattle() const { return isBattle && isBattle(); }
    Routine WaitForPanels() const;
};
