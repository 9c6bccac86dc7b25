/*
 * Runs the store tab: it builds the offers and dialogs, charges gems for chests, pays rewards and
 * shows them. A chest goes from CheckAndSummonChest, or directly from an advertisement's grant, to
 * SummonChest, which credits everything through Reward and starts the animation; the player's tap
 * then runs OpenChest, which only shows the result. Wallet advertisements enter at OpenAds and
 * skip the animation. The coin and piece fields filled by Reward are what ShowPayout reads, so
 * Reward must come first, and they last until ClearPayout.
 */
#include "lobby/store_menu.h"

#include "core/palette.h"
#include "core/save_keys.h"
#include "core/sound_manager.h"
#include "core/wallet.h"
#include "lobby/chest_check.h"
#include "lobby/hold_character_list.h"
#include "lobby/lobby_art.h"
#include "lobby/store_art.h"
#include "lobby/store_chests.h"
#include "lobby/store_offers.h"
#include "lobby/time_manager.h"
#include "lobby/wallet_bar.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace
{
constexpr int kPanelOrder = 10; // like the collection: over the lobby, under its dialogs
constexpr Vec2 kPanelSize{524, 762};
constexpr float kPanelY = 5;
// The orders stack the dialogs: the payout lies over the chest animation and the gem error over
// both, all above the store panel's 10.
constexpr int kChestOrder = 62;
constexpr int kPayoutOrder = 64;
constexpr int kErrorOrder = 66;

// The chest's rise: from high up, growing from nothing, into the light.
constexpr Vec3 kChestStart{0, 250, 0};
// Shared by the light, the sparkles, the tap area and the end of the chest's rise, so that they
// stay centred on each other.
constexpr float kChestY = 30;
constexpr float kRiseSeconds = 1;
constexpr float kLightSeconds = 1.5f;
constexpr float kShakeSeconds = 2;
constexpr float kShakeStrength = 0.5f;
constexpr int kShakeVibrations = 8; // four a second, fading out

constexpr int kGoodsColumns = 4;
constexpr float kGoodsWidth = 96;
// A full row is 3 * 110 + 96 = 426 wide and so fits the payout well's 460.
constexpr float kGoodsStep = 110;
constexpr float kGoodsRowStep = 134;

// Coins of the advertisement chests by the day's count before the opening.
constexpr std::array<int, 7> kSilverCoins{2000, 3000, 5000, 7000, 10000, 15000, 25000};
// Both tables have one entry for each opening the day allows, 7 silver and 5 gold; a change to
// those limits should change the tables too.
constexpr std::array<int, 5> kGoldCoins{5000, 15000, 30000, 45000, 60000};

const TextStyle kCaption{.pixelSize = 19, .color = Color::Hex(0x9fb7d0)};

template <std::size_t N> int Row(const std::array<int, N>& table, int n)
{
    // A count outside the table takes the nearest end: silver at 7 still pays the last entry,
    // 25000.
    return table[static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(N) - 1))];
}

bool IsChest(StoreMenu::BoxGrade kind)
{
    using B = StoreMenu::BoxGrade;
    return kind != B::Coin && kind != B::Stamina && kind != B::Gem;
}

RewardTypes PackOf(StoreMenu::BoxGrade kind)
{
    using B = StoreMenu::BoxGrade;
    // Anything but stamina and gems falls to coins, so callers pass chest kinds to this only by
    // mistake of meaning; the chest rewards have their own branches in CoinRewardOf.
    return kind == B::Stamina ? RewardTypes::Stamina : kind == B::Gem ? RewardTypes::Gem : RewardTypes::Coin;
}

const char* GoodsName(StoreMenu::BoxGrade kind)
{
    using B = StoreMenu::BoxGrade;
    return kind == B::Stamina ? "Stamina" : kind == B::Gem ? "Gem" : "Coin";
}

GoodsKind GoodsOf(StoreMenu::BoxGrade kind)
{
    using B = StoreMenu::BoxGrade;
    // Chest kinds give coins here on purpose, since coins are the first item of every chest's
    // payout.
    return kind == B::Stamina ? GoodsKind::Stamina : kind == B::Gem ? GoodsKind::Gem : GoodsKind::Coin;
}
} // namespace

