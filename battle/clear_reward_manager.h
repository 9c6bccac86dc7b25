#pragma once
// What a battle pays: every won wave credits its coins and unit pieces at once and adds them to the
// battle's sums, which are stored after every wave, so that a battle left and continued still shows
// its whole reward on the result panel at its end, won or lost.

#include "battle/result_panels.h"
#include "core/piece_split.h"
#include "core/save_keys.h"
#include "platform/instance.h"
#include "platform/object.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

class CharacterBase;

class ClearRewardManager : public GameObject, public SingleInstance<ClearRewardManager>
{
public:
    static constexpr std::string_view CumulativeCoinKey = SaveKeys::CumulativeCoin;
    static constexpr std::string_view CumulativeUnitPiecesKey = SaveKeys::CumulativeUnitPieces;
    static constexpr int kCoinsPerWave = 50;

    // Makes the pool of family templates the wave pieces are split over.
    ClearRewardManager();
    ~ClearRewardManager() override;

    std::vector<CharacterBase*> rewardUnitList;
    // The battle's sums: coins, and pieces by family (only families that got some).
    int cumulativeCoin = 0;
    std::map<UnitGroups, int> CumulativeUnitPieces;
    // The result items have been made in this battle scene.
    bool alreadyPrintPanel = false;

    // The G and B pieces a won wave pays ([G, B, P]; P is never paid): none below wave 6, above
    // wave 30 or above stage 20.
    static PiecesByGrade GetUnitPieceReward(int stage, int wave);

    // Pays a won wave's coins (wave × 50 and the bonus gold gathered, which starts again from 0).
    void GetCoin(int wave);
    // Pays a won wave's pieces, spread over the pool with the sequential split.
    void RewardUnitPiece(int stage, int wave);
    void SaveCumulativeData();
    // The stored sums; a value that cannot be read is logged and counts as none.
    void LoadCumulativeData();
    // The result panel: 1 the stage is won ("StageClearPanel"), 0 the battle is lost ("LosePanel").
    void ClearReward(int gameResult);
    // A fresh battle starts from nothing: the stored sums go.
    void ClearCumulativeData();
    // The stage clear panel's continue: the sums go and the battle returns to the lobby.
    void ResetCumulativeData();

    // The result panel on show, if any: "win" or "lose".
    const char* PanelShown() const;

private:
    void ShowRewardItems();

    std::optional<ResultPanel> _panel;
};
