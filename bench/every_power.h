#pragma once
// Every power taken, for the benchmarks that measure what the powers cost.

#include "core/family_powers.h"
#include "growth/enforce_powers.h"
#include "growth/power_type_manager.h"

#include <variant>

// Every family power at its end: each flag set, each float at its limit.
inline void TakeEveryFamilyPower(EnforceState& state)
{
    for (const FamilyPower& power : FamilyPowers())
    {
        if (power.IsFlag())
            state.*std::get<bool EnforceState::*>(power.field) = true;
        else
            state.*std::get<float EnforceState::*>(power.field) = power.limit;
    }
}

// Every entry of the catalogue applied as a choice applies it, the family powers until their
// limits refuse them: the state and the icons of a long battle.
inline void TakeEveryCatalogueEntry()
{
    constexpr int kFamilyPicks = 8; // past the longest float power's seven picks
    for (const DataList* list :
         {&PowerTypeManager::Instance->GreenList(), &PowerTypeManager::Instance->BlueList(),
          &PowerTypeManager::Instance->PurpleList()})
        for (const std::unique_ptr<Data>& data : *list)
        {
            const int picks = FindFamilyPower(data->Type) ? kFamilyPicks : 1;
            for (int i = 0; i < picks; ++i)
                EnforcePowers::Instance->ApplyPower(*data, data->Property()[0]);
        }
}