StoreMenu::BoxGrade StoreMenu::BoxGradeOf(ButtonType chestType)
{
    // The two enums number their values differently: 3 is the bronze gem chest among the buttons
    // but the coin pack among the payouts, so a plain cast would be wrong. The table follows the
    // buttons' order.
    static constexpr BoxGrade kKinds[] = {BoxGrade::Bronze,    BoxGrade::Silver,    BoxGrade::Gold,
                                          BoxGrade::BronzeGem, BoxGrade::SilverGem, BoxGrade::GoldGem};
    return kKinds[static_cast<int>(chestType)];
}

const char* StoreMenu::BoxGradeName(BoxGrade kind)
{
    // Indexed by the enum's value, so a new kind needs its name at the same position.
    static constexpr const char* kNames[] = {"Bronze", "Silver",    "Gold",      "Coin",   "Stamina",
                                             "Gem",    "BronzeGem", "SilverGem", "GoldGem"};
    return kNames[static_cast<int>(kind)];
}

// For advertisement chests n is the day's count before this opening, so the first silver chest
// pays 2000 and the third 5000. Gem chests ignore n and pay the same as the last entry of their
// grade's table.
int StoreMenu::CoinRewardOf(BoxGrade kind, int n)
{
    switch (kind)
    {
    case BoxGrade::Bronze:
    case BoxGrade::BronzeGem:
        return 500;
    case BoxGrade::Silver:
        return Row(kSilverCoins, n);
    case BoxGrade::Gold:
        return Row(kGoldCoins, n);
    case BoxGrade::SilverGem:
        return 25000;
    case BoxGrade::GoldGem:
        return 60000;
    case BoxGrade::Coin:
    case BoxGrade::Stamina:
    case BoxGrade::Gem:
        break;
    }
    return PackAmount(PackOf(kind));
}

// Each case builds a row of three amounts and picks the one at the unit grade's number. Silver
// grows from 180, 9, 0 at the first opening to 180, 99, 4 at the seventh; gold's third amount
// stays 6 for the first three openings, then goes to 10 and 12.
int StoreMenu::GetUnitPieceReward(UnitGrades unitGrade, BoxGrade boxGrade, int openCount)
{
    const int n = std::max(0, openCount);
    const int grade = static_cast<int>(unitGrade);
    switch (boxGrade)
    {
    case BoxGrade::Bronze:
    case BoxGrade::BronzeGem:
        return std::array{24, 0, 0}[grade];
    case BoxGrade::Silver:
        return std::array{180, 15 * n + 9, std::max(0, n - 2)}[grade];
    case BoxGrade::Gold:
        return std::array{480, 40 * n + 125, n < 3 ? 6 : 2 * n + 4}[grade];
    case BoxGrade::SilverGem:
        return std::array{180, 114, 5}[grade];
    case BoxGrade::GoldGem:
        return std::array{480, 285, 14}[grade];
    default:
        // Wallet packs hold no pieces and end here, which is why PiecesOf tests IsChest before it
        // asks.
        throw std::invalid_argument("boxGrade");
    }
}

PiecesByGrade StoreMenu::PiecesOf(BoxGrade kind, int n)
{
    if (!IsChest(kind))
        return {0, 0, 0};
    return {GetUnitPieceReward(UnitGrades::G, kind, n), GetUnitPieceReward(UnitGrades::B, kind, n),
            GetUnitPieceReward(UnitGrades::P, kind, n)};
}

