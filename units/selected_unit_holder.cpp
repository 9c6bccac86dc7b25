#include "units/selected_unit_holder.h"

#include "platform/engine.h"
#include "platform/store.h"

namespace
{
constexpr size_t kDeckSize = 4;
} // namespace

SelectedUnitHolder& SelectedUnitHolder::Instance()
{
    static SelectedUnitHolder holder;
    return holder;
}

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
    // Stand-in until the collection screen edits the deck: an incomplete deck plays the starters.
    if (selectedUnit.size() < kDeckSize)
        selectedUnit = {UnitGroups::Ogre, UnitGroups::Orc, UnitGroups::Fishman, UnitGroups::Skeleton};
}
