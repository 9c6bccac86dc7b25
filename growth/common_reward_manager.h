#pragma once
// Treasure boxes and the wave reward. A merge that raises a treasure piece queues it as a box;
// once the board has settled, the boxes are opened one after the other: each shakes, opens, stops
// the game clock and offers up to three general powers, with better grades for richer boxes. A won
// boss wave offers the same panel, with the extra row and the diagonal swipes among its offers.
// Once per box (or wave reward) a rewarded advertisement draws a new offer.

#include "growth/reward_offers.h"
#include "growth/reward_panel.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/signal.h"
#include "units/character_base.h"

#include <deque>
#include <memory>
#include <set>
#include <vector>

class CommonRewardManager : public GameObject, public SingleInstance<CommonRewardManager>
{
public:
    CommonRewardManager();
    ~CommonRewardManager() override;

    RewardHooks hooks;

    // Treasure units merged but not yet opened.
    std::deque<CharacterBase*> PendingTreasure;
    // A box is shaking or its choice is open: the board takes no touch and the wave waits.
    bool isOpenBox = false;
    // A reward was chosen (the tutorial listens).
    Signal<> OnRewardSelected;

    // The chances of a box of that level (2 bronze, 3 silver, 4 gold) or, with no box, of the
    // wave reward; none for a box of any other level. From wave 11 on, while the wave's boss
    // stands, every draw is 60 / 35 / 5 with the first offer blue.
    static std::optional<GradeChances> BoxChances(std::optional<int> boxLevel,
                                                  const std::optional<RewardStage>& stage);

    // Opens the next queued box, unless one is open.
    Routine EnqueueTreasure();
    Routine WaitAndOpenBox(CharacterBase* treasure, float delay);
    Routine OpenBox(CharacterBase* treasure);
    // After a won boss wave (not on stage 1).
    void WaveRewardChance();
    // The advertisement's grant: a new offer for the same box, or the wave reward's own list.
    void ReEnqueueTreasure();

    // The offer: the two boss-wave rows when due, then draws by grade of valid powers.
    std::vector<Data*> CommonPowerList(const GradeChances& chances);
    bool IsValidOption(Data& powerUp, const std::set<int>& selectedCodes) const;

    void SelectCommonReward(Data& selectedReward);
    void ProcessCommonReward(Data& selectedReward);
    void ShuffleCommonReward();
    // The panel with its offers and its re-roll.
    RewardPanel& Panel() { return *_panel; }
    const RewardPanel& Panel() const { return *_panel; }

private:
    // Draws and shows the offer into the panel; with nothing to offer the choice ends at once.
    void Offer(const std::optional<GradeChances>& chances);
    void CommonDisplay(const std::vector<Data*>& powerUps);
    // The deck family a GroupLevelUp or LevelUpPattern entry names by its drawn value.
    std::optional<UnitGroups> DeckFamilyOf(Data& data) const;
    // A purple entry made for the wave reward, texts from the catalogue's purple entry of the type.
    Data* BossRow(PowerTypes type);
    void CloseAndReturnBox();
    // The choice is over, taken or (nothing to offer) not.
    void Finish();

    std::unique_ptr<RewardPanel> _panel;
    CharacterBase* _currentTreasure = nullptr;
    std::vector<std::unique_ptr<Data>> _bossRows;
};
