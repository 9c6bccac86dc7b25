// The store built headless with the lobby: the chests' payouts through the real payout (coins,
// pieces by grade, counts and counters), the gem chests' price, the wallet advertisements' single
// credit, the cool-downs on UTC and the daily reset.

#include "lobby/store_menu.h"

#include "core/ads_manager.h"
#include "core/palette.h"
#include "core/save_keys.h"
#include "core/wallet.h"
#include "lobby/chest_check.h"
#include "lobby/select_scene.h"
#include "lobby/store_chests.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/lobby_fixture.h"
#include "tests/support/starter_deck.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Kind = StoreMenu::BoxGrade;
using Chest = StoreMenu::ButtonType;

// Drives the store inside a headless lobby and judges it mostly by what reaches the save: coins,
// pieces, gems and counters are read before and after an action and compared by difference. Tests
// open the lobby first, then reach the menu through its Instance, either calling it directly or
// pressing named buttons and running frames. The clock is held at this noon, so cool-downs and the
// daily reset move only when a test moves them. The payout tables are also checked on their own
// through static calls.
constexpr const char* kNoon = "2026-03-01T12:00:00Z";

// Opening the lobby is left to the test, so that it can write to the store beforehand. Menu() may
// be used only after that.
struct StoreTest : LobbyTest
{
    // Borrowed: the engine owns the object once SetAnalytics has it.
    FakeAnalytics* analytics = nullptr;

    void SetUp() override
    {
        LobbyTest::SetUp();
        auto events = std::make_unique<FakeAnalytics>();
        analytics = events.get();
        engine.SetAnalytics(std::move(events));
        engine.deviceClock().SetFixedUtc(*DateTime::ParseUniversalText(kNoon), 0);
        StoreStarterDeck(Prefs());
        Prefs().SetString("Loading", "false");
    }
    StoreMenu& Menu() { return *StoreMenu::Instance; }

    // The pieces the families hold as stored, by grade.
    PiecesByGrade StoredPieces()
    {
        // Reads the store, not the family objects, so a payout that changed only memory would show
        // as nothing. A family without a key counts as 0, and the array's order is G, B, P.
        PiecesByGrade pieces{0, 0, 0};
        for (const CharacterBase* family : Menu().unitList)
            pieces[static_cast<int>(family->UnitGrade)] +=
                Prefs().GetInt(CharacterBase::Key(family->unitGroup, CharacterBase::PieceKey), 0);
        return pieces;
    }
    PiecesByGrade Paid(const PiecesByGrade& before)
    {
        PiecesByGrade now = StoredPieces();
        return {now[0] - before[0], now[1] - before[1], now[2] - before[2]};
    }
};

struct PayoutCase
{
    Chest chest;
    int count; // the grade's advertisement count before the opening
    int coins;
    PiecesByGrade pieces;
    int countAfter;
};

