#pragma once
// The 77 family powers in one table: which field each one changes, by how much and up to where.
// The enhancement state applies them from it, the save record names them from it, and the level-up
// choice offers them from it.

#include "core/enforce_manager.h"

#include <optional>
#include <span>
#include <variant>

// How a float power's limit stops a pick (the comparison is made before adding).
enum class FloatRule
{
    Below,    // added while the value is below the limit
    NotAbove, // added unless the value is above the limit
    Unlimited // always added; the limit only stops the offers
};

struct FamilyPower
{
    PowerTypes type;
    UnitGroups family;
    int levelKey; // 1, 3, ... 13: the collection level that offers it
    std::variant<bool EnforceState::*, float EnforceState::*> field;
    float step;  // floats only
    float limit; // floats only
    FloatRule rule;
    std::optional<PowerTypes> prerequisite; // offered only once this one is held
    const char* recordName;                 // the member of the saved record

    bool IsFlag() const { return std::holds_alternative<bool EnforceState::*>(field); }
};

std::span<const FamilyPower> FamilyPowers();
// nullptr for a general power.
const FamilyPower* FindFamilyPower(PowerTypes type);
// A flag as 0 or 1.
float FamilyPowerValue(const FamilyPower& power, const EnforceState& state);
bool FamilyPowerHeld(const FamilyPower& power, const EnforceState& state);
// Worth offering: its prerequisite held, a flag not yet taken, a float below its limit.
bool FamilyPowerOffered(const FamilyPower& power, const EnforceState& state);
