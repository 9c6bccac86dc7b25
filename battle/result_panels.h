#pragma once
// The battle's result panel, won ("StageClearPanel") or lost ("LosePanel"): the title on its banner,
// the stage and the wave reached, the reward items in rows, the damage each family dealt beside
// its total, and the way on: "ContinueButton" back to the lobby when won; the ten-second continue
// offer ("AdsContinueButton") and "LobbyButton" when lost.

#include "platform/math.h"

#include <vector>

class Button;
class CountdownScript;
class Dps;
class GameObject;
class Image;
class Panel;
class Text;
class Widget;

struct ResultPanel
{
    bool won = false;
    Panel* root = nullptr;
    Image* shade = nullptr; // dims the battle while the panel shows
    Text* waveText = nullptr;
    Widget* rewardGrid = nullptr;  // the reward items go under it, placed by RewardItemPositions
    Widget* unitDpsGrid = nullptr; // the damage rows go under it, top to bottom
    Text* totalDps = nullptr;
    Dps* dps = nullptr;                         // the damage row template (hidden)
    Button* continueBtn = nullptr;              // won only
    CountdownScript* countdownScript = nullptr; // lost only
};

// Made hidden; the lost panel's offer is armed by Open.
ResultPanel MakeResultPanel(bool won);
// Shows it with the panels' opening; a lost panel starts its countdown.
void OpenResultPanel(const ResultPanel& panel);

// The reward item's width, and where each of count items stands under the reward grid: rows of
// six, each row centred, the rows in the middle of the room for two.
inline constexpr float kRewardItemWidth = 66;
std::vector<Vec2> RewardItemPositions(int count);
