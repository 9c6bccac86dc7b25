// The clear rewards on the real battle scene: what a won wave pays, the sums kept across a resumed
// battle and cleared at a fresh one, the stored sums read back, and the result panel at the end.

#include "battle/clear_reward_manager.h"
#include "battle/result_panels.h"
#include "core/wallet.h"
#include "lobby/select_scene.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "tests/support/battle_fixture.h"
#include "units/character_base.h"
#include "units/goods.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace
{
using json = nlohmann::json;

// The pieces each grade's families hold, from their Piece keys.
std::map<UnitGrades, int> StoredPiecesByGrade(const ClearRewardManager& rewards)
{
    std::map<UnitGrades, int> byGrade;
    // A family without a key adds 0 but still creates its grade's entry, so the result has an
    // entry for each grade in rewardUnitList. That is why the expectations below name P with 0.
    for (const CharacterBase* family : rewards.rewardUnitList)
        byGrade[family->UnitGrade] +=
            Prefs().GetInt(CharacterBase::Key(family->unitGroup, CharacterBase::PieceKey), 0);
    return byGrade;
}

// The battle's sums by grade.
std::map<UnitGrades, int> SummedByGrade(const ClearRewardManager& rewards)
{
    std::map<UnitGrades, int> byGrade;
    // Families without a sum are skipped, so a grade that earned nothing has no entry at all,
    // unlike in StoredPiecesByGrade. Expected maps for this one must leave such grades out.
    for (const CharacterBase* family : rewards.rewardUnitList)
        if (auto it = rewards.CumulativeUnitPieces.find(family->unitGroup);
            it != rewards.CumulativeUnitPieces.end())
            byGrade[family->UnitGrade] += it->second;
    return byGrade;
}

// Joins the battle fixture to a test that plays whole waves. Keys that the battle reads at its
// start, such as the stored sums, the progress wave or the family levels, must be set before
// Build.
struct ClearRewards : ::testing::Test, BattleFixture
{
    // Null until Build has run; the manager belongs to the battle, not to the test.
    ClearRewardManager* rewards = nullptr;

    // The lobby has to be registered for the result panel's buttons to be able to load it.
    void SetUp() override { Scenes().Register(kSelectScene, BuildSelectScene); }

    // The stage number goes into the store first, since the battle takes its stage from there. A
    // failed ASSERT in this helper leaves the helper alone, not the test that called it.
    void Build(int stageNumber)
    {
        Prefs().SetInt("LatestStage", stageNumber);
        BattleFixture::Build({.deck = kDeck});
        rewards = ClearRewardManager::Instance;
        ASSERT_NE(rewards, nullptr);
        ASSERT_GT(Settle(), 0);
    }

    // The wave's end with the castle standing, through the battle controller, until the next
    // wave's board is saved.
    void WinWave()
    {
        game->IsBattle = true;
        game->StartRoutine(game->ContinueOrLose());
        ASSERT_GT(Settle(), 0);
    }

    // Goes through the same routine as WinWave, with the castle at 0 HP making the difference. It
    // steps three frames instead of waiting for the board to settle.
    void LoseWave()
    {
        castle->HpPoint = 0;
        game->IsBattle = true;
        game->StartRoutine(game->ContinueOrLose());
        Frames(3);
    }

    std::map<UnitGrades, int> SummedPiecesByGrade() const { return SummedByGrade(*rewards); }

    // Gives null both when no object has the name and when the object is not a GoodsItem, so tests
    // check it before reading the amount.
    static GoodsItem* Item(const std::string& name) { return dynamic_cast<GoodsItem*>(Objects().Find(name)); }
};

// One row holds what is fed in (stage, wave, bonus gold) and what must come out: the coins with
// the bonus included, and the pieces of grades G and B, each summed over its families.
struct WaveCase
{
    const char* name;
    int stage, wave, bonusGold;
    int coins, g, b;
};

TEST(ClearRewardWaves, AWonWavePaysItsCoinsAndPiecesAtOnce)
{
    // The coins are 50 per wave plus the bonus: wave 30 with 7 extra gives 30 * 50 + 7 = 1507. The
    // last two rows lie just outside the range that pays pieces, at wave 31 and at stage 21, and
    // still pay their coins.
    const WaveCase cases[] = {
        {"stage 3 wave 5: coins only", 3, 5, 0, 250, 0, 0},
        {"stage 15 wave 30 with bonus gold", 15, 30, 7, 1507, 18, 10},
        {"stage 1 wave 6: the first pieces", 1, 6, 0, 300, 2, 0},
        {"stage 10 wave 29", 10, 29, 0, 1450, 10, 4},
        {"stage 12 wave 21", 12, 21, 0, 1050, 12, 6},
        {"stage 20 wave 11", 20, 11, 0, 550, 8, 3},
        {"wave above 30: coins only", 5, 31, 0, 1550, 0, 0},
        {"stage above 20: coins only", 21, 15, 3, 753, 0, 0},
    };
    for (const WaveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets its own battle, because the wallet counters, the Piece keys and the sums
        // are compared with this one payout and nothing may carry over from the row before.
        BattleFixture battle;
        Prefs().SetString("TutorialKey", "false");
        battle.Build({.deck = kDeck, .emptyBoard = EmptyBoard{6, 6}});
        ClearRewardManager& manager = *ClearRewardManager::Instance;
        // A balance other than 0 shows that the payout is added to the wallet and does not replace
        // what is there.
        Wallet::SetCoins(100);
        battle.enforce->addGoldCount = c.bonusGold;

        manager.GetCoin(c.wave);
        manager.RewardUnitPiece(c.stage, c.wave);

        EXPECT_EQ(Wallet::Coins(), 100 + c.coins);
        EXPECT_EQ(Prefs().GetInt("GetCoinValue"), c.coins);
        EXPECT_EQ(battle.enforce->addGoldCount, 0) << "the bonus gold is paid once";
        EXPECT_EQ(manager.cumulativeCoin, c.coins);
        EXPECT_EQ(
            StoredPiecesByGrade(manager),
            (std::map<UnitGrades, int>{{UnitGrades::G, c.g}, {UnitGrades::B, c.b}, {UnitGrades::P, 0}}));
        EXPECT_EQ(Prefs().GetInt("GetPieceValue"), c.g + c.b);
        int summed = 0;
        // The spread over the families is left open; what must hold is that each family's key grew
        // by exactly its sum and that the sums add up to the row's total.
        for (const auto& [family, pieces] : manager.CumulativeUnitPieces)
        {
            EXPECT_EQ(Prefs().GetInt(CharacterBase::Key(family, CharacterBase::PieceKey)), pieces)
                << "credited as summed: " << UnitGroupName(family);
            summed += pieces;
        }
        EXPECT_EQ(summed, c.g + c.b);
        EXPECT_EQ(Prefs().GetInt("CumulativeCoin"), c.coins) << "the sums are stored with the wave";
        // The stored list has one record for each family in the map.
        EXPECT_EQ(json::parse(Prefs().GetString("CumulativeUnitPieces"))["list"].size(),
                  manager.CumulativeUnitPieces.size());
    }
}

TEST_F(ClearRewards, AFamilyAtTheTopLevelGetsNoPieces)
{
    // With these five at level 14 no G family can take pieces. Stage 15, wave 30 would otherwise
    // pay 18 G and 10 B, as in the table above; the 18 are dropped, not handed to the B families,
    // which still get 10.
    for (const char* family : {"Ogre", "Orc", "Fishman", "Skeleton", "Beholder"})
        Prefs().SetInt(std::string(family) + "level", 14);
    Build(15);
    rewards->RewardUnitPiece(15, 30);
    EXPECT_EQ(StoredPiecesByGrade(*rewards),
              (std::map<UnitGrades, int>{{UnitGrades::G, 0}, {UnitGrades::B, 10}, {UnitGrades::P, 0}}));
}

TEST_F(ClearRewards, ALossAtWave12ShowsTheSumsOfWaves1To11)
{
    Build(3);
    for (int wave = 1; wave <= 11; ++wave)
        WinWave();
    ASSERT_EQ(stage->currentWave, 12);
    LoseWave();

    // Waves 1 to 11 add up to 66, and 66 * 50 = 3300. The lost wave 12 pays nothing.
    EXPECT_EQ(rewards->cumulativeCoin, 3300);
    EXPECT_EQ(Wallet::Coins(), 3300);
    // Waves 6 to 10 pay 2 G each, wave 11 5 G and 2 B.
    EXPECT_EQ(SummedPiecesByGrade(), (std::map<UnitGrades, int>{{UnitGrades::G, 15}, {UnitGrades::B, 2}}));
    EXPECT_STREQ(rewards->PanelShown(), "lose");
    ASSERT_NE(Item("CoinItem"), nullptr);
    EXPECT_EQ(Item("CoinItem")->amount, 3300);
    // Each family with a sum has an item of its own, named after the family, so a missing or
    // merged item is found here.
    for (const auto& [family, pieces] : rewards->CumulativeUnitPieces)
    {
        GoodsItem* item = Item("PieceItem_" + std::string(UnitGroupName(family)));
        ASSERT_NE(item, nullptr) << UnitGroupName(family);
        EXPECT_EQ(item->amount, pieces);
    }
    EXPECT_NE(Objects().Find("AdsContinueButton"), nullptr) << "the continue offer shows with the rewards";
    EXPECT_NE(Objects().Find("LobbyButton"), nullptr);
}

// The stage clear used to show its panel instead of paying the last wave.
TEST_F(ClearRewards, TheLastWaveOfAStageIsPaidBeforeTheResultPanel)
{
    // The saved progress puts the battle straight on wave 10, so that wave's payout is the only
    // one in the sums.
    Prefs().SetInt("1Stage_ProgressWave", 10);
    Build(1);
    ASSERT_EQ(stage->currentWave, 10);
    // No frames are run between this call and the checks, so the payment and the panel must both
    // be done when it returns.
    stage->StageClear();

    EXPECT_EQ(Wallet::Coins(), 500);
    // Wave 10 pays no B pieces, so the map must hold G alone; a B entry would fail the comparison
    // even at 0.
    EXPECT_EQ(SummedPiecesByGrade(), (std::map<UnitGrades, int>{{UnitGrades::G, 2}}));
    EXPECT_STREQ(rewards->PanelShown(), "win");
    ASSERT_NE(Item("CoinItem"), nullptr);
    EXPECT_EQ(Item("CoinItem")->amount, 500);
}

// A resumed battle used to restart its sums at 0 with its first won wave.
TEST_F(ClearRewards, AResumedBattleAddsToTheSumsOfItsFirstPart)
{
    // The sums are stored together with the castle's HP and a progress wave, which makes Build
    // resume the battle instead of starting a new one. In the list, unit 1 is Ogre and unit 0 is
    // Octopus.
    Prefs().SetInt("CumulativeCoin", 3300);
    Prefs().SetString("CumulativeUnitPieces",
                      R"({"list":[{"unitId":1,"pieceCount":9},{"unitId":0,"pieceCount":2}]})");
    Prefs().SetString("unitState", "");
    Prefs().SetFloat("castleHP", 1000);
    Prefs().SetInt("3Stage_ProgressWave", 12);
    Build(3);
    EXPECT_EQ(rewards->cumulativeCoin, 3300) << "loaded at the battle start";
    WinWave();
    // Wave 12 pays 12 * 50 = 600 on top of the 3300 loaded.
    EXPECT_EQ(rewards->cumulativeCoin, 3300 + 600);
    EXPECT_EQ(Prefs().GetInt("CumulativeCoin"), 3900);
    int summed = 0;
    for (const auto& [family, pieces] : rewards->CumulativeUnitPieces)
        summed += pieces;
    EXPECT_EQ(summed, 11 + 5 + 2) << "wave 12 adds 5 G and 2 B to the 11 stored";
    // The new pieces may fall on these two families as well, so their stored 9 and 2 are lower
    // bounds.
    EXPECT_GE(rewards->CumulativeUnitPieces[UnitGroups::Ogre], 9);
    EXPECT_GE(rewards->CumulativeUnitPieces[UnitGroups::Octopus], 2);
}

// Home, the lose panel's lobby button and the lobby's discard all keep the sums: a fresh battle
// lost before any win used to show them.
TEST_F(ClearRewards, AFreshBattleStartsFromNoSums)
{
    // The sums are stored without a progress wave, so Build starts a fresh battle and must drop
    // them.
    Prefs().SetInt("CumulativeCoin", 3300);
    Prefs().SetString("CumulativeUnitPieces", R"({"list":[{"unitId":1,"pieceCount":9}]})");
    Build(3);
    EXPECT_EQ(rewards->cumulativeCoin, 0);
    EXPECT_TRUE(rewards->CumulativeUnitPieces.empty());
    // The keys must be gone, not set to 0, or a later start could still find them.
    EXPECT_FALSE(Prefs().HasKey("CumulativeCoin"));
    EXPECT_FALSE(Prefs().HasKey("CumulativeUnitPieces"));
    LoseWave();
    // The coin item is shown even for 0 coins, while a family without pieces gets no item.
    EXPECT_EQ(Item("CoinItem")->amount, 0);
    EXPECT_EQ(Objects().Find("PieceItem_Ogre"), nullptr);
}

// One stored state and what loading it must give. The coins are text so that a null can stand for
// a missing key; logged says whether at least one warning is expected.
struct StoredCase
{
    const char* name;
    const char* coins; // null: no key
    const char* pieces;
    int readCoins;
    std::map<UnitGroups, int> readPieces;
    bool logged;
};

TEST_F(ClearRewards, StoredSumsThatCannotBeReadCountAsNoneAndLoseNothingElse)
{
    // Damage stays local: unreadable pieces leave the 120 coins alone, negative coins count as 0
    // and leave the pieces alone, and within a list a bad record is skipped by itself. In the
    // fifth case the id "x" and the count -2 drop out and Orc keeps its 4.
    const StoredCase cases[] = {
        {"whole",
         "120",
         R"({"list":[{"unitId":3,"pieceCount":4},{"unitId":6,"pieceCount":1}]})",
         120,
         {{UnitGroups::Orc, 4}, {UnitGroups::Phoenix, 1}},
         false},
        {"no keys", nullptr, nullptr, 0, {}, false},
        {"pieces no JSON", "120", "{not json", 120, {}, true},
        {"pieces no list", "120", "[]", 120, {}, true},
        {"a broken record among whole ones",
         "120",
         R"({"list":[{"unitId":"x","pieceCount":2},{"unitId":3,"pieceCount":4},{"unitId":5,"pieceCount":-2}]})",
         120,
         {{UnitGroups::Orc, 4}},
         true},
        {"a family that does not exist",
         "0",
         R"({"list":[{"unitId":42,"pieceCount":3},{"unitId":1,"pieceCount":2}]})",
         0,
         {{UnitGroups::Ogre, 2}},
         true},
        {"negative coins",
         "-5",
         R"({"list":[{"unitId":1,"pieceCount":2}]})",
         0,
         {{UnitGroups::Ogre, 2}},
         true},
    };
    // One battle serves all the cases, so each load must also replace the values of the case
    // before: after "whole", the case without keys has to come back to 0 coins and an empty map.
    Build(3);
    for (const StoredCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prefs().DeleteKey("CumulativeCoin");
        Prefs().DeleteKey("CumulativeUnitPieces");
        if (c.coins)
            Prefs().SetInt("CumulativeCoin", std::stoi(c.coins));
        if (c.pieces)
            Prefs().SetString("CumulativeUnitPieces", c.pieces);
        int warnings = 0;
        // The sink writes to a local of this loop pass, so the previous one has to be put back
        // before the pass ends.
        Log::Sink before = Log::SetSink([&](Log::Level level, std::string_view)
                                        { warnings += level == Log::Level::Warning; });
        rewards->LoadCumulativeData();
        Log::SetSink(before);
        EXPECT_EQ(rewards->cumulativeCoin, c.readCoins);
        EXPECT_EQ(rewards->CumulativeUnitPieces, c.readPieces);
        EXPECT_EQ(warnings > 0, c.logged);
    }
}

TEST_F(ClearRewards, TheStageClearContinueEmptiesBothKeysAndReturnsToTheLobby)
{
    Prefs().SetInt("1Stage_ProgressWave", 10);
    Build(1);
    stage->StageClear();
    // Checks that the key exists before the press, so that its absence afterwards is the button's
    // doing.
    ASSERT_TRUE(Prefs().HasKey("CumulativeCoin"));
    ASSERT_TRUE(Press("ContinueButton"));
    EXPECT_FALSE(Prefs().HasKey("CumulativeCoin"));
    EXPECT_FALSE(Prefs().HasKey("CumulativeUnitPieces"));
    EXPECT_FALSE(rewards->alreadyPrintPanel);
    // The lobby is requested here but not loaded yet, which is why the manager can still be read
    // above.
    EXPECT_TRUE(Scenes().LoadPending());
}

TEST(ResultPanelLayout, RewardItemsStandInCentredRowsOfSix)
{
    // Items stand 76 apart and rows 88 apart, centred on (0, -44). A full row of six spans 5 * 76
    // = 380, from -190 to 190. With seven items the rows move to 0 and -88, and the one left over
    // is centred in its own row at x = 0.
    const std::pair<int, std::vector<Vec2>> cases[] = {
        {1, {{0, -44}}},
        {2, {{-38, -44}, {38, -44}}},
        {7, {{-190, 0}, {-114, 0}, {-38, 0}, {38, 0}, {114, 0}, {190, 0}, {0, -88}}},
    };
    for (const auto& [count, at] : cases)
        EXPECT_EQ(RewardItemPositions(count), at) << count;
}
} // namespace
