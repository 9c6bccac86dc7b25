#pragma once
// The level-up choice: every level-up stops the game clock and offers up to three powers, each drawn
// from a grade's list by the chances of the level reached; the player picks one and the clock runs
// on. Only powers that make sense now are offered. Once per choice a rewarded advertisement draws
// a new set.

#include "growth/reward_offers.h"
#include "growth/reward_panel.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/routine.h"

#include <memory>
#include <vector>

class LevelUpRewardManager : public GameObject, public SingleInstance<LevelUpRewardManager>
{
public:
    LevelUpRewardManager();
    ~LevelUpRewardManager() override;

    RewardHooks hooks;

    // Green 60, blue 35, purple 5 below level 10; from level 10 on 50, 40, 10.
    static GradeChances LevelUpChances(int level);

    // A level-up: opens the choice unless in the stage's last wave or while it is open. The re-roll
    // draws anew into the open panel.
    Routine LevelUpReward(bool reroll = false);
    Routine LevelUpChance(GradeChances chances);
    // Three draws by grade, each a valid power not yet in the list; topped up from one more full
    // draw with what it does not hold yet, and then what there is: fewer than three when too few
    // powers are valid, never a card twice.
    std::vector<Data*> LevelUpList(const GradeChances& chances);
    bool IsValidOption(const Data& powerUp, const std::vector<Data*>& levelUpDataList) const;
    // The deck holds a unit of that family.
    static bool HasUnitInGroup(UnitGroups group);
    // The collection level of the deck's unit of that family; 0 without one.
    static int UnitPieceLevel(UnitGroups group);

    void Selected(Data& selectedReward);
    static void ProcessExpReward(Data& selectedReward);
    // The re-roll button: asks for the advertisement; its grant (ReRoll) draws anew.
    void ShuffleExpReward();
    void ReRoll();
    // The panel with its offers and its re-roll.
    RewardPanel& Panel() { return *_panel; }
    const RewardPanel& Panel() const { return *_panel; }

private:
    std::vector<Data*> DrawThree(const GradeChances& chances, std::vector<Data*> list) const;
    void LevelUpDisplay(const std::vector<Data*>& powerUps);

    std::unique_ptr<RewardPanel> _panel;
};
