#pragma once
// The daily quests' records: the quest types and conditions, one row of the "questData" table
// (also the saved form of a day's quest), the table's reading and the day's save text.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Stored in "QuestData" as their numbers; named in the table and the keys.
enum class QuestTypes
{
    AllClear,
    UseCoin,
    GetCoin,
    OpenBox,
    GetPiece,
    KillEnemy,
    KillBoss,
    ViewAds,
    MergeBox,
    Victory
};
inline constexpr int kQuestTypeCount = static_cast<int>(QuestTypes::Victory) + 1;

enum class QuestCondition
{
    Fix,     // shown every day
    Rotation // drawn from the pool, three a day
};

std::string_view QuestTypeName(QuestTypes type);
// Exact names only.
std::optional<QuestTypes> ParseQuestType(std::string_view text);
std::optional<QuestCondition> ParseQuestCondition(std::string_view text);
// AllClear and ViewAds have rows of their own and keep their progress under T + "_value".
bool IsSpecialQuest(QuestTypes type);
// The progress counter of the other types: T + "Value" ("KillEnemyValue").
std::string QuestCounterKey(QuestTypes type);
// "{prefix}{suffix}", for a quest key or a special quest's type name.
std::string QuestKey(std::string_view prefix, std::string_view suffix);

struct QuestData
{
    QuestTypes questType = QuestTypes::KillEnemy;
    QuestCondition questCondition = QuestCondition::Fix;
    std::string questDesc;
    std::string questKey;
    int questGoal = 1;
    int item1CoinValue = 0;
    int item2GreenPieceValue = 0;
    int item3BluePieceValue = 0;
    int item4PurplePieceValue = 0;

    bool operator==(const QuestData&) const = default;
};

// The table "questData": a header line, then one quest a line (CR LF, CR or LF; empty lines
// skipped), nine fields split at every ',': type, condition, description, key, goal, coins, G, B
// and P pieces. A line that does not read is logged as an error with its line number and left out;
// the other lines still count.
struct QuestTable
{
    std::vector<std::string> lines; // every line of the text, the header included
    std::vector<QuestData> rows;
};
QuestTable ParseQuestTable(std::string_view text);
// One line's fields; nullopt with the reason in problem.
std::optional<QuestData> ConvertToQuestData(const std::vector<std::string>& fields, std::string& problem);

// The day's quests as "QuestData" holds them: one JSON object each, members in declaration order,
// joined with ';'. An entry that does not read back is logged and left out.
std::string QuestListText(const std::vector<QuestData>& quests);
std::vector<QuestData> ParseQuestListText(std::string_view text);
