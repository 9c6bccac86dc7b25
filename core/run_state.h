#pragma once
// What the lobby hands the battle and the battle hands back, kept for the whole run so that
// neither scene reads the other's objects: the stage chosen, the deck's families, and the extra
// moves bought with an advertisement. The first one made lives across scene loads; every scene
// builder makes one, and a later one removes itself.

#include "core/unit_kinds.h"
#include "platform/instance.h"
#include "platform/object.h"

#include <vector>

class RunState : public GameObject, public SingleInstance<RunState, true>
{
public:
    RunState();

    // The stage the lobby started or continued; 0 until it has.
    int selectStage = 0;
    // The families of the last deck that went into a battle, in deck order; empty until one has.
    std::vector<UnitGroups> deck;
    // Extra moves for the next fresh battle, which takes them.
    int adsMoveCount = 0;

    // The extra moves, now cleared.
    int TakeAdsMoves();
};
