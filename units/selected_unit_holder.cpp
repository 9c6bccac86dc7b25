/*
 * Keeps the player's deck both as a list in memory and as one stored true or false value per
 * family. Refresh rebuilds the list from the store, while Add and Remove write through
 * StoreSelected, which also sets the family's own flag, so that flag, key and list change
 * together. The single instance is made on first use and lasts until the program ends.
 */
#include "units/selected_unit_holder.h"

#include "platform/engine.h"
#include "platform/store.h"

#include <algorithm>

namespace
{
void StoreSelected(CharacterBase& family, bool selected)
{
    family.selected = selected;
    Store& store = Prefs();
    store.SetString(CharacterBase::Key(family.unitGroup, CharacterBase::SelectKey),
                    selected ? "true" : "false");
    store.Save();
}
} // namespace

SelectedUnitHolder& SelectedUnitHolder::Instance()
{
    static SelectedUnitHolder holder;
    return holder;
}

// The stored values hold no order, so a rebuilt deck follows family order. With three families
// stored, the whole list gives way to the four starters, in memory only.
void SelectedUnitHolder::Refresh()
{
    selectedUnit.clear();
    for (int i = 0; i < CharacterBase::kFamilyCount; ++i)
    {
        const auto group = static_cast<UnitGroups>(i);
        if (ParseStoredBool(Prefs().GetString(CharacterBase::Key(group, CharacterBase::SelectKey), "false"),
                            false))
            selectedUnit.push_back(group);
    }
    if (selectedUnit.size() < DeckSize)
        selectedUnit = {UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman, UnitGroups::Skeleton};
}

bool SelectedUnitHolder::Contains(UnitGroups family) const
{
    return std::find(selectedUnit.begin(), selectedUnit.end(), family) != selectedUnit.end();
}

void SelectedUnitHolder::Add(CharacterBase& family)
{
    if (IsFull() || Contains(family.unitGroup))
        return;
    StoreSelected(family, true);
    selectedUnit.push_back(family.unitGroup);
}

void SelectedUnitHolder::Remove(CharacterBase& family)
{
    StoreSelected(family, false);
    selectedUnit.erase(std::remove(selectedUnit.begin(), selectedUnit.end(), family.unitGroup),
                       selectedUnit.end());
}