StoreMenu::StoreMenu() : Panel("StorePanel")
{
    size = kPanelSize;
    localPosition = {0, kPanelY, 0};
    color = Color::Hex(0x16243a);
    cornerRadius = 26;
    sortingOrder = kPanelOrder;
    raycastTarget = true;

    // Uses the collection's own families where it exists, so credited pieces show up there;
    // BuildSelectScene therefore makes the collection before the store.
    unitList =
        HoldCharacterList::Instance ? HoldCharacterList::Instance->characterList : MakeFamilyTemplates(this);

    MakeText("ChestsCaption", "CHESTS", this, {0, 358}, {480, 28}, kCaption);
    treasureChest = Instantiate<TreasureChest>(this);
    treasureChest->localPosition = {0, 188, 0};
    MakeText("SpecialOfferCaption", "SPECIAL OFFER", this, {0, 8}, {480, 28}, kCaption);
    specialOffer = Instantiate<SpecialOffer>(this);
    specialOffer->localPosition = {0, -100, 0};
    MakeText("DailyOfferCaption", "DAILY OFFER", this, {0, -222}, {480, 28}, kCaption);
    dailyOffer = Instantiate<DailyOffer>(this);
    dailyOffer->localPosition = {0, -300, 0};

    // Takes a reference to the chests, so they have to exist by now.
    chestCheck = Instantiate<ChestCheck>(*treasureChest);
    // Each grade g wires two buttons: type g for the advertisement and g + 3 for gems, the
    // numbering GradeIndex relies on. The type is copied into the listener, because the loop
    // variable is gone when the button is pressed.
    for (int g = 0; g < TreasureChest::kGrades; ++g)
        for (auto [button, type] : {std::pair{treasureChest->adsBtn[g], static_cast<ButtonType>(g)},
                                    std::pair{treasureChest->gemBtn[g], static_cast<ButtonType>(g + 3)}})
            button->onClick.AddListener([this, chest = type] { chestCheck->ChestCheckClick(chest); });
    BuildChestAnimation();
    BuildPayoutPanel();
    BuildErrorPanel();

    // The listener captures nothing and looks the menu up when the day changes, so it does nothing
    // once the menu is gone.
    if (TimeManager::Instance)
        TimeManager::Instance->onDayChanged.AddListener(
            []
            {
                if (StoreMenu::Instance)
                    StoreMenu::Instance->ResetButtonCounts();
            });
    SetActive(false);
}

StoreMenu::~StoreMenu() = default;