// Each case writes its own count and then compares differences, because coins, pieces and counters
// pile up from one case to the next.
TEST_F(StoreTest, EachChestPaysItsCoinsAndPiecesAtOnceAndCountsTheOpening)
{
    // The count picks the table row: Gold at 0 pays 5000 coins, at 3 pays 45000, and at its limit
    // of 5 the last row's 60000. Advertisements raise the count up to the limit; Silver and Gold
    // gem chests take the last row's coins whatever the count is.
    const PayoutCase cases[] = {
        {Chest::BronzeAds, 0, 500, {24, 0, 0}, 1},
        {Chest::SilverAds, 6, 25000, {180, 99, 4}, 7},  // the seventh of the day
        {Chest::GoldAds, 0, 5000, {480, 125, 6}, 1},    // the first
        {Chest::GoldAds, 3, 45000, {480, 245, 10}, 4},  // the fourth
        {Chest::SilverAds, 7, 25000, {180, 114, 5}, 7}, // past the day's limit: the table's last row
        {Chest::GoldAds, 5, 60000, {480, 325, 14}, 5},  // likewise
        {Chest::SilverGem, 3, 25000, {180, 114, 5}, 3}, // gem chests leave the counts alone
        {Chest::GoldGem, 0, 60000, {480, 285, 14}, 0},
        {Chest::BronzeGem, 20, 500, {24, 0, 0}, 20},
    };
    Open();
    for (const PayoutCase& c : cases)
    {
        const TreasureChest::Grade& grade = TreasureChest::GradeOf(TreasureChest::GradeIndex(c.chest));
        Prefs().SetInt(grade.countKey, c.count);
        const int coins = Wallet::Coins(), opened = Prefs().GetInt(SaveKeys::OpenBoxValue, 0);
        const int gotCoins = Prefs().GetInt(SaveKeys::GetCoinValue, 0);
        const int gotPieces = Prefs().GetInt(SaveKeys::GetPieceValue, 0);
        const PiecesByGrade before = StoredPieces();
        Menu().SummonChest(c.chest);
        // Paid before anything is shown.
        const std::string name = std::string(grade.name) + " " + std::to_string(c.count);
        EXPECT_EQ(Wallet::Coins() - coins, c.coins) << name;
        EXPECT_EQ(Paid(before), c.pieces) << name;
        EXPECT_EQ(Prefs().GetInt(grade.countKey), c.countAfter) << name;
        EXPECT_EQ(Prefs().GetInt(SaveKeys::OpenBoxValue), opened + 1) << name;
        EXPECT_EQ(Prefs().GetInt(SaveKeys::GetCoinValue), gotCoins + c.coins) << name;
        EXPECT_EQ(Prefs().GetInt(SaveKeys::GetPieceValue),
                  gotPieces + c.pieces[0] + c.pieces[1] + c.pieces[2])
            << name;
        // Opening and closing the panel pays nothing more.
        const PiecesByGrade credited = StoredPieces();
        // SummonChest has already paid and OpenChest is only the showing, so the stored pieces
        // must stand still from here to the closed panel.
        Menu().OpenChest(c.chest);
        Frames(30);
        ASSERT_TRUE(GameUi().PressButton("RewardCloseButton")) << name;
        Frames(30);
        EXPECT_EQ(StoredPieces(), credited) << name;
        EXPECT_FALSE(Menu().boxRewardPanel->ActiveSelf()) << name;
    }
}

TEST(StorePayoutTables, TheCoinTableHoldsTheCountWithinItsRowsAndOtherPayoutsHaveNoPieces)
{
    // Counts outside the table are held to its ends: Silver at -1 pays as at 0, and Gold at 99 as
    // at its last index, 4.
    const std::pair<std::pair<Kind, int>, int> coins[] = {
        {{Kind::Silver, -1}, 2000}, {{Kind::Silver, 0}, 2000}, {{Kind::Silver, 9}, 25000},
        {{Kind::Gold, 4}, 60000},   {{Kind::Gold, 99}, 60000}, {{Kind::Coin, 0}, 1000},
        {{Kind::Stamina, 0}, 10},   {{Kind::Gem, 0}, 200},     {{Kind::BronzeGem, 5}, 500},
    };
    for (const auto& [at, amount] : coins)
        EXPECT_EQ(StoreMenu::CoinRewardOf(at.first, at.second), amount)
            << StoreMenu::BoxGradeName(at.first) << " " << at.second;
    for (Kind kind : {Kind::Coin, Kind::Stamina, Kind::Gem})
    {
        EXPECT_EQ(StoreMenu::PiecesOf(kind, 0), (PiecesByGrade{0, 0, 0}));
        // Asking for one grade of a kind that has no pieces throws, while PiecesOf answers the
        // same kind with zeros.
        EXPECT_THROW(StoreMenu::GetUnitPieceReward(UnitGrades::G, kind, 0), std::invalid_argument);
    }
}

