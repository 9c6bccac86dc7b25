// The level-up choice and the boxes: the grade draws with a given random number, the validity of
// the offers, the short lists, and the re-roll through a scripted advertisement service.

#include "core/save_keys.h"
#include "growth/common_reward_manager.h"
#include "growth/enforce_powers.h"
#include "growth/level_up_reward_manager.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/headless/headless_backend.h"
#include "platform/rng.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using T = PowerTypes;

// The number r is compared with the running sum of the chances. At level 9 they are 60, 35 and 5,
// so 0 to 59 gives G, 60 to 94 gives B and 95 upwards gives P. From level 10 the limits are 50 and
// 90. The rows sit on both sides of these limits.
TEST(RewardDraws, TheGradeOfEachDrawFollowsTheLevelsChances)
{
    struct Case
    {
        int level, r;
        UnitGrades grade;
    } cases[] = {
        {9, 0, UnitGrades::G},   {9, 59, UnitGrades::G},  {9, 60, UnitGrades::B},  {9, 94, UnitGrades::B},
        {9, 95, UnitGrades::P},  {10, 49, UnitGrades::G}, {10, 50, UnitGrades::B}, {10, 89, UnitGrades::B},
        {10, 90, UnitGrades::P}, {25, 99, UnitGrades::P},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(OfferGrade(LevelUpRewardManager::LevelUpChances(c.level), k, c.r), c.grade)
                << "level " << c.level << " r " << c.r << " draw " << k;
}

// The last member of GradeChances is a grade promised to draw 0 whatever r is, and later draws go
// by the percentages. A silver box with r 0 gives B first because it is promised, then G because 0
// is below 60. At wave 12 with the boss unbeaten, bronze and gold boxes share one set of chances,
// and beating the boss gives gold its own back.
TEST(RewardDraws, ABoxsChancesAndFirstOfferGoByItsLevelAndTheUnbeatenBoss)
{
    const std::optional<UnitGrades> none;
    struct Case
    {
        const char* name;
        std::optional<int> box; // none: the wave reward
        int wave;
        bool bossClear;
        std::optional<GradeChances> chances;
        int r;                    // for the first draw
        UnitGrades first, second; // the grades of draws 0 and 1 with that r
    } cases[] = {
        {"bronze", 2, 5, false, GradeChances{80, 17, 3, none}, 0, UnitGrades::G, UnitGrades::G},
        {"bronze, high r", 2, 5, false, GradeChances{80, 17, 3, none}, 97, UnitGrades::P, UnitGrades::P},
        {"silver", 3, 5, false, GradeChances{60, 35, 5, UnitGrades::B}, 0, UnitGrades::B, UnitGrades::G},
        {"gold", 4, 5, false, GradeChances{0, 80, 20, UnitGrades::P}, 0, UnitGrades::P, UnitGrades::B},
        {"gold, wave 12, boss standing", 4, 12, false, GradeChances{60, 35, 5, UnitGrades::B}, 99,
         UnitGrades::B, UnitGrades::P},
        {"bronze, wave 12, boss standing", 2, 12, false, GradeChances{60, 35, 5, UnitGrades::B}, 0,
         UnitGrades::B, UnitGrades::G},
        {"gold, wave 12, boss beaten", 4, 12, true, GradeChances{0, 80, 20, UnitGrades::P}, 0, UnitGrades::P,
         UnitGrades::B},
        {"wave reward", std::nullopt, 21, true, GradeChances{30, 55, 15, none}, 30, UnitGrades::B,
         UnitGrades::B},
        {"level 5 box", 5, 5, false, std::nullopt, 0, UnitGrades::G, UnitGrades::G},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::optional<GradeChances> chances = CommonRewardManager::BoxChances(
            c.box, RewardStage{.currentWave = c.wave, .isBossClear = c.bossClear});
        // The optionals are compared whole, so a row that expects no chances also fails if some
        // are returned. That row has no draws to check and is skipped below.
        ASSERT_EQ(chances, c.chances);
        if (!chances)
            continue;
        EXPECT_EQ(OfferGrade(*chances, 0, c.r), c.first);
        EXPECT_EQ(OfferGrade(*chances, 1, c.r), c.second);
    }
}

// The text replaces {p} with the drawn value and turns || into a line break. Names of units are
// filled in only when a family is given, so without one the placeholder stays as written.
TEST(RewardTexts, AnOffersTextShowsItsNumbersNamesAndLineBreaks)
{
    struct Case
    {
        PowerTypes type;
        const char* desc;
        int value;
        std::optional<UnitGroups> family;
        const char* shown;
    } cases[] = {
        {T::GroupDamage2, "All units deal {p}% more damage", 10, std::nullopt,
         "All units deal 10% more damage"},
        {T::NextStage, "Keep {p} more||{nextStage} in all", 2, std::nullopt, "Keep 2 more\n8 in all"},
        {T::LevelUpPattern, "{0level_unit_N}: new {unit_N} start at 2", 1, UnitGroups::Fishman,
         "Net: new Fishman start at 2"},
        {T::GroupLevelUp, "Level-1 {unit_N} level up", 0, std::nullopt, "Level-1 {unit_N} level up"},
    };
    for (const Case& c : cases)
    {
        // The list of values has a single entry, so the draw can only give that one and the text
        // can be compared exactly.
        GreenData data(UnitGroups::None, 1, 1, c.type, nullptr, c.desc, "", {c.value});
        EXPECT_EQ(OfferText(data, c.family), c.shown) << c.desc;
        EXPECT_EQ(data.ChosenProperty, c.value) << "drawn for the offer";
    }
}

const std::vector<UnitGroups> kRewardDeck{UnitGroups::Octopus, UnitGroups::Ogre, UnitGroups::DeathChiller,
                                          UnitGroups::Fishman};

// The engine owns the fake services, and the raw pointers are kept only to script the
// advertisements and read the events. Both fakes are put in during SetUp, before a test builds its
// battle, so the scene never runs with other services.
struct Rewards : ::testing::Test, BattleFixture
{
    FakeAdsService* ads = nullptr;
    FakeAnalytics* analytics = nullptr;
    LevelUpRewardManager* levelUp = nullptr;

    void SetUp() override
    {
        auto fakeAds = std::make_unique<FakeAdsService>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        ads = fakeAds.get();
        engine.SetAds(std::move(fakeAds));
        auto fakeAnalytics = std::make_unique<FakeAnalytics>();
        analytics = fakeAnalytics.get();
        engine.SetAnalytics(std::move(fakeAnalytics));
        Prefs().SetInt("LatestStage", 3);
    }
    void Build() { BuildWith(kRewardDeck); }
    void BuildWith(const std::vector<UnitGroups>& deck)
    {
        // The call is qualified because this fixture's own Build hides the one of BattleFixture.
        BattleFixture::Build({.deck = deck, .emptyBoard = EmptyBoard{}});
        levelUp = LevelUpRewardManager::Instance;
        Fresh();
    }
    // The enhancement state of a fresh battle with this deck, every family at collection level 1.
    void Fresh()
    {
        // The state is replaced as a whole, so no flag or count set by an earlier case survives.
        // It is assigned into the existing object, so pointers to that object stay good.
        EnforceState fresh;
        fresh.characterList = kRewardDeck;
        *enforce = fresh;
        for (CharacterBase* unit : pool->pooledCharacters)
            unit->unitPieceLevel = 1;
    }
    // The level is kept on each pooled unit and not once per family, so it is written to every
    // unit of the family.
    void PieceLevel(UnitGroups family, int level)
    {
        for (CharacterBase* unit : pool->pooledCharacters)
            if (unit->unitGroup == family)
                unit->unitPieceLevel = level;
    }
    // The result refers to the catalogue's own entry and is not a copy, so a drawn value written
    // through it stays there until it is reset.
    static Data& Entry(PowerTypes type)
    {
        Data* data = EnforcePowers::FindSkillDataByType(type);
        EXPECT_NE(data, nullptr) << PowerTypeName(type);
        return *data;
    }
    // Codes and drawn values are copied out, because the entries behind the pointers may get new
    // values in a later draw. A value of -1 stands for an offer with nothing drawn. Two lists are
    // equal only when cards, values and order all match.
    std::vector<std::pair<int, int>> Offers(const std::vector<Data*>& shown) const
    {
        std::vector<std::pair<int, int>> offers;
        for (const Data* d : shown)
            offers.emplace_back(d->Code, d->ChosenProperty.value_or(-1));
        return offers;
    }
    bool Clickable(const std::string& name) const
    {
        for (Button* b : GameUi().ClickableButtons())
            if (b->name == name)
                return true;
        return false;
    }
    int Events(const std::string& name) const
    {
        return static_cast<int>(std::count_if(analytics->events.begin(), analytics->events.end(),
                                              [&](const AnalyticsEvent& e) { return e.name == name; }));
    }
};

struct ValidityCase
{
    const char* name;
    PowerTypes type;
    // The setup gets the whole fixture, so a case can change the deck, the piece levels or the
    // powers held. It runs on top of a fresh state.
    std::function<void(Rewards&)> setup;
    bool valid;
};

// Most rows come in pairs around a limit, so that a limit moved by one is caught. Slow is still
// offered at a count of 3 and no longer at 4, and Exp at 29% but not at 30%.
TEST_F(Rewards, TheLevelUpOffersOnlyWhatMakesSenseNow)
{
    Build();
    const ValidityCase cases[] = {
        {"a key-7 family power at piece level 6", T::OgreAttackPowerBoost,
         [](Rewards& t) { t.PieceLevel(UnitGroups::Ogre, 6); }, false},
        {"the same at piece level 7", T::OgreAttackPowerBoost,
         [](Rewards& t) { t.PieceLevel(UnitGroups::Ogre, 7); }, true},
        {"an Octopus power with the Octopus in the deck", T::OctopusThirdAttackBoost, [](Rewards&) {}, true},
        {"an Octopus power without it", T::OctopusThirdAttackBoost,
         [](Rewards& t) {
             // The Octopus is left out of the deck, which alone must be enough to refuse its
             // power.
             t.enforce->characterList = {UnitGroups::Ogre, UnitGroups::DeathChiller};
         },
         false},
        {"Slow at slowCount 3", T::Slow, [](Rewards& t) { t.enforce->slowCount = 3; }, true},
        {"Slow at slowCount 4", T::Slow, [](Rewards& t) { t.enforce->slowCount = 4; }, false},
        {"DeathChillerFreezeChance before DeathChillerFreeze", T::DeathChillerFreezeChance,
         [](Rewards& t) { t.PieceLevel(UnitGroups::DeathChiller, 3); }, false},
        {"DeathChillerFreezeChance after it", T::DeathChillerFreezeChance,
         [](Rewards& t)
         {
             t.PieceLevel(UnitGroups::DeathChiller, 3);
             t.enforce->deathChillerFreeze = true;
         },
         true},
        {"DeathChillerFreezeChance once held", T::DeathChillerFreezeChance,
         [](Rewards& t)
         {
             t.PieceLevel(UnitGroups::DeathChiller, 3);
             // Both flags are set, so the refusal comes from the power being held already and not
             // from DeathChillerFreeze being absent.
             t.enforce->deathChillerFreeze = t.enforce->deathChillerFreezeChance = true;
         },
         false},
        {"a box-only Step", T::Step1, [](Rewards&) {}, false},
        {"Exp at 29%", T::Exp, [](Rewards& t) { t.enforce->expPercentage = 29; }, true},
        {"Exp at 30%", T::Exp, [](Rewards& t) { t.enforce->expPercentage = 30; }, false},
        {"NextStage taken 4 times", T::NextStage, [](Rewards& t) { t.enforce->selectedCount = 4; }, false},
        {"group damage, always", T::GroupDamage1, [](Rewards& t) { t.enforce->increaseAtkDamage = 90; },
         true},
    };
    for (const ValidityCase& c : cases)
    {
        Fresh();
        c.setup(*this);
        EXPECT_EQ(levelUp->IsValidOption(Entry(c.type), {}), c.valid) << c.name;
    }
    Fresh();
    Data& damage = Entry(T::GroupDamage1);
    // The second argument is the list of cards already picked. The loop has shown this power to be
    // valid with an empty list, so only the repeated code can refuse it here.
    EXPECT_FALSE(levelUp->IsValidOption(damage, {&damage})) << "a code already offered";
}

TEST_F(Rewards, ABoxOffersOnlyGeneralPowersThatMakeSenseNow)
{
    Build();
    // Some powers are judged by their drawn value, which is a place in the deck's list of
    // families. It therefore has to be set before IsValidOption is asked.
    auto valued = [](PowerTypes type, int value)
    {
        Data& data = Entry(type);
        data.ChosenProperty = value;
        return &data;
    };
    struct Case
    {
        const char* name;
        PowerTypes type;
        int value; // the drawn value; -1 as drawn
        std::function<void(Rewards&)> setup;
        bool valid;
    } cases[] = {
        {"Step with no move left", T::Step1, -1, [](Rewards& t) { t.counter->TotalMoveCount = 0; }, false},
        {"Step with moves left", T::Step1, -1, [](Rewards& t) { t.counter->TotalMoveCount = 3; }, true},
        {"Slow at slowCount 3", T::Slow, -1, [](Rewards& t) { t.enforce->slowCount = 3; }, true},
        {"Slow at slowCount 4", T::Slow, -1, [](Rewards& t) { t.enforce->slowCount = 4; }, false},
        // Taken once per family: a held index would do nothing.
        {"LevelUpPattern for a held index", T::LevelUpPattern, 1, [](Rewards& t) { t.enforce->index = {1}; },
         false},
        {"LevelUpPattern for another", T::LevelUpPattern, 2, [](Rewards& t) { t.enforce->index = {1}; },
         true},
        // Levels the family's level-1 units on the board each time: a held index does not stop it.
        {"GroupLevelUp for a held index", T::GroupLevelUp, 1, [](Rewards& t) { t.enforce->index = {1}; },
         true},
        {"GroupLevelUp outside a short deck", T::GroupLevelUp, 3,
         [](Rewards& t) {
             // Two families leave only the places 0 and 1, so the drawn 3 points at no family.
             t.enforce->characterList = {UnitGroups::Ogre, UnitGroups::Octopus};
         },
         false},
        {"GroupLevelUp in the tutorial", T::GroupLevelUp, 0, [](Rewards& t) { t.spawn->isTutorial = true; },
         false},
        {"AddRow outside a won boss wave", T::AddRow, -1, [](Rewards&) {}, false},
        {"AddRow after the wave-20 boss", T::AddRow, -1,
         [](Rewards& t)
         {
             // The wave and the beaten boss are set together, as the row above shows AddRow
             // refused in the state the loop prepares.
             t.stage->currentWave = 20;
             t.stage->isBossClear = true;
         },
         true},
        {"a family power", T::OgreThirdAttackDamageBoost, -1, [](Rewards&) {}, false},
    };
    for (const Case& c : cases)
    {
        Fresh();
        // Fresh resets only the powers and the piece levels. The moves, the tutorial flag and the
        // stage are put back by hand, or the first case's 0 moves would also reach the later ones.
        counter->TotalMoveCount = 6;
        spawn->isTutorial = false;
        stage->currentWave = 1;
        stage->isBossClear = false;
        c.setup(*this);
        // A value of 0 is a real place in the deck, so only a negative one means that the entry is
        // taken as it is.
        Data* data = c.value >= 0 ? valued(c.type, c.value) : &Entry(c.type);
        EXPECT_EQ(rewards->IsValidOption(*data, {}), c.valid) << c.name;
        // The entry belongs to the catalogue and outlives this round, so a value left in it would
        // still be there for the next case of the same type.
        data->ChosenProperty.reset();
    }
}

// The second draw of a short list never repeats a card: the reroll against the real catalogue
// holds three distinct codes, every time.
TEST_F(Rewards, ALevelUpListHoldsThreeDistinctPowers)
{
    Build();
    // Taking the level as seed % 20 runs through levels 0 to 19 twice in 40 seeds, so the chances
    // vary along with the random numbers.
    for (int seed = 1; seed <= 40; ++seed)
    {
        // A fixed seed makes each list repeatable, so the seed named in a failure is enough to see
        // it again.
        Rng().Seed(static_cast<uint64_t>(seed));
        std::vector<Data*> list = levelUp->LevelUpList(LevelUpRewardManager::LevelUpChances(seed % 20));
        std::set<int> codes;
        for (const Data* d : list)
            codes.insert(d->Code);
        // Comparing the codes with the list alone would also pass for a list that is too short, so
        // the length is checked on its own.
        EXPECT_EQ(list.size(), 3u) << "seed " << seed;
        EXPECT_EQ(codes.size(), list.size()) << "seed " << seed;
    }
}

// The first two cards are fixed and only the third is drawn, so the test needs no seed. For the
// third it asks only that the power belongs to no family.
TEST_F(Rewards, AWonBossWave20OffersBothPurpleRowsAndOneDrawnPower)
{
    Build();
    stage->currentWave = 21; // the wave cleared has been counted already
    stage->isBossClear = true;
    rewards->WaveRewardChance();
    const std::vector<Data*>& offers = rewards->Panel().Offers();
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0]->Type, T::AddRow);
    EXPECT_EQ(offers[1]->Type, T::StepDirection);
    EXPECT_EQ(offers[0]->Grade(), UnitGrades::P);
    EXPECT_EQ(offers[1]->Grade(), UnitGrades::P);
    EXPECT_EQ(offers[2]->SkillGroup, UnitGroups::None);
    // The battle stands still while the cards are open, and picking one has to set the time going
    // again.
    EXPECT_EQ(Time().timeScale, 0);

    ASSERT_TRUE(Press("Offer1"));
    EXPECT_TRUE(enforce->addRow);
    EXPECT_EQ(Time().timeScale, 1) << "the puzzle phase's speed";
    EXPECT_FALSE(rewards->Panel().IsOpen());
}

