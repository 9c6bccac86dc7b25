/*
 * Converts unit families to their stored names and back through one table, where a family's enum
 * value is its index. Parsing searches that table in any letter case.
 */
#include "core/unit_kinds.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{
// Must keep the order of UnitGroups: Phoenix is 6, so it stands seventh.
constexpr std::array<std::string_view, 12> kGroupNames = {
    "Octopus", "Ogre",     "DeathChiller", "Orc",       "Fishman", "Skeleton",
    "Phoenix", "Beholder", "Cobra",        "Berserker", "DarkElf", "None",
};
} // namespace

std::string_view UnitGroupName(UnitGroups group)
{
    return kGroupNames[static_cast<size_t>(group)];
}

std::optional<UnitGroups> ParseUnitGroup(std::string_view name)
{
    for (size_t i = 0; i < kGroupNames.size(); ++i)
        if (EqualsIgnoringCase(name, kGroupNames[i]))
            return static_cast<UnitGroups>(i);
    return std::nullopt;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b,
                              [](char x, char y) {
                                  // The casts matter: tolower is undefined for a negative char.
                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                         std::tolower(static_cast<unsigned char>(y));
                              });
}