void StoreMenu::BuildChestAnimation()
{
    chestRewardPanel =
        Instantiate<StoreDialog>("ChestRewardPanel", Vec2{kViewWidth, kViewHeight}, kChestOrder);
    // The dialog is only a see-through frame for the chest, as large as the view.
    chestRewardPanel->color = Color::Clear();
    chestRewardPanel->shadow = false;
    chestBackLightImage =
        MakeImage("ChestBackLight", chestRewardPanel, {0, kChestY}, {480, 480}, ChestBackLightPicture());
    chestParticleImage =
        MakeImage("ChestParticles", chestRewardPanel, {0, kChestY}, {420, 420}, ChestParticlesPicture());
    chestGrade = MakeImage("ChestGrade", chestRewardPanel, {}, kChestPictureSize * 1.6f);
    _originalPosition = _newPosition = kChestStart;
    // An invisible button over the chest's resting place. It gets its listener in SummonChest,
    // since what it opens differs each time.
    chestOpenBtn =
        MakeButton("ChestOpenButton", "", chestRewardPanel, {0, kChestY}, {300, 280}, Color::Clear());
    chestOpenBtn->shadow = false;
    _openHint = MakeText(
        "ChestOpenHint", "Tap to open!", chestRewardPanel, {0, -200}, {400, 50},
        {.pixelSize = 34, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
}

void StoreMenu::BuildPayoutPanel()
{
    StoreDialog* panel = boxRewardPanel =
        Instantiate<StoreDialog>("BoxRewardPanel", Vec2{490, 640}, kPayoutOrder);
    boxRewardTitle = MakeText(
        "BoxRewardTitle", "", panel, {0, 272}, {400, 56},
        {.pixelSize = 36, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    MakeImage("BoxRewardRule", panel, {0, 238}, {420, 3})->color = Color::Hex(0x2e4560);
    MakeBox("BoxRewardWell", panel, {0, 14}, {460, 420}, Color::Hex(0x0e1a2a), 18);
    // The goods hang under a widget of their own, centred on the well, so their positions are
    // counted from the well's middle.
    boxRewardContents = Instantiate<Widget>("BoxRewardContents");
    boxRewardContents->SetParent(panel);
    boxRewardContents->localPosition = {0, 14, 0};
    closeBtn = MakeButton("RewardCloseButton", "Collect", panel, {0, -256}, {260, 80}, Color::Hex(0x4f9a5c),
                          {.pixelSize = 32, .outlineWidth = 2, .outlineColor = kPanelInk});
    closeBtn->onClick.AddListener([this] { ReceiveReward(); });
}

void StoreMenu::BuildErrorPanel()
{
    StoreDialog* panel = chestErrorPanel =
        Instantiate<StoreDialog>("ChestErrorPanel", Vec2{420, 440}, kErrorOrder);
    MakeText("ChestErrorTitle", "Not enough gems", panel, {0, 174}, {340, 50},
             {.pixelSize = 32, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    chestErrorCloseBtn =
        MakeButton("ChestErrorCloseButton", "", panel, {170, 180}, {52, 52}, Color::Hex(0xb0523f));
    MakeImage("ChestErrorCloseIcon", chestErrorCloseBtn, {}, {28, 28}, LobbyIconPicture(LobbyIcon::Close));
    chestErrorCloseBtn->onClick.AddListener(
        [this]
        {
            PlayLobbySound(SoundManager::popupClose);
            ErrorClose();
        });
    MakeImage("ChestErrorGem", panel, {0, 60}, {112, 140}, GoodsPicture(GoodsKind::Gem));
    errorText = MakeText("ChestErrorText", "", panel, {0, -40}, {380, 60},
                         {.pixelSize = 21, .bold = false, .color = Color::Hex(0xe8f0ff)});
    getBackToStoreBtn =
        MakeButton("GetBackToStoreButton", "", panel, {0, -140}, {300, 80}, Color::Hex(0x3f7fcf));
    MakeImage("GetBackToStoreIcon", getBackToStoreBtn, {-100, 0}, {40, 40},
              LobbyIconPicture(LobbyIcon::Play));
    MakeText("GetBackToStoreText", "Free " + std::to_string(PackAmount(RewardTypes::Gem)), getBackToStoreBtn,
             {-10, 0}, {130, 40}, {.pixelSize = 28, .outlineWidth = 2, .outlineColor = kPanelInk});
    MakeImage("GetBackToStoreGem", getBackToStoreBtn, {90, 0}, {40, 40}, GoodsPicture(GoodsKind::Gem));
    getBackToStoreBtn->onClick.AddListener([this] { specialOffer->GemAds(); });
}

void StoreMenu::Update()
{
    // Every frame, because cool-downs and the time to the next day run on while the store is open.
    treasureChest->UpdateButtonState();
}

void StoreMenu::OnEnable()
{
    treasureChest->UpdateButtonState();
}

void StoreMenu::CheckAndSummonChest(ButtonType chestType)
{
    const int price = TreasureChest::GradeOf(TreasureChest::GradeIndex(chestType)).gemPrice;
    // Having exactly the price is enough: 450 gems buy the silver chest, 449 bring up the error
    // dialog and nothing is charged.
    if (Wallet::Gems() < price)
    {
        errorText->text = "This chest costs " + std::to_string(price) +
                          " gems.\nWatch an advertisement for " +
                          std::to_string(PackAmount(RewardTypes::Gem)) + " free gems?";
        chestErrorPanel->Open();
        return;
    }
    // The price goes before the chest is summoned, and SummonChest pays out at once, so no path
    // charges without paying.
    Wallet::AddGems(-price);
    SummonChest(chestType);
}

void StoreMenu::ErrorClose()
{
    chestErrorPanel->SetActive(false);
}

void StoreMenu::SummonChest(ButtonType chestType)
{
    summonedChest = chestType;
    // Paid and saved before the animation starts: leaving the game while the chest is still rising
    // loses nothing.
    Reward(BoxGradeOf(chestType));
    // The chest takes the dialog's place.
    chestCheck->SetActive(false);
    chestCheck->chestReward->ClearChests();
    chestRewardPanel->SetActive(true);
    // The button is reused for every chest, so the last chest's listener has to go, or one tap
    // would open both.
    chestOpenBtn->onClick.RemoveAllListeners();
    chestOpenBtn->onClick.AddListener([this, chestType] { OpenChest(chestType); });
    chestRewardPanel->StartRoutine(ChestAnimation(chestType));
}

Routine StoreMenu::ChestAnimation(ButtonType chestType)
{
    const int g = TreasureChest::GradeIndex(chestType);
    chestGrade->picture = ChestPicture(TreasureChest::GradeOf(g).look, false);
    // The last run left the chest at its resting place and full size, so place, scale and fades
    // are set back before anything moves.
    chestGrade->localPosition = _newPosition;
    chestGrade->localScale = {0, 0, 1};
    chestBackLightImage->color = Color::White().WithAlpha(0);
    chestParticleImage->color = Color::White().WithAlpha(0);
    _openHint->SetActive(false);
    DoFade(chestBackLightImage->color, *chestBackLightImage, 1, kLightSeconds);
    if (chestType == ButtonType::GoldGem)
        DoFade(chestParticleImage->color, *chestParticleImage, 1, kLightSeconds);
    // Rise and growth start together and take the same second; the two waits below only make sure
    // both are done before the hint appears.
    Tween move = DoLocalMove(*chestGrade, {_newPosition.x, kChestY, _newPosition.z}, kRiseSeconds);
    Tween grow = DoScale(*chestGrade, 1, kRiseSeconds);
    co_await move.WaitForCompletion();
    co_await grow.WaitForCompletion();
    _openHint->SetActive(true);
    Image* chest = chestGrade;
    // As t runs from 0 to 1 the sine makes 8 full swings while 1 - t fades them out. The chest
    // widens as it flattens: at the first peak, t = 1/32, swing is about 0.48 and the scale about
    // 1.48 by 0.52.
    Tween shake = DoFloat(
        0, 1, kShakeSeconds,
        [chest](float t)
        {
            const float swing =
                kShakeStrength * (1 - t) * std::sin(t * kShakeVibrations * 2 * std::numbers::pi_v<float>);
            chest->localScale = {1 + swing, 1 - swing, 1};
        },
        chest);
    co_await shake.WaitForCompletion();
    chest->localScale = {1, 1, 1};
}

void StoreMenu::OpenChest(ButtonType chestType)
{
    PlayLobbySound(SoundManager::reward);
    // The button also works during the rise and the shake, so tweens still running on the chest
    // are stopped here.
    Tweens().Kill(*chestGrade);
    chestRewardPanel->SetActive(false);
    ShowPayout(std::string(TreasureChest::GradeOf(TreasureChest::GradeIndex(chestType)).name) + " Chest");
}

void StoreMenu::OpenAds(BoxGrade kind)
{
    PlayLobbySound(SoundManager::reward);
    // Credits coins, but for stamina and gems it only sets up what the panel shows; their grant
    // has already added them to the wallet.
    Reward(kind);
    ShowPayout(PackTitle(PackOf(kind)));
}

// Pays one reward of any kind and leaves its amounts for ShowPayout. Only the advertisement chests
// count towards the day and start a cool-down; gem chests and wallet packs go through with n = 0.
// With 2 silver openings stored, n is 2, the store gets 3 and the chest pays 5000 coins.
void StoreMenu::Reward(BoxGrade kind)
{
    ClearPayout();
    Store& store = Prefs();
    int n = 0;
    if (kind == BoxGrade::Bronze || kind == BoxGrade::Silver || kind == BoxGrade::Gold)
    {
        // The first three kinds have the same numbers as the chest grades, which makes this cast
        // valid.
        const int g = static_cast<int>(kind);
        const TreasureChest::Grade& grade = TreasureChest::GradeOf(g);
        n = TreasureChest::OpenCount(g);
        // At the full count the stored count and time stay as they are, so the count never passes
        // the limit, but the reward is still paid with n at the maximum.
        if (n != grade.maxCount)
        {
            store.SetInt(grade.countKey, n + 1);
            if (!grade.timeKey.empty())
                TreasureChest::StoreOpenTime(g, 0);
        }
    }
    CalculateCoinReward(kind, n);
    if (IsChest(kind))
        CalculateUnitPieceReward(kind, n);
    AddToCounter(store, SaveKeys::OpenBoxValue, 1);
    // The day's reset lifts the button limits only up to the first payout of any kind.
    isReset = false;
    // One save at the end covers the count, the time, the coins, the pieces and the counters
    // together.
    store.Save();
}

void StoreMenu::CalculateCoinReward(BoxGrade kind, int n)
{
    // Kept even when nothing is credited below, as the payout panel takes its first item's name
    // and picture from it.
    _coinKind = kind;
    _coinReward = CoinRewardOf(kind, n);
    // The stamina and the gems are the advertisement's own grant; the panel only shows them.
    if (kind == BoxGrade::Stamina || kind == BoxGrade::Gem)
        return;
    Wallet::AddCoins(_coinReward);
    AddToCounter(Prefs(), SaveKeys::GetCoinValue, _coinReward);
}

void StoreMenu::CalculateUnitPieceReward(BoxGrade kind, int n)
{
    _unitPieceDict = SplitRewardPieces(PieceSplitKind::Share, unitList, PiecesOf(kind, n));
    int total = 0;
    for (const PiecePayout& payout : _unitPieceDict)
    {
        // Credited now, with the coins: the panel only shows them.
        CreditPieces(*payout.family, payout.pieces);
        // The collection shows piece counts of its own and has to be told about each family that
        // gained some.
        if (HoldCharacterList::Instance)
            HoldCharacterList::Instance->UpdateRewardPiece(*payout.family);
        // Saturates, so a very large total stops at the limit instead of overflowing.
        total = SaturatingAdd(total, payout.pieces);
    }
    AddToCounter(Prefs(), SaveKeys::GetPieceValue, total);
}

void StoreMenu::ShowPayout(const std::string& title)
{
    boxRewardTitle->text = title;
    struct Item
    {
        std::string name;
        PictureRef picture;
        std::optional<UnitGrades> grade;
        int amount;
    };
    std::vector<Item> items{
        {GoodsName(_coinKind), GoodsPicture(GoodsOf(_coinKind)), std::nullopt, _coinReward}};
    for (const PiecePayout& payout : _unitPieceDict)
        items.push_back({std::string(UnitGroupName(payout.family->unitGroup)),
                         payout.family->GetSpriteForLevel(payout.family->unitPieceLevel),
                         payout.family->UnitGrade, payout.pieces});
    const int count = static_cast<int>(items.size());
    // Rounds up: 6 items give (6 + 3) / 4 = 2 rows.
    const int rows = (count + kGoodsColumns - 1) / kGoodsColumns;
    // Centres the rows on the well: two rows lie at 67 and -67.
    const float top = (rows - 1) * kGoodsRowStep / 2;
    // A lone payout (a wallet advertisement's) shows large.
    const float width = count == 1 ? kGoodsWidth * 1.6f : kGoodsWidth;
    for (int i = 0; i < count; ++i)
    {
        const int row = i / kGoodsColumns;
        // The last row may be shorter and is centred by its own length: with 6 items its two stand
        // at -55 and 55, under a full row from -165 to 165.
        const int inRow = std::min(kGoodsColumns, count - row * kGoodsColumns);
        const float x = (i % kGoodsColumns - (inRow - 1) / 2.0f) * kGoodsStep;
        const Item& item = items[static_cast<std::size_t>(i)];
        _goodsItems.push_back(MakeGoodsItem("Goods" + item.name, boxRewardContents,
                                            {x, top - row * kGoodsRowStep}, width, item.picture, item.grade,
                                            item.amount));
    }
    boxRewardPanel->Open();
}

void StoreMenu::ClearPayout()
{
    for (GoodsItem* item : _goodsItems)
        Destroy(item);
    // The widgets are destroyed above, so the pointers must not stay behind; PayoutGoods also
    // takes an empty list to mean that no payout is shown.
    _goodsItems.clear();
    _unitPieceDict.clear();
    _coinReward = 0;
}

void StoreMenu::ReceiveReward()
{
    PlayLobbySound(SoundManager::popupClose);
    // Collecting credits nothing, as Reward has done that. The clearing is handed to Close as its
    // callback and not run before it.
    boxRewardPanel->Close([this] { ClearPayout(); });
}

void StoreMenu::ResetButtonCounts()
{
    isReset = true;
    Store& store = Prefs();
    for (int g = 0; g < TreasureChest::kGrades; ++g)
    {
        const TreasureChest::Grade& grade = TreasureChest::GradeOf(g);
        store.SetInt(grade.countKey, 0);
        // Puts the last opening one full cool-down back, so the new day starts with silver and
        // gold ready.
        if (!grade.timeKey.empty())
            TreasureChest::StoreOpenTime(g, grade.coolDown);
    }
    store.Save();
}

std::vector<StoreMenu::ShownGoods> StoreMenu::PayoutGoods() const
{
    std::vector<ShownGoods> goods;
    // Between Reward and ShowPayout the amounts are already set but no goods exist yet, so a chest
    // that is still shut reports nothing.
    if (_goodsItems.empty())
        return goods;
    goods.push_back({GoodsName(_coinKind), _coinReward});
    for (const PiecePayout& payout : _unitPieceDict)
        goods.push_back({std::string(UnitGroupName(payout.family->unitGroup)), payout.pieces});
    return goods;
}

bool StoreMenu::ChestAnimationShown() const
{
    // True from SummonChest until the tap that runs OpenChest, so also while the chest waits after
    // its shake.
    return chestRewardPanel->ActiveSelf();
}