// The same choice goes through a failed, a skipped and a paid advertisement. The first two must
// leave the cards and the button as they were, and only the third may draw again and use the
// button up.
TEST_F(Rewards, TheReRollIsSpentOnlyWhenTheAdvertisementPays)
{
    Build();
    Frames(4); // the service starts, then the advertisement loads
    levelUp->StartRoutine(levelUp->LevelUpReward());
    ASSERT_TRUE(levelUp->Panel().IsOpen());
    // The offers are kept as codes and values, so a redraw that gave the same powers with other
    // values would be noticed too.
    const auto first = Offers(levelUp->Panel().Offers());

    // The outcome is queued before the press, because the press is what shows the advertisement
    // that uses it up.
    ads->showOutcomes.push_back(FakeShowOutcome::Failed);
    ASSERT_TRUE(Press("RerollButton"));
    EXPECT_FALSE(Clickable("RerollButton")) << "hidden while the advertisement shows";
    Frames(2);
    EXPECT_TRUE(Clickable("RerollButton")) << "a failed advertisement gives the re-roll back";
    EXPECT_EQ(Offers(levelUp->Panel().Offers()), first);

    Frames(2); // the next advertisement loads
    ads->showOutcomes.push_back(FakeShowOutcome::Skipped);
    ASSERT_TRUE(Press("RerollButton"));
    Frames(2);
    EXPECT_TRUE(Clickable("RerollButton")) << "closed before the end: nothing paid";
    EXPECT_EQ(Offers(levelUp->Panel().Offers()), first);

    Frames(2); // the next advertisement loads
    // No outcome is queued this time, and the fake then plays to the end and pays.
    ASSERT_TRUE(Press("RerollButton"));
    Frames(3);
    EXPECT_TRUE(levelUp->Panel().IsOpen());
    EXPECT_NE(Offers(levelUp->Panel().Offers()), first) << "a new set of three";
    EXPECT_EQ(levelUp->Panel().Offers().size(), 3u);
    EXPECT_FALSE(Clickable("RerollButton")) << "once per choice";
    // Each press is reported, so the failed and the skipped advertisement count as well as the
    // paid one.
    EXPECT_EQ(Events("ad_refresh"), 3);
    EXPECT_EQ(Time().timeScale, 0);

    ASSERT_TRUE(Press("Offer2"));
    EXPECT_EQ(Time().timeScale, 1);
}