TEST_F(StoreTest, AGemChestCostsItsPriceWhateverItsButtonSays)
{
    Open();
    struct GemCase
    {
        int gems;
        bool opens;
        int gemsAfter;
    };
    // One gem short comes first, so the refusal is seen with the wallet untouched; then the exact
    // price must open the chest and leave 0.
    for (const GemCase& c : {GemCase{899, false, 899}, GemCase{900, true, 0}})
    {
        Wallet::SetGems(c.gems);
        const int coins = Wallet::Coins(), opened = Prefs().GetInt(SaveKeys::OpenBoxValue, 0);
        const PiecesByGrade before = StoredPieces();
        Menu().chestCheck->ChestCheckClick(Chest::GoldGem);
        EXPECT_EQ(Menu().chestCheck->chestCheckBtnText->text, "900");
        // The price is the chest's, not what its label reads.
        Menu().chestCheck->chestCheckBtnText->text = "1";
        ASSERT_TRUE(GameUi().PressButton("ChestCheckButton"));
        EXPECT_EQ(Wallet::Gems(), c.gemsAfter) << c.gems;
        EXPECT_EQ(Menu().chestErrorPanel->ActiveSelf(), !c.opens) << c.gems;
        EXPECT_EQ(Menu().ChestAnimationShown(), c.opens) << c.gems;
        EXPECT_EQ(Wallet::Coins() - coins, c.opens ? 60000 : 0) << c.gems;
        EXPECT_EQ(Paid(before), (c.opens ? PiecesByGrade{480, 285, 14} : PiecesByGrade{0, 0, 0})) << c.gems;
        EXPECT_EQ(Prefs().GetInt(SaveKeys::OpenBoxValue, 0), opened + (c.opens ? 1 : 0)) << c.gems;
        if (!c.opens)
        {
            // After a refusal both the error panel and the confirmation are closed, so the next
            // case starts from the plain store.
            ASSERT_TRUE(GameUi().PressButton("ChestErrorCloseButton"));
            Menu().chestCheck->CloseChestCheck();
            Frames(30);
        }
    }
}

TEST_F(StoreTest, APriceTheGemsCannotPayTurnsRedInsideAWideDarkRim)
{
    Open();
    struct Case
    {
        int gems;
        bool enough[TreasureChest::kGrades];
    };
    // 450 gems pay for Bronze and Silver but not for Gold at 900, so one update must colour the
    // three prices differently.
    for (const Case& c :
         {Case{0, {false, false, false}}, Case{450, {true, true, false}}, Case{900, {true, true, true}}})
    {
        Wallet::SetGems(c.gems);
        Menu().treasureChest->UpdateButtonState();
        for (int g = 0; g < TreasureChest::kGrades; ++g)
        {
            const Text& price = *Menu().treasureChest->gemBtnText[g];
            EXPECT_EQ(price.color, c.enough[g] ? Color::White() : Color(1, 0, 0, 1)) << c.gems << " " << g;
            EXPECT_EQ(price.style.outlineWidth, c.enough[g] ? 2 : 4) << c.gems << " " << g;
            EXPECT_EQ(price.style.outlineColor, kPanelInk) << c.gems << " " << g;
        }
    }
}

TEST_F(StoreTest, FamiliesAtTheTopLevelGetNoPiecesAndTheOtherGradesAreStillPaid)
{
    Open();
    // Puts every G family at level 14, the top, in the store only; the families in memory keep
    // their old level until the second Open.
    for (const CharacterBase* family : Menu().unitList)
        if (family->UnitGrade == UnitGrades::G)
            Prefs().SetInt(CharacterBase::Key(family->unitGroup, CharacterBase::LevelKey), 14);
    Open(); // the families read their levels again
    const PiecesByGrade before = StoredPieces();
    Menu().SummonChest(Chest::GoldAds);
    // The 480 G pieces are dropped, not moved to other grades: B and P get the same 125 and 6 as
    // at a first Gold opening.
    EXPECT_EQ(Paid(before), (PiecesByGrade{0, 125, 6}));
}

