#pragma once
// The sim's campaign: a player who plays the stages in order from "LatestStage", spends what the
// battles paid in the collection between them, waits for stamina when it runs out, and tells how
// many attempts each stage took.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

// How a battle ended.
struct BattleEnd
{
    int stage = 0;
    int wave = 0; // the wave it was lost at, or the last one
    bool cleared = false;
};

// What the campaign asks of the runner that plays it.
struct CampaignRunner
{
    std::function<void(int frames)> step;
    // Clicks the clickable button of that name; false when there is none.
    std::function<bool(const std::string& button)> press;
    // From the lobby: the stage started (or the saved battle continued) and played to its end, its
    // result panel on show; nothing when it did not end in time.
    std::function<std::optional<BattleEnd>()> playBattle;
    // The game goes to the background for that many seconds of wall clock and comes back.
    std::function<void(float seconds)> away;
};

// At most this many battles, whether or not the stages are cleared.
inline constexpr int kCampaignBattles = 400;

// Plays until `stages` stages are cleared (or the last stage is, or kCampaignBattles battles are
// fought), printing a line per battle, one per stage cleared with its attempts, and the totals.
// False when a battle did not end in time.
bool PlayCampaign(const CampaignRunner& runner, int stages, std::ostream& out);
