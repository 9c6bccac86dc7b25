#pragma once
// The idle reward: while the player is away the castle earns coins and unit pieces, for up to 16
// hours since the reward was last taken, at the rates of the highest opened stage. The main panel's
// button opens the panel that shows the level, the time earned and the reward; taking it pays.
//
// The first opening with anything earned sets the reward aside in the store (the coins, each
// family's pieces, and the moment it was reckoned): later openings, also after a restart, show that
// same reward until it is taken. Taking pays it and the clock goes on from that moment, so the time
// between the opening and the taking earns towards the next reward.

#include "core/save_keys.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/routine.h"
#include "platform/ui.h"

#include <optional>
#include <string_view>
#include <vector>

class CharacterBase;
class GoodsItem;

class TimeRewardManager : public GameObject, public SingleInstance<TimeRewardManager>
{
public:
    static constexpr int MaxHours = 16;
    static constexpr int CoinRewardTime = 10;       // minutes per coin step
    static constexpr int GreenPieceRewardTime = 30; // minutes per G piece step
    static constexpr int BluePieceRewardTime = 1;   // hours per B piece step
    static constexpr std::string_view LatestOpenTimeKey = SaveKeys::LatestOpenTime;
    // The rates are set for these stages; a stage past the last pays as the last.
    static constexpr int kLastRatedStage = 20;

    // Builds the hidden panel and reads "LatestOpenTime" (missing or unreadable: now, stored).
    TimeRewardManager();
    // The development key "/": 16 hours earned at once.
    void Update() override;

    Panel* timeRewardPanel = nullptr;
    Widget* timeRewardTop = nullptr;
    Text* timeRewardLevel = nullptr;
    Text* timeRewardTime = nullptr;
    Widget* timeRewardContents = nullptr; // where the goods items go
    Button* timeRewardBtn = nullptr;      // take
    Button* timeRewardCloseBtn = nullptr;
    // The eleven family templates the pieces are spread over (the quests pay over the same pool).
    std::vector<CharacterBase*> unitList;

    void OpenPanel();
    void CloseTimeReward();
    void ReceiveTimeReward();
    // The reward set aside, or one reckoned now and set aside when anything was earned; shown.
    void ShowTimeReward();
    // The reward set aside, read back; false when none is.
    bool LoadRewardInfo();
    void SaveRewardInfo();
    void DeleteRewardInfo();
    // (5 s + 20) coins per 10 minutes of timePassed (seconds): the coins set aside now.
    int CalculateCoinReward(double timePassed, int stage);
    // The G and B pieces of timePassed spread over unitList: the pieces set aside now.
    void CalculateUnitPieceReward(double timePassed, int stage);
    // s G pieces per 30 minutes, b(s) B pieces per hour, no P pieces.
    static int GetUnitPieceReward(int stage, UnitGrades unitGrade, double timePassed);

    // Seconds earned from latest to now: 0 when now is before it, at most 16 hours.
    static double TimePassed(DateTime latest, DateTime now);
    // The stage whose rates pay: "LatestStage", a stage past the last rated one as the last.
    static int RewardStage();
    // Whether the panel would show a reward now: one is set aside, or 10 minutes are earned.
    bool RewardWaits() const;

    // What the panel shows: its goods items, the coins first (no family), then each family's pieces.
    struct Goods
    {
        GoodsItem* item = nullptr;
        std::optional<UnitGroups> family;
    };
    bool IsOpen() const;
    const std::vector<Goods>& Items() const { return _items; }
    DateTime LatestOpenTime() const { return _latestOpenTime; }

private:
    void BuildPanel();
    Routine UpdateReward();
    void ShowLabels();
    void ClearItems();
    void HidePanel();
    void ShowItems();
    // The families' pieces set aside (by unitList index), from the store.
    std::vector<int> PendingPieces() const;

    Image* _shade = nullptr;
    Slider* _timeBar = nullptr;
    Text* _emptyText = nullptr;
    DateTime _latestOpenTime;
    std::optional<DateTime> _reckonedAt; // of the reward shown; unknown: taking it restarts the clock
    int _stage = 1;                      // the rates' stage, read at the opening
    int _coinReward = 0;
    std::vector<int> _unitPieceReward; // by unitList index
    std::vector<Goods> _items;
};

// The time reward button's picture: an hourglass of golden sand. Square, drawn for 64 reference
// pixels.
PictureRef TimeRewardPicture();