struct WalletAdsCase
{
    ButtonType purpose;
    int coins, stamina, gems;
    const char* shown;
    int amount;
};

TEST_F(StoreTest, AWalletAdvertisementIsCreditedOnceAndShownOnThePayoutPanel)
{
    Wallet::SetStamina(20);
    Open();
    Frames(4); // an advertisement loads
    const WalletAdsCase cases[] = {
        {ButtonType::Coin, 1000, 0, 0, "Coin", 1000},
        {ButtonType::Stamina, 0, 10, 0, "Stamina", 10},
        {ButtonType::Gem, 0, 0, 200, "Gem", 200},
    };
    for (const WalletAdsCase& c : cases)
    {
        const int coins = Wallet::Coins(), stamina = Wallet::Stamina(), gems = Wallet::Gems();
        ASSERT_TRUE(AdsManager::Instance->ShowRewardedAd(c.purpose));
        Frames(3);
        EXPECT_EQ(Wallet::Coins() - coins, c.coins) << c.shown;
        EXPECT_EQ(Wallet::Stamina() - stamina, c.stamina) << c.shown;
        EXPECT_EQ(Wallet::Gems() - gems, c.gems) << c.shown;
        const std::vector<StoreMenu::ShownGoods> goods = Menu().PayoutGoods();
        ASSERT_EQ(goods.size(), 1u) << c.shown;
        EXPECT_EQ(goods[0].kind, c.shown);
        EXPECT_EQ(goods[0].amount, c.amount);
        Frames(30);
        ASSERT_TRUE(GameUi().PressButton("RewardCloseButton")) << c.shown;
        Frames(30);
        EXPECT_EQ(Wallet::Coins() - coins, c.coins) << c.shown << ": closing pays nothing";
        EXPECT_EQ(Wallet::Gems() - gems, c.gems) << c.shown;
        Frames(4); // the next advertisement loads
    }
}

TEST_F(StoreTest, AChestAdvertisementIsLoggedWhenAskedForAndItsPayoutSummonsTheChest)
{
    Open();
    // Keeps a shown advertisement open until Answer is called, so the logging can be seen apart
    // from the payout.
    ads->holdShows = true;
    // None is loaded yet: asked for all the same.
    Menu().treasureChest->SilverAds();
    // The Silver button logs as "ad_bluebox", and does so on the request, though no advertisement
    // has loaded yet.
    EXPECT_EQ(analytics->events.back().name, "ad_bluebox");
    EXPECT_FALSE(Menu().ChestAnimationShown());
    Frames(4);
    Menu().treasureChest->GoldAds();
    EXPECT_EQ(analytics->events.back().name, "ad_goldbox");
    ASSERT_TRUE(ads->Answer(FakeShowOutcome::Watched));
    Frames(3);
    EXPECT_TRUE(Menu().ChestAnimationShown());
    EXPECT_EQ(Menu().summonedChest, Chest::GoldAds);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::GoldOpenCount), 1);
}

struct CoolDownCase
{
    const char* name;
    std::string stored; // empty: the moment secondsAgo
    double secondsAgo;
    double left;
};

