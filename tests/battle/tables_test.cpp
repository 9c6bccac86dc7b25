/*
 * Reads the StageData and EnemyHpData tables from the source asset folder and checks that they are
 * complete and consistent. StageData goes through ParseStageData and is also split by hand, while
 * EnemyHpData is only split by hand. WaveCountOfStage gives the expected number of waves for both,
 * so that function and the two tables have to change together. A wave whose number divides by ten
 * is a boss wave and follows rules of its own in both tables.
 */
#include "battle/stage_table.h"
#include "platform/assets.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// StageData must hold exactly this many stages, and EnemyHpData must have a line for each of them.
const int LastStage = 20;

// A file that cannot be opened gives an empty string, not an error, so each test first asserts on
// the text or on the number of entries it got.
std::string ReadTable(const std::string& name)
{
    std::ifstream file(std::string(TILEKEEP_SOURCE_ASSETS) + "/tables/" + name + ".csv", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A stage without a wave count makes value() throw, which fails the test instead of comparing with
// a made-up number.
int Waves(int stage)
{
    return WaveCountOfStage(stage).value();
}

TEST(ShippedTables, EveryStageDataLineParsesAndNamesOnlyRealClassesAndZones)
{
    const std::string text = ReadTable("StageData");
    ASSERT_FALSE(text.empty());
    std::vector<std::string> warnings;
    // The sink writes into the local vector by reference, so the previous one is put back right
    // after the parse.
    Log::Sink previous = Log::SetSink(
        [&](Log::Level level, std::string_view line)
        {
            if (level != Log::Level::Info)
                warnings.emplace_back(line);
        });
    const StageTable table = ParseStageData(text);
    Log::SetSink(previous);
    EXPECT_EQ(warnings, std::vector<std::string>{});

    // The parser skips words that are not zones, so the zone fields are checked word by word here.
    const std::set<std::string> zoneNames{"A", "B", "C", "D", "E", "F"};
    const std::vector<std::string> lines = SplitLinesAny(text, BlankLines::Skip);
    // Index 0 is the header. Blank lines were dropped, so the line number in a message counts only
    // the lines that hold text.
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::string> fields = SplitFields(lines[i]);
        // Fatal, because the loop below reads up to fields[10].
        ASSERT_EQ(fields.size(), 12u) << "line " << i + 1;
        for (size_t field : {4, 7, 10})
        {
            const std::string zones = StripQuotes(fields[field]);
            // A group may go unused, so an empty zone list is accepted here.
            if (zones.empty())
                continue;
            for (const std::string& word : SplitFields(zones, ' '))
                EXPECT_TRUE(zoneNames.count(word)) << "line " << i + 1 << ": zone \"" << word << "\"";
        }
    }
}

TEST(ShippedTables, EveryWaveOfEveryStageHasARowAndEveryTenthABoss)
{
    // A class that becomes a boss in the table has to be added here as well.
    const std::set<EnemyBase::EnemyClasses> bosses = {
        EnemyBase::EnemyClasses::Farmer,     EnemyBase::EnemyClasses::Dryad,
        EnemyBase::EnemyClasses::Pirate,     EnemyBase::EnemyClasses::Marauder,
        EnemyBase::EnemyClasses::SpearMan,   EnemyBase::EnemyClasses::Engineer,
        EnemyBase::EnemyClasses::Hammerer,   EnemyBase::EnemyClasses::Pilgrim,
        EnemyBase::EnemyClasses::Wizard,     EnemyBase::EnemyClasses::Shaman,
        EnemyBase::EnemyClasses::RuneSmith,  EnemyBase::EnemyClasses::Berserker,
        EnemyBase::EnemyClasses::RoyalGuard,
    };
    const StageTable table = ParseStageData(ReadTable("StageData"));
    // Exactly 20 entries, with each of 1 to 20 found below, leaves no room for a gap or a stray
    // stage.
    ASSERT_EQ(table.size(), static_cast<size_t>(LastStage));
    for (int stage = 1; stage <= LastStage; ++stage)
    {
        ASSERT_TRUE(table.count(stage)) << "stage " << stage;
        const auto& waves = table.at(stage);
        EXPECT_EQ(waves.size(), static_cast<size_t>(Waves(stage))) << "stage " << stage;
        for (int wave = 1; wave <= Waves(stage); ++wave)
        {
            SCOPED_TRACE("stage " + std::to_string(stage) + " wave " + std::to_string(wave));
            ASSERT_TRUE(waves.count(wave));
            const StageRow& row = waves.at(wave);
            if (wave % 10 == 0)
            {
                ASSERT_TRUE(row.bossClass.has_value());
                EXPECT_TRUE(bosses.count(*row.bossClass)) << EnemyClassName(*row.bossClass);
            }
            else
            {
                EXPECT_FALSE(row.bossClass.has_value());
                EXPECT_TRUE(row.sets[0].count && row.sets[1].count)
                    << "a normal wave has two groups at least";
            }
            // A group is in use when it has a count. It then needs a class and at least one zone
            // too.
            for (const SpawnSet& set : row.sets)
                if (set.count)
                {
                    EXPECT_GT(*set.count, 0);
                    EXPECT_TRUE(set.enemyClass.has_value());
                    EXPECT_FALSE(set.zones.empty());
                }
        }
    }
}

TEST(ShippedTables, EnemyHealthIsThereForEveryWaveAndBossWavesAreHarder)
{
    const std::vector<std::string> lines = SplitLinesLF(ReadTable("EnemyHpData"));
    ASSERT_GT(lines.size(), static_cast<size_t>(LastStage));
    int previousFirst = 0;
    for (int stage = 1; stage <= LastStage; ++stage)
    {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const std::vector<std::string> fields = SplitFields(lines[stage]);
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0], std::to_string(stage)) << "line n holds stage n";
        const std::vector<std::string> values = SplitFields(fields[1], ' ');
        ASSERT_EQ(values.size(), static_cast<size_t>(Waves(stage)));
        std::vector<int> health;
        for (const std::string& value : values)
        {
            size_t used = 0;
            // stoi stops at the first character that is no digit: "12x" gives 12 with used at 2,
            // and the size of 3 exposes it.
            health.push_back(std::stoi(value, &used));
            EXPECT_EQ(used, value.size()) << value;
            EXPECT_GT(health.back(), 0);
        }
        for (size_t wave = 1; wave < health.size(); ++wave)
        {
            // The index is one less than the wave number: index 9 is boss wave 10, and index 10 is
            // wave 11, which may drop below the boss and is not compared.
            const bool bossWave = (wave + 1) % 10 == 0, afterBoss = wave % 10 == 0;
            if (bossWave)
            {
                // With 100 health on wave 9, wave 10 needs at least 501.
                EXPECT_GT(health[wave], 5 * health[wave - 1]) << "boss wave " << wave + 1;
            }
            else if (!afterBoss)
            {
                EXPECT_GE(health[wave], health[wave - 1]) << "wave " << wave + 1;
            }
        }
        EXPECT_GT(health[0], previousFirst) << "each stage starts harder than the one before";
        previousFirst = health[0];
    }
}
} // namespace
