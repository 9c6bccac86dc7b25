#pragma once
// The enhancement state's saved form: one JSON object whose members follow a fixed order and
// fixed names (the family powers under their element-word names, core/family_powers.h), then the
// general fields, the deck indices and the icons of the acquired-power list.

#include "core/enforce_manager.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One icon of the acquired-power list: its power type and the value it is keyed by.
struct SkillObject
{
    int type = 0;
    int value = 0;
};

// A general field of the state under its member name (the same as the field's).
struct GeneralPowerField
{
    const char* name;
    std::variant<bool EnforceState::*, int EnforceState::*, float EnforceState::*> field;
};
// In the record's order.
std::span<const GeneralPowerField> GeneralPowerFields();

std::string WriteEnforceRecord(const EnforceState& state, const std::vector<SkillObject>& skillObjects);
// Copies the record into state and returns its icons. A text that is no JSON object leaves state
// alone and gives nullopt; a missing or mistyped member keeps the field's value (both logged).
std::optional<std::vector<SkillObject>> ReadEnforceRecord(std::string_view text, EnforceState& state);