TEST_F(StoreTest, ACoolDownRunsOnUtcAndNeverLocksLongerThanItself)
{
    Open();
    const DateTime now = Clock().NowUtc();
    // Silver's cool-down is 300 s: 120 s ago leaves 180, 4000 s ago leaves 0, and a moment ahead
    // is cut to the full 300. A text of local kind does not count and leaves 0.
    const CoolDownCase cases[] = {
        {"just opened", "", 0, 300},
        {"two minutes ago", "", 120, 180},
        {"long ago", "", 4000, 0},
        {"an hour ahead (the clock was set back)", "", -3600, 300},
        {"a local moment", DateTime(now.Ticks(), DateKind::Local).ToBinaryText(), 0, 0},
    };
    for (const CoolDownCase& c : cases)
    {
        Prefs().SetString(SaveKeys::SilverOpenTime,
                          c.stored.empty() ? now.AddSeconds(-c.secondsAgo).ToBinaryText() : c.stored);
        // Besides answering, CoolDownLeft rewrites a stored moment that is ahead or not UTC, so it
        // must run before the read below.
        EXPECT_NEAR(TreasureChest::CoolDownLeft(1), c.left, 1e-6) << c.name;
        // Read back as a UTC moment no later than now.
        const auto stored = DateTime::ParseBinaryText(Prefs().GetString(SaveKeys::SilverOpenTime));
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->Kind(), DateKind::Utc) << c.name;
        EXPECT_LE(*stored, now) << c.name;
    }
    // The moment that was ahead unlocks a cool-down after it was found.
    Prefs().SetString(SaveKeys::SilverOpenTime, now.AddSeconds(3600).ToBinaryText());
    // This first read moves the stored moment back to now. Had it stayed an hour ahead, it would
    // still lie 3300 s ahead after the 300 s advance, and the chest would stay locked.
    EXPECT_EQ(TreasureChest::CoolDownLeft(1), 300);
    engine.deviceClock().Advance(300);
    EXPECT_EQ(TreasureChest::CoolDownLeft(1), 0);
}

TEST_F(StoreTest, BadStoredCountsAndTimesAreMendedWithAMessage)
{
    Open();
    Prefs().SetString(SaveKeys::GoldOpenTimeKey, "not a time");
    Prefs().SetInt(SaveKeys::SilverOpenCount, 99);
    // An unreadable time locks nothing, and the call leaves a readable one in its place.
    EXPECT_EQ(TreasureChest::CoolDownLeft(2), 0);
    EXPECT_TRUE(DateTime::ParseBinaryText(Prefs().GetString(SaveKeys::GoldOpenTimeKey)));
    // 99 is beyond Silver's limit and falls to 0, not to the limit, so the day's openings are all
    // there again.
    EXPECT_EQ(TreasureChest::OpenCount(1), 0);
}

TEST_F(StoreTest, TheNextDayResetsTheCountsAndCoolDowns)
{
    Open();
    Frames(1);
    // Bronze and Gold stand at their limits, while Silver is below its own but cooling down, which
    // gives the different button texts below.
    Prefs().SetInt(SaveKeys::BronzeOpenCount, 20);
    Prefs().SetInt(SaveKeys::SilverOpenCount, 3);
    Prefs().SetInt(SaveKeys::GoldOpenCount, 5);
    TreasureChest::StoreOpenTime(1, 0);
    // Cleared so that the check after midnight sees the reset set it again.
    Menu().isReset = false;
    Menu().SetActive(true);
    Frames(1);
    EXPECT_FALSE(Menu().treasureChest->adsBtn[0]->interactable);
    // Noon to midnight UTC, as hours, minutes and seconds; Silver's 300 s below read as minutes
    // and seconds.
    EXPECT_EQ(Menu().treasureChest->adsText[0]->text, "12:00:00");
    EXPECT_FALSE(Menu().treasureChest->adsBtn[1]->interactable);
    EXPECT_EQ(Menu().treasureChest->adsText[1]->text, "05:00");

    engine.deviceClock().SetFixedUtc(*DateTime::ParseUniversalText("2026-03-02T00:00:00Z"), 0);
    // One frame at exactly midnight is enough: the reset needs no moment past it.
    Frames(1);
    EXPECT_TRUE(Menu().isReset);
    for (int g = 0; g < TreasureChest::kGrades; ++g)
    {
        EXPECT_EQ(TreasureChest::OpenCount(g), 0) << g;
        EXPECT_EQ(TreasureChest::CoolDownLeft(g), 0) << g;
        EXPECT_TRUE(Menu().treasureChest->adsBtn[g]->interactable) << g;
    }
    EXPECT_EQ(Menu().treasureChest->adsText[2]->text, "0 / 5");
}
} // namespace
