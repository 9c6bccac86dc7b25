// The quest table as shipped and as the day's save holds it: every shipped line reads and the table
// gives each day its special rows and enough rotating quests; a broken line is reported with its
// number and left out; the day's save gives back exactly the records it was given.

#include "lobby/quest_data.h"
#include "platform/log.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Checks the quest table's reader and the day's save text from outside, by feeding them text and
// comparing the records and log lines that come back. The first test reads the shipped asset
// through this helper, which keeps the bytes as they are, line endings included, and gives an
// empty string when the file cannot be opened. LogLines listens to the log during a parse, so a
// test can demand silence or exactly one complaint.
std::string ShippedTable()
{
    std::ifstream file(std::string(TILEKEEP_SOURCE_ASSETS) + "/tables/questData.csv", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The log's lines at or above a warning while the test holds it.
struct LogLines
{
    std::vector<std::string> lines;
    Log::Sink previous;

    LogLines()
    {
        // The sink captures this, so a LogLines must stay where it was built. Lines still go on to
        // the sink it replaced, if there was one.
        previous = Log::SetSink(
            [this](Log::Level level, std::string_view line)
            {
                if (level != Log::Level::Info)
                    lines.emplace_back(line);
                if (previous)
                    previous(level, line);
            });
    }
    // Puts back the sink found at the start. Guards that overlap must end in reverse order, or the
    // sink of a dead one would be restored.
    ~LogLines() { Log::SetSink(previous); }
};

TEST(QuestTable, EveryShippedLineReadsAndEachDayHasItsSpecialRowsAndThreeRotatingTypes)
{
    const std::string text = ShippedTable();
    ASSERT_FALSE(text.empty());
    LogLines log;
    const QuestTable table = ParseQuestTable(text);
    // The streamed front() runs only when the check fails, so an empty list is not asked for its
    // first line.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    size_t filled = 0;
    // Starts at 1 to pass over the header. A blank line adds 0, so trailing newlines do not upset
    // the count.
    for (size_t i = 1; i < table.lines.size(); ++i)
        filled += !table.lines[i].empty();
    EXPECT_EQ(table.rows.size(), filled) << "every line after the header is a quest";

    std::set<QuestTypes> fixed, rotating;
    std::set<std::string> keys;
    for (const QuestData& row : table.rows)
    {
        SCOPED_TRACE(row.questKey);
        EXPECT_TRUE(keys.insert(row.questKey).second) << "a quest key is its own";
        (row.questCondition == QuestCondition::Fix ? fixed : rotating).insert(row.questType);
        EXPECT_GT(row.item1CoinValue + row.item2GreenPieceValue + row.item3BluePieceValue +
                      row.item4PurplePieceValue,
                  0)
            << "every quest pays";
    }
    EXPECT_TRUE(fixed.count(QuestTypes::AllClear));
    EXPECT_TRUE(fixed.count(QuestTypes::ViewAds));
    // Every type beside the fixed ones can be drawn, and a day draws three of them.
    for (int t = 0; t < kQuestTypeCount; ++t)
    {
        const auto type = static_cast<QuestTypes>(t);
        EXPECT_TRUE(fixed.count(type) || rotating.count(type)) << QuestTypeName(type);
        // Were a type both fixed and rotating, the goal reckoned below from the two groups could
        // count it twice.
        EXPECT_FALSE(fixed.count(type) && rotating.count(type)) << QuestTypeName(type);
    }
    EXPECT_GE(rotating.size(), 3u);
    // The clear-all goal is every other quest of the day: the fixed ones and three rotating.
    for (const QuestData& row : table.rows)
        if (row.questType == QuestTypes::AllClear)
        {
            // Counts types, not rows: with five fixed types the goal would be 5 - 1 + 3 = 7, the 1
            // being the clear-all quest itself.
            EXPECT_EQ(row.questGoal, static_cast<int>(fixed.size()) - 1 + 3);
        }
}

struct BrokenLine
{
    const char* line;
    const char* reason; // a part of the logged message
};

TEST(QuestTable, ABrokenLineIsReportedWithItsNumberAndTheOthersStillCount)
{
    // The nine fields are type, condition, description, key, goal, then coins, green, blue and
    // purple pieces. An unquoted comma in the description makes a tenth field, and a minus sign or
    // a leading space makes a number unreadable.
    const BrokenLine cases[] = {
        {"Killenemy,Fix,Defeat,K,10,1,0,0,0", "no quest type \"Killenemy\""},
        {"KillEnemy,Fixed,Defeat,K,10,1,0,0,0", "neither Fix nor Rotation"},
        {"ViewAds,Rotation,Watch,V,5,1,0,0,0", "must be Fix"},
        {"KillEnemy,Fix,Defeat; then win,K,10,1,0,0,0", "';'"},
        {"KillEnemy,Fix,Defeat,,10,1,0,0,0", "key is empty"},
        {"KillEnemy,Fix,Defeat,K,ten,1,0,0,0", "\"ten\" is no whole number"},
        {"KillEnemy,Fix,Defeat,K,10,-5,0,0,0", "\"-5\" is no whole number"},
        {"KillEnemy,Fix,Defeat,K,10, 5,0,0,0", "\" 5\" is no whole number"},
        {"KillEnemy,Fix,Defeat,K,0,1,0,0,0", "the goal is 0"},
        {"KillEnemy,Fix,Defeat, 100 enemies,K,10,1,0,0,0", "10 fields, not 9"},
        {"KillEnemy,Fix,Defeat", "3 fields, not 9"},
    };
    for (const BrokenLine& c : cases)
    {
        SCOPED_TRACE(c.line);
        const std::string text = std::string("header\r\nVictory,Fix,Win,W,3,10,0,0,0\r\n") + c.line +
                                 "\r\n\r\nKillBoss,Rotation,Boss,B,1,0,0,1,0";
        LogLines log;
        QuestTable table;
        {
            ExpectErrorLog expected;
            table = ParseQuestTable(text);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("questData line 3: "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
        ASSERT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(table.rows[0].questKey, "W");
        EXPECT_EQ(table.rows[1].questType, QuestTypes::KillBoss);
        EXPECT_EQ(table.rows[1].questCondition, QuestCondition::Rotation);
        EXPECT_EQ(table.rows[1].item3BluePieceValue, 1);
    }
}

TEST(QuestSave, TheDaysTextGivesBackItsRecordsAndLeavesOutWhatDoesNotRead)
{
    const std::vector<QuestData> day{
        {QuestTypes::KillEnemy, QuestCondition::Fix, "Defeat \"100\", then rest", "K", 100, 500, 10, 0, 0},
        {QuestTypes::MergeBox, QuestCondition::Rotation, "Open 3 boxes", "M", 3, 0, 0, 2, 1}};
    const std::string text = QuestListText(day);
    // The first ';' ends the first record. Enums are stored as numbers, here 5 for KillEnemy and 0
    // for Fix, so renumbering one would change the meaning of days already saved.
    EXPECT_EQ(text.substr(0, text.find(';')),
              R"({"questType":5,"questCondition":0,"questDesc":"Defeat \"100\", then rest","questKey":"K",)"
              R"("questGoal":100,"item1CoinValue":500,"item2GreenPieceValue":10,"item3BluePieceValue":0,)"
              R"("item4PurplePieceValue":0})");
    EXPECT_EQ(ParseQuestListText(text), day);
    EXPECT_TRUE(ParseQuestListText("").empty());

    // In turn: text that is not JSON, a type number out of range, missing fields, and JSON that is
    // not an object.
    for (const char* bad : {"{not json",
                            R"({"questType":12,"questCondition":0,"questDesc":"x","questKey":"k",)"
                            R"("questGoal":1,"item1CoinValue":0,"item2GreenPieceValue":0,)"
                            R"("item3BluePieceValue":0,"item4PurplePieceValue":0})",
                            R"({"questType":5,"questCondition":0,"questDesc":"x","questKey":"k"})", "[]"})
    {
        SCOPED_TRACE(bad);
        LogLines log;
        // The bad entry goes first, so the reader must get past it to reach the good ones.
        EXPECT_EQ(ParseQuestListText(std::string(bad) + ";" + text), day) << "the good entries stay";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("\"QuestData\""), std::string::npos);
    }
}

TEST(QuestTypes, NamesAndKeysAreTheStoredOnes)
{
    for (int t = 0; t < kQuestTypeCount; ++t)
        EXPECT_EQ(ParseQuestType(QuestTypeName(static_cast<QuestTypes>(t))), static_cast<QuestTypes>(t));
    EXPECT_EQ(ParseQuestType("killEnemy"), std::nullopt) << "exact names only";
    EXPECT_EQ(QuestCounterKey(QuestTypes::KillEnemy), "KillEnemyValue");
    EXPECT_EQ(QuestCounterKey(QuestTypes::MergeBox), "MergeBoxValue");
    EXPECT_TRUE(IsSpecialQuest(QuestTypes::AllClear));
    EXPECT_TRUE(IsSpecialQuest(QuestTypes::ViewAds));
    EXPECT_FALSE(IsSpecialQuest(QuestTypes::Victory));
}
} // namespace
