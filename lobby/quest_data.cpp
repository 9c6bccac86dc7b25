/*
 * Turns quests between three forms: the table's text lines, QuestData records and the JSON text
 * kept for the day. ParseQuestTable splits the table and passes its lines to ConvertToQuestData,
 * which checks the fields and gives a reason when it refuses them. QuestListText writes the
 * records and ParseQuestListText reads them back under the same number limit. Both readers log and
 * drop a bad entry and keep the rest. The functions share constants but no changing state.
 */
#include "lobby/quest_data.h"

#include "platform/assets.h"
#include "platform/log.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace
{
// Indexed by the enum's value, so the order must match QuestTypes. The names also build save keys:
// renaming one cuts off progress stored under the old name.
constexpr std::array<std::string_view, kQuestTypeCount> kTypeNames{
    "AllClear",  "UseCoin",  "GetCoin", "OpenBox",  "GetPiece",
    "KillEnemy", "KillBoss", "ViewAds", "MergeBox", "Victory"};
constexpr int kFieldCount = 9;
// A goal or an amount past this is no day's quest: taken for a typing slip.
constexpr int kMaxNumber = 1'000'000;

// from_chars skips no spaces and takes no plus sign, and the end check demands that the whole text
// was used: "250" gives 250, while "", " 250", "+250", "250x" and "-1" are refused. A number too
// large for int comes back as an error, not as a wrapped value.
std::optional<int> ParseNumber(std::string_view text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > kMaxNumber)
        return std::nullopt;
    return value;
}
} // namespace

std::string_view QuestTypeName(QuestTypes type)
{
    return kTypeNames[static_cast<size_t>(type)];
}

std::optional<QuestTypes> ParseQuestType(std::string_view text)
{
    for (int i = 0; i < kQuestTypeCount; ++i)
        if (kTypeNames[static_cast<size_t>(i)] == text)
            return static_cast<QuestTypes>(i);
    return std::nullopt;
}

std::optional<QuestCondition> ParseQuestCondition(std::string_view text)
{
    if (text == "Fix")
        return QuestCondition::Fix;
    if (text == "Rotation")
        return QuestCondition::Rotation;
    return std::nullopt;
}

bool IsSpecialQuest(QuestTypes type)
{
    return type == QuestTypes::AllClear || type == QuestTypes::ViewAds;
}

std::string QuestCounterKey(QuestTypes type)
{
    return std::string(QuestTypeName(type)) + "Value";
}

std::string QuestKey(std::string_view prefix, std::string_view suffix)
{
    return std::string(prefix) + std::string(suffix);
}

std::optional<QuestData> ConvertToQuestData(const std::vector<std::string>& fields, std::string& problem)
{
    // Checked first, so that the fixed indexes 0 to 8 below exist. A comma inside a description
    // makes a tenth field and fails here.
    if (fields.size() != kFieldCount)
    {
        problem = std::to_string(fields.size()) + " fields, not " + std::to_string(kFieldCount);
        return std::nullopt;
    }
    QuestData data;
    if (std::optional<QuestTypes> type = ParseQuestType(fields[0]))
        data.questType = *type;
    else
    {
        problem = "no quest type \"" + fields[0] + "\"";
        return std::nullopt;
    }
    if (std::optional<QuestCondition> condition = ParseQuestCondition(fields[1]))
        data.questCondition = *condition;
    else
    {
        problem = "the condition \"" + fields[1] + "\" is neither Fix nor Rotation";
        return std::nullopt;
    }
    // QuestManager sends special types to their own rows on its path for fixed quests; marked
    // Rotation, one would enter the drawing pool instead.
    if (IsSpecialQuest(data.questType) && data.questCondition != QuestCondition::Fix)
    {
        problem = fields[0] + " has a row of its own and must be Fix";
        return std::nullopt;
    }
    // The day's save joins its quests with ';'.
    if (fields[2].find(';') != std::string::npos)
    {
        problem = "the description holds a ';'";
        return std::nullopt;
    }
    data.questDesc = fields[2];
    if (fields[3].empty())
    {
        problem = "the quest key is empty";
        return std::nullopt;
    }
    data.questKey = fields[3];
    // The order must follow the table's columns 4 to 8: at i = 2, fields[6] lands in
    // item2GreenPieceValue.
    int* numbers[] = {&data.questGoal, &data.item1CoinValue, &data.item2GreenPieceValue,
                      &data.item3BluePieceValue, &data.item4PurplePieceValue};
    for (int i = 0; i < 5; ++i)
    {
        std::optional<int> value = ParseNumber(fields[4 + static_cast<size_t>(i)]);
        if (!value)
        {
            problem = "\"" + fields[4 + static_cast<size_t>(i)] + "\" is no whole number from 0 to " +
                      std::to_string(kMaxNumber);
            return std::nullopt;
        }
        *numbers[i] = *value;
    }
    if (data.questGoal < 1)
    {
        problem = "the goal is 0: the quest would be done before it starts";
        return std::nullopt;
    }
    return data;
}

