/*
 * Turns queued treasure boxes and won boss waves into a choice of general powers. A box goes from
 * EnqueueTreasure through its shake to OpenBox, which stops the clock and lets Offer draw a list
 * and open the panel; WaveRewardChance enters at Offer directly, with no box. A pick goes through
 * SelectCommonReward to EnforcePowers, and Finish then clears the shared state and gives the game
 * speed back. isOpenBox is set when a box leaves the queue and cleared in Finish, so boxes open
 * one at a time. _currentTreasure tells a box from a wave reward all along the way.
 */
#include "growth/common_reward_manager.h"

#include "board/count_manager.h"
#include "board/spawn_manager.h"
#include "core/ads_manager.h"
#include "core/enforce_manager.h"
#include "core/family_powers.h"
#include "core/save_keys.h"
#include "core/sound_manager.h"
#include "growth/enforce_powers.h"
#include "growth/power_art.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "units/character_pool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kOffers = RewardPanel::kOffers;
// Shared by both boss rows. Once either is in the list this code counts as selected, so
// IsValidOption refuses a catalogue entry that carries it.
constexpr int kBossRowCode = 16;
constexpr float kShakeSeconds = 0.7f;
constexpr float kShakeStrength = 0.5f;
constexpr int kShakeVibrations = 8;
constexpr float kOpenDelay = 0.3f;

// Without a SpawnManager this is false, so the tutorial's limits do not apply.
bool InTutorial()
{
    return SpawnManager::Instance && SpawnManager::Instance->isTutorial;
}
} // namespace

CommonRewardManager::CommonRewardManager()
    : GameObject("CommonRewardManager"),
      _panel(std::make_unique<RewardPanel>(
          "CommonRewardPanel", "Treasure!", [this](Data& picked) { SelectCommonReward(picked); },
          [this] { ShuffleCommonReward(); }))
{
}

CommonRewardManager::~CommonRewardManager() = default;

std::optional<GradeChances> CommonRewardManager::BoxChances(std::optional<int> boxLevel,
                                                            const std::optional<RewardStage>& stage)
{
    std::optional<GradeChances> chances;
    if (!boxLevel)
        chances = GradeChances{30, 55, 15, std::nullopt};
    else if (*boxLevel == 2)
        chances = GradeChances{80, 17, 3, std::nullopt};
    else if (*boxLevel == 3)
        chances = GradeChances{60, 35, 5, UnitGrades::B};
    else if (*boxLevel == 4)
        chances = GradeChances{0, 80, 20, UnitGrades::P};
    // Replaces the box's own chances, richer ones too: on wave 12 with the boss standing, a level
    // 4 box drops from 0 / 80 / 20 to 60 / 35 / 5. A level that has no chances still gets none.
    if (chances && stage && stage->currentWave > 10 && !stage->isBossClear)
        chances = GradeChances{60, 35, 5, UnitGrades::B};
    return chances;
}

Routine CommonRewardManager::EnqueueTreasure()
{
    if (isOpenBox || PendingTreasure.empty())
        co_return;
    // Set before the shake starts, so a second call during the shake or the choice returns at once
    // and cannot take another box.
    isOpenBox = true;
    CharacterBase* box = PendingTreasure.front();
    PendingTreasure.pop_front();
    // The box wobbles, fading out, then shows itself open.
    const Vec3 base = box->localScale;
    DoFloat(
        0, 1, kShakeSeconds,
        [box, base](float t)
        {
            // Eight full sine waves whose height falls to zero at t = 1. The first peak, at t =
            // 1/32, gives about 0.48: the box is then 1.48 times as wide and 0.52 times as high.
            const float swing =
                kShakeStrength * (1 - t) * std::sin(t * kShakeVibrations * 2 * std::numbers::pi_v<float>);
            box->localScale = {base.x * (1 + swing), base.y * (1 - swing), base.z};
        },
        box)
        .OnComplete(
            [this, box, base]
            {
                // Puts the exact scale back, so no rounding from the last step stays on a unit
                // that returns to the pool.
                box->localScale = base;
                if (Sprite* sprite = box->sprite())
                    sprite->picture = OpenBoxPicture(box->unitPuzzleLevel);
                // Must be set before OpenBox runs: Offer, the re-roll and CloseAndReturnBox all
                // read it to know which box is meant.
                _currentTreasure = box;
                StartRoutine(WaitAndOpenBox(box, kOpenDelay));
            });
    // The routine ends after one frame and does not wait for the shake or the choice; callers must
    // look at isOpenBox for that.
    co_await NextFrame();
}

Routine CommonRewardManager::WaitAndOpenBox(CharacterBase* treasure, float delay)
{
    // Real time, so the delay does not depend on the game's time scale.
    co_await WaitForSecondsRealtime(delay);
    co_await OpenBox(treasure);
}

