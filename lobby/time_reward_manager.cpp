/*
 * Reckons the reward that builds up with time since the last taking, shows it on a panel and pays
 * it out. An opening first looks for a reward already set aside in the store; only if there is
 * none does it reckon one from the time passed and the stage, and set that aside. The amounts then
 * stay fixed until they are taken, while the time label runs on. Taking credits them, moves the
 * clock to the moment of reckoning and deletes the stored reward. The piece amounts run parallel
 * to unitList, so both must keep the same length and order.
 */
#include "lobby/time_reward_manager.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "core/wallet.h"
#include "lobby/hold_character_list.h"
#include "lobby/lobby_art.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "units/character_base.h"
#include "units/goods.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

namespace
{
constexpr int kPanelOrder = 60;
// 16 hours are 57,600 seconds; time beyond that earns nothing more.
constexpr double kMaxSeconds = TimeRewardManager::MaxHours * 3600.0;
// The most the rates ever set aside, for reading the store back.
constexpr int kMaxCoins = (5 * TimeRewardManager::kLastRatedStage + 20) *
                          (TimeRewardManager::MaxHours * 60 / TimeRewardManager::CoinRewardTime);
// The rates are written out again in CalculateCoinReward and GetUnitPieceReward. Raise them there
// and these bounds must follow, or a valid reward falls outside the range it is read back with.
constexpr int kMaxPieces = TimeRewardManager::kLastRatedStage *
                           (TimeRewardManager::MaxHours * 60 / TimeRewardManager::GreenPieceRewardTime);
// B pieces per hour, by stage (index 0 unused).
constexpr std::array<int, TimeRewardManager::kLastRatedStage + 1> kBluePerStep{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};

constexpr Vec2 kPanelSize{480, 700};
constexpr float kWellY = -55;
constexpr Vec2 kWellSize{440, 390};
constexpr int kColumns = 4;
constexpr float kItemWidth = 92;
// Four columns take 3 * 106 + 92 = 410 of the well's 440, and three rows take 3 * 126 = 378 of its
// 390. A fourth row would not fit.
constexpr Vec2 kItemStep{106, 126};
constexpr UnitGrades kGrades[] = {UnitGrades::G, UnitGrades::B, UnitGrades::P};

constexpr Color kTakeGreen = Color::Hex(0x4f9a5c);
constexpr TextStyle kTitle{
    .pixelSize = 36, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk};
constexpr TextStyle kLevel{
    .pixelSize = 24, .color = Color::Hex(0x9fb7d0), .outlineWidth = 2, .outlineColor = kPanelInk};
constexpr TextStyle kTime{.pixelSize = 22, .outlineWidth = 2, .outlineColor = kPanelInk};
constexpr TextStyle kEmpty{.pixelSize = 22, .bold = false, .color = Color::Hex(0x9fb7d0)};

// A moment stored as DateTime::ToBinaryText of UTC; nullopt when missing or unreadable (said so).
std::optional<DateTime> ReadMoment(std::string_view key)
{
    const Store& store = Prefs();
    if (!store.HasKey(key))
        return std::nullopt;
    const std::string text = store.GetString(key, "");
    // The kind is checked as well as the text: these moments are subtracted from NowUtc, and a
    // local one would shift the result by the time zone.
    if (std::optional<DateTime> moment = DateTime::ParseBinaryText(text);
        moment && moment->Kind() == DateKind::Utc)
        return moment;
    Log::Warning("save key \"" + std::string(key) + "\" holds \"" + text +
                 "\", which is no UTC moment; the idle reward takes the present moment instead");
    return std::nullopt;
}

// Sets the value without calling Save; SaveRewardInfo and ReceiveTimeReward save after it.
void StoreMoment(std::string_view key, DateTime moment)
{
    Prefs().SetString(key, moment.ToBinaryText());
}

// The group's name is itself the save key of the pieces set aside for the family. Renaming a group
// would leave pieces stored under the old name unread.
std::string FamilyKey(const CharacterBase& family)
{
    return std::string(UnitGroupName(family.unitGroup));
}

// The collection's own object of the family, when the collection is built: the one its cards show.
CharacterBase* CollectionFamily(UnitGroups group)
{
    // Null here, or for a group the collection does not hold, makes ReceiveTimeReward credit its
    // own template instead.
    if (!HoldCharacterList::Instance)
        return nullptr;
    for (CharacterBase* family : HoldCharacterList::Instance->characterList)
        if (family->unitGroup == group)
            return family;
    return nullptr;
}

// Drawn for a 128 by 128 bitmap with y running downwards. The order matters: the sand lies over
// the glass, and the frame comes last to cover the ends of both.
void DrawHourglass(Painter& p)
{
    const Paint wood = Paint::Linear({0, 0}, {0, 128}, Color::Hex(0xc98a4a), Color::Hex(0x7a4620));
    // The glass: two bulbs meeting at a narrow neck.
    const Contour glass{{36, 26},  {92, 26},  {90, 44}, {70, 62}, {70, 66}, {90, 84},
                        {92, 102}, {36, 102}, {38, 84}, {58, 66}, {58, 62}, {38, 44}};
    p.FillPolygon(glass, Color::Hex(0xe4f6ff, 0.85f));
    // Sand: what is left above, the falling thread, the heap below.
    const Paint sand = Paint::Linear({0, 40}, {0, 102}, Color::Hex(0xffe07a), Color::Hex(0xe0a22a));
    p.FillPolygon({{46, 46}, {82, 46}, {66, 60}, {62, 60}}, sand);
    p.Line({64, 60}, {64, 92}, 3, Color::Hex(0xf0b842));
    p.FillPolygon({{40, 102}, {88, 102}, {82, 92}, {64, 84}, {46, 92}}, sand);
    p.Line({44, 32}, {48, 42}, 4, Color::White().WithAlpha(0.8f));
    // The frame: caps and posts.
    p.FillRect({30, 24, 6, 80}, wood);
    p.FillRect({92, 24, 6, 80}, wood);
    p.FillRoundRect({22, 12, 84, 16}, 6, wood);
    p.FillRoundRect({22, 100, 84, 16}, 6, wood);
    p.FillRect({26, 16, 76, 3}, Color::Hex(0xf2c94c));
    p.FillRect({26, 109, 76, 3}, Color::Hex(0xf2c94c));
}
} // namespace