QuestTable ParseQuestTable(std::string_view text)
{
    QuestTable table;
    table.lines = SplitLinesAny(text);
    for (size_t i = 1; i < table.lines.size(); ++i)
    {
        if (table.lines[i].empty())
            continue;
        std::string problem;
        if (std::optional<QuestData> row = ConvertToQuestData(SplitFields(table.lines[i]), problem))
            table.rows.push_back(std::move(*row));
        else
            Log::Error("questData line " + std::to_string(i + 1) + ": " + problem + "; the line is left out");
    }
    return table;
}

std::string QuestListText(const std::vector<QuestData>& quests)
{
    std::string text;
    for (const QuestData& q : quests)
    {
        // ordered_json keeps the members in the order written here; the plain json type would sort
        // them by name.
        const nlohmann::ordered_json entry{{"questType", static_cast<int>(q.questType)},
                                           {"questCondition", static_cast<int>(q.questCondition)},
                                           {"questDesc", q.questDesc},
                                           {"questKey", q.questKey},
                                           {"questGoal", q.questGoal},
                                           {"item1CoinValue", q.item1CoinValue},
                                           {"item2GreenPieceValue", q.item2GreenPieceValue},
                                           {"item3BluePieceValue", q.item3BluePieceValue},
                                           {"item4PurplePieceValue", q.item4PurplePieceValue}};
        if (!text.empty())
            text += ';';
        // -1 writes the object without line breaks or indentation, and replace puts U+FFFD in
        // place of invalid UTF-8, where the default handler would throw.
        text += entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    return text;
}

std::vector<QuestData> ParseQuestListText(std::string_view text)
{
    std::vector<QuestData> quests;
    if (text.empty())
        return quests;
    for (const std::string& entry : SplitFields(text, ';'))
    {
        // With exceptions off, broken JSON gives a discarded value. That is no object, so both
        // readers below return nullopt and the entry is dropped like one with a missing member.
        const nlohmann::json j = nlohmann::json::parse(entry, nullptr, false);
        const auto number = [&](const char* name) -> std::optional<int>
        {
            if (!j.is_object() || !j.contains(name) || !j[name].is_number_integer())
                return std::nullopt;
            // Read as int64_t so that the range is checked before narrowing: 3000000000 is refused
            // instead of wrapping in an int.
            const auto value = j[name].get<int64_t>();
            if (value < 0 || value > kMaxNumber)
                return std::nullopt;
            return static_cast<int>(value);
        };
        const auto string = [&](const char* name) -> std::optional<std::string>
        {
            if (!j.is_object() || !j.contains(name) || !j[name].is_string())
                return std::nullopt;
            return j[name].get<std::string>();
        };
        const std::optional<int> type = number("questType"), condition = number("questCondition"),
                                 goal = number("questGoal"), coins = number("item1CoinValue"),
                                 green = number("item2GreenPieceValue"), blue = number("item3BluePieceValue"),
                                 purple = number("item4PurplePieceValue");
        const std::optional<std::string> desc = string("questDesc"), key = string("questKey");
        // number() has already refused negatives, so type and condition need just an upper bound:
        // 10 is past Victory, 2 is past Rotation.
        if (!type || *type >= kQuestTypeCount || !condition || *condition > 1 || !goal || *goal < 1 ||
            !coins || !green || !blue || !purple || !desc || !key || key->empty())
        {
            Log::Warning("\"QuestData\" holds an entry that does not read (" + entry.substr(0, 80) +
                         "); it is left out");
            continue;
        }
        quests.push_back({static_cast<QuestTypes>(*type), static_cast<QuestCondition>(*condition), *desc,
                          *key, *goal, *coins, *green, *blue, *purple});
    }
    return quests;
}
