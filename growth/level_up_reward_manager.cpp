/*
 * Draws up to three powers for a level-up, shows them as cards and applies the one picked. Control
 * runs from LevelUpReward, which stops the clock, through LevelUpChance and LevelUpList to
 * LevelUpDisplay, and comes back from the panel's callbacks: Selected for a pick, ShuffleExpReward
 * for the re-roll button, whose grant then enters at ReRoll. The clock stands still until
 * hooks.GameSpeed() is called, either after a pick or when nothing could be drawn, so a new way
 * out of the choice must call it too.
 */
#include "growth/level_up_reward_manager.h"

#include "core/ads_manager.h"
#include "core/enforce_manager.h"
#include "core/family_powers.h"
#include "core/sound_manager.h"
#include "growth/enforce_powers.h"
#include "growth/exp_manager.h"
#include "platform/analytics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "units/character_pool.h"

#include <algorithm>

namespace
{
constexpr int kOffers = RewardPanel::kOffers;

// Compares codes, not addresses, so two entries that share a code count as the same card.
bool HasCode(const std::vector<Data*>& list, int code)
{
    return std::any_of(list.begin(), list.end(), [code](const Data* d) { return d->Code == code; });
}
} // namespace

LevelUpRewardManager::LevelUpRewardManager()
    : GameObject("LevelUpRewardManager"),
      _panel(std::make_unique<RewardPanel>(
          "LevelUpRewardPanel", "Level up!", [this](Data& picked) { Selected(picked); },
          [this] { ShuffleExpReward(); }))
{
}

LevelUpRewardManager::~LevelUpRewardManager() = default;

GradeChances LevelUpRewardManager::LevelUpChances(int level)
{
    // ExpManager raises the level before it starts the choice, so the level-up that reaches 10
    // already draws by the second row.
    if (level < 10)
        return {60, 35, 5, std::nullopt};
    return {50, 40, 10, std::nullopt};
}

Routine LevelUpRewardManager::LevelUpReward(bool reroll)
{
    // Both early returns come before the clock is stopped, as neither leads to a pick that would
    // start it again. A level-up that arrives while the panel is open is dropped, not queued.
    if (std::optional<RewardStage> stage = hooks.Stage(); stage && stage->currentWave == stage->maxWaveCount)
        co_return;
    if (!reroll && _panel->IsOpen())
        co_return;
    Time().timeScale = 0;
    // A re-roll leaves this state alone; resetting it there would allow another advertisement for
    // the same choice.
    if (!reroll)
        _panel->ResetReroll(true);
    co_await LevelUpChance(LevelUpChances(ExpManager::Instance ? ExpManager::Instance->level : 0));
}

Routine LevelUpRewardManager::LevelUpChance(GradeChances chances)
{
    std::vector<Data*> list = LevelUpList(chances);
    if (list.empty())
    {
        // Nothing is worth offering: the level-up passes without a choice.
        if (_panel->IsOpen())
            _panel->Close();
        hooks.GameSpeed();
        co_return;
    }
    LevelUpDisplay(list);
    co_await NextFrame();
}

std::vector<Data*> LevelUpRewardManager::DrawThree(const GradeChances& chances, std::vector<Data*> list) const
{
    for (int k = 0; k < kOffers; ++k)
    {
        // A grade without a valid power leaves its draw empty; no other grade is tried here.
        Data* picked =
            SelectRandom(GradeList(DrawGrade(chances, k)), [&](Data& d) { return IsValidOption(d, list); });
        if (picked && !HasCode(list, picked->Code))
            list.push_back(picked);
    }
    return list;
}

std::vector<Data*> LevelUpRewardManager::LevelUpList(const GradeChances& chances)
{
    // If this gives A and B and the second draw gives B, C and D, B is skipped, C is added and D
    // no longer fits.
    std::vector<Data*> list = DrawThree(chances, {});
    // One more full draw tops the list up with what it does not hold yet; when too few powers are
    // valid at all, what there is is offered (one or two cards), never the same card twice.
    if (list.size() < static_cast<size_t>(kOffers))
        for (Data* more : DrawThree(chances, {}))
            if (list.size() < static_cast<size_t>(kOffers) && !HasCode(list, more->Code))
                list.push_back(more);
    return list;
}

