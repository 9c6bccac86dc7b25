#pragma once
// The lobby's battle tab: the stage card (picture, "Stage {0}", the best wave as "{0} / {1}"),
// browsing the opened stages, Start (4 deployed families and 5 stamina), a start with 6 extra moves
// for an advertisement, the idle reward's button (marked while a reward waits), and the offer to
// continue a saved battle. What the battle needs of the
// choice goes to the run's state, never read from here.

#include "platform/instance.h"
#include "platform/ui.h"

#include <string>
#include <utility>
#include <vector>

enum class UnitGroups;

class MainPanel : public Panel, public SingleInstance<MainPanel>
{
public:
    static constexpr int kStaminaCost = 5;
    static constexpr int kDeckSize = 4;
    static constexpr int kAdsStartMoves = 6;
    // The stage table's last stage; clearing it opens no further one.
    static constexpr int kLastStage = 20;

    MainPanel();
    // The idle reward's mark follows the reward.
    void Update() override;

    // The collection draws the deck's cards here.
    Widget* mainUnitContent = nullptr;
    Button* startBtn = nullptr;
    Button* startAdsBtn = nullptr;
    Button* nextStageBtn = nullptr;
    Button* previousStageBtn = nullptr;
    Button* confirmBtn = nullptr;
    Button* cancelBtn = nullptr;
    Button* timeRewardBtn = nullptr;
    Widget* timeRewardMark = nullptr; // shown while the idle reward has something to take
    Panel* warningPanel = nullptr;
    Text* messageText = nullptr;
    Text* stageText = nullptr;
    Image* stageImage = nullptr;
    Slider* stageProgress = nullptr;
    Text* stageProgressText = nullptr;
    Panel* continuePanel = nullptr;

    int LatestStage = 1;
    int SelectStage = 1;
    int recordWave = 0;
    int maxWave = 10;

    void StartGame();
    void ContinueGame();
    void CancelContinue();
    // Discards the saved battle and opens the lobby again.
    void ReturnRobby();
    void NextStage();
    void PreviousStage();
    // Which of the five place pictures a stage shows: the place its battle is fought in.
    static int PreviewStage(int stage);
    void UpdateButtonStates();
    // (wave count, record wave) of the stage; the record rises to the cleared waves.
    static std::pair<int, int> GetStageWave(int selectStage);
    void UpdateProgress(int stage, int maxWave, int clearWave);
    void AdsStart();
    void OpenTimeReward();

    // The shown warning's text; empty when none shows.
    std::string Warning() const;
    // The stage a continue plays: the one saved with the battle.
    static int SavedStage();
    // The deployed families as stored, in family order.
    static std::vector<UnitGroups> StoredDeck();

private:
    void ShowStage(int stage);
    void ShowWarning(const std::string& message);
    void BuildCard();
    void BuildStartButtons();
    void BuildWarning();
    void BuildContinue();

    Image* _shade = nullptr;
    Text* _continueText = nullptr;
    std::string _warning;
};