TEST_F(Rewards, AReRollWithNoAdvertisementReadyKeepsTheButton)
{
    // The failure is queued before the battle is built, since the service starts and loads in the
    // first frames after it.
    ads->loadOutcomes.push_back(FakeLoadOutcome::Failed);
    Build();
    Frames(2);
    levelUp->StartRoutine(levelUp->LevelUpReward());
    ASSERT_TRUE(Press("RerollButton"));
    // No frame has run since the press, so the button must have stayed and not been hidden and
    // given back.
    EXPECT_TRUE(Clickable("RerollButton"));
    EXPECT_TRUE(levelUp->Panel().IsOpen());
}

// The re-roll has to go through the wave reward's own draw, which puts the two fixed cards first
// again. A plain draw of three would lose them.
TEST_F(Rewards, AWaveRewardsReRollDrawsItsOwnListAgain)
{
    Build();
    Frames(2);
    stage->currentWave = 21;
    stage->isBossClear = true;
    rewards->WaveRewardChance();
    ASSERT_TRUE(Press("RerollButton"));
    Frames(3);
    const std::vector<Data*>& offers = rewards->Panel().Offers();
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0]->Type, T::AddRow);
    EXPECT_EQ(offers[1]->Type, T::StepDirection);
    // The re-roll counts for the quest only when a box is open, so after a wave reward the key
    // must not even exist.
    EXPECT_FALSE(Prefs().HasKey(SaveKeys::MergeBoxValue)) << "no box was opened";
}

