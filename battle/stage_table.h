#pragma once
// The stage table "StageData": which enemies each wave of each stage brings.

#include "enemies/enemy_base.h"

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

// One group of a wave: how many enemies of which class enter through which zones.
struct SpawnSet
{
    std::optional<int> count;
    std::optional<EnemyBase::EnemyClasses> enemyClass;
    std::vector<EnemyBase::SpawnZones> zones;
};

// One wave of one stage.
struct StageRow
{
    std::array<SpawnSet, 3> sets;
    std::optional<EnemyBase::EnemyClasses> bossClass;
};

// stage -> (wave -> row)
using StageTable = std::map<int, std::map<int, StageRow>>;

// Header line first; 12 comma-separated fields per line, double quotes removed. A line that does not
// parse, or with a count outside 0..100, is skipped with a warning naming its line number; an
// unknown zone is skipped with a warning, and a set that names no known zone enters through A to F.
// A later row for the same wave wins.
StageTable ParseStageData(std::string_view text);
// The named table from the game's tables; empty (with an error) when it cannot be read.
StageTable LoadCsvData(std::string_view name);

// Zone names A to F separated by spaces; other words are skipped.
std::vector<EnemyBase::SpawnZones> ParseSpawnZones(std::string_view text);

// 10 waves for stage 1, 20 for stages 2 to 9, 30 for stages 10 to 20; nullopt for any other stage.
std::optional<int> WaveCountOfStage(int stage);