PictureRef TimeRewardPicture()
{
    // Drawn at the first call and shared by every later one.
    static PictureRef made;
    if (made)
        return made;
    Bitmap bmp(128, 128);
    Painter p(bmp);
    DrawHourglass(p);
    // The outline goes first so that the shadow is cast by the outlined shape.
    Outline(bmp, 3, kPanelInk);
    DropShadow(bmp, {0, 3}, 2, kPanelInk.WithAlpha(0.55f));
    made = MakePicture(std::move(bmp), 2);
    return made;
}

TimeRewardManager::TimeRewardManager() : GameObject("TimeRewardManager")
{
    unitList = MakeFamilyTemplates(this);
    // One amount per family, at the same index as in unitList; the loops below index both with the
    // same i.
    _unitPieceReward.assign(unitList.size(), 0);
    BuildPanel();
    if (std::optional<DateTime> stored = ReadMoment(LatestOpenTimeKey))
        _latestOpenTime = *stored;
    else
    {
        // With no usable moment the count starts now, so a first run has earned nothing yet.
        _latestOpenTime = Clock().NowUtc();
        StoreMoment(LatestOpenTimeKey, _latestOpenTime);
    }
    // Read after BuildPanel has made the labels and before ShowLabels prints it.
    _stage = RewardStage();
    ShowLabels();
}