TEST_F(Rewards, EachBoxAndEachOfItsReRollsCountsForTheMergeBoxQuest)
{
    Build();
    Frames(2);
    // A box is a unit of no family, and its level says which box it is. Level 3 is the silver one,
    // whose first card is promised to be B.
    CharacterBase* box = Place(UnitGroups::None, 3, 2, 2);
    ASSERT_NE(box, nullptr);
    // The box has to be in the pending list before the routine starts, as the routine takes its
    // boxes from there.
    rewards->PendingTreasure.push_back(box);
    rewards->StartRoutine(rewards->EnqueueTreasure());
    // The flag is up as soon as the routine has started, before the shake and before the cards
    // appear.
    EXPECT_TRUE(rewards->isOpenBox);
    Seconds(1.1f); // the shake, then the wait in real time
    ASSERT_TRUE(rewards->Panel().IsOpen());
    EXPECT_EQ(Prefs().GetInt(SaveKeys::MergeBoxValue, 0), 1);
    EXPECT_EQ(rewards->Panel().Offers().at(0)->Grade(), UnitGrades::B) << "a silver box's first offer";
    ASSERT_TRUE(Press("RerollButton"));
    Frames(3);
    // The paid re-roll adds one more, so a single box has counted twice. The new list is again
    // drawn with the silver box's chances, which the next check shows by its first card.
    EXPECT_EQ(Prefs().GetInt(SaveKeys::MergeBoxValue, 0), 2);
    EXPECT_EQ(rewards->Panel().Offers().at(0)->Grade(), UnitGrades::B);
    ASSERT_TRUE(Press("Offer1"));
    // The flag stays up through the re-roll and comes down only with the pick.
    EXPECT_FALSE(rewards->isOpenBox);
}

