#pragma once
// What a unit is: its family, grade, attack, property and status effect. Shared by every folder
// that names a unit's kind, the lobby's collection as much as the battle's board.

#include <optional>
#include <string_view>

enum class UnitGroups
{
    Octopus = 0,
    Ogre = 1,
    DeathChiller = 2,
    Orc = 3,
    Fishman = 4,
    Skeleton = 5,
    Phoenix = 6,
    Beholder = 7,
    Cobra = 8,
    Berserker = 9,
    DarkElf = 10,
    None = 11, // the treasure piece
};
enum class UnitGrades
{
    G = 0,
    B = 1,
    P = 2
};
enum class UnitAtkTypes
{
    None = 0,
    Projectile = 1,
    GuideProjectile = 2,
    Circle = 3
};
enum class UnitProperties
{
    Darkness = 0,
    Physics = 1,
    Water = 2,
    Poison = 3,
    Fire = 4,
    None = 5
};
enum class UnitEffects
{
    Slow = 0,
    Bleed = 1,
    Poison = 2,
    Burn = 3,
    Bind = 4,
    None = 5
};

// Names as stored ("Octopus" ... "DarkElf", "None").
std::string_view UnitGroupName(UnitGroups group);
// Any case; nullopt for a name that is no family (and not "None").
std::optional<UnitGroups> ParseUnitGroup(std::string_view name);

// ASCII letters compared in any case: family names and stored booleans are read this way.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
