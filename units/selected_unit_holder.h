#pragma once
// The deck: the families the player deployed. It outlives the change from the lobby to the battle,
// which copies it.

#include "units/character_base.h"

#include <vector>

class SelectedUnitHolder
{
public:
    static SelectedUnitHolder& Instance();

    // The deployed families, in deck order.
    std::vector<UnitGroups> selectedUnit;
    // Reads the deck from the store.
    void Refresh();
};
