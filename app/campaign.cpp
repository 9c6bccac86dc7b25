#include "app/campaign.h"

#include "core/stamina_refill.h"
#include "core/wallet.h"
#include "lobby/hold_character_list.h"
#include "lobby/main_panel.h"
#include "units/character_base.h"
#include "units/selected_unit_holder.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace
{
constexpr int kLastStage = 20;
constexpr int kPanelFrames = 24; // a panel's opening or closing, and a little more

const CharacterBase* Family(UnitGroups group)
{
    const HoldCharacterList* list = HoldCharacterList::Instance;
    if (!list)
        return nullptr;
    for (const CharacterBase* family : list->characterList)
        if (family->unitGroup == group)
            return family;
    return nullptr;
}

int LevelOf(UnitGroups group)
{
    const CharacterBase* family = Family(group);
    return family ? family->unitPieceLevel : 0;
}

// One level bought as a player buys it: the card, its level-up, the information panel's button,
// and the panel closed. False when the card offers none.
bool LevelUpOnce(const CampaignRunner& runner, UnitGroups group)
{
    const int before = LevelOf(group);
    if (!runner.press("Family_" + std::string(UnitGroupName(group))))
        return false;
    runner.step(1);
    if (!runner.press("LevelUpButton"))
        return false;
    runner.step(kPanelFrames);
    runner.press("InfoLevelUpButton");
    runner.step(2);
    runner.press("InfoCloseButton");
    runner.step(kPanelFrames);
    return LevelOf(group) > before;
}

// Levels bought round the group, one each a round, so that its families rise together.
int LevelUpRounds(const CampaignRunner& runner, const std::vector<UnitGroups>& group)
{
    int bought = 0;
    for (bool any = true; any;)
    {
        any = false;
        for (UnitGroups family : group)
            if (LevelUpOnce(runner, family))
            {
                any = true;
                ++bought;
            }
    }
    return bought;
}

// The deck first, then every other family the pieces have unlocked.
int Spend(const CampaignRunner& runner)
{
    if (!runner.press("CollectionTab"))
        return 0;
    runner.step(2);
    const std::vector<UnitGroups> deck = SelectedUnitHolder::Instance().selectedUnit;
    std::vector<UnitGroups> others;
    if (const HoldCharacterList* list = HoldCharacterList::Instance)
        for (const CharacterBase* family : list->characterList)
            if (std::find(deck.begin(), deck.end(), family->unitGroup) == deck.end())
                others.push_back(family->unitGroup);
    const int bought = LevelUpRounds(runner, deck) + LevelUpRounds(runner, others);
    runner.press("BattleTab");
    runner.step(2);
    return bought;
}

// Away until a stage can be started; the seconds waited.
float WaitForStamina(const CampaignRunner& runner)
{
    const int missing = MainPanel::kStaminaCost - Wallet::Stamina();
    if (missing <= 0)
        return 0;
    const float cooldown = StaminaRefill::Instance ? StaminaRefill::Instance->currentCooldown : 0;
    // A second more, so that the last point is surely there.
    const float seconds = cooldown + static_cast<float>(missing - 1) * kStaminaRecoveryCooldown + 1;
    runner.away(seconds);
    return seconds;
}

// "1 attempt", "2 attempts".
std::string Count(int n, const std::string& what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}
} // namespace

bool PlayCampaign(const CampaignRunner& runner, int stages, std::ostream& out)
{
    int cleared = 0, battles = 0, attempts = 0, levels = 0;
    double waited = 0;
    int lastStage = 0, playing = 0;
    while (cleared < stages && battles < kCampaignBattles && lastStage < kLastStage)
    {
        levels += Spend(runner);
        waited += WaitForStamina(runner);
        const std::optional<BattleEnd> end = runner.playBattle();
        if (!end)
            return false;
        ++battles;
        ++attempts;
        playing = end->stage;
        out << "battle " << battles << ": stage " << end->stage
            << (end->cleared ? " cleared" : " lost at wave " + std::to_string(end->wave)) << "\n";
        // Back to the lobby; the continue for an advertisement is not taken.
        runner.press(end->cleared ? "ContinueButton" : "LobbyButton");
        runner.step(kPanelFrames);
        if (end->cleared)
        {
            out << "stage " << end->stage << ": " << Count(attempts, "attempt") << "\n";
            ++cleared;
            attempts = 0;
            lastStage = end->stage;
        }
    }
    if (attempts > 0)
        out << "stage " << playing << ": not cleared in " << Count(attempts, "attempt") << "\n";
    out << "campaign: " << Count(cleared, "stage") << " cleared in " << Count(battles, "battle") << ", "
        << std::lround(waited / 60) << " min waited for stamina, " << Count(levels, "level") << " bought, "
        << Wallet::Coins() << " coins left\n";
    return true;
}