// A catalogue with too few powers: the choice offers what there is, and ends on its pick.
struct ShortCatalogue : ::testing::Test
{
    // There is no battle scene here, only an engine without a window, so the test creates the
    // managers it needs itself.
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    // Of the three powers Step1 is offered only by boxes, so a level-up can show two cards at
    // most. Once Gold is held, GroupDamage1 is the only one left.
    static constexpr const char* kTable = "family,level,code,type,grade,unused,desc,popupDesc,values\n"
                                          "None,1,1,GroupDamage1,G,,Damage +{p}%,x,5\n"
                                          "None,1,2,Gold,B,,Gold merges,x,1\n"
                                          "None,1,3,Step1,P,,Moves,x,1\n";
};

TEST_F(ShortCatalogue, FewerThanThreeValidPowersShowOneOrTwoCardsAndEnd)
{
    Instantiate<PowerTypeManager>(std::optional<std::string>(kTable));
    Instantiate<EnforcePowers>();
    auto* levelUp = Instantiate<LevelUpRewardManager>();
    struct Case
    {
        bool goldHeld;
        size_t cards;
    } cases[] = {{false, 2}, {true, 1}};
    for (const Case& c : cases)
    {
        EnforceManager::Instance().addGold = c.goldHeld;
        // A drawn grade may have no valid power left in so small a table. The list must hold the
        // same number of cards whatever the seed draws.
        for (int seed = 1; seed <= 10; ++seed)
        {
            Rng().Seed(static_cast<uint64_t>(seed));
            EXPECT_EQ(levelUp->LevelUpList(LevelUpRewardManager::LevelUpChances(1)).size(), c.cards)
                << "seed " << seed;
        }
        levelUp->StartRoutine(levelUp->LevelUpReward());
        engine.Frame(1.0f / 60);
        std::vector<std::string> shown;
        for (Button* b : GameUi().ClickableButtons())
            shown.push_back(b->name);
        // A count of 1 or 0 also shows that a card is not put up twice, and that the unused places
        // have no button to press.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Offer2"), c.cards == 2 ? 1 : 0);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Offer3"), 0);
        EXPECT_EQ(Time().timeScale, 0);
        // The damage is read before the pick and compared as a difference, because the first round
        // may have taken the damage card already.
        const float damage = EnforceManager::Instance().increaseAtkDamage;
        ASSERT_TRUE(GameUi().PressButton("Offer1"));
        // With two cards Offer1 can be either of them, so the effect is checked only in the round
        // where it must be GroupDamage1, worth 5 in the table.
        if (c.goldHeld)
        {
            EXPECT_FLOAT_EQ(EnforceManager::Instance().increaseAtkDamage, damage + 5) << "the one card taken";
        }
        EXPECT_EQ(Time().timeScale, 1);
        EXPECT_FALSE(levelUp->Panel().IsOpen());
        // Thirty frames are half a second. They let the closing panel finish before the next round
        // opens it again.
        for (int i = 0; i < 30; ++i)
            engine.Frame(1.0f / 60); // the panel shrinks away
    }
}
} // namespace
