/*
 * Checks how PowerTypeManager turns the text of the skill table into green, blue and purple lists
 * of entries, both for the shipped table and for small tables written in place. The fixture starts
 * a headless engine and collects log warnings in a vector, so a test can judge a line by the entry
 * it gave and by the warning it caused. The last test needs no fixture: it pins the numbers and
 * names of the power types.
 */
#include "core/family_powers.h"
#include "growth/power_type_manager.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
struct CatalogueTest : ::testing::Test
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    std::vector<std::string> warnings;
    Log::Sink previous;

    CatalogueTest()
    {
        // The sink captures this fixture, so it must not outlive it; the destructor puts the
        // earlier sink back.
        previous = Log::SetSink(
            [this](Log::Level level, std::string_view line)
            {
                // Other levels are dropped, so the exact warning counts below are not disturbed by
                // them.
                if (level == Log::Level::Warning)
                    warnings.emplace_back(line);
            });
    }
    ~CatalogueTest() override { Log::SetSink(std::move(previous)); }

    // Binary mode hands the line breaks over as they are stored. A file that cannot be opened
    // gives an empty string, which the caller must check.
    static std::string Shipped()
    {
        std::ifstream in(std::string(TILEKEEP_SOURCE_ASSETS) + "/tables/SkillData.csv", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

constexpr const char* kHeader = "family,level,code,type,grade,unused,desc,popupDesc,values";

// The pointers stay owned by the manager's lists and are valid only as long as those are.
std::vector<Data*> All(const PowerTypeManager& m)
{
    std::vector<Data*> all;
    for (const DataList* list : {&m.GreenList(), &m.BlueList(), &m.PurpleList()})
        for (const auto& d : *list)
            all.push_back(d.get());
    return all;
}

TEST_F(CatalogueTest, EveryShippedLineIsReadAndTheTableHoldsWhatTheOffersNeed)
{
    const std::string text = Shipped();
    ASSERT_FALSE(text.empty());
    auto* m = Instantiate<PowerTypeManager>(text);
    // The message is evaluated only on failure, when front() has an element. A line break at the
    // end of the shipped table would fail here, as the blank line after it is warned about.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const std::vector<Data*> all = All(*m);
    EXPECT_EQ(all.size(), SplitLinesAny(text).size() - 1) << "one entry per line after the header";

    std::set<int> codes;
    std::map<UnitGroups, std::vector<std::pair<int, PowerTypes>>> family;
    std::set<PowerTypes> general;
    for (const Data* d : all)
    {
        // Codes must be unique across all three grades, not just within one list.
        EXPECT_TRUE(codes.insert(d->Code).second) << "code " << d->Code << " twice";
        EXPECT_FALSE(d->_property.empty());
        EXPECT_TRUE(d->Icon) << PowerTypeName(d->Type);
        // A row without a family is a general power, and its number must lie below the family
        // range.
        if (d->SkillGroup == UnitGroups::None)
        {
            EXPECT_LT(static_cast<int>(d->Type), kFirstFamilyPower);
            general.insert(d->Type);
        }
        else
            family[d->SkillGroup].emplace_back(d->SkillLevel, d->Type);
        // The values of these two types are deck indexes, and a deck has four places, 0 to 3.
        if (d->Type == PowerTypes::GroupLevelUp || d->Type == PowerTypes::LevelUpPattern)
        {
            for (int v : d->_property)
                EXPECT_TRUE(v >= 0 && v <= 3) << "deck index " << v;
        }
    }
    // A set, so a type offered in several grades counts once.
    EXPECT_EQ(general.size(), 22u) << "every general type";
    // Seven rows a family, one per power of the family table, under its level key.
    for (const FamilyPower& power : FamilyPowers())
    {
        // Indexing adds an empty entry for a family that has no rows, so the size check below
        // fails for it instead of passing it over.
        auto& rows = family[power.family];
        EXPECT_EQ(std::count(rows.begin(), rows.end(), std::pair{power.levelKey, power.type}), 1)
            << PowerTypeName(power.type);
    }
    for (auto& [group, rows] : family)
        EXPECT_EQ(rows.size(), 7u) << UnitGroupName(group);

    auto has = [&](const DataList& list, PowerTypes type)
    { return std::any_of(list.begin(), list.end(), [&](const auto& d) { return d->Type == type; }); };
    EXPECT_TRUE(has(m->PurpleList(), PowerTypes::AddRow));
    EXPECT_TRUE(has(m->PurpleList(), PowerTypes::StepDirection));
    // Three offers can always be drawn: at least three always-valid rows of distinct codes a grade.
    for (const DataList* list : {&m->GreenList(), &m->BlueList(), &m->PurpleList()})
    {
        // The test below compares type numbers, so it depends on the order of PowerTypes: moving a
        // conditional power before GroupAtkSpeed3 would count it as always valid.
        std::set<int> alwaysValid;
        for (const auto& d : *list)
            if (d->SkillGroup == UnitGroups::None &&
                (d->Type <= PowerTypes::GroupAtkSpeed3 || d->Type == PowerTypes::CastleMaxHp))
                alwaysValid.insert(d->Code);
        EXPECT_GE(alwaysValid.size(), 3u);
    }
}

TEST_F(CatalogueTest, ABadLineIsSkippedWithItsNumberAndTheRestIsRead)
{
    struct Case
    {
        std::string line;
        std::string why;
    };
    // Each row is broken in one way, and its second string is a part of the warning expected for
    // it. The row with 8 fields lacks the last of the header's nine columns.
    const std::vector<Case> cases{
        {"ogre,1,1,OgreRangeIncrease,G,,d,p,1", "unknown family \"ogre\""},
        {"Dragon,1,1,OgreRangeIncrease,G,,d,p,1", "unknown family \"Dragon\""},
        {"None,1,1,groupDamage1,G,,d,p,1", "unknown power type \"groupDamage1\""},
        {"None,one,1,GroupDamage1,G,,d,p,1", "whole numbers"},
        {"None,1,1x,GroupDamage1,G,,d,p,1", "whole numbers"},
        {"None,1,1,GroupDamage1,G,,d,p,5;x", "values"},
        {"None,1,1,GroupDamage1,G,,d,p", "8 fields"},
        {"", "blank line"},
    };
    for (const Case& c : cases)
    {
        // The fixture lives through all the cases, so the warnings of the one before must go.
        warnings.clear();
        const std::string text =
            std::string(kHeader) + "\r\n" + c.line + "\r\nNone,1,7,GroupDamage1,G,,d,p,5;10;15\n";
        PowerTypeManager m(text);
        ASSERT_EQ(m.GreenList().size(), 1u) << c.line;
        EXPECT_EQ(m.GreenList()[0]->Code, 7);
        // The line after the final line break is blank too.
        ASSERT_EQ(warnings.size(), 2u) << c.line;
        EXPECT_NE(warnings[0].find("line 1 "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[1].find("line 3 "), std::string::npos) << warnings[1];
    }
}

TEST_F(CatalogueTest, GradesSortTheRowsAndAnUnknownGradeIsWarnedAbout)
{
    // No line break at the end, so the unknown grade X gives the only warning.
    PowerTypeManager m(std::string(kHeader) + "\nOgre,5,1,OgreRangeIncrease,B,,d,p,1\n"
                                              "None,1,2,Slow,X,,d,p,1\nNone,1,3,Slow,P,,d,p,1");
    ASSERT_EQ(m.BlueList().size(), 1u);
    EXPECT_EQ(m.BlueList()[0]->SkillGroup, UnitGroups::Ogre);
    EXPECT_EQ(m.BlueList()[0]->BackGroundColor, m.blueBack);
    EXPECT_EQ(m.BlueList()[0]->Grade(), UnitGrades::B);
    EXPECT_EQ(m.PurpleList().size(), 1u);
    EXPECT_TRUE(m.GreenList().empty());
    EXPECT_EQ(warnings, (std::vector<std::string>{"Unknown color type: X"}));
}

TEST_F(CatalogueTest, AMissingTableIsAnErrorAndLeavesTheListsEmpty)
{
    // An empty optional stands for a missing table, as opposed to a table with empty text.
    std::optional<std::string> none;
    ExpectErrorLog expect;
    PowerTypeManager m(none);
    EXPECT_TRUE(m.GreenList().empty() && m.BlueList().empty() && m.PurpleList().empty());
}

TEST_F(CatalogueTest, AnOfferKeepsItsDrawnValueUntilTheChoiceResetsIt)
{
    PowerTypeManager m(std::string(kHeader) + "\nNone,1,1,GroupDamage1,G,,d,p,5;10;15");
    Data& d = *m.GreenList()[0];
    // A fixed seed makes the draws repeatable. With three values, 300 draws give about 100 each,
    // so the bound of 60 leaves room for chance.
    Data::Random.Seed(7);
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i)
    {
        int first = d.Property().at(0);
        EXPECT_EQ(d.Property().at(0), first) << "shown again unchanged";
        ++seen[first];
        d.ChosenProperty.reset();
    }
    ASSERT_EQ(seen.size(), 3u);
    for (auto [value, count] : seen)
        EXPECT_GT(count, 60) << value;
}

TEST(PowerTypesTest, NamesParseInTheirExactCaseOnly)
{
    for (int n = 0; n < kPowerTypeCount; ++n)
    {
        PowerTypes type = *PowerTypeFromNumber(n);
        EXPECT_EQ(ParsePowerType(PowerTypeName(type)), type);
    }
    EXPECT_EQ(PowerTypeName(PowerTypes::AddRow), "AddRow");
    // Saved icons hold their type as a number, so renumbering the powers would change what an
    // existing record means. 98 is the last number in use.
    EXPECT_EQ(static_cast<int>(PowerTypes::DarkElfSameEnemyBoost), 98);
    EXPECT_EQ(static_cast<int>(PowerTypes::BeholderDamageBoost), 74);
    EXPECT_FALSE(ParsePowerType("addrow"));
    EXPECT_FALSE(ParsePowerType("AddRow "));
    EXPECT_FALSE(PowerTypeFromNumber(99));
    EXPECT_FALSE(PowerTypeFromNumber(-1));
}
} // namespace
