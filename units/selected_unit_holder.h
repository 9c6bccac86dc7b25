#pragma once
// The deck: the families the player deployed. It outlives the change from the lobby to the battle,
// which copies it.

#include "units/character_base.h"

#include <cstddef>
#include <vector>

class SelectedUnitHolder
{
public:
    static constexpr std::size_t DeckSize = 4;

    static SelectedUnitHolder& Instance();

    // The deployed families, in deck order: the order they were added.
    std::vector<UnitGroups> selectedUnit;
    // Reads the deck from the store, for a battle. A battle loaded without the lobby's start (the
    // sim's scene option, the tests) plays the starters when fewer than four are stored.
    void Refresh();

    bool Contains(UnitGroups family) const;
    bool IsFull() const { return selectedUnit.size() >= DeckSize; }
    // Deck editing: the family's flag, its Select key (saved) and the list change together. Adding
    // to a full deck or a family already in it changes nothing; removing always leaves the family
    // out of the deck, its key "false".
    void Add(CharacterBase& family);
    void Remove(CharacterBase& family);
};
