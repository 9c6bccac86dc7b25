#include "core/save_keys.h"

std::string SaveKeys::StageKey(int stage, std::string_view suffix)
{
    return std::to_string(stage).append(suffix);
}

std::string SaveKeys::FamilyKey(UnitGroups family, std::string_view suffix)
{
    return std::string(UnitGroupName(family)).append(suffix);
}

bool ParseStoredBool(std::string_view text, bool fallback)
{
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    return fallback;
}
