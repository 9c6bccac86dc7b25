/*
 * Tests the powers gained during a battle. EnforcePowers applies a power to the units, the castle
 * or the move counter, keeps its running figures in EnforceState and shows some of them as icons.
 * The tests call it on a battle built by the fixture and read back the state and the icons. For
 * saving, state and icons go into the preferences as one JSON record, which a second battle then
 * loads. EnforcePowers::Instance belongs to the current battle, so the pointer has to be fetched
 * again after each build.
 */
#include "core/enforce_record.h"
#include "core/family_powers.h"
#include "growth/enforce_powers.h"
#include "growth/power_art.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
struct EnforceTest : ::testing::Test
{
    std::unique_ptr<BattleFixture> fixture = std::make_unique<BattleFixture>();
    // Bound to the battle made first. Once Resume has replaced that one, go through fixture and
    // powers instead.
    BattleFixture& f = *fixture;
    EnforcePowers* powers = nullptr;

    EnforceTest()
    {
        f.Build();
        powers = EnforcePowers::Instance;
    }
    // A new battle scene whose store holds only the record, as a resumed battle reads it.
    void Resume(const std::optional<std::string>& record)
    {
        // Destroyed first on purpose: assigning alone would construct the new battle while the old
        // one still exists, and both use the same global instances.
        fixture.reset();
        fixture = std::make_unique<BattleFixture>();
        // Without a record the key stays unset, which is how a battle with nothing saved looks to
        // the loader.
        if (record)
            Prefs().SetString(SaveKeys::EnforceData, *record);
        fixture->Build();
        powers = EnforcePowers::Instance;
        powers->LoadEnforceData();
    }
    // Dereferences the lookup, so the type must have a row in the loaded table.
    Data& Entry(PowerTypes type) { return *EnforcePowers::FindSkillDataByType(type); }
    // Asks for the instance on each call, so it also gives the right state after Resume.
    EnforceState& State() { return EnforceManager::Instance(); }
};

TEST_F(EnforceTest, GroupPowersShareOneIconWhosePictureFollowsTheTotal)
{
    powers->IncreaseGroupDamage(Entry(PowerTypes::GroupDamage1), 5);
    // The second power finds the icon made by the first and updates it: 5 + 10 = 15 becomes its
    // key and text, while its type stays GroupDamage1.
    powers->IncreaseGroupDamage(Entry(PowerTypes::GroupDamage2), 10);
    EXPECT_EQ(State().increaseAtkDamage, 15);
    ASSERT_EQ(powers->Icons().size(), 1u);
    const SkillIcon& icon = powers->Icons()[0];
    EXPECT_EQ(icon.type, PowerTypes::GroupDamage1);
    EXPECT_EQ(icon.key, 15);
    EXPECT_EQ(icon.value, "15%");
    EXPECT_EQ(icon.picture, PowerIcon(PowerTypes::GroupDamage2)) << "blue";

    // A total of 10 is green, 11 purple (the rule as written), 12 blue, 21 purple.
    struct Case
    {
        int total;
        PowerTypes picture;
    };
    for (Case c : {Case{10, PowerTypes::GroupAtkSpeed1}, Case{11, PowerTypes::GroupAtkSpeed3},
                   Case{12, PowerTypes::GroupAtkSpeed2}, Case{21, PowerTypes::GroupAtkSpeed3}})
    {
        // The rate restarts at 0 so that one call reaches the total exactly. The icon list is not
        // cleared, so all four cases reuse one rate icon, next to the damage icon from above.
        State().increaseAtkRate = 0;
        powers->IncreaseGroupRate(Entry(PowerTypes::GroupAtkSpeed1), static_cast<float>(c.total));
        EXPECT_EQ(powers->Icons().back().picture, PowerIcon(c.picture)) << c.total;
    }
    EXPECT_EQ(powers->Icons().size(), 2u) << "one rate icon";
}

