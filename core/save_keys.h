#pragma once
// Every key the game keeps in the store. The strings are the saved format: a player's progress is
// found under them, so none may change. Where a reader falls back on a value, it is noted here.

#include "core/unit_kinds.h"

#include <string>
#include <string_view>

class Store;

namespace SaveKeys
{
// The range a value read back must lie in, both ends included. A reader that finds a value outside
// it logs the value and takes its default instead; a counter saturates at the integer limits.
struct IntRange
{
    int min;
    int max;
};

// Sound switches, written "True"/"False" and read ignoring case (missing: on).
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";

// The tutorial battle runs while this reads "true" (the app writes "false" when missing). Read
// through TutorialRuns, so that the board, the units and the move counter agree.
inline constexpr std::string_view TutorialKey = "TutorialKey";
// The lobby's loading overlay runs while this reads "true" (missing: "true"); declining to continue
// a saved battle writes "false".
inline constexpr std::string_view Loading = "Loading";

// The saved battle, taken at each wave boundary; "unitState" present means a battle to restore.
inline constexpr std::string_view UnitState = "unitState";     // the board records
inline constexpr std::string_view MoveCount = "moveCount";     // moves left (missing: 0)
inline constexpr IntRange MoveCountRange{0, 999};              // far above any wave's moves
inline constexpr std::string_view GridHeight = "GridHeight";   // board height (missing: 6)
inline constexpr IntRange GridHeightRange{6, 8};               // the rows the board can have
inline constexpr std::string_view EnforceData = "EnforceData"; // the enhancement state
// The stage the saved battle plays (missing: "LatestStage"), from 1 to "LatestStage".
inline constexpr std::string_view SavedStage = "unitStateStage";
// Float (missing: 0); finite, 0 to this cap, else the castle's maximum. The cap is not the maximum:
// the enhancement record that raises the maximum is not restored yet, and a resumed castle keeps its
// hit points.
inline constexpr std::string_view CastleHp = "castleHP";
inline constexpr float CastleHpCap = 1e7f;
inline constexpr std::string_view EnemyClassList = "EnemyClassList"; // the stage's enemy classes
// The battle's experience: level (missing: 0), threshold (missing: 5) and float points (missing: 0).
inline constexpr std::string_view InGameLevel = "inGameLevel";
inline constexpr std::string_view LevelUpPoint = "levelUpPoint";
inline constexpr std::string_view ExpPoint = "expPoint"; // finite, 0 to the threshold
inline constexpr IntRange InGameLevelRange{0, 1000};
inline constexpr IntRange LevelUpPointRange{1, 1000};
// The continue offer on the lost panel: 1 while it is available (missing: 1).
inline constexpr std::string_view Retry = "Retry";

// The highest stage opened (missing: 1): the table's last stage, or the one after it once cleared.
inline constexpr std::string_view LatestStage = "LatestStage";
inline constexpr IntRange LatestStageRange{1, 21};
// Per stage, "{stage}{suffix}" with the stage number in decimal ("3Stage_ProgressWave").
// The wave to fight (missing: 1), from 1 to the stage's wave count.
inline constexpr std::string_view ProgressWaveSuffix = "Stage_ProgressWave";
inline constexpr std::string_view ClearWaveSuffix = "Stage_ClearWave";   // last wave survived
inline constexpr std::string_view MaxWaveSuffix = "Stage_MaxWave";       // the stage's wave count
inline constexpr std::string_view RecordWaveSuffix = "Stage_RecordWave"; // best clear wave the lobby saw
std::string StageKey(int stage, std::string_view suffix);

// Per family, "{family}{suffix}" with the family's stored name ("OgreUnlock").
inline constexpr std::string_view UnlockSuffix = "Unlock"; // "true"/"false" (missing: false)
inline constexpr std::string_view SelectSuffix = "Select"; // in the deck, "true"/"false" (missing: false)
inline constexpr std::string_view LevelSuffix = "level";   // collection level (missing: 1, 3 or 5 by grade)
inline constexpr IntRange LevelRange{1, 14};
inline constexpr std::string_view PieceSuffix = "Piece"; // pieces held (missing: 0)
inline constexpr std::string_view DpsSuffix = "DPS";     // damage dealt this battle (missing: 0)
std::string FamilyKey(UnitGroups family, std::string_view suffix);

// The wallet (core/wallet.h): coins and gems (missing: 0), stamina (missing: 30).
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Gems = "Gems";
inline constexpr std::string_view Stamina = "Stamina";
// The stamina refill's saved moment (ISO-8601 UTC, "yyyy-MM-ddTHH:mm:ssZ"; missing or unreadable: no
// time has passed) and the seconds then left to the next point (float, 0 to 1200; missing: 1200).
inline constexpr std::string_view LastTimeKey = "LastTimeKey";
inline constexpr std::string_view Cooldown = "Cooldown";

// Quest counters, "{quest type}Value" (missing: 0).
inline constexpr std::string_view KillEnemyValue = "KillEnemyValue";
inline constexpr std::string_view KillBossValue = "KillBossValue";
inline constexpr std::string_view VictoryValue = "VictoryValue";
inline constexpr std::string_view UseCoinValue = "UseCoinValue";
inline constexpr std::string_view MergeBoxValue = "MergeBoxValue"; // boxes opened, re-rolls included
inline constexpr std::string_view GetCoinValue = "GetCoinValue";   // coins paid by chests and results
inline constexpr std::string_view GetPieceValue = "GetPieceValue"; // pieces paid by chests and results
inline constexpr std::string_view OpenBoxValue = "OpenBoxValue";   // store payouts

// The day's quests: their records joined with ';' (missing: a new day is drawn). Per quest key q:
// q + "_value" (read, never written), q + "_Complete", q + "_Receive", q + "_Shuffle" ("true"/
// "false"; missing: false). The two special quests keep T + "_value", "_goal", "_Complete" and
// "_Receive" under their type's name ("ViewAds_value").
inline constexpr std::string_view QuestData = "QuestData";
inline constexpr std::string_view QuestValueSuffix = "_value";
inline constexpr std::string_view QuestGoalSuffix = "_goal";
inline constexpr std::string_view QuestCompleteSuffix = "_Complete";
inline constexpr std::string_view QuestReceiveSuffix = "_Receive";
inline constexpr std::string_view QuestShuffleSuffix = "_Shuffle";

// The local date of the last day change, "yyyy-MM-dd" (missing: the first frame changes the day).
inline constexpr std::string_view LastSavedDate = "LastSavedDate";

// The store's chests: advertisement openings today (missing: 0, written), and the moments of the
// last silver and gold openings (DateTime::ToBinaryText of a UTC moment; missing: the cool-down
// already over, written).
inline constexpr std::string_view BronzeOpenCount = "BronzeOpenCount";
inline constexpr std::string_view SilverOpenCount = "SilverOpenCount";
inline constexpr std::string_view GoldOpenCount = "GoldOpenCount";
inline constexpr std::string_view SilverOpenTime = "SilverOpenTime";
inline constexpr std::string_view GoldOpenTimeKey = "GoldOpenTimeKey";

// The idle reward: when it was last taken (DateTime::ToBinaryText of a UTC moment; missing: now,
// written) and the coins last shown (missing: 0); the pieces set aside per family are stored
// under the family's name ("Orc", ...; missing: 0).
inline constexpr std::string_view LatestOpenTime = "LatestOpenTime";
inline constexpr std::string_view CoinReward = "CoinReward";
// When the reward set aside was reckoned, stored as "LatestOpenTime" (missing or unreadable: the
// clock starts again when the reward is taken).
inline constexpr std::string_view TimeRewardShownTime = "TimeRewardShownTime";

// The battle's paid rewards so far: coins (missing: 0) and pieces, {"list":[{"unitId":N,
// "pieceCount":N},...]} (missing or empty: none).
inline constexpr std::string_view CumulativeCoin = "CumulativeCoin";
inline constexpr std::string_view CumulativeUnitPieces = "CumulativeUnitPieces";

// The demo scene's counts (missing: 0).
inline constexpr std::string_view DemoLaunches = "DemoLaunches";
inline constexpr std::string_view DemoPresses = "DemoPresses";
} // namespace SaveKeys

// The key's int when it lies in range; missing when the key is missing, else outside (logged).
int ReadRangedInt(const Store& store, std::string_view key, int missing, SaveKeys::IntRange range,
                  int outside);
int ReadRangedInt(const Store& store, std::string_view key, int def, SaveKeys::IntRange range);
// The key's float when it is finite and within [min, max], else def (logged likewise).
float ReadRangedFloat(const Store& store, std::string_view key, float def, float min, float max);
// a + b, held at the int limits instead of overflowing: for the counters kept in the store.
int SaturatingAdd(int a, int b);
// Adds to the int counter under key (missing: 0), saturating.
void AddToCounter(Store& store, std::string_view key, int amount);

// Booleans are stored as "true"/"false" and read ignoring case; anything else reads as fallback.
bool ParseStoredBool(std::string_view text, bool fallback);
// "TutorialKey" read as a flag: missing or unreadable, the tutorial runs (until it ends and says not).
bool TutorialRuns(const Store& store);