bool LevelUpRewardManager::IsValidOption(const Data& powerUp, const std::vector<Data*>& levelUpDataList) const
{
    if (HasCode(levelUpDataList, powerUp.Code))
        return false;
    const EnforceState& e = EnforceManager::Instance();
    using T = PowerTypes;
    // These return ahead of the switch, so no flag or count ever ends their being offered.
    if (IsGroupPower(powerUp.Type) || powerUp.Type == T::CastleMaxHp)
        return true;
    switch (powerUp.Type)
    {
    case T::Step1:
    case T::Step2:
    case T::Step3:
    case T::RandomLevelUp:
    case T::GroupLevelUp:
    case T::LevelUpPattern:
    case T::AddRow:
        return false; // the boxes' own
    case T::Exp:
        // Still offered at 29, no longer at 30.
        return e.expPercentage <= 29;
    case T::Gold:
        return !e.addGold;
    case T::CastleRecovery:
        return !e.recoveryCastle;
    case T::Match5Upgrade:
        return !e.match5Upgrade;
    case T::Slow:
        return e.slowCount < 4;
    case T::StepLimit:
        return e.permanentIncreaseMovementCount <= 0;
    case T::StepDirection:
    {
        if (e.diagonalMovement)
            return false;
        std::optional<RewardStage> stage = hooks.Stage();
        // With a stage known, it takes a cleared boss and a wave such as 10 or 20; without one the
        // power is offered.
        return !stage || (stage->isBossClear && stage->currentWave % 10 == 0);
    }
    case T::NextStage:
        return e.selectedCount < 4;
    default:
        break;
    }
    const FamilyPower* power = FindFamilyPower(powerUp.Type);
    if (!power)
        return false;
    // A key of 1 skips the pool, where a family without a pooled unit reads as level 0 and would
    // fail.
    return HasUnitInGroup(power->family) &&
           (power->levelKey == 1 || UnitPieceLevel(power->family) >= power->levelKey) &&
           FamilyPowerOffered(*power, e);
}

bool LevelUpRewardManager::HasUnitInGroup(UnitGroups group)
{
    const std::vector<UnitGroups>& deck = EnforceManager::Instance().characterList;
    return std::find(deck.begin(), deck.end(), group) != deck.end();
}

int LevelUpRewardManager::UnitPieceLevel(UnitGroups group)
{
    // If several pooled units share the family, the last one in the list decides.
    int level = 0;
    if (CharacterPool::Instance)
        for (const CharacterBase* unit : CharacterPool::Instance->pooledCharacters)
            if (unit->unitGroup == group)
                level = unit->unitPieceLevel;
    return level;
}

void LevelUpRewardManager::LevelUpDisplay(const std::vector<Data*>& powerUps)
{
    std::vector<OfferCard> cards;
    for (Data* data : powerUps)
        cards.push_back(CardFor(*data));
    _panel->Show(powerUps, cards);
    _panel->Open();
}

void LevelUpRewardManager::Selected(Data& selectedReward)
{
    _panel->Close();
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::reward);
    ProcessExpReward(selectedReward);
    hooks.GameSpeed();
}

void LevelUpRewardManager::ProcessExpReward(Data& selectedReward)
{
    const int v = selectedReward.Property().at(0);
    if (EnforcePowers::Instance)
        EnforcePowers::Instance->ApplyPower(selectedReward, v);
    // Entries outlive the choice, so the drawn value is cleared, but only after ApplyPower has
    // received the entry.
    selectedReward.ChosenProperty.reset();
}

void LevelUpRewardManager::ShuffleExpReward()
{
    _panel->AskReroll(ButtonType::LevelUp);
}

void LevelUpRewardManager::ReRoll()
{
    // The grant may arrive after a pick has closed the panel; going on would stop the clock again
    // and open a second choice.
    if (!_panel->IsOpen())
        return;
    StartRoutine(LevelUpReward(true));
}