TEST_F(EnforceTest, GeneralPowersChangeTheirFieldAndShowTheirValue)
{
    for (int i = 0; i < 5; ++i)
        powers->SlowCount(Entry(PowerTypes::Slow));
    // The fifth call is refused at the limit of 4. Each step shows as 15%, hence 60%.
    EXPECT_EQ(State().slowCount, 4);
    EXPECT_EQ(powers->Icons().back().value, "60%");

    const float castle = f.castle->MaxHpPoint;
    powers->IncreaseCastleMaxHp(Entry(PowerTypes::CastleMaxHp));
    powers->IncreaseCastleMaxHp(Entry(PowerTypes::CastleMaxHp));
    // Each call adds 200, and the icon shows the sum of both, not the last step.
    EXPECT_EQ(f.castle->MaxHpPoint, castle + 400);
    EXPECT_EQ(powers->Icons().back().value, "400");

    powers->NextCharacterUpgrade(Entry(PowerTypes::NextStage), 2);
    // The count starts at 6, so adding 2 gives 8.
    EXPECT_EQ(State().highLevelCharacterCount, 8);
    EXPECT_EQ(State().selectedCount, 1);

    powers->IncreaseExpBuff(Entry(PowerTypes::Exp), 10);
    powers->IncreaseExpBuff(Entry(PowerTypes::Exp), 15);
    EXPECT_EQ(State().expPercentage, 25);
    EXPECT_EQ(powers->Icons().back().value, "25%");

    powers->DiagonalMovement(Entry(PowerTypes::StepDirection));
    EXPECT_TRUE(State().diagonalMovement);
    // A power that is simply on or off has no figure to show.
    EXPECT_EQ(powers->Icons().back().value, "");
}

TEST_F(EnforceTest, MoveRewardsGrantTheWavesRunningTotal)
{
    f.counter->Initialize(0);
    powers->RewardMoveCount(3);
    powers->RewardMoveCount(2);
    // The first reward grants 3. The second grants the sum so far, 3 + 2 = 5, so the counter ends
    // at 8 and not at 5.
    EXPECT_EQ(f.counter->TotalMoveCount, 3 + 5);
    EXPECT_TRUE(powers->Icons().empty());
}

TEST_F(EnforceTest, FloatFamilyPowersStopAtTheirLimit)
{
    // The comparison comes before the addition: six steps of 0.04 fall just short of 0.24.
    struct Case
    {
        PowerTypes type;
        int accepted;
        float reached;
    };
    // For example, the Octopus rate grows by 0.09 a step: four steps reach 0.36 and the fifth is
    // refused.
    const std::vector<Case> cases{
        {PowerTypes::OgreAttackPowerBoost, 7, 0.28f},
        {PowerTypes::OctopusRateBoost, 4, 0.36f},
        {PowerTypes::DeathChillerSlowDurationBoost, 5, 1.0f},
        {PowerTypes::OrcDamageBoost, 4, 0.24f},
        {PowerTypes::FishmanSlowTimeBoost, 5, 0.5f},
        {PowerTypes::BeholderAttackSpeedBoost, 4, 0.24f},
        // Added unless above the limit: 0.36 itself takes a fifth; the offers stop at 0.36.
        {PowerTypes::CobraDamageBoost, 5, 0.45f},
    };
    for (const Case& c : cases)
    {
        const FamilyPower& power = *FindFamilyPower(c.type);
        int accepted = 0;
        // Ten tries are more than any case accepts, the highest being 7, so the limit is met in
        // each.
        for (int i = 0; i < 10; ++i)
            accepted += State().TakeFamilyPower(c.type) ? 1 : 0;
        EXPECT_EQ(accepted, c.accepted) << PowerTypeName(c.type);
        // Repeated float additions drift a little, so the sum is compared with a tolerance.
        EXPECT_NEAR(FamilyPowerValue(power, State()), c.reached, 1e-5f) << PowerTypeName(c.type);
        EXPECT_FALSE(FamilyPowerOffered(power, State()));
    }
    // No limit in the operation; the offers stop at 0.5.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(State().TakeFamilyPower(PowerTypes::CobraStunTimeBoost));
}

TEST_F(EnforceTest, TheFamilyReportFollowsTheTable)
{
    // The keys are the level keys of the family's seven powers. The report lists them all, with
    // false for those not yet taken.
    EXPECT_EQ(State().GetActivatedSkills(UnitGroups::Ogre),
              (std::map<int, bool>{
                  {1, false}, {3, false}, {5, false}, {7, false}, {9, false}, {11, false}, {13, false}}));
    Data& ogre = Entry(PowerTypes::OgreAttackPowerBoost);
    // One power goes through ApplyPower and the other straight into the state. The report reads
    // the state, so both appear, under the keys 7 and 13.
    powers->ApplyPower(ogre, 4);
    State().TakeFamilyPower(PowerTypes::OgreKnockBackChance);
    auto skills = State().GetActivatedSkills(UnitGroups::Ogre);
    EXPECT_TRUE(skills[7]);
    EXPECT_TRUE(skills[13]);
    EXPECT_FALSE(skills[1]);
    EXPECT_TRUE(State().ogreKnockBackChance);
    EXPECT_TRUE(State().GetActivatedSkills(UnitGroups::None).empty());
    EXPECT_TRUE(powers->Icons().empty()) << "family powers have no icon";
    // The prerequisite gates the offer.
    EXPECT_FALSE(FamilyPowerOffered(*FindFamilyPower(PowerTypes::DeathChillerFreezeChance), State()));
    // The gate looks at this field alone, so setting it is enough to open the offer.
    State().deathChillerFreeze = true;
    EXPECT_TRUE(FamilyPowerOffered(*FindFamilyPower(PowerTypes::DeathChillerFreezeChance), State()));
}

