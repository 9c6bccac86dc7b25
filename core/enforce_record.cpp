/*
 * Turns the enhancement state into JSON text and back. Both directions walk the same two tables,
 * family powers and then general fields, and let std::visit pick the member's type, so a field
 * added to a table is saved and restored without further code. The reader goes member by member:
 * what fits is written into the state at once, and what doesn't is gathered into one warning.
 */
#include "core/enforce_record.h"

#include "core/family_powers.h"
#include "platform/log.h"

#include <array>
#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace
{
// The size is set by hand: with fewer than 15 entries the last would have a null name, which both
// loops would use as a key.
const std::array<GeneralPowerField, 15> kGeneralFields{{
    {"addRow", &EnforceState::addRow},
    {"slowCount", &EnforceState::slowCount},
    {"diagonalMovement", &EnforceState::diagonalMovement},
    {"recoveryCastle", &EnforceState::recoveryCastle},
    {"castleMaxHp", &EnforceState::castleMaxHp},
    {"highLevelCharacterCount", &EnforceState::highLevelCharacterCount},
    {"selectedCount", &EnforceState::selectedCount},
    {"expPercentage", &EnforceState::expPercentage},
    {"permanentIncreaseMovementCount", &EnforceState::permanentIncreaseMovementCount},
    {"match5Upgrade", &EnforceState::match5Upgrade},
    {"increaseAtkDamage", &EnforceState::increaseAtkDamage},
    {"increaseAtkRate", &EnforceState::increaseAtkRate},
    {"rewardMoveCount", &EnforceState::rewardMoveCount},
    {"addGoldCount", &EnforceState::addGoldCount},
    {"addGold", &EnforceState::addGold},
}};

// Whether the member has the field's type: true/false, a whole number, any number.
bool Fits(const json& value, bool)
{
    return value.is_boolean();
}
bool Fits(const json& value, int)
{
    // 2 fits and 2.0 doesn't, since the parser stores a number with a fraction as floating point.
    return value.is_number_integer();
}
bool Fits(const json& value, float)
{
    return value.is_number();
}

// Copies one member into its field; false when it is missing or of another type.
template <typename T> bool ReadMember(const json& record, const char* name, T& field)
{
    auto it = record.find(name);
    // T{} only selects the Fits overload. Without the test, get would throw on a string and cut a
    // fraction such as 2.5 to 2.
    if (it == record.end() || !Fits(*it, T{}))
        return false;
    field = it->get<T>();
    return true;
}

bool ReadIntArray(const json& record, const char* name, std::vector<int>& values)
{
    auto it = record.find(name);
    if (it == record.end() || !it->is_array())
        return false;
    // Cleared only once an array is found, so a missing member keeps the old indices while []
    // empties them. Elements that aren't whole numbers are dropped: [0, "x", 2] gives 0 and 2 and
    // still counts as read.
    values.clear();
    for (const json& v : *it)
        if (v.is_number_integer())
            values.push_back(v.get<int>());
    return true;
}
} // namespace

std::span<const GeneralPowerField> GeneralPowerFields()
{
    return kGeneralFields;
}

std::string WriteEnforceRecord(const EnforceState& state, const std::vector<SkillObject>& skillObjects)
{
    json record = json::object();
    for (const FamilyPower& power : FamilyPowers())
        std::visit([&](auto member) { record[power.recordName] = state.*member; }, power.field);
    for (const GeneralPowerField& general : kGeneralFields)
        std::visit([&](auto member) { record[general.name] = state.*member; }, general.field);
    // The deck itself, characterList, isn't saved; these positions mean something only with the
    // same deck.
    record["permanentGroupIndex"] = state.index;
    json skills = json::array();
    for (const SkillObject& skill : skillObjects)
        skills.push_back({{"type", skill.type}, {"value", skill.value}});
    record["skillObjects"] = skills;
    return record.dump();
}

std::optional<std::vector<SkillObject>> ReadEnforceRecord(std::string_view text, EnforceState& state)
{
    // With false as the last argument, bad text gives a discarded value instead of an exception.
    json record = json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object())
    {
        Log::Warning("EnforceData is unreadable; the battle goes on without its powers");
        return std::nullopt;
    }
    std::string unread;
    auto note = [&](bool read, const char* name)
    {
        if (!read)
            unread += (unread.empty() ? "" : ", ") + std::string(name);
    };
    for (const FamilyPower& power : FamilyPowers())
        std::visit([&](auto member)
                   { note(ReadMember(record, power.recordName, state.*member), power.recordName); },
                   power.field);
    for (const GeneralPowerField& general : kGeneralFields)
        std::visit([&](auto member) { note(ReadMember(record, general.name, state.*member), general.name); },
                   general.field);
    note(ReadIntArray(record, "permanentGroupIndex", state.index), "permanentGroupIndex");

    std::vector<SkillObject> skills;
    auto it = record.find("skillObjects");
    note(it != record.end() && it->is_array(), "skillObjects");
    if (it != record.end() && it->is_array())
        for (const json& element : *it)
        {
            // Fresh for each element, so one whose value fails is dropped whole and its type can't
            // reach the next.
            SkillObject skill;
            if (element.is_object() && ReadMember(element, "type", skill.type) &&
                ReadMember(element, "value", skill.value))
                skills.push_back(skill);
            else
                note(false, "skillObjects element");
        }
    if (!unread.empty())
        Log::Warning("EnforceData lacks or mistypes " + unread + "; those keep their defaults");
    return skills;
}
