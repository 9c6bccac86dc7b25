#pragma once
// What the level-up choice and the boxes share: the grade chances and the draw from a grade's list,
// the stage as the battle tells it, the family names and items of the offer texts, and an offer's
// text with its numbers.

#include "core/unit_kinds.h"
#include "growth/power_type_manager.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The chances of the three grades; a forced grade takes the first draw whatever the chances.
struct GradeChances
{
    int green = 0, blue = 0, purple = 0;
    std::optional<UnitGrades> forced;

    bool operator==(const GradeChances&) const = default;
};

// Draw k (0, 1, 2) with r from 0 to green + blue + purple - 1.
UnitGrades OfferGrade(const GradeChances& chances, int k, int r);
// The same with r drawn from the game's random source.
UnitGrades DrawGrade(const GradeChances& chances, int k);
// Group damage or group attack speed, of any grade: always worth offering.
bool IsGroupPower(PowerTypes type);
// The catalogue's list of that grade; empty without a catalogue.
const DataList& GradeList(UnitGrades grade);
// One of the list's entries that pass the test, each as likely; null when none does.
Data* SelectRandom(const DataList& list, const std::function<bool(Data&)>& valid);

// The stage as the battle tells it.
struct RewardStage
{
    int latestStage = 1;
    int currentWave = 1;
    int maxWaveCount = 10; // the stage's last wave
    bool isBossClear = false;
};

// What the reward managers ask of the battle above them; the battle scene connects both.
struct RewardHooks
{
    std::function<std::optional<RewardStage>()> stage; // none: no stage manager
    std::function<void()> gameSpeed;                   // the game clock back at the battle's speed

    std::optional<RewardStage> Stage() const;
    // Without a battle around the manager the clock goes back to 1.
    void GameSpeed() const;
};

// Family -> (family name, item name), for "{unit_N}" and "{0level_unit_N}" in power texts.
const std::map<UnitGroups, std::pair<std::string, std::string>>& LevelUpDict();

// The entry's description as an offer shows it: "{p}" its drawn value (drawn now if not yet),
// "{nextStage}" the units kept after a boss once it is taken, a family's name and item for a power of a deck
// unit, "||" a line break.
std::string OfferText(Data& data, std::optional<UnitGroups> family = std::nullopt);
// A short title from the type's name: "GroupAtkSpeed2" -> "Group Atk Speed".
std::string OfferTitle(PowerTypes type);