TEST_F(EnforceTest, IconsTakeTheirDescriptionSlotByCount)
{
    // Types that make a new icon every time: each family's pattern icon is keyed by its deck index.
    for (int i = 0; i < 26; ++i)
    {
        State().index.clear();
        Data& data = Entry(PowerTypes::LevelUpPattern);
        powers->SkillInstance(data, static_cast<float>(i));
    }
    const auto& icons = powers->Icons();
    ASSERT_EQ(icons.size(), 26u);
    // Two icons share each of the three slots, so a round takes six icons and the seventh is back
    // at the left.
    const std::vector<DescSlot> first{DescSlot::Left,  DescSlot::Left,  DescSlot::Center, DescSlot::Center,
                                      DescSlot::Right, DescSlot::Right, DescSlot::Left};
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(icons[i].slot, first[i]) << i + 1;
    EXPECT_EQ(icons[7].slot, DescSlot::Left) << "the eighth";
    // The 24th icon closes the fourth round of six, so it is on the right. After it no slots are
    // given out.
    EXPECT_EQ(icons[23].slot, DescSlot::Right) << "the 24th";
    EXPECT_EQ(icons[24].slot, DescSlot::None) << "the 25th has no text";
}

TEST_F(EnforceTest, LevelUpsNeverLiftATreasureOrAUnitAboveFive)
{
    CharacterBase* low = f.Place(UnitGroups::Ogre, 4, 0, 0);
    CharacterBase* high = f.Place(UnitGroups::Orc, 5, 1, 0);
    CharacterBase* treasure = f.Place(UnitGroups::None, 1, 2, 0);
    ASSERT_TRUE(low && high && treasure);
    // Ten level-ups are asked for, but the board has room for one, from 4 to 5. The call must
    // still return and leave the other two pieces alone.
    powers->RandomCharacterLevelUp(10);
    EXPECT_EQ(low->unitPuzzleLevel, 5);
    EXPECT_EQ(high->unitPuzzleLevel, 5);
    EXPECT_EQ(treasure->unitPuzzleLevel, 1);

    CharacterBase* fish = f.Place(UnitGroups::Fishman, 1, 3, 0);
    CharacterBase* fish2 = f.Place(UnitGroups::Fishman, 2, 4, 0);
    powers->CharacterGroupLevelUp(2); // the deck's Fishman
    EXPECT_EQ(fish->unitPuzzleLevel, 2);
    // The unit at level 1 rises to 2, while the one already at 2 stays there.
    EXPECT_EQ(fish2->unitPuzzleLevel, 2);
}

TEST_F(EnforceTest, ADeckIndexOutsideTheDeckIsRefused)
{
    // A deck has the indexes 0 to 3, so -1 and 4 lie just outside either end.
    for (int bad : {-1, 4, 99})
    {
        powers->CharacterGroupLevelUp(bad);
        powers->PermanentIncreaseCharacter(Entry(PowerTypes::LevelUpPattern), bad);
    }
    EXPECT_TRUE(State().index.empty());
    EXPECT_TRUE(powers->Icons().empty());
    powers->PermanentIncreaseCharacter(Entry(PowerTypes::LevelUpPattern), 1);
    // Taking the same index again adds neither a second entry nor a second icon.
    powers->PermanentIncreaseCharacter(Entry(PowerTypes::LevelUpPattern), 1);
    EXPECT_EQ(State().index, std::vector<int>{1});
    EXPECT_EQ(powers->Icons().size(), 1u);
}