void TimeRewardManager::BuildPanel()
{
    _shade = Instantiate<Image>("TimeRewardShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.7f);
    _shade->raycastTarget = true;
    _shade->modal = true;
    // One below the panel, so the shade covers the lobby but not the panel. It is no child of the
    // panel, so it has to be shown and hidden separately.
    _shade->sortingOrder = kPanelOrder - 1;

    timeRewardPanel = Instantiate<Panel>("TimeRewardPanel");
    timeRewardPanel->size = kPanelSize;
    timeRewardPanel->color = Color::Hex(0x1b2738);
    timeRewardPanel->cornerRadius = 26;
    timeRewardPanel->raycastTarget = true;
    timeRewardPanel->sortingOrder = kPanelOrder;

    timeRewardTop = Instantiate<Widget>("TimeRewardTop");
    timeRewardTop->SetParent(timeRewardPanel);
    timeRewardTop->localPosition = {0, 300, 0};
    MakeImage("TimeRewardTopIcon", timeRewardTop, {-150, 2}, {56, 56}, TimeRewardPicture());
    MakeText("TimeRewardTitle", "Time Reward", timeRewardTop, {10, 0}, {260, 56}, kTitle);
    timeRewardCloseBtn =
        MakeButton("TimeRewardCloseButton", "", timeRewardPanel, {204, 314}, {48, 48}, Color::Hex(0xb0523f));
    MakeImage("TimeRewardCloseIcon", timeRewardCloseBtn, {}, {28, 28}, LobbyIconPicture(LobbyIcon::Close));
    timeRewardCloseBtn->onClick.AddListener([this] { CloseTimeReward(); });

    timeRewardLevel = MakeText("TimeRewardLevel", "", timeRewardPanel, {0, 242}, {420, 34}, kLevel);
    MakeBox("TimeRewardTimeWell", timeRewardPanel, {0, 192}, {440, 64}, Color::Hex(0x0e1a2a), 18);
    timeRewardTime = MakeText("TimeRewardTime", "", timeRewardPanel, {0, 201}, {420, 32}, kTime);
    // How far the 16 hours are filled.
    _timeBar = MakeBar("TimeRewardBar", timeRewardPanel, {0, 173}, {400, 10}, Color::Hex(0xf2c94c));
    _timeBar->backgroundColor = Color::Hex(0x26374f);

    MakeBox("TimeRewardWell", timeRewardPanel, {0, kWellY}, kWellSize, Color::Hex(0x0e1a2a), 20);
    timeRewardContents = Instantiate<Widget>("TimeRewardContents");
    timeRewardContents->SetParent(timeRewardPanel);
    // The same centre as the well, so ShowItems can place the items around zero.
    timeRewardContents->localPosition = {0, kWellY, 0};
    _emptyText = MakeText("TimeRewardEmpty", "The castle earns its first coins\nafter 10 minutes away.",
                          timeRewardPanel, {0, kWellY}, {400, 80}, kEmpty);

    timeRewardBtn = MakeButton("TimeRewardTakeButton", "", timeRewardPanel, {0, -298}, {240, 80}, kTakeGreen);
    MakeText("TimeRewardTakeText", "Take", timeRewardBtn, {}, {200, 56},
             {.pixelSize = 38, .outlineWidth = 3, .outlineColor = kPanelInk});
    timeRewardBtn->onClick.AddListener([this] { ReceiveTimeReward(); });

    _shade->SetActive(false);
    timeRewardPanel->SetActive(false);
}

void TimeRewardManager::Update()
{
    // The development key: the clock as if the reward had been taken 16 hours ago.
    if (!GameInput().GetKeyDown('/'))
        return;
    // This shows in the amounts only when nothing is set aside: a stored reward is loaded as it
    // is, and taking it sets the clock again.
    _latestOpenTime = Clock().NowUtc().AddSeconds(-kMaxSeconds);
    StoreMoment(LatestOpenTimeKey, _latestOpenTime);
    if (IsOpen())
        CloseTimeReward();
}

bool TimeRewardManager::IsOpen() const
{
    return timeRewardPanel->ActiveSelf();
}

// Does nothing when already open, so a second call starts no second label routine. The free
// function of the same name needs its leading colons, since this method hides it.
void TimeRewardManager::OpenPanel()
{
    if (IsOpen())
        return;
    PlayLobbySound(SoundManager::popupOpen);
    _shade->SetActive(true);
    timeRewardPanel->SetActive(true);
    ::OpenPanel(*timeRewardPanel);
    // Read before ShowTimeReward, so the amounts and the level label use the same stage.
    _stage = RewardStage();
    ShowTimeReward();
    timeRewardPanel->StartRoutine(UpdateReward());
}

void TimeRewardManager::ShowTimeReward()
{
    // The families' levels as stored now: the collection may have raised them since.
    for (CharacterBase* family : unitList)
        family->Initialize();
    // A waiting reward wins over a new reckoning, so closing and reopening the panel neither
    // changes the amounts nor pays the same time twice.
    if (!LoadRewardInfo())
    {
        // Kept as a member because ReceiveTimeReward restarts the clock from this very moment.
        _reckonedAt = Clock().NowUtc();
        const double timePassed = TimePassed(_latestOpenTime, *_reckonedAt);
        CalculateCoinReward(timePassed, _stage);
        CalculateUnitPieceReward(timePassed, _stage);
        SaveRewardInfo();
    }
    ShowItems();
}

int TimeRewardManager::CalculateCoinReward(double timePassed, int stage)
{
    // Only full steps count, as the cast drops the fraction: 7.9 steps pay as 7.
    const int steps = static_cast<int>(std::clamp(timePassed, 0.0, kMaxSeconds) / (CoinRewardTime * 60));
    // At stage 3 a step pays 5 * 3 + 20 = 35 coins, so 7 steps give 245. Stages below 1 or above
    // kLastRatedStage are paid at the nearest rated one.
    _coinReward = (5 * std::clamp(stage, 1, kLastRatedStage) + 20) * steps;
    return _coinReward;
}

// The total for a whole grade, before it is split over that grade's families.
int TimeRewardManager::GetUnitPieceReward(int stage, UnitGrades unitGrade, double timePassed)
{
    const double t = std::clamp(timePassed, 0.0, kMaxSeconds);
    const int s = std::clamp(stage, 1, kLastRatedStage);
    switch (unitGrade)
    {
    case UnitGrades::G:
        return s * static_cast<int>(t / (GreenPieceRewardTime * 60));
    case UnitGrades::B:
        // Stages 1 to 9 give no B pieces. At stage 12 the table gives 2 a step, so 3 full steps
        // make 6.
        return kBluePerStep[static_cast<std::size_t>(s)] * static_cast<int>(t / (BluePieceRewardTime * 3600));
    case UnitGrades::P:
        // P pieces are never part of this reward; the grade falls through to 0.
        break;
    }
    return 0;
}

void TimeRewardManager::CalculateUnitPieceReward(double timePassed, int stage)
{
    // The loop below adds to the amounts, so whatever an earlier reckoning left has to go first.
    std::fill(_unitPieceReward.begin(), _unitPieceReward.end(), 0);
    const PiecesByGrade amounts{GetUnitPieceReward(stage, UnitGrades::G, timePassed),
                                GetUnitPieceReward(stage, UnitGrades::B, timePassed),
                                GetUnitPieceReward(stage, UnitGrades::P, timePassed)};
    for (const PiecePayout& payout : SplitRewardPieces(PieceSplitKind::Sequential, unitList, amounts))
    {
        // The index relies on payout.family being one of the pointers in unitList, the list handed
        // to the split.
        const auto at = std::find(unitList.begin(), unitList.end(), payout.family);
        _unitPieceReward[static_cast<std::size_t>(at - unitList.begin())] += payout.pieces;
    }
}

// One entry for each family in unitList order, 0 where no key is stored, so LoadRewardInfo can
// take the result over as _unitPieceReward.
std::vector<int> TimeRewardManager::PendingPieces() const
{
    std::vector<int> pieces;
    for (const CharacterBase* family : unitList)
        pieces.push_back(ReadRangedInt(Prefs(), FamilyKey(*family), 0, {0, kMaxPieces}));
    return pieces;
}

bool TimeRewardManager::LoadRewardInfo()
{
    const int coins = ReadRangedInt(Prefs(), SaveKeys::CoinReward, 0, {0, kMaxCoins});
    std::vector<int> pieces = PendingPieces();
    // All zero means nothing is set aside. The members are left as they were, and ShowTimeReward
    // reckons anew.
    if (coins == 0 && std::all_of(pieces.begin(), pieces.end(), [](int n) { return n == 0; }))
        return false;
    _coinReward = coins;
    _unitPieceReward = std::move(pieces);
    // May come back empty when the moment is missing or unreadable; ReceiveTimeReward then uses
    // the present moment.
    _reckonedAt = ReadMoment(SaveKeys::TimeRewardShownTime);
    return true;
}

void TimeRewardManager::SaveRewardInfo()
{
    // Only amounts above zero are written for the families, so old keys must go first or a family
    // with nothing now would keep its former pieces.
    DeleteRewardInfo();
    if (_coinReward == 0 &&
        std::all_of(_unitPieceReward.begin(), _unitPieceReward.end(), [](int n) { return n == 0; }))
        return; // nothing earned yet: nothing is set aside
    Store& store = Prefs();
    store.SetInt(SaveKeys::CoinReward, _coinReward);
    for (std::size_t i = 0; i < unitList.size(); ++i)
        if (_unitPieceReward[i] > 0)
            store.SetInt(FamilyKey(*unitList[i]), _unitPieceReward[i]);
    if (_reckonedAt)
        StoreMoment(SaveKeys::TimeRewardShownTime, *_reckonedAt);
    store.Save();
}

// Leaves LatestOpenTimeKey alone and does not save; the clock belongs to the callers.
void TimeRewardManager::DeleteRewardInfo()
{
    Store& store = Prefs();
    store.DeleteKey(SaveKeys::CoinReward);
    store.DeleteKey(SaveKeys::TimeRewardShownTime);
    for (const CharacterBase* family : unitList)
        store.DeleteKey(FamilyKey(*family));
}

void TimeRewardManager::ClearItems()
{
    for (const Goods& goods : _items)
        Destroy(goods.item);
    // Emptied along with the objects, so no pointer to a destroyed item stays behind and a further
    // press of the take button finds nothing to pay.
    _items.clear();
}

void TimeRewardManager::ShowItems()
{
    ClearItems();
    if (_coinReward > 0)
        _items.push_back({MakeGoodsItem("TimeRewardCoin", timeRewardContents, {}, kItemWidth,
                                        GoodsPicture(GoodsKind::Coin), std::nullopt, _coinReward),
                          std::nullopt});
    // The pieces grade by grade, each in family order: the same at every opening.
    for (UnitGrades grade : kGrades)
        for (std::size_t i = 0; i < unitList.size(); ++i)
        {
            CharacterBase& family = *unitList[i];
            if (family.UnitGrade == grade && _unitPieceReward[i] > 0)
                _items.push_back(
                    {MakeGoodsItem("TimeRewardPiece_" + FamilyKey(family), timeRewardContents, {}, kItemWidth,
                                   family.GetSpriteForLevel(family.unitPieceLevel), grade,
                                   _unitPieceReward[i]),
                     family.unitGroup});
        }
    // Rows of four, each row centred, the rows centred in the well.
    const int count = static_cast<int>(_items.size());
    // Rounds up: 6 items give (6 + 3) / 4 = 2 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    for (int i = 0; i < count; ++i)
    {
        const int row = i / kColumns, column = i % kColumns;
        // The last row may be shorter. With 6 items the first row stands at x -159, -53, 53 and
        // 159, y 63, and the second at x -53 and 53, y -63.
        const int inRow = std::min(kColumns, count - row * kColumns);
        _items[static_cast<std::size_t>(i)].item->localPosition = {
            (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * kItemStep.x,
            (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * kItemStep.y, 0};
    }
    _emptyText->SetActive(_items.empty());
    timeRewardBtn->interactable = !_items.empty();
    // Slate while there is nothing to take, so that it does not read as a button to press.
    timeRewardBtn->color = _items.empty() ? Color::Hex(0x4a5a70) : kTakeGreen;
}

// Refreshes the labels at once and then every second of real time. The items are not touched,
// since their amounts were fixed at the reckoning.
Routine TimeRewardManager::UpdateReward()
{
    for (;;)
    {
        ShowLabels();
        co_await WaitForSecondsRealtime(1);
    }
}

void TimeRewardManager::ShowLabels()
{
    const double t = TimePassed(_latestOpenTime, Clock().NowUtc());
    timeRewardLevel->text = "Reward Level [" + std::to_string(_stage) + " Lv]";
    timeRewardTime->text = "Reward Accumulated [" + FormatDuration(t) + "]";
    // TimePassed is already held to the maximum, so the bar gets 0 to 1: 4 hours give 14,400 /
    // 57,600 = 0.25.
    _timeBar->SetValueWithoutNotify(static_cast<float>(t / kMaxSeconds));
}

void TimeRewardManager::ReceiveTimeReward()
{
    // An empty list means nothing was earned or the panel has already been cleared by a taking or
    // a close.
    if (_items.empty())
        return;
    Wallet::AddCoins(_coinReward);
    // The clock goes on from the moment the reward was reckoned: the time since then is not lost.
    const DateTime now = Clock().NowUtc();
    // Reckoned at 10:00 and taken at 10:07, the clock restarts from 10:00 and those 7 minutes
    // count towards the next reward. A reckoning that lies in the future, after the device clock
    // was set back, is replaced by the present moment.
    _latestOpenTime = _reckonedAt && *_reckonedAt <= now ? *_reckonedAt : now;
    StoreMoment(LatestOpenTimeKey, _latestOpenTime);
    for (std::size_t i = 0; i < unitList.size(); ++i)
    {
        if (_unitPieceReward[i] == 0)
            continue;
        CharacterBase& family = *unitList[i];
        CharacterBase* shown = CollectionFamily(family.unitGroup);
        // The collection's object is preferred so that the cards and the credited pieces agree;
        // the manager's own template serves only when there is none.
        CreditPieces(shown ? *shown : family, _unitPieceReward[i]);
        if (shown)
        {
            HoldCharacterList::Instance->UpdateRewardPiece(*shown);
            // The pieces went to the other object, so the template is read again to catch up with
            // it.
            family.Initialize();
        }
    }
    _coinReward = 0;
    std::fill(_unitPieceReward.begin(), _unitPieceReward.end(), 0);
    // Before the Save, so that a restart cannot load the reward just paid and pay it again.
    DeleteRewardInfo();
    Prefs().Save();
    PlayLobbySound(SoundManager::reward);
    HidePanel();
}

void TimeRewardManager::CloseTimeReward()
{
    // What is set aside stays in the store until it is taken.
    PlayLobbySound(SoundManager::popupClose);
    HidePanel();
}

// Shared by taking and closing. The shade goes only when the closing has completed, so it keeps
// covering the lobby until then.
void TimeRewardManager::HidePanel()
{
    ClearItems();
    ::ClosePanel(*timeRewardPanel).OnComplete([this] { _shade->SetActive(false); });
}

double TimeRewardManager::TimePassed(DateTime latest, DateTime now)
{
    // A clock set back would give a negative time and counts as 0; 20 hours count as 16.
    return std::clamp(now.SecondsSince(latest), 0.0, kMaxSeconds);
}

int TimeRewardManager::RewardStage()
{
    // The range has no real upper limit, so a stage beyond the rated ones is still a valid
    // reading; the minimum then brings it down to the last rated stage.
    return std::min(ReadRangedInt(Prefs(), SaveKeys::LatestStage, 1, {1, INT_MAX}), kLastRatedStage);
}

// True when a reward is set aside or a new one can be reckoned; it changes nothing itself.
bool TimeRewardManager::RewardWaits() const
{
    // Read as stored, without the range checks: this runs every frame, and an opening mends the keys.
    const Store& store = Prefs();
    if (store.GetInt(SaveKeys::CoinReward, 0) > 0)
        return true;
    for (const CharacterBase* family : unitList)
        if (store.GetInt(FamilyKey(*family), 0) > 0)
            return true;
    // One full coin step is enough, as even stage 1 pays 25 coins for it.
    return TimePassed(_latestOpenTime, Clock().NowUtc()) >= CoinRewardTime * 60;
}