Routine CommonRewardManager::OpenBox(CharacterBase* treasure)
{
    // The clock stays stopped until Finish calls hooks.GameSpeed, which is why the wait below
    // counts frames and not game seconds.
    Time().timeScale = 0;
    _panel->ResetReroll(!InTutorial());
    _panel->title->text = "Treasure!";
    Offer(BoxChances(treasure->unitPuzzleLevel, hooks.Stage()));
    // If Offer had nothing to show, the panel was never opened and the loop ends at once.
    while (_panel->IsShown())
        co_await NextFrame();
    // A pick, or an empty offer, has already run Finish, which clears isOpenBox; otherwise
    // EnqueueTreasure would refuse the next box.
    if (!PendingTreasure.empty())
        co_await EnqueueTreasure();
}

void CommonRewardManager::WaveRewardChance()
{
    std::optional<RewardStage> stage = hooks.Stage();
    if (stage && stage->latestStage == 1)
        return;
    Time().timeScale = 0;
    // With no current box, Offer leaves the box counter alone and CloseAndReturnBox returns
    // nothing to the character pool.
    _currentTreasure = nullptr;
    _panel->ResetReroll(!InTutorial());
    _panel->title->text = "Boss defeated!";
    Offer(BoxChances(std::nullopt, stage));
}

void CommonRewardManager::ReEnqueueTreasure()
{
    // A grant that arrives after the choice has closed is dropped, so it cannot open a new offer.
    if (!_panel->IsOpen())
        return;
    // A wave reward has no box: it draws its own list again.
    Offer(BoxChances(_currentTreasure ? std::optional(_currentTreasure->unitPuzzleLevel) : std::nullopt,
                     hooks.Stage()));
}

void CommonRewardManager::Offer(const std::optional<GradeChances>& chances)
{
    if (_currentTreasure)
        AddToCounter(Prefs(), SaveKeys::MergeBoxValue, 1);
    std::vector<Data*> powerUps = chances ? CommonPowerList(*chances) : std::vector<Data*>{};
    if (powerUps.empty())
    {
        // Nothing to offer: the box goes and the game goes on.
        CloseAndReturnBox();
        Finish();
        return;
    }
    CommonDisplay(powerUps);
    _panel->Open();
}

std::vector<Data*> CommonRewardManager::CommonPowerList(const GradeChances& chances)
{
    std::vector<Data*> list;
    std::set<int> codes;
    std::optional<RewardStage> stage = hooks.Stage();
    // Destroys the boss rows of the previous offer, so pointers from an earlier list must not be
    // used after this call.
    _bossRows.clear();
    if (stage && stage->isBossClear)
    {
        const EnforceState& e = EnforceManager::Instance();
        if (!e.addRow)
            list.push_back(BossRow(PowerTypes::AddRow));
        if (!e.diagonalMovement && stage->currentWave >= 20)
            list.push_back(BossRow(PowerTypes::StepDirection));
        if (!list.empty())
            codes.insert(kBossRowCode);
    }
    // Each k is a single try, and a grade without a valid power is not drawn again, so an offer
    // can hold fewer than three. With two boss rows in the list there are still up to three tries,
    // but only for the one free place.
    for (int k = 0; k < kOffers && list.size() < static_cast<size_t>(kOffers); ++k)
    {
        Data* picked =
            SelectRandom(GradeList(DrawGrade(chances, k)), [&](Data& d) { return IsValidOption(d, codes); });
        if (!picked)
            continue;
        list.push_back(picked);
        codes.insert(picked->Code);
    }
    return list;
}

// The new entry belongs to _bossRows, and the returned pointer stays good while that vector grows,
// until it is cleared. Without a purple catalogue entry of the type, both texts stay empty.
Data* CommonRewardManager::BossRow(PowerTypes type)
{
    std::string desc, popup;
    for (const std::unique_ptr<Data>& data : GradeList(UnitGrades::P))
        if (data->Type == type)
        {
            desc = data->Desc;
            popup = data->PopupDesc;
            break;
        }
    _bossRows.push_back(std::make_unique<PurpleData>(UnitGroups::None, 1, kBossRowCode, type,
                                                     GradeBackground(UnitGrades::P), desc, popup,
                                                     std::vector<int>{1}));
    return _bossRows.back().get();
}

// The drawn value is an index into the deck; one outside it gives nothing, which makes
// IsValidOption refuse the power.
std::optional<UnitGroups> CommonRewardManager::DeckFamilyOf(Data& data) const
{
    const std::vector<UnitGroups>& deck = EnforceManager::Instance().characterList;
    const int index = data.Property().at(0);
    if (index < 0 || index >= static_cast<int>(deck.size()))
        return std::nullopt;
    return deck[static_cast<size_t>(index)];
}