TEST_F(EnforceTest, TheRecordNamesFamilyPowersByTheirElementWords)
{
    State().TakeFamilyPower(PowerTypes::BeholderDamageBoost);
    State().TakeFamilyPower(PowerTypes::CobraDamageBoost);
    State().TakeFamilyPower(PowerTypes::OctopusThirdAttackBoost);
    // The ordered type keeps members as they were written. The plain json type sorts its keys, and
    // the checks of the first and last member would then say nothing about the record.
    auto record = nlohmann::ordered_json::parse(WriteEnforceRecord(State(), {}));
    ASSERT_EQ(record.size(), 94u);
    EXPECT_NEAR(record["fireBurnedEnemyExplosion"].get<float>(), 0.04f, 1e-6);
    EXPECT_NEAR(record["poison2SpawnPoisonArea"].get<float>(), 0.09f, 1e-6);
    // The saved names differ from the field names: octopusThirdAttackBoost is stored as
    // dark3FifthAttackBoost. Renaming a stored key would lose that value from existing saves.
    EXPECT_EQ(record["dark3FifthAttackBoost"], true);
    EXPECT_EQ(record.begin().key(), "dark3FifthAttackBoost");
    EXPECT_EQ(std::prev(record.end()).key(), "skillObjects");
    EXPECT_EQ(record["highLevelCharacterCount"], 6);

    // A fresh state, so the values checked below can only come from the record.
    EnforceState back;
    ASSERT_TRUE(ReadEnforceRecord(record.dump(), back));
    EXPECT_FLOAT_EQ(back.beholderAttackDamageBoost, 0.04f);
    EXPECT_FLOAT_EQ(back.cobraDamageBoost, 0.09f);
    EXPECT_TRUE(back.octopusThirdAttackBoost);
}

TEST_F(EnforceTest, SaveAndLoadBringBackEveryValueAndIcon)
{
    for (const FamilyPower& power : FamilyPowers())
        State().TakeFamilyPower(power.type);
    powers->IncreaseGroupDamage(Entry(PowerTypes::GroupDamage1), 5);
    powers->SlowCount(Entry(PowerTypes::Slow));
    powers->PermanentIncreaseCharacter(Entry(PowerTypes::LevelUpPattern), 2);
    powers->IncreaseCastleMaxHp(Entry(PowerTypes::CastleMaxHp));
    // Set directly, so the record also carries a value that no icon stands for.
    State().addGoldCount = 3;
    powers->SaveEnforceData();
    const std::string saved = Prefs().GetString(SaveKeys::EnforceData);
    // A copy, because Resume destroys the battle whose list this is.
    std::vector<SkillIcon> icons = powers->Icons();

    Resume(saved);
    EnforceState& s = State();
    // Saving again and comparing the whole text covers every member at once: a value the loader
    // missed would be written with its default.
    powers->SaveEnforceData();
    EXPECT_EQ(Prefs().GetString(SaveKeys::EnforceData), saved) << "every value back";
    ASSERT_EQ(powers->Icons().size(), icons.size());
    for (size_t i = 0; i < icons.size(); ++i)
    {
        EXPECT_EQ(powers->Icons()[i].type, icons[i].type);
        EXPECT_EQ(powers->Icons()[i].key, icons[i].key);
        EXPECT_EQ(powers->Icons()[i].value, icons[i].value);
        // The count follows the place in the list, starting from 1.
        EXPECT_EQ(powers->Icons()[i].instanceCount, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(s.index, std::vector<int>{2});
}

TEST_F(EnforceTest, AnUnreadableRecordIsAbsentAndMissingMembersKeepTheirDefaults)
{
    struct Case
    {
        std::string record;
        int slowCount;
        size_t icons;
    };
    // Text that is not JSON, or is an array, is ignored as a whole. In an object, a member of the
    // wrong type keeps its default, as "two" does for slowCount. Of the three icons in the last
    // record only type 16 is kept: 500 is beyond the last power number, 98, and 7 is not an
    // object.
    const std::vector<Case> cases{
        {"not json {", 0, 0},
        {"[1, 2]", 0, 0},
        {R"({"slowCount": 2})", 2, 0},
        {R"({"slowCount": "two", "addRow": 1})", 0, 0},
        {R"({"slowCount": 3, "skillObjects": [{"type": 16, "value": 45}, {"type": 500, "value": 1}, 7]})", 3,
         1},
    };
    for (const Case& c : cases)
    {
        Resume(c.record);
        EXPECT_EQ(State().slowCount, c.slowCount) << c.record;
        EXPECT_FALSE(State().addRow) << c.record;
        EXPECT_EQ(State().highLevelCharacterCount, 6) << c.record;
        EXPECT_EQ(EnforcePowers::Instance->Icons().size(), c.icons) << c.record;
    }
    // No record: nothing changes.
    Resume(std::nullopt);
    // Comparing the written text compares all saved fields with those of a new state. The icon
    // list is passed empty on both sides, so only the state counts.
    EXPECT_EQ(WriteEnforceRecord(State(), {}), WriteEnforceRecord(EnforceState{}, {}));
}

TEST_F(EnforceTest, InitializeOnLoadMakesAStateOnlyWhenThereIsNone)
{
    EnforceState* before = &EnforceManager::Instance();
    EnforceManager::InitializeOnLoad();
    // The same address shows the state was kept; a new one would drop the powers gained so far.
    EXPECT_EQ(&EnforceManager::Instance(), before);
}
} // namespace
