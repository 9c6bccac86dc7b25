#pragma once
// Every key the game keeps in the store. The strings are the saved format: a player's progress is
// found under them, so none may change. Where a reader falls back on a value, it is noted here.

#include "core/unit_kinds.h"

#include <string>
#include <string_view>

namespace SaveKeys
{
// Sound switches, written "True"/"False" and read ignoring case (missing: on).
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";

// The tutorial battle runs while this reads "true" (the app writes "false" when missing).
inline constexpr std::string_view TutorialKey = "TutorialKey";

// The saved battle, taken at each wave boundary; "unitState" present means a battle to restore.
inline constexpr std::string_view UnitState = "unitState";           // the board records
inline constexpr std::string_view MoveCount = "moveCount";           // moves left (missing: 0)
inline constexpr std::string_view GridHeight = "GridHeight";         // board height (missing: 6)
inline constexpr std::string_view EnforceData = "EnforceData";       // the enhancement state
inline constexpr std::string_view CastleHp = "castleHP";             // float (missing: 0)
inline constexpr std::string_view EnemyClassList = "EnemyClassList"; // the stage's enemy classes
// The battle's experience: level (missing: 0), threshold (missing: 5) and float points (missing: 0).
inline constexpr std::string_view InGameLevel = "inGameLevel";
inline constexpr std::string_view LevelUpPoint = "levelUpPoint";
inline constexpr std::string_view ExpPoint = "expPoint";
// The continue offer on the lost panel: 1 while it is available (missing: 1).
inline constexpr std::string_view Retry = "Retry";

// The highest stage opened (missing: 1).
inline constexpr std::string_view LatestStage = "LatestStage";
// Per stage, "{stage}{suffix}" with the stage number in decimal ("3Stage_ProgressWave").
inline constexpr std::string_view ProgressWaveSuffix = "Stage_ProgressWave"; // wave to fight (missing: 1)
inline constexpr std::string_view ClearWaveSuffix = "Stage_ClearWave";       // last wave survived
inline constexpr std::string_view MaxWaveSuffix = "Stage_MaxWave";           // the stage's wave count
std::string StageKey(int stage, std::string_view suffix);

// Per family, "{family}{suffix}" with the family's stored name ("OgreUnlock").
inline constexpr std::string_view UnlockSuffix = "Unlock"; // "true"/"false" (missing: false)
inline constexpr std::string_view SelectSuffix = "Select"; // in the deck, "true"/"false" (missing: false)
inline constexpr std::string_view LevelSuffix = "level";   // collection level (missing: 1, 3 or 5 by grade)
inline constexpr std::string_view PieceSuffix = "Piece";   // pieces held (missing: 0)
inline constexpr std::string_view DpsSuffix = "DPS";       // damage dealt this battle (missing: 0)
std::string FamilyKey(UnitGroups family, std::string_view suffix);

// The wallet, until it has its own keeper (missing: 0).
inline constexpr std::string_view Coins = "Coins";

// Quest counters, "{quest type}Value" (missing: 0).
inline constexpr std::string_view KillEnemyValue = "KillEnemyValue";
inline constexpr std::string_view KillBossValue = "KillBossValue";
inline constexpr std::string_view VictoryValue = "VictoryValue";
inline constexpr std::string_view UseCoinValue = "UseCoinValue";

// The demo scene's counts (missing: 0).
inline constexpr std::string_view DemoLaunches = "DemoLaunches";
inline constexpr std::string_view DemoPresses = "DemoPresses";
} // namespace SaveKeys

// Booleans are stored as "true"/"false" and read ignoring case; anything else reads as fallback.
bool ParseStoredBool(std::string_view text, bool fallback);
