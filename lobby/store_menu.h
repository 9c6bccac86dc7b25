#pragma once
// The lobby's store tab, "StorePanel": the row of three chests (bronze, silver, gold), each opened
// for a rewarded advertisement (a daily count, and for silver and gold a cool-down between
// openings) or for gems; the special offer row of the wallet advertisements; and the daily offer,
// which has nothing on sale. An opened chest rises in its light, shakes, and bursts into coins and
// unit pieces on the payout panel, which also shows the wallet advertisements' payouts.
//
// A payout is credited whole (coins, pieces, counters) the moment the chest arrives or the wallet
// advertisement pays, before anything shows: a game stopped while it shows has lost nothing.

#include "core/piece_split.h"
#include "platform/instance.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "units/character_base.h"
#include "units/goods.h"

#include <string>
#include <vector>

class ChestCheck;
class DailyOffer;
class SpecialOffer;
class StoreDialog;
class TreasureChest;

class StoreMenu : public Panel, public SingleInstance<StoreMenu>
{
public:
    // What a payout is for.
    enum class BoxGrade
    {
        Bronze,
        Silver,
        Gold,
        Coin,
        Stamina,
        Gem,
        BronzeGem,
        SilverGem,
        GoldGem
    };
    // Which chest button was pressed.
    enum class ButtonType
    {
        BronzeAds,
        SilverAds,
        GoldAds,
        BronzeGem,
        SilverGem,
        GoldGem
    };
    static BoxGrade BoxGradeOf(ButtonType chestType);
    static const char* BoxGradeName(BoxGrade kind);

    // The coins of a payout; n is the grade's advertisement count before the opening, held within
    // the table's rows (the stamina and gem payouts give the amount they show).
    static int CoinRewardOf(BoxGrade kind, int n);
    // The pieces of a chest for the families of one grade; any other payout kind is refused.
    static int GetUnitPieceReward(UnitGrades unitGrade, BoxGrade boxGrade, int openCount);
    static PiecesByGrade PiecesOf(BoxGrade kind, int n);

    // Builds the tab hidden (the bottom menu shows it); after the collection, whose families the
    // pieces go to.
    StoreMenu();
    ~StoreMenu() override;
    void Update() override;
    void OnEnable() override;

    // The families a chest's pieces are spread over: the collection's when it exists.
    std::vector<CharacterBase*> unitList;
    TreasureChest* treasureChest = nullptr;
    SpecialOffer* specialOffer = nullptr;
    DailyOffer* dailyOffer = nullptr;
    ChestCheck* chestCheck = nullptr;

    StoreDialog* boxRewardPanel = nullptr;
    Text* boxRewardTitle = nullptr;
    Widget* boxRewardContents = nullptr;
    Button* closeBtn = nullptr;

    StoreDialog* chestRewardPanel = nullptr;
    Image* chestGrade = nullptr;
    Image* chestBackLightImage = nullptr;
    Image* chestParticleImage = nullptr;
    Button* chestOpenBtn = nullptr;

    StoreDialog* chestErrorPanel = nullptr;
    Button* chestErrorCloseBtn = nullptr;
    Button* getBackToStoreBtn = nullptr;
    Text* errorText = nullptr;

    // The chest the animation shows.
    ButtonType summonedChest = ButtonType::BronzeAds;
    // Set by the daily reset: the advertisement chests are free to open until the next payout.
    bool isReset = false;

    // The chest arrives (its payout is credited now) and rises; a tap on it opens it.
    void SummonChest(ButtonType chestType);
    void OpenChest(ButtonType chestType);
    // A wallet advertisement's payout (coin, stamina or gem) on the payout panel.
    void OpenAds(BoxGrade kind);
    // Computes, credits and records one payout; the panel shows it later.
    void Reward(BoxGrade kind);
    // The payout panel's close button.
    void ReceiveReward();
    // The daily reset of the chest counts and cool-downs.
    void ResetButtonCounts();
    // A gem chest: paid for with its price, or the gem error panel.
    void CheckAndSummonChest(ButtonType chestType);
    void ErrorClose();

    // What the payout panel shows, coins first: "Coin", "Gem", "Stamina" or a family's name.
    struct ShownGoods
    {
        std::string kind;
        int amount = 0;
    };
    std::vector<ShownGoods> PayoutGoods() const;
    bool ChestAnimationShown() const;

private:
    void BuildPayoutPanel();
    void BuildChestAnimation();
    void BuildErrorPanel();
    void CalculateCoinReward(BoxGrade kind, int n);
    void CalculateUnitPieceReward(BoxGrade kind, int n);
    // Makes the goods items of the last payout on the panel and opens it.
    void ShowPayout(const std::string& title);
    void ClearPayout();
    Routine ChestAnimation(ButtonType chestType);

    Image* _shade = nullptr;
    Vec3 _originalPosition;
    Vec3 _newPosition;
    Text* _openHint = nullptr;
    BoxGrade _coinKind = BoxGrade::Coin;
    int _coinReward = 0;
    std::vector<PiecePayout> _unitPieceDict;
    std::vector<GoodsItem*> _goodsItems;
};