bool CommonRewardManager::IsValidOption(Data& powerUp, const std::set<int>& selectedCodes) const
{
    // General offers take only powers bound to no family, and no code twice in one list.
    if (selectedCodes.contains(powerUp.Code) || powerUp.SkillGroup != UnitGroups::None)
        return false;
    const EnforceState& e = EnforceManager::Instance();
    const bool tutorial = InTutorial();
    const std::optional<RewardStage> stage = hooks.Stage();
    const bool bossWave = stage && stage->currentWave % 10 == 0;
    using T = PowerTypes;
    if (IsGroupPower(powerUp.Type) || powerUp.Type == T::CastleMaxHp)
        return true;
    switch (powerUp.Type)
    {
    case T::Step1:
    case T::Step2:
    case T::Step3:
        return CountManager::Instance && CountManager::Instance->TotalMoveCount != 0 && !tutorial;
    case T::RandomLevelUp:
        return !tutorial;
    case T::GroupLevelUp:
        // Levels the family's level 1 units on the board again and again: a held index does not stop it.
        return !tutorial && DeckFamilyOf(powerUp);
    case T::LevelUpPattern:
    {
        // Taken once per family: a second would do nothing.
        if (tutorial || !DeckFamilyOf(powerUp))
            return false;
        const int index = powerUp.Property().at(0);
        return std::find(e.index.begin(), e.index.end(), index) == e.index.end();
    }
    // Looks at the total before the pick, so the last pick may carry it beyond 30.
    case T::Exp:
        return e.expPercentage < 30;
    case T::Gold:
        return !e.addGold;
    case T::CastleRecovery:
        return !e.recoveryCastle;
    case T::Match5Upgrade:
        return !e.match5Upgrade;
    // Allows picks at counts 0 to 3, four in all, matching the cap of 4 in
    // EnforcePowers::SlowCount.
    case T::Slow:
        return e.slowCount <= 3;
    case T::StepLimit:
        return e.permanentIncreaseMovementCount <= 0;
    case T::StepDirection:
        return !tutorial && !e.diagonalMovement && bossWave;
    case T::NextStage:
        return e.selectedCount <= 3;
    case T::AddRow:
        return !e.addRow && stage && stage->isBossClear && bossWave;
    default:
        return false;
    }
}

void CommonRewardManager::CommonDisplay(const std::vector<Data*>& powerUps)
{
    std::vector<OfferCard> cards;
    for (Data* data : powerUps)
    {
        // Only these two types hold a deck index as their value, so only their cards are given a
        // family.
        const bool deckUnit =
            data->Type == PowerTypes::GroupLevelUp || data->Type == PowerTypes::LevelUpPattern;
        cards.push_back(CardFor(*data, deckUnit ? DeckFamilyOf(*data) : std::nullopt));
    }
    _panel->Show(powerUps, cards);
    // In the tutorial only the first offer can be taken.
    if (InTutorial())
        for (size_t i = 1; i < _panel->offers.size(); ++i)
            _panel->offers[i]->interactable = false;
}

void CommonRewardManager::SelectCommonReward(Data& selectedReward)
{
    CloseAndReturnBox();
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::reward);
    ProcessCommonReward(selectedReward);
    OnRewardSelected.Invoke();
}

void CommonRewardManager::ProcessCommonReward(Data& selectedReward)
{
    const int v = selectedReward.Property().at(0);
    if (FindFamilyPower(selectedReward.Type))
        Log::Warning("Unhandled reward type: " + std::string(PowerTypeName(selectedReward.Type)));
    else if (EnforcePowers::Instance)
        EnforcePowers::Instance->ApplyPower(selectedReward, v);
    // Must come before Finish: a picked boss row belongs to _bossRows, which Finish clears, so
    // selectedReward may be gone afterwards.
    selectedReward.ChosenProperty.reset();
    Finish();
}

// Leaves _currentTreasure set; Finish clears it, so Finish has to run second or the box would not
// be returned.
void CommonRewardManager::CloseAndReturnBox()
{
    if (_panel->IsOpen())
        _panel->Close();
    if (_currentTreasure)
        CharacterPool::ReturnToPool(_currentTreasure);
}

// While boxes are still queued the board is not settled, so three boxes in a row cause one
// settling, after the third choice.
void CommonRewardManager::Finish()
{
    _bossRows.clear();
    _currentTreasure = nullptr;
    // The last box's choice settles the board, once.
    if (PendingTreasure.empty())
        if (SpawnManager* spawn = SpawnManager::Instance)
            spawn->AddToQueue(spawn->PositionUpCharacterObject());
    isOpenBox = false;
    hooks.GameSpeed();
}

void CommonRewardManager::ShuffleCommonReward()
{
    if (!InTutorial())
        _panel->AskReroll(ButtonType::Common);
}
